/*
 * Opens the help start page in the desktop's browser through the shell; if that fails, a message
 * shows the page's file path instead.
 */
#include "ui/helpkey.h"

#include "common/helppages.h"
#include "common/messenger.h"
#include "ui/windowseams.h"

using namespace Qt::StringLiterals;

void OpenHelpPages(DesktopShell& shell)
{
    if (shell.openUrl(HelpPageUrl(kHelpStartPage)))
        return;
    ShowMessage(u"The help pages could not be opened in a browser. Open this file in one:\n\n"_s +
                HelpPagePath(kHelpStartPage));
}

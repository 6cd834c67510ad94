/*
 * Helpers every pass shares: a plain message, an exact integer percentage, and putting the host's
 * busy state and progress bar back at rest.
 */
#include "engine/passes/passsteps.h"

#include "common/branding.h"
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"

#include <algorithm>

void Tell(const PassContext& context, const QString& text)
{
    context.messenger->showMessage(text, ApplicationTitle(), MessageIcon::None);
}

// Computed exactly: floating point would show 28 for 29 of 100.
int Percent(int i, int m)
{
    if (m <= 0)
        return 0;
    // The 64-bit product cannot overflow, and an i beyond m or below 0 is held to 100 or 0.
    return int(std::clamp<qint64>(qint64(i) * 100 / m, 0, 100));
}

void RestHost(PassHost& host)
{
    host.setBusy(false);
    host.progressBar().setValue(0);
    host.progressBar().setText(kProgressRestText);
}

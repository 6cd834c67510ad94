#include "common/events.h"
#include "common/messenger.h"
#include "common/settings.h"
#include "ui/boxmessenger.h"
#include "ui/eventpacing.h"
#include "ui/form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pendrel"));
    QApplication::setApplicationVersion(QStringLiteral(PENDREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("pendrel"));
    SetEventHook(ServiceWindowEvents);

    IniSettingsStore settings;
    Form1 form(settings);
    BoxMessenger boxes(&form);
    SetMessenger(&boxes);
    form.setMessenger(&boxes);
    form.Form_Load();
    form.show();
    const int status = QApplication::exec();
    SetMessenger(nullptr);
    return status;
}

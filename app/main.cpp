/*
 * Starts the desktop window. It names the application, installs ServiceWindowEvents as the event
 * hook, and builds the settings store and the pass context that the form receives inside its
 * services. It sends messages through message boxes parented to the form while the event loop
 * runs, and returns the loop's status.
 */
#include "common/events.h"
#include "common/messenger.h"
#include "common/settings.h"
#include "engine/passes/passcontext.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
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
    // Every pass of the window runs with these; what the tools tell is kept until the program ends.
    ResultCache cache;
    // The context holds a pointer to the cache, so the cache must stay alive until the form is
    // destroyed.
    PassContext passes;
    passes.cache = &cache;
    passes.jobs = DefaultJobs();
    Form1Services services;
    services.passes = passes;
    Form1 form(settings, services);
    BoxMessenger boxes(&form);
    SetMessenger(&boxes);
    form.Form_Load();
    form.show();
    const int status = QApplication::exec();
    // The messenger is cleared before main returns, so no message can reach boxes once it is
    // destroyed.
    SetMessenger(nullptr);
    return status;
}

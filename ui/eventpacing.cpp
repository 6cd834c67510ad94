/*
 * Throttles event processing, so frequent calls from a long pass cost little.
 */
#include "ui/eventpacing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void ServiceWindowEvents()
{
    static QElapsedTimer last;
    if (last.isValid() && last.elapsed() < kEventPaceMs)
        return;
    QCoreApplication::processEvents();
    last.start();
}

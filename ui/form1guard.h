#pragma once

#include "common/errorreport.h"

#include <QString>
#include <exception>

// How the window's error reports name the handler they come from.
inline const QString kForm1TrapPrefix = QStringLiteral("Pendrel2021/08/31.Form1.");

// Handlers without a trap of their own still must not end the program on an unexpected error:
// Qt cannot carry an exception out of an event handler.
template <typename F> void Guarded(const char* handler, F&& f)
{
    try {
        f();
    } catch (...) {
        ReportError(DescribeException(std::current_exception()),
                    kForm1TrapPrefix + QLatin1StringView(handler), 0);
    }
}

#pragma once

#include <QChar>
#include <QString>

// The folder separator of this build; every rule that splits, joins or searches paths uses it.
#ifdef Q_OS_WIN
inline constexpr QChar kSep = u'\\';
#else
inline constexpr QChar kSep = u'/';
#endif

inline QString sepString()
{
    return QString(kSep);
}

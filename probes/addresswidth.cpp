#include "probes/addresswidth.h"

#include <QSysInfo>

QString GetAddressWidth()
{
    return QSysInfo::currentCpuArchitecture().contains(u"64") ? QStringLiteral("64") : QStringLiteral("32");
}

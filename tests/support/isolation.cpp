/*
 * Points HOME, the XDG base folders and TEMP at folders below root and forces Qt's offscreen
 * platform, so a test process reads and writes only there and needs no display.
 */
#include "tests/support/isolation.h"

#include <QDir>
#include <QFile>

void IsolateFromUser(const QString& root)
{
    // Only config, data, runtime and tmp are created here; the cache and state variables name
    // folders below root that are not made by this function.
    for (const char* sub : {"config", "data", "runtime", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // The runtime and temp folders are limited to their owner, as a per-user runtime folder is
    // expected to be.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(root + QStringLiteral("/runtime"), ownerOnly);
    QFile::setPermissions(root + QStringLiteral("/tmp"), ownerOnly);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (root + QStringLiteral("/state")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    qputenv("TEMP", (root + QStringLiteral("/tmp")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widget tests need a QApplication; otherwise they run as every other test program does: with
// their own home, settings, data and temporary folders, on the offscreen platform.
int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pendrel-uitest-XXXXXX"));
    const QString root = home.path();
    for (const char* sub : {"config", "data", "runtime", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(root + QStringLiteral("/runtime"), ownerOnly);
    QFile::setPermissions(root + QStringLiteral("/tmp"), ownerOnly);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    qputenv("TEMP", (root + QStringLiteral("/tmp")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Picks the data folder: the installed ../share/pendrel when it is a folder, found after cleanPath
 * removes the "..", otherwise the executable's own folder.
 */
#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ProgramFolderFor(const QString& executableFolder)
{
    const QString installed = QDir::cleanPath(executableFolder + u"/../share/pendrel"_s);
    return QFileInfo(installed).isDir() ? installed : executableFolder;
}

QString ProgramFolder()
{
    return ProgramFolderFor(QCoreApplication::applicationDirPath());
}

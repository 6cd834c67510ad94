#include "common/helppages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString HelpFolderFor(const QString& executableFolder)
{
    const QString installed = QDir::cleanPath(executableFolder + u"/../share/doc/pendrel"_s);
    if (QFileInfo(installed + u'/' + kHelpStartPage).isFile())
        return installed;
    const QString beside = QDir::cleanPath(executableFolder + u"/help"_s);
    // Where neither holds the pages (a system that leaves out documentation), the installed place
    // is still the one to name.
    return QFileInfo(beside).isDir() ? beside : installed;
}

QString HelpFolder()
{
    return HelpFolderFor(QCoreApplication::applicationDirPath());
}

QString HelpPagePath(const QString& page)
{
    return HelpFolder() + u'/' + page;
}

QUrl HelpPageUrl(const QString& page)
{
    return QUrl::fromLocalFile(HelpPagePath(page));
}

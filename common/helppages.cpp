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
    return QDir::cleanPath(executableFolder + u"/help"_s);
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

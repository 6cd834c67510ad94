#pragma once

#include <QString>
#include <QUrl>

// The program's own help pages, written for it and shipped with it.
inline const QString kHelpStartPage = QStringLiteral("index.html");
inline const QString kHelpContentNamingPage = QStringLiteral("content-naming.html");
inline const QString kHelpReportingPage = QStringLiteral("reporting.html");

// Where the pages lie: <prefix>/share/doc/pendrel once installed, the "help" folder beside the
// executable in the build tree.
QString HelpFolder();
// The same answer for an executable in the given folder: its ../share/doc/pendrel when that
// holds the start page, else the "help" folder beside it when there is one, else the former.
QString HelpFolderFor(const QString& executableFolder);

QString HelpPagePath(const QString& page);
QUrl HelpPageUrl(const QString& page);

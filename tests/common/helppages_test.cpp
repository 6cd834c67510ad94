#include "common/branding.h"
#include "common/helppages.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HelpPages, FoundInstalledElseBesideTheProgram)
{
    Scratch s;
    // Installed: <prefix>/bin beside <prefix>/share/doc/pendrel holding the start page.
    s.mkdir(u"usr/bin"_s);
    s.write(u"usr/share/doc/pendrel/index.html"_s);
    // A doc folder without the pages (a package's changelog only) is not the help.
    s.mkdir(u"opt/bin/help"_s);
    s.write(u"opt/share/doc/pendrel/changelog.gz"_s);
    s.mkdir(u"build/bin/help"_s);
    // Documentation left out of the system: the installed place is still named.
    s.mkdir(u"slim/bin"_s);
    const struct
    {
        QString executableFolder;
        QString helpFolder;
    } cases[] = {
        {s.file(u"usr/bin"_s), s.file(u"usr/share/doc/pendrel"_s)},
        {s.file(u"opt/bin"_s), s.file(u"opt/bin/help"_s)},
        {s.file(u"build/bin"_s), s.file(u"build/bin/help"_s)},
        {s.file(u"slim/bin"_s), s.file(u"slim/share/doc/pendrel"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executableFolder.toStdString());
        EXPECT_EQ(HelpFolderFor(c.executableFolder), c.helpFolder);
    }
}

// The pages in the build tree: the ones the program opens are there, and every link between
// them leads to a shipped file, so a renamed page cannot leave a dead link behind.
TEST(HelpPages, ShippedPagesAndTheirLinksResolve)
{
    const QString folder = HelpFolderFor(BuildBinDir());
    for (const QString& page : {kHelpStartPage, kHelpContentNamingPage, kHelpReportingPage})
        EXPECT_TRUE(QFileInfo(folder + u'/' + page).isFile()) << page.toStdString();

    const QRegularExpression link(u"(?:href|src)=\"([^\"#]*)(#[^\"]*)?\""_s);
    const QStringList pages = QDir(folder).entryList({u"*.html"_s}, QDir::Files);
    EXPECT_GE(pages.size(), 3);
    for (const QString& page : pages) {
        QFile file(folder + u'/' + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString html = QString::fromUtf8(file.readAll());
        EXPECT_FALSE(html.contains(u"@PENDREL"_s)) << page.toStdString();
        for (const auto& m : link.globalMatch(html)) {
            const QString target = m.captured(1);
            if (target.isEmpty())
                continue;
            // Only the support places a build was given may lead out of the pages.
            if (target.contains(u':')) {
                EXPECT_TRUE(target == u"mailto:"_s + SupportEmail() || target == SupportWebSite())
                    << page.toStdString() << " links out to " << target.toStdString();
                continue;
            }
            EXPECT_TRUE(QFileInfo(folder + u'/' + target).isFile())
                << page.toStdString() << " links to missing " << target.toStdString();
        }
    }
}

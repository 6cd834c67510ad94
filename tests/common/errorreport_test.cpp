/*
 * Checks the wording of application error reports and how they reach the user. Each case is built
 * by ErrorReportText and also sent through ReportError, while a RecordingMessenger captures what
 * is shown, so both paths must agree on the text, the caption, the warning icon and that no
 * question is asked. Trap is checked to report a throwing step and still run the next one.
 * SupportSentence is checked to choose its closing line from a mailbox, a web site or a local
 * page.
 */
#include "common/branding.h"
#include "common/errorreport.h"
#include "common/helppages.h"
#include "tests/support/recordingmessenger.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ErrorReport, ExactTextOfEachStyle)
{
    // Built from this build's own settings, so the expected texts below hold whatever support
    // places the build names.
    const QString support = SupportSentence();
    const struct
    {
        QString description;
        QString name;
        int line;
        ReportStyle style;
        QString file1;
        QString file2;
        // Expected layout: the description, a newline, then "in <name> at line <n>". Standard adds
        // a blank line and the support sentence, NoSupportLine ends after the line number, and
        // WithFiles adds file1 and file2 lines after the support sentence. An empty description
        // leaves the text starting with the newline.
        QString text;
    } cases[] = {
        {u"Overflow"_s,
         u"Pendrel2021/08/31.Form1.PushButton1_Click"_s,
         7,
         ReportStyle::Standard,
         {},
         {},
         u"Overflow\nin Pendrel2021/08/31.Form1.PushButton1_Click at line 7\n\n"_s + support},
        {u"File not found"_s,
         u"Pendrel2021/08/31.Main.ReadFileToStringFSO"_s,
         0,
         ReportStyle::Standard,
         {},
         {},
         u"File not found\nin Pendrel2021/08/31.Main.ReadFileToStringFSO at line 0\n\n"_s + support},
        {QString(),
         u"Pendrel2021/08/31.Form1.Form_Load"_s,
         12,
         ReportStyle::Standard,
         {},
         {},
         u"\nin Pendrel2021/08/31.Form1.Form_Load at line 12\n\n"_s + support},
        {u"Path not found"_s,
         u"Pendrel2021/08/31.Form1.PushButton7_Click"_s,
         3,
         ReportStyle::NoSupportLine,
         {},
         {},
         u"Path not found\nin Pendrel2021/08/31.Form1.PushButton7_Click at line 3"_s},
        {u"Permission denied"_s, u"Pendrel2021/08/31.Form1.PushButton5_Click"_s, 9, ReportStyle::WithFiles,
         u"/D/a.pdf"_s, u"/D/b.pdf"_s,
         u"Permission denied\nin Pendrel2021/08/31.Form1.PushButton5_Click at line 9\n\n"_s + support +
             u"\nfile1: /D/a.pdf\nfile2: /D/b.pdf"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ErrorReportText(c.description, c.name, c.line, c.style, c.file1, c.file2), c.text);
        // A new recorder for each case, so the size check below sees only this case's message.
        RecordingMessenger rec;
        ReportError(c.description, c.name, c.line, c.style, c.file1, c.file2);
        // ASSERT ends the case before messages[0] is read when nothing was shown.
        ASSERT_EQ(rec.messages.size(), 1);
        EXPECT_EQ(rec.messages[0].text, c.text);
        EXPECT_EQ(rec.messages[0].caption, u"Application Error"_s);
        EXPECT_EQ(rec.messages[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(rec.messages[0].question);
    }
}

TEST(ErrorReport, TrapReportsAndCarriesOn)
{
    RecordingMessenger rec;
    Trap trap(QStringLiteral("Pendrel2021/08/31.Form1.Form_Load"));
    int reached = 0;
    // A step that throws AppError returns false, and the report uses the trap's name together with
    // that step's number, here 3.
    EXPECT_FALSE(trap.step(3, [] { throw AppError(QStringLiteral("Type mismatch")); }));
    // The trap goes on after a failure: the next step runs and returns true.
    EXPECT_TRUE(trap.step(4, [&] { ++reached; }));
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(rec.messages.size(), 1);
    EXPECT_EQ(rec.messages[0].caption, QStringLiteral("Application Error"));
    EXPECT_EQ(rec.messages[0].icon, MessageIcon::Warning);
    // Only the start is compared, because the support sentence after it depends on the build.
    EXPECT_TRUE(rec.messages[0].text.startsWith(
        QStringLiteral("Type mismatch\nin Pendrel2021/08/31.Form1.Form_Load at line 3")));
}

TEST(ErrorReport, LastSentenceNamesTheMailboxElseTheSiteElseTheLocalPage)
{
    const QString page = u"/usr/share/doc/pendrel/reporting.html"_s;
    const struct
    {
        QString email;
        QString site;
        // The mailbox wins even when a site is also given; the site is used only when the mailbox
        // is empty; with neither, the sentence points to the page passed in.
        QString sentence;
    } cases[] = {
        {u"help@example.invalid"_s, {}, u"Please email screenshot of this message to help@example.invalid"_s},
        {u"help@example.invalid"_s, u"https://example.invalid/bugs"_s,
         u"Please email screenshot of this message to help@example.invalid"_s},
        {{},
         u"https://example.invalid/bugs"_s,
         u"Please report this problem with a screenshot of this message at https://example.invalid/bugs"_s},
        {{}, {}, u"Please report this problem with a screenshot of this message as described in "_s + page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        EXPECT_EQ(SupportSentence(c.email, c.site, page), c.sentence);
    }
}

// A build that names no support places (the default) sends the user to a page that is there.
TEST(ErrorReport, DefaultBuildPointsToTheShippedReportingPage)
{
    // When the build names a mailbox or a site, the closing sentence is not the local-page one, so
    // there is nothing to check here.
    if (!SupportEmail().isEmpty() || !SupportWebSite().isEmpty())
        GTEST_SKIP() << "this build names its own support places";
    const QString page = HelpPagePath(kHelpReportingPage);
    // The page must exist on disk, not just be named.
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    // The three-argument form ends like the Standard layout: a blank line, then the sentence
    // naming the local page.
    EXPECT_TRUE(
        ErrorReportText(u"Overflow"_s, u"Pendrel2021/08/31.Form1.PushButton1_Click"_s, 7)
            .endsWith(u"\n\nPlease report this problem with a screenshot of this message as described in "_s +
                      page));
}

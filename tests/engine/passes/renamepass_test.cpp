#include "common/branding.h"
#include "common/errorreport.h"
#include "engine/passes/passes.h"
#include "tests/support/fakehost.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
QString report(const QString& description, int line, const QString& file1, const QString& file2)
{
    return description + u"\nin Pendrel2021/08/31.Form1.PushButton5_Click at line "_s +
           QString::number(line) + u"\n\n"_s + SupportSentence() + u"\nfile1: "_s + file1 + u"\nfile2: "_s +
           file2;
}

// one.pdf, two.pdf and three.pdf, each to be renamed to its own name with ".new.pdf" added.
void addThreeRows(const Scratch& s, FakeHost& host)
{
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
        const QString from = s.write(QString::fromLatin1(name));
        host.rows.append({from, from + u".new.pdf"_s});
    }
}
} // namespace

TEST(Renames, RenameOnlyWhenTheSourceExistsAndTheTargetDoesNotAndGoOnAfterRefusals)
{
    Scratch s;
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString b = s.write(u"b.pdf"_s, "b");
    const QString taken = s.write(u"taken.pdf"_s, "taken");
    const QString c = s.write(u"c.pdf"_s, "c");
    const QString d = s.write(u"d.pdf"_s, "d");
    const QString e = s.write(u"e.pdf"_s, "e");
    const QString folder = s.mkdir(u"folder"_s);
    const QString f = s.write(u"f.pdf"_s, "f");
    const QString g = s.write(u"g.pdf"_s, "g");
    const QString h = s.write(u"h.pdf"_s, "h");
    // A folder that leads to itself: no refusal a user meets every day, so it is reported.
    QFile::link(s.file(u"loop"_s), s.file(u"loop"_s));
    FakeHost host;
    host.rows = {
        {a, s.file(u"A.pdf"_s)},                     // renamed
        {s.file(u"gone.pdf"_s), s.file(u"G.pdf"_s)}, // source gone: passed over
        {b, taken},                                  // target exists: passed over
        {c, s.file(u"nofolder/C.pdf"_s)},            // refused: no such folder
        {d, d},                                      // target is the source: passed over
        {e, folder},                                 // a folder holds the name as a file would
        {f, s.file(u"same.pdf"_s)},                  // renamed
        {g, s.file(u"same.pdf"_s)},                  // its target appeared during this pass: passed over
        {h, s.file(u"loop/H.pdf"_s)},                // the file system's error is reported
    };

    RenameResult result = RunRenames(host, host.context());

    EXPECT_EQ(result.renamed, 2);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(host.messages,
              (QStringList{
                  report(u"Path/File access error (Too many levels of symbolic links)"_s, 126, h,
                         s.file(u"loop/H.pdf"_s)),
                  u"Done.\n\n5 files kept their names:\n"_s + s.file(u"gone.pdf"_s) +
                      u"  - the file is no longer there\n"_s + b +
                      u"  - a file named taken.pdf already exists\n"_s + c + u"  - no folder "_s +
                      s.file(u"nofolder"_s) + u"\n"_s + e + u"  - a folder named folder already exists\n"_s +
                      g + u"  - row 7 took this name first"_s,
              }));
    EXPECT_EQ(host.captions, (QStringList{u"Application Error"_s, ApplicationTitle()}));
    EXPECT_EQ(host.icons, (QList<MessageIcon>{MessageIcon::Warning, MessageIcon::None}));
    EXPECT_EQ(FileContents(s.file(u"A.pdf"_s)), "a");
    EXPECT_EQ(FileContents(a), "<absent>");
    EXPECT_EQ(FileContents(b), "b");
    EXPECT_EQ(FileContents(taken), "taken");
    EXPECT_EQ(FileContents(c), "c");
    EXPECT_EQ(FileContents(d), "d");
    EXPECT_EQ(FileContents(e), "e");
    EXPECT_EQ(FileContents(s.file(u"same.pdf"_s)), "f");
    EXPECT_EQ(FileContents(g), "g");
    EXPECT_EQ(FileContents(h), "h");
    EXPECT_EQ(host.rows.size(), 9); // the list is left as it was

    // A second pass finds nothing left to do and still ends with "Done.".
    host.messages.clear();
    result = RunRenames(host, host.context());
    EXPECT_EQ(result.renamed, 0);
    EXPECT_EQ(result.refused, 1); // the refusals are met again
    EXPECT_EQ(result.failed, 1);
    EXPECT_TRUE(host.messages.last().startsWith(u"Done.\n\n7 files kept their names:\n"_s));
}

TEST(Renames, ProgressPointerAndTextRowByRow)
{
    Scratch s;
    FakeHost host;
    addThreeRows(s, host);

    RunRenames(host, host.context());

    EXPECT_EQ(host.log, (QStringList{
                            u"value: 33"_s,
                            u"text: Processing: one.pdf"_s,
                            u"service"_s,
                            u"pointer: 11"_s,
                            u"value: 66"_s,
                            u"text: Processing: two.pdf"_s,
                            u"service"_s,
                            u"pointer: 11"_s,
                            u"value: 100"_s,
                            u"text: Processing: three.pdf"_s,
                            u"service"_s,
                            u"pointer: 11"_s,
                            u"pointer: 0"_s,
                            u"value: 0"_s,
                            u"text: Progress Bar"_s,
                            u"message: Done."_s,
                        }));
}

TEST(Renames, EmptyListOnlyResetsAndSaysDone)
{
    FakeHost host;
    const RenameResult result = RunRenames(host, host.context());
    EXPECT_EQ(result.renamed, 0);
    EXPECT_EQ(host.log,
              (QStringList{u"pointer: 0"_s, u"value: 0"_s, u"text: Progress Bar"_s, u"message: Done."_s}));
}

TEST(Renames, ProgressIsTheExactPercentageRoundedDown)
{
    // 29 of 100 is 28.999... in floating point; the bar must still show 29.
    FakeHost host;
    for (int i = 0; i < 100; ++i)
        host.rows.append({u"/nonexistent/%1.pdf"_s.arg(i), u"/nonexistent/x.pdf"_s});
    RunRenames(host, host.context());
    const QStringList values = host.logOnly(u"value: "_s);
    ASSERT_EQ(values.size(), 101);
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(values.at(i - 1), u"value: "_s + QString::number(i));
}

TEST(Renames, AReportNamesTheFailingStepAndThePathsLastRead)
{
    Scratch s;
    const QString one = s.write(u"one.pdf"_s, "1");
    const QString two = s.write(u"two.pdf"_s, "2");
    FakeHost host;
    host.rows = {{one, s.file(u"ONE.pdf"_s)}, {two, s.file(u"TWO.pdf"_s)}};
    host.onRead = [](int i) {
        if (i == 2)
            throw AppError(u"Object variable not set"_s);
    };

    RunRenames(host, host.context());

    // Row 2's From could not be read: the report names the paths still in hand, and the stale
    // source (already renamed) is not renamed again.
    EXPECT_EQ(
        host.messages,
        (QStringList{report(u"Object variable not set"_s, 112, one, s.file(u"ONE.pdf"_s)), u"Done."_s}));
    EXPECT_EQ(FileContents(s.file(u"ONE.pdf"_s)), "1");
    EXPECT_EQ(FileContents(two), "2");
}

TEST(Renames, QuitStopsBeforeTheNextRenameAndSaysNothingMore)
{
    Scratch s;
    FakeHost host;
    addThreeRows(s, host);
    host.onService = [&](int n) {
        host.quit = n == 2;
    };

    const RenameResult result = RunRenames(host, host.context());

    EXPECT_TRUE(result.quit);
    EXPECT_EQ(result.renamed, 1);
    EXPECT_TRUE(QFile::exists(host.rows[0].second));
    EXPECT_TRUE(QFile::exists(host.rows[1].first));
    EXPECT_TRUE(host.messages.isEmpty());
}

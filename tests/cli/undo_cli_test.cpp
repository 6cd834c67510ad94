// pendrel-cli's predicted outcomes, undo record and undo, end to end with the real program.

#include "common/filehelpers.h"
#include "engine/journal/journal.h"
#include "engine/plan/planformat.h"
#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Size in bytes of a file, or -1 when stat fails, as it does before the record exists.
qint64 sizeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}
} // namespace

TEST(CliOutcomes, ThePreviewPredictsAndTheRenamesReportTheSameKeptFiles)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Report"_s);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"Report"_s);
    const QString c = MakeTextPdf(s, u"c.pdf"_s, u"Held"_s);
    const QString d = MakeTextPdf(s, u"d.pdf"_s, u"d"_s);
    s.write(u"Held.pdf"_s, "held");

    // Preview outcomes: a gets Report.pdf, b wants the same name and is marked taken, c's name is
    // held by a plain file (exists), and d's title already is its name (same).
    CliRun r = cli.run({u"--json"_s, a, b, c, d});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const auto json = [](const QString& from, const QString& to, const char* outcome) {
        return u"  {\"from\": \""_s + from + u"\", \"to\": \""_s + to + u"\", \"outcome\": \""_s +
               QString::fromLatin1(outcome) + u"\"}"_s;
    };
    EXPECT_EQ(r.out, u"[\n"_s + json(a, s.file(u"Report.pdf"_s), "rename") + u",\n"_s +
                         json(b, s.file(u"Report.pdf"_s), "taken") + u",\n"_s +
                         json(c, s.file(u"Held.pdf"_s), "exists") + u",\n"_s + json(d, d, "same") +
                         u"\n]\n"_s);
    // The summary counts b and c but not d, whose row would rename nothing anyway.
    EXPECT_EQ(r.err, u"2 of 4 rows would keep their names: 1 exists, 1 taken\n"_s);

    // The plain form is unchanged, so saved plans keep working.
    r = cli.run({a, b, c, d});
    EXPECT_EQ(r.out, FormatPlanRow(a, s.file(u"Report.pdf"_s)) + FormatPlanRow(b, s.file(u"Report.pdf"_s)) +
                         FormatPlanRow(c, s.file(u"Held.pdf"_s)) + FormatPlanRow(d, d));

    // Executing keeps b and c with their reasons on standard error, rows counted from 1, yet exits
    // 0.
    r = cli.run({u"--execute"_s, a, b, c, d});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, u"Done.\n\n2 files kept their names:\n"_s + b + u"  - row 1 took this name first\n"_s +
                         c + u"  - a file named Held.pdf already exists\n"_s);
}

// Two spellings of one folder: the scan of a link to the listed folder finds the same file again,
// which the first row has renamed by the time the pass reaches the second.
TEST(CliOutcomes, ALinkToTheListedFolderIsJudgedAsTheFolderItself)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = MakeTextPdf(s, u"real/a.pdf"_s, u"Linked"_s);
    // real and link name one folder, so the scan reaches a.pdf twice.
    QFile::link(s.file(u"real"_s), s.file(u"link"_s));
    const QString viaLink = s.file(u"link/a.pdf"_s);

    // Relative folder names resolve against the scratch folder, which is the child's working
    // directory.
    CliRun r = cli.run({u"--json"_s, u"real"_s, u"link"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The second row's source is gone because the first row, renaming the same file, runs before
    // it.
    EXPECT_EQ(r.out, u"[\n  {\"from\": \""_s + a + u"\", \"to\": \""_s + s.file(u"real/Linked.pdf"_s) +
                         u"\", \"outcome\": \"rename\"},\n  {\"from\": \""_s + viaLink + u"\", \"to\": \""_s +
                         s.file(u"link/Linked.pdf"_s) + u"\", \"outcome\": \"gone\"}\n]\n"_s);
    EXPECT_EQ(r.err, u"1 of 2 rows would keep its name: 1 gone\n"_s);

    r = cli.run({u"--execute"_s, u"real"_s, u"link"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err,
              u"Done.\n\n1 file kept its name:\n"_s + viaLink + u"  - the file is no longer there\n"_s);
    EXPECT_TRUE(QFile::exists(s.file(u"real/Linked.pdf"_s)));
}

// A title longer than a file name may be is shortened in the preview, which the pass then uses;
// a plan row whose folder does not exist is predicted and kept with its reason.
TEST(CliOutcomes, LongTitlesAreShortenedAndRefusalsArePredicted)
{
    Scratch s;
    ScratchCli cli(s);
    const QString words = u"Proceedings of the workshop on the drainage of low-lying meadow "_s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, words.repeated(5));
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"B"_s);

    CliRun r = cli.run({a});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Worked length: each phrase is 64 characters; three phrases plus the 56-character cut phrase
    // give 248, and ".pdf" makes 252, while adding " meadow" would pass 255.
    const QString shortened =
        s.file(words.repeated(3) + u"Proceedings of the workshop on the drainage of low-lying.pdf"_s);
    EXPECT_EQ(r.out, FormatPlanRow(a, shortened));
    EXPECT_EQ(r.err, QString());

    // Feeding the preview back through --apply on standard input checks that the shortened name is
    // used, and adds a row into a folder that does not exist.
    const QString plan = r.out + FormatPlanRow(b, s.file(u"missing/B.pdf"_s));
    r = cli.run({u"--apply"_s, u"-"_s}, plan.toUtf8());
    // Unlike taken or exists rows, the missing folder makes the run exit 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              u"Done.\n\n1 file kept its name:\n"_s + b + u"  - no folder "_s + s.file(u"missing"_s) + u'\n');
    EXPECT_TRUE(QFile::exists(shortened));
    EXPECT_TRUE(QFile::exists(b));
}

TEST(CliUndo, RenamesBackPrintsWhatItDidAndListsThePasses)
{
    Scratch s;
    ScratchCli cli(s);
    // A tab in the old name tests escaping: the JSON output shows it as a backslash and t.
    const QString a = s.write(u"a\tb.pdf"_s, "a");
    const QString x = s.file(u"x.pdf"_s);
    ASSERT_EQ(cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, x).toUtf8()).code, 0);

    CliRun r = cli.run({u"--history"_s});
    const QList<JournalRecord> records = ReadJournals(cli.journal());
    ASSERT_EQ(records.size(), 1);
    const QString id = records.first().id;
    // A history line is the pass ID, its local start time, the count of renames and the folder
    // with a trailing slash, separated by tabs.
    EXPECT_EQ(r.out, id + u'\t' + records.first().start.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) +
                         u"\t1 rename\t"_s + s.path() + u"/\n"_s);

    // Undo by ID reports each rename taken back, from the new name to the old.
    r = cli.run({u"--undo"_s, id, u"--json"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"[\n  {\"from\": \""_s + x + u"\", \"to\": \""_s + s.path() + u"/a\\tb.pdf\"}\n]\n"_s);
    EXPECT_EQ(r.err, u"Done.\n"_s);
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_TRUE(cli.run({u"--history"_s}).out.split(u'\n').at(1).endsWith(u"\tundone"_s));

    // Nothing left: said, and no success.
    r = cli.run({u"--undo"_s});
    // With every pass undone, another undo is a failure, not a silent success.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, u"There are no renames to undo.\n"_s);

    // A file that appeared under the old name is never overwritten, and the undo says so.
    ASSERT_EQ(cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, x).toUtf8()).code, 0);
    // A newcomer now holds the old name, so undo must keep x.pdf where it is.
    s.write(u"a\tb.pdf"_s, "newcomer");
    r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, u"Done.\n\n1 file kept its name:\n"_s + x + u"  - the old name is taken by now\n"_s);
    EXPECT_EQ(FileContents(a), "newcomer");
    EXPECT_EQ(FileContents(x), "a");
}

TEST(CliUndo, ARecordThatCannotBeUsedStopsAnUndoWithoutIdAndIsNamed)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString x = s.file(u"x.pdf"_s);
    ASSERT_EQ(cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, x).toUtf8()).code, 0);
    const QString id = ReadJournals(cli.journal()).value(0).id;
    // A record written by hand in the journal folder, with a header, one row from x.pdf to y.pdf
    // and a renamed count.
    const QString planted = s.write(u"state/pendrel/journal/29990101-000000-000.tsv"_s,
                                    "# pendrel journal\t2999-01-01T00:00:00.000Z\n" + QFile::encodeName(x) +
                                        '\t' + QFile::encodeName(s.file(u"y.pdf"_s)) + "\n# renamed\t1\n");
    // Mode 0666 lets other users write the record, which the program refuses to use; the whole
    // undo without ID stops, and x.pdf stays.
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0666), 0);

    CliRun r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(r.err, u"Pendrel cannot use its undo record "_s + planted + u": other users may write it.\n"_s);
    EXPECT_EQ(FileContents(x), "a");
    // The history lists only records it can use; the pass is still undone by its ID.
    const QString history = cli.run({u"--history"_s}).out;
    EXPECT_TRUE(history.startsWith(id + u'\t'));
    EXPECT_FALSE(history.contains(u"29990101"_s));
    r = cli.run({u"--undo"_s, id});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(FileContents(a), "a");
}

TEST(CliUndo, AnotherFileUnderTheNewNameKeepsItAndTheUndoFails)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString x = s.file(u"x.pdf"_s);
    ASSERT_EQ(cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, x).toUtf8()).code, 0);
    // Moving x aside and writing a new x.pdf leaves a different file under the recorded new name.
    ASSERT_TRUE(QFile::rename(x, s.file(u"aside.pdf"_s)));
    s.write(u"x.pdf"_s, "another");

    CliRun r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QString());
    // Undo checks the file, not just its name, so the other x.pdf stays and a.pdf is not
    // recreated.
    EXPECT_EQ(r.err, u"Done.\n\n1 file kept its name:\n"_s + x + u"  - x.pdf is another file now\n"_s);
    EXPECT_EQ(FileContents(x), "another");
    // FileContents gives "<absent>" for a file that does not exist.
    EXPECT_EQ(FileContents(a), "<absent>");

    // Once the renamed file is back under the new name, the same pass is taken back.
    QFile::remove(x);
    ASSERT_TRUE(QFile::rename(s.file(u"aside.pdf"_s), x));
    r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(FileContents(a), "a");
}

TEST(CliUndo, OneWriterAtATimeTheOtherWaitsAWhileThenSaysWhatRuns)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString x = s.file(u"x.pdf"_s);
    ASSERT_EQ(cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, x).toUtf8()).code, 0);
    const QString b = s.write(u"b.pdf"_s, "b");

    // The test itself holds the rename lock on the journal folder, so the refusal names this
    // process's ID.
    JournalLock held;
    ASSERT_TRUE(held.acquire(cli.journal(), JournalLock::Use::Rename, 0));
    const QString refusal = u"Another Pendrel (process "_s + QString::number(::getpid()) +
                            u") is renaming files, using the undo records in "_s + cli.journal() +
                            u".\nNothing was changed. Try again when it has finished.\n"_s;
    // Both undo and apply wait a while for the lock, then exit 1 without changing any file.
    CliRun r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, refusal);
    EXPECT_EQ(FileContents(x), "a");
    r = cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(b, s.file(u"y.pdf"_s)).toUtf8());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, refusal);
    EXPECT_EQ(FileContents(b), "b");

    held.release();
    // Once the lock is released, the same undo goes through.
    EXPECT_EQ(cli.run({u"--undo"_s}).code, 0);
    EXPECT_EQ(FileContents(a), "a");
}

TEST(CliUndo, AnUnwritableRecordStopsThePassUnlessToldToGoWithout)
{
    Scratch s;
    ScratchCli cli(s);
    // A plain file where the state/pendrel folder should be makes creating the journal folder fail
    // with ENOTDIR.
    s.write(u"state/pendrel"_s, "a file where the folder goes");
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString b = s.file(u"b.pdf"_s);

    CliRun r = cli.run({u"--apply"_s, u"-"_s}, FormatPlanRow(a, b).toUtf8());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              u"Pendrel cannot make the folder of its undo records, "_s + cli.journal() +
                  u" (Not a directory).\nNothing was renamed. Give --no-journal to rename without an undo "
                  u"record.\n"_s);
    EXPECT_EQ(FileContents(a), "a");

    // --no-journal renames without any record, so the same plan now succeeds.
    r = cli.run({u"--apply"_s, u"-"_s, u"--no-journal"_s}, FormatPlanRow(a, b).toUtf8());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, u"Done.\n"_s);
    EXPECT_EQ(FileContents(b), "a");
}

TEST(CliUndo, AKillInTheMiddleOfALargeApplyLeavesARecordThatUndoesEveryRename)
{
    Scratch s;
    ScratchCli cli(s);
    // Two thousand renames make the pass long enough to be killed while it renames.
    constexpr int kFiles = 2000;
    QByteArray plan;
    QStringList sources;
    for (int i = 0; i < kFiles; ++i) {
        sources.append(s.write(u"in/scan %1.pdf"_s.arg(i), QByteArray::number(i)));
        plan += FormatPlanRow(sources.last(), s.file(u"in/%1 renamed.pdf"_s.arg(i))).toUtf8();
    }
    // The plan goes in a file, since start() writes nothing to standard input.
    const QString planFile = s.write(u"plan.tsv"_s, plan);

    // The kill must land while renames go on; a pass that ended first is undone and tried again.
    bool killedMidway = false;
    // Up to ten tries; each leaves the folder as it began before the next.
    for (int attempt = 0; attempt < 10 && !killedMidway; ++attempt) {
        std::unique_ptr<QProcess> p(cli.start({u"--apply"_s, planFile}));
        ASSERT_TRUE(p->waitForStarted());
        // Records present before the start let the loop find the one this pass creates.
        const QStringList before = QDir(cli.journal()).entryList({u"*.tsv"_s}, QDir::Files);
        QString record;
        QElapsedTimer clock;
        clock.start();
        // Polls without blocking until the child ends or a minute passes.
        while (!p->waitForFinished(0) && clock.elapsed() < 60000) {
            if (record.isEmpty()) {
                const QStringList names = QDir(cli.journal()).entryList({u"*.tsv"_s}, QDir::Files);
                for (const QString& name : names) {
                    if (!before.contains(name))
                        record = JoinPath(cli.journal(), name);
                }
            } else if (sizeOf(record) > 20000) {
                ::kill(pid_t(p->processId()), SIGKILL);
                break;
            }
        }
        p->waitForFinished();
        // A normal exit means the kill came too late.
        killedMidway = p->exitStatus() == QProcess::CrashExit;
        if (!killedMidway) {
            ASSERT_EQ(cli.run({u"--undo"_s}).code, 0);
        }
    }
    ASSERT_TRUE(killedMidway);
    // Some but not all sources must have moved for the kill to have fallen mid-pass.
    int moved = 0;
    for (const QString& source : sources)
        moved += !QFile::exists(source);
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, kFiles);

    // The record cut off by the kill must still undo every rename that was made.
    const CliRun r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, u"Done.\n"_s);
    // Exactly 2000 files in the folder means none is left under a new name beside its restored old
    // one.
    EXPECT_EQ(QDir(s.file(u"in"_s)).entryList(QDir::Files).size(), kFiles);
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(FileContents(sources.at(i)), QByteArray::number(i)) << i;
}

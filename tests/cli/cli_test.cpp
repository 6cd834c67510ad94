// pendrel-cli end to end: the real program on real PDFs with the real poppler tools.

#include "common/branding.h"
#include "common/folderlock.h"
#include "engine/tools/pdftools.h"
#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// Runs the built pendrel-cli as a child process on PDFs made in a scratch folder, and checks its
// exit code, standard output and standard error word for word. The tests cover template and
// content naming, --jobs and PENDREL_JOBS, reports on unreadable, missing and non-UTF-8 files,
// --execute and --apply with their refusals, escaped control characters, the preview lock, usage
// errors, failed output and signals. Expected codes are 0 on success, 1 when some file or step
// failed, 2 for usage errors, 3 when a tool is missing, and 128 plus the signal number when
// stopped by a signal.
const QString kUnreadable =
    u"  - text unreadable. Please view the file yourself to see if it is really a scanned image of text and "
    u"not proper PDF text."_s;
const QString kLocked = u"  - password protected or text is protected."_s;

// One preview line as the program prints it: source, tab, target, newline.
QString row(const QString& from, const QString& to)
{
    return from + u'\t' + to + u'\n';
}

// ASSERT_TRUE in a void helper returns only from the helper on failure; the calling test goes on.
void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}
} // namespace

TEST(Cli, TemplateModeScansFoldersAndNumbersFilesByListPosition)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"docs/a.pdf"_s, u"Alpha"_s);
    const QString b = MakeTextPdf(s, u"docs/sub/B.PDF"_s, u"Beta: draft"_s);
    // A file without the PDF extension in a scanned folder gets no row and no number.
    s.write(u"docs/notes.txt"_s, "not a pdf");
    const QString single = MakeTextPdf(s, u"single.pdf"_s, u"Solo"_s);

    // Relative paths are made absolute against the folder the program runs in.
    CliRun r = RunCli({u"--template"_s, u"%No:00% %Title%"_s, u"docs"_s, u"./single.pdf"_s}, s.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    // Numbers follow list position across folders: docs gives a then sub/B.PDF, and the single
    // file comes third. %No:00% pads to two digits, and the colon in "Beta: draft" becomes a
    // hyphen.
    EXPECT_EQ(r.out, row(a, s.file(u"docs/01 Alpha.pdf"_s)) +
                         row(b, s.file(u"docs/sub/02 Beta- draft.pdf"_s)) +
                         row(single, s.file(u"03 Solo.pdf"_s)));

    // Without --template the title alone names the file, and the JSON row adds outcome rename.
    r = RunCli({u"--json"_s, s.file(u"docs/a.pdf"_s)}, s.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"[\n  {\"from\": \""_s + a + u"\", \"to\": \""_s + s.file(u"docs/Alpha.pdf"_s) +
                         u"\", \"outcome\": \"rename\"}\n]\n"_s);

    // The empty template is allowed.
    r = RunCli({u"--template"_s, QString(), single}, s.path());
    // An empty template gives an empty name, which becomes No_Name.
    EXPECT_EQ(r.out, row(single, s.file(u"No_Name.pdf"_s)));
}

TEST(Cli, ContentModeNamesTheFilesWhoseTextCannotBeRead)
{
    Scratch s;
    const QString good = MakeTextPdf(s, u"good.pdf"_s, u"G"_s, {u"INVOICE No: 4711"_s, u"more"_s});
    const QString scan = MakeScannedPdf(s, u"scan.pdf"_s);
    const QString locked = MakeLockedPdf(s, u"locked.pdf"_s, u"L"_s);

    // The arguments 1 and 16 take 16 characters from position 1 of the text, and "INVOICE No:
    // 4711" is exactly 16 long; the colon again becomes a hyphen.
    const CliRun r = RunCli({u"--content"_s, u"1"_s, u"16"_s, good, scan, locked}, s.path());

    // Unreadable files get no row. They are listed on stderr with one reason each, and they make
    // the code 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, row(good, s.file(u"INVOICE No- 4711.pdf"_s)));
    EXPECT_EQ(r.err, u"The following files could not be read:\n"_s + scan + kUnreadable + u"\n"_s + locked +
                         kLocked + u"\n"_s);
}

TEST(Cli, JobsChangeNothingButHowManyToolsRunAtOnce)
{
    Scratch s;
    const QStringList text = {u"INVOICE No: 4711"_s, u"more"_s};
    // Good, scanned, missing and locked files mixed, so every kind of failure must also come out
    // in list order.
    const QStringList files = {MakeTextPdf(s, u"a.pdf"_s, u"A"_s, text),
                               MakeScannedPdf(s, u"scan.pdf"_s),
                               s.file(u"missing.pdf"_s),
                               MakeLockedPdf(s, u"locked.pdf"_s, u"L"_s),
                               MakeTextPdf(s, u"b.pdf"_s, u"B"_s, text),
                               MakeTextPdf(s, u"c.pdf"_s, u"C"_s, text)};
    QProcessEnvironment fromVariable = QProcessEnvironment::systemEnvironment();
    // The third way to set the count, used only when no --jobs is given.
    fromVariable.insert(u"PENDREL_JOBS"_s, u"3"_s);
    for (const QStringList& mode :
         {QStringList{u"--template"_s, u"%No:0% %Title%"_s}, QStringList{u"--content"_s, u"1"_s, u"7"_s}}) {
        const CliRun one = RunCli(QStringList{u"--jobs"_s, u"1"_s} + mode + files, s.path());
        const CliRun four = RunCli(QStringList{u"--jobs"_s, u"4"_s} + mode + files, s.path());
        const CliRun variable = RunCli(mode + files, s.path(), {}, fromVariable);
        EXPECT_EQ(one.code, 1);
        EXPECT_FALSE(one.out.isEmpty());
        // Output and messages must match the one-job run byte for byte, whatever the number of
        // parallel tools.
        for (const CliRun& r : {four, variable}) {
            EXPECT_EQ(r.code, one.code);
            EXPECT_EQ(r.out, one.out);
            EXPECT_EQ(r.err, one.err);
        }
    }
}

// A PENDREL_JOBS that is no jobs count changes nothing but a note, said once.
TEST(Cli, AnInvalidJobsVariableIsIgnoredWithOneNote)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
    const CliRun plain = RunCli({a}, s.path());
    EXPECT_EQ(plain.code, 0);
    // 0 and 65 lie outside 1 to 64; the last two are not numbers, and the last is a terminal
    // escape sequence.
    for (const QString& value : {u"0"_s, u"-1"_s, u"65"_s, u"abc"_s, u"\x1b[2J"_s}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PENDREL_JOBS"_s, value);
        const CliRun r = RunCli({a}, s.path(), {}, env);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, plain.out);
        QString shown = value;
        // The note shows ESC as ?, so the terminal is never handed the sequence.
        shown.replace(QChar(0x1b), u'?');
        // The note comes first, then exactly what the plain run printed.
        EXPECT_EQ(r.err, u"pendrel-cli: PENDREL_JOBS="_s + shown +
                             u" is ignored: it takes a whole number from 1 to 64.\n"_s + plain.err);
        // --jobs decides without a look at the variable.
        const CliRun chosen = RunCli({u"--jobs"_s, u"2"_s, a}, s.path(), {}, env);
        EXPECT_EQ(chosen.err, plain.err);
    }
}

// A file whose information cannot be read keeps its row, is listed at the end, and fails the run;
// a PDF/A file is named after its own title.
TEST(Cli, TemplateModeListsUnreadableInformationAndExitsOne)
{
    Scratch s;
    const QString locked = MakeLockedPdf(s, u"locked.pdf"_s, u"L"_s);
    const QString archive = MakeStandardPdf(s, u"archive.pdf"_s, u"Archive"_s, IsoStandard::PdfA);
    const CliRun r = RunCli({locked, archive}, s.path());
    EXPECT_EQ(r.code, 1);
    // The locked file keeps its row with No_Name.pdf, while the PDF/A file is named by its own
    // title, since no template was given.
    EXPECT_EQ(r.out, row(locked, s.file(u"No_Name.pdf"_s)) + row(archive, s.file(u"Archive.pdf"_s)));
    // Template mode's reason for the locked file differs from content mode's.
    EXPECT_EQ(r.err, u"The following files could not be read:\n"_s + locked +
                         u"  - password protected or damaged: the information tool could not open it.\n"_s);
}

// A name that is not UTF-8 decodes to one with U+FFFD, which may be another file's: such a path
// is told, once at the end of the pass, and never looked for.
TEST(Cli, NamesThatAreNotUtf8AreToldAndNeverLookedFor)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
    // A real file whose name holds U+FFFD, the same name the bad byte below decodes to.
    const QString twin = MakeTextPdf(s, u"twin\uFFFD.pdf"_s, u"Twin"_s);
    const QByteArray folder = QFile::encodeName(s.path()) + "/dir\xfe";
    // Bytes 0xfe and 0xff are never valid UTF-8, so these names are made with rename and mkdir on
    // raw byte paths.
    const QByteArray raw = QFile::encodeName(s.path()) + "/twin\xff.pdf";
    ASSERT_EQ(
        ::rename(QFile::encodeName(MakeTextPdf(s, u"raw.pdf"_s, u"Raw"_s)).constData(), raw.constData()), 0);
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    ASSERT_EQ(::rename(QFile::encodeName(MakeTextPdf(s, u"in.pdf"_s, u"In"_s)).constData(),
                       (folder + "/in.pdf").constData()),
              0);
    // Goes through sh so the arguments reach the program as raw bytes; $0 is the binary, and exec
    // keeps its exit code as the shell's.
    const auto run = [&](const QString& args) {
        auto* p = new QProcess;
        p->setWorkingDirectory(s.path());
        p->start(u"/bin/sh"_s, {u"-c"_s, u"exec \"$0\" "_s + args, BuildBinDir() + u"/pendrel-cli"_s});
        return FinishCli(p);
    };
    const QString head = u"The following files and folders could not be added:\n"_s;
    const QString file = u"  - the name is not valid UTF-8 text; rename the file to add it.\n"_s;
    const QString dir = u"  - the name is not valid UTF-8 text; rename the folder to scan it.\n"_s;

    const CliRun scan = run(u"."_s);
    EXPECT_EQ(scan.code, 1);
    // Twin.pdf comes from the real twin only; the undecodable file whose name decodes the same is
    // never read.
    EXPECT_EQ(scan.out, row(a, s.file(u"A.pdf"_s)) + row(twin, s.file(u"Twin.pdf"_s)));
    EXPECT_EQ(scan.err, head + s.file(u"dir\uFFFD"_s) + dir + s.file(u"twin\uFFFD.pdf"_s) + file);

    // printf's octal escapes turn into the bytes 0xff and 0xfe; gone\377.pdf does not exist at
    // all.
    const CliRun named = run(
        u"--execute \"$(printf 'twin\\377.pdf')\" \"$(printf 'dir\\376')\" \"$(printf 'gone\\377.pdf')\" a.pdf"_s);
    EXPECT_EQ(named.code, 1);
    EXPECT_EQ(named.out, row(a, s.file(u"A.pdf"_s)));
    // Messages follow argument order. A bad name that also does not exist gets a reason of its
    // own, and Done follows because --execute went on with a.pdf.
    EXPECT_EQ(named.err, head + s.file(u"twin\uFFFD.pdf"_s) + file + s.file(u"dir\uFFFD"_s) + dir +
                             s.file(u"gone\uFFFD.pdf"_s) +
                             u"  - not found, and the name is not valid UTF-8 text.\n"_s + u"Done.\n"_s);
    // The file whose name looks the same is not touched, nor the one that was named.
    EXPECT_TRUE(QFile::exists(twin));
    // a.pdf was renamed to A.pdf by the run above.
    EXPECT_TRUE(QFile::exists(s.file(u"A.pdf"_s)));
    struct stat st
    {
    };
    // The raw-named file still exists under its original bytes.
    EXPECT_EQ(::stat(raw.constData(), &st), 0);
}

TEST(Cli, AMissingFileIsReportedAndTheOthersKeepTheirNumbers)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
    const QString c = MakeTextPdf(s, u"c.pdf"_s, u"C"_s);

    const CliRun r =
        RunCli({u"--template"_s, u"%No:00%"_s, u"a.pdf"_s, u"missing.pdf"_s, u"c.pdf"_s}, s.path());

    EXPECT_EQ(r.code, 1);
    // missing.pdf keeps number 02 though it gets no row, so c gets 03 rather than 02.
    EXPECT_EQ(r.out, row(a, s.file(u"01.pdf"_s)) + row(c, s.file(u"03.pdf"_s)));
    EXPECT_EQ(r.err, s.file(u"missing.pdf"_s) + u" not found.\n"_s);
}

TEST(Cli, AnErrorReportedDuringThePassFailsTheRunThoughTheRowStays)
{
    Scratch s;
    // A name too short to hold an extension makes the template's file name fields fail.
    const QString a = MakeTextPdf(s, u"ab"_s, u"Short"_s);

    const CliRun r = RunCli({a}, s.path());

    EXPECT_EQ(r.code, 1);
    // The row is still printed; the error only turns the exit code into 1.
    EXPECT_EQ(r.out, row(a, s.file(u"Short.pdf"_s)));
    EXPECT_TRUE(r.err.startsWith(u"Invalid procedure call or argument"_s)) << r.err.toStdString();
}

TEST(Cli, ExecuteRenamesOnceAndNeverOverAnExistingFile)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Alpha"_s);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"Taken"_s);
    // Taken.pdf already exists with other contents, and b's title would land on it.
    const QString taken = s.write(u"Taken.pdf"_s, "someone else's file");
    const QByteArray aBytes = FileContents(a);

    CliRun r = RunCli({u"--execute"_s, a, b}, s.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // b's row still shows the planned target, though b is not renamed.
    EXPECT_EQ(r.out, row(a, s.file(u"Alpha.pdf"_s)) + row(b, taken));
    // A refusal is no failure: code 0, with kept names reported after Done along with their count
    // and reason.
    EXPECT_EQ(r.err,
              u"Done.\n\n1 file kept its name:\n"_s + b + u"  - a file named Taken.pdf already exists\n"_s);
    // a's bytes arrive intact under the new name.
    EXPECT_EQ(FileContents(s.file(u"Alpha.pdf"_s)), aBytes);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(FileContents(taken), "someone else's file");
    EXPECT_TRUE(QFile::exists(b));

    // Applying the same rows again finds the sources gone: nothing happens, and that is no failure.
    r = RunCli({u"--apply"_s, u"-"_s}, s.path(), r.out.toUtf8());
    EXPECT_EQ(r.code, 0);
    // Now a counts as kept too, and the count and plural change to match.
    EXPECT_EQ(r.err, u"Done.\n\n2 files kept their names:\n"_s + a + u"  - the file is no longer there\n"_s +
                         b + u"  - a file named Taken.pdf already exists\n"_s);
    EXPECT_EQ(FileContents(s.file(u"Alpha.pdf"_s)), aBytes);
    EXPECT_EQ(FileContents(taken), "someone else's file");
}

TEST(Cli, AppliedPlanPassesOverTargetsThatAppearedAfterThePreviewAndReportsRefusals)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"B"_s);
    const QString c = MakeTextPdf(s, u"c.pdf"_s, u"C"_s);
    const QString d = MakeTextPdf(s, u"d.pdf"_s, u"D"_s);
    // Preview of the whole folder; plan.tsv does not exist yet.
    const CliRun preview = RunCli({s.path()}, s.path());
    ASSERT_EQ(preview.out, row(a, s.file(u"A.pdf"_s)) + row(b, s.file(u"B.pdf"_s)) +
                               row(c, s.file(u"C.pdf"_s)) + row(d, s.file(u"D.pdf"_s)));

    // After the preview: someone creates B.pdf, and the user edits the plan so that c goes into a
    // folder that does not exist and d takes the name a gets first.
    s.write(u"B.pdf"_s, "arrived later");
    const QString plan = s.file(u"plan.tsv"_s);
    writeText(plan, row(a, s.file(u"A.pdf"_s)) + row(b, s.file(u"B.pdf"_s)) +
                        row(c, s.file(u"gone/C.pdf"_s)) + row(d, s.file(u"A.pdf"_s)));

    const CliRun r = RunCli({u"--apply"_s, plan}, s.path());

    // The missing folder is a kept file, not a program fault, though the rename failed.
    EXPECT_EQ(r.code, 1);
    // Rows run in order. Row 1 renames a to A.pdf, so row 4's identical target is refused, naming
    // row 1. Reasons are listed in row order.
    EXPECT_EQ(r.err, u"Done.\n\n3 files kept their names:\n"_s + b +
                         u"  - a file named B.pdf already exists\n"_s + c + u"  - no folder "_s +
                         s.file(u"gone"_s) + u"\n"_s + d + u"  - row 1 took this name first\n"_s);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(b));
    // The file that appeared after the preview is untouched.
    EXPECT_EQ(FileContents(s.file(u"B.pdf"_s)), "arrived later");
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_TRUE(QFile::exists(d));
}

TEST(Cli, NamesWithTabsNewlinesAndEscapesSurvivePreviewAndApply)
{
    Scratch s;
    // A tab in the file name, and an ESC sequence in the title.
    const QString tab = MakeTextPdf(s, u"tab\there.pdf"_s, u"New\x1b[31mRed"_s);
    const QString newline = MakeTextPdf(s, u"new\nline.pdf"_s, u"back\\slash"_s);

    const CliRun preview = RunCli({u"--template"_s, u"%Filename% %Title%"_s, tab, newline}, s.path());
    EXPECT_EQ(preview.code, 0) << preview.err.toStdString();
    const QString dir = s.path() + u'/';
    // In the plan, tab and newline appear as \t and \n and ESC as \x1B. In the new names the tab
    // and newline from %Filename% are dropped, the backslash in the title becomes _, and ESC stays
    // as a character.
    EXPECT_EQ(preview.out, dir + u"tab\\there.pdf\t"_s + dir + u"tabhere New\\x1B[31mRed.pdf\n"_s + dir +
                               u"new\\nline.pdf\t"_s + dir + u"newline back_slash.pdf\n"_s);

    // The plan's first row as previewed; the second edited by hand to a name with a newline and a tab.
    const QString plan = preview.out.section(u'\n', 0, 0) + u"\n"_s + dir + u"new\\nline.pdf\t"_s + dir +
                         u"final\\nname\\t.pdf\n"_s;
    // Apply turns the escapes back, so the hand-edited name ends with a real newline and a real
    // tab.
    const CliRun apply = RunCli({u"--apply"_s, u"-"_s}, s.path(), plan.toUtf8());
    EXPECT_EQ(apply.code, 0) << apply.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir + u"tabhere New\x1b[31mRed.pdf"_s));
    EXPECT_TRUE(QFile::exists(dir + u"final\nname\t.pdf"_s));
    EXPECT_FALSE(QFile::exists(tab));
    EXPECT_FALSE(QFile::exists(newline));

    // Messages show such names too, without handing the terminal a control sequence.
    const CliRun missing = RunCli({dir + u"gone\x1b[2J.pdf"_s}, s.path());
    // Messages escape ESC the same way, as \x1B.
    EXPECT_EQ(missing.err, dir + u"gone\\x1B[2J.pdf not found.\n"_s);
}

TEST(Cli, OnePreviewAtATimeUsesTheTemporaryFolder)
{
    Scratch s;
    for (int i = 0; i < 12; ++i)
        MakeTextPdf(s, u"docs/f%1.pdf"_s.arg(i, 2, 10, QChar(u'0')), u"Title %1"_s.arg(i));
    const QString docs = s.file(u"docs"_s);
    // Reference output from a run with no rival.
    const CliRun alone = RunCli({docs}, s.path());
    ASSERT_EQ(alone.code, 0);

    // Another copy holds the folder for longer than this one waits.
    {
        FolderLock other;
        // Takes the same lock file the program uses in the temporary folder and holds it until the
        // block ends.
        ASSERT_EQ(other.acquire(TempFolderPath() + u"/pendrel.lock"_s, 0), FolderLock::Result::Acquired);
        const CliRun r = RunCli({docs}, s.path());
        // The blocked run gives up with code 1 and prints no rows at all.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.startsWith(u"Another preview is running"_s)) << r.err.toStdString();
    }

    // Two copies started together: each either gives the whole, right answer or stops cleanly.
    QProcess* first = StartCli({docs}, s.path());
    QProcess* second = StartCli({docs}, s.path());
    const CliRun runs[] = {FinishCli(first), FinishCli(second)};
    int complete = 0;
    for (const CliRun& r : runs) {
        if (r.code == 0) {
            ++complete;
            EXPECT_EQ(r.out, alone.out);
            EXPECT_EQ(r.err, QString());
        } else {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, QString());
            EXPECT_TRUE(r.err.startsWith(u"Another preview is running"_s)) << r.err.toStdString();
        }
    }
    // At least one must finish; both may, if their runs did not overlap.
    EXPECT_GE(complete, 1);
}

TEST(Cli, StopsWithItsOwnCodesWhenThereIsNothingToDoOrNoToolToDoItWith)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
    s.mkdir(u"empty"_s);

    // An empty folder is no error: code 0 and a note.
    CliRun r = RunCli({s.file(u"empty"_s)}, s.path());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, u"No files added.\n"_s);

    // A blank location is a usage error, with code 2 and nothing on standard output.
    r = RunCli({u"--content"_s, u" "_s, u"5"_s, a}, s.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, u"You forgot to input location/length.\n"_s);
    EXPECT_EQ(r.out, QString());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PATH holds only an empty folder, so pdfinfo cannot be found: code 3, an empty JSON array,
    // and no file touched.
    env.insert(u"PATH"_s, s.mkdir(u"no-tools"_s));
    r = RunCli({u"--json"_s, a}, s.path(), {}, env);
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(u"pdfinfo"_s)) << r.err.toStdString();
    EXPECT_EQ(r.out, u"[]\n"_s);
    EXPECT_TRUE(QFile::exists(a));
}

TEST(Cli, UsageErrorsExplainTheInterface)
{
    Scratch s;
    // Each list must fail with code 2, a message, then the usage text on stderr, and nothing on
    // stdout.
    const QList<QStringList> wrong = {
        {},
        {u"--template"_s},
        {u"--content"_s, u"1"_s},
        {u"--template"_s, u"x"_s, u"--content"_s, u"1"_s, u"2"_s, u"a.pdf"_s},
        {u"--apply"_s, u"plan.tsv"_s, u"a.pdf"_s},
        {u"--apply"_s, u"missing-plan.tsv"_s},
        {u"--frobnicate"_s, u"a.pdf"_s},
        {u"--jobs"_s, u"0"_s, u"a.pdf"_s},
        {u"--jobs"_s, u"many"_s, u"a.pdf"_s},
        {u"--jobs"_s, u"65"_s, u"a.pdf"_s},
        {u"a.pdf"_s, u"--jobs"_s},
        {u"--apply"_s, u"plan.tsv"_s, u"--jobs"_s, u"2"_s},
        {u"--history"_s, u"a.pdf"_s},
        {u"--undo"_s, u"--execute"_s},
        {u"--undo"_s, u"ID"_s, u"a.pdf"_s},
        {u"--undo"_s, u""_s},
        // An unset variable in a script: never the current folder.
        {u""_s},
        {u"--execute"_s, u"a.pdf"_s, u""_s},
        {u"--execute"_s, u"--"_s, u""_s},
    };
    for (const QStringList& args : wrong) {
        const CliRun r = RunCli(args, s.path());
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(u"pendrel-cli: "_s)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"Usage: pendrel-cli"_s));
        EXPECT_EQ(r.out, QString());
    }

    // A plan that does not parse renames nothing at all: a broken row, a plan cut short inside
    // its last row (as on a full disk), a NUL that would end a name early, bytes that are not UTF-8,
    // a raw CR.
    const QString a = s.write(u"a.pdf"_s, "a");
    const QString c = s.write(u"c.pdf"_s, "c");
    // A valid first row, so each case shows that a later bad row keeps even row 1 from running.
    const QByteArray first = row(a, s.file(u"b.pdf"_s)).toUtf8();
    // In turn: a row with no tab; a last row cut short without its newline; an escaped NUL; a 0xff
    // byte, reported for the whole plan and not for a line; a raw CR.
    const std::vector<std::pair<QByteArray, QString>> badPlans = {
        {first + "broken line\n", u"pendrel-cli: plan line 2: "_s},
        {first + c.toUtf8() + "\t" + s.file(u"Quarterly Rep"_s).toUtf8(), u"pendrel-cli: plan line 2: "_s},
        {first + c.toUtf8() + "\t" + s.file(u"d\\x00.pdf"_s).toUtf8() + "\n",
         u"pendrel-cli: plan line 2: "_s},
        {first + c.toUtf8() + "\t" + s.file(u"d"_s).toUtf8() + "\xff.pdf\n", u"pendrel-cli: the plan - "_s},
        // A raw CR would end up in the new name, unseen in an editor.
        {first + c.toUtf8() + "\t" + s.file(u"d"_s).toUtf8() + "\r.pdf\n",
         u"pendrel-cli: plan line 2: From and To must not hold a raw CR; write it as \\\\r\n"_s},
    };
    for (const auto& [plan, start] : badPlans) {
        const CliRun bad = RunCli({u"--apply"_s, u"-"_s}, s.path(), plan);
        EXPECT_EQ(bad.code, 2) << plan.toStdString();
        EXPECT_TRUE(bad.err.startsWith(start)) << bad.err.toStdString();
        // a.pdf still exists, so row 1 never ran.
        EXPECT_TRUE(QFile::exists(a));
        EXPECT_TRUE(QFile::exists(c));
    }

    const CliRun help = RunCli({u"--help"_s}, s.path());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(u"Usage: pendrel-cli"_s));
    const CliRun version = RunCli({u"--version"_s}, s.path());
    EXPECT_EQ(version.code, 0);
    // The version line uses the build's version macro.
    EXPECT_EQ(version.out, u"pendrel-cli "_s + QStringLiteral(PENDREL_VERSION) + u'\n');
}

TEST(Cli, RelativePathsNeedACurrentFolderWithAName)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Alpha"_s);
    const QString gone = s.mkdir(u"gone"_s);
    // Runs a shell command with a two-minute limit and collects the code and both outputs.
    const auto shCli = [](const QStringList& args, const QString& cwd) {
        QProcess p;
        p.setWorkingDirectory(cwd);
        p.start(u"/bin/sh"_s, args);
        p.waitForFinished(120000);
        return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                      QString::fromUtf8(p.readAllStandardError())};
    };
    const QString cliPath = BuildBinDir() + u"/pendrel-cli"_s;
    // The folder the program runs in is deleted under it.
    const QString script = u"cd \"$0\" && rmdir \"$0\" && exec \"$@\""_s;

    // The relative a.pdf cannot be resolved once the folder is gone, so the whole run stops with
    // code 2. The absolute path in the same call is not renamed either.
    CliRun r = shCli({u"-c"_s, script, gone, cliPath, u"--execute"_s, u"a.pdf"_s, a}, s.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith(u"pendrel-cli: the current folder has no name"_s)) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(QFile::exists(a));

    s.mkdir(u"gone"_s);
    // Only an absolute path: the deleted current folder then does not matter, and the preview
    // succeeds.
    r = shCli({u"-c"_s, script, gone, cliPath, a}, s.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, row(a, s.file(u"Alpha.pdf"_s)));
}

TEST(Cli, AnOutputThatCannotBeWrittenFailsTheRunAndStopsTheRenames)
{
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Alpha"_s);
    // Each mode, even --help, must notice the failed write.
    const QList<QStringList> runs = {{a}, {u"--json"_s, a}, {u"--execute"_s, a}, {u"--help"_s}};
    for (const QStringList& args : runs) {
        QProcess p;
        p.setWorkingDirectory(s.path());
        // Every write to /dev/full fails with "No space left on device".
        p.setStandardOutputFile(u"/dev/full"_s);
        p.start(BuildBinDir() + u"/pendrel-cli"_s, args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(
            err.endsWith(u"pendrel-cli: cannot write to standard output: No space left on device\n"_s))
            << err.toStdString();
        // Even with --execute the file keeps its name, since the failed output stops the renames.
        EXPECT_TRUE(QFile::exists(a));
    }
}

namespace {
// A pdfinfo that answers the tool check at once, marks that a document run began, waits, and
// then, when the program is still waiting for it, gives the real answer.
void InstallSlowInfoTool(const Scratch& s, QProcessEnvironment& env, const QString& started)
{
    // The real tool is called by full path, so it cannot find this fake again; fakebin goes first
    // in PATH so the fake is found before the real one.
    const QString tool =
        s.write(u"fakebin/pdfinfo"_s, "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\ntouch '" + started.toUtf8() +
                                          "'\nsleep 2\nexec /usr/bin/pdfinfo \"$@\"\n");
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PATH"_s, s.file(u"fakebin:"_s) + env.value(u"PATH"_s));
}

bool WaitForFile(const QString& path)
{
    // Polls every 50 ms, up to 1200 times, about one minute.
    for (int i = 0; i < 1200 && !QFile::exists(path); ++i)
        QThread::msleep(50);
    return QFile::exists(path);
}
} // namespace

struct SignalCase
{
    const char* name;
    int signal;
    bool ignoredAtStart;
    // The expected exit code: 128 plus the signal number when the pass stops, 0 when the signal
    // was ignored.
    int code;
};

// Lets gtest print a case by its name.
void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliSignals : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(CliSignals, StopThePassWithTheShellsStatusUnlessIgnoredFromTheStart)
{
    const SignalCase& c = GetParam();
    Scratch s;
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Alpha"_s);
    const QString started = s.file(u"started"_s);
    QProcessEnvironment env;
    InstallSlowInfoTool(s, env, started);

    QProcess p;
    p.setWorkingDirectory(s.path());
    p.setProcessEnvironment(env);
    // As a non-interactive shell starts a background job: both signals ignored.
    p.start(u"/bin/sh"_s,
            {u"-c"_s, (c.ignoredAtStart ? u"trap '' INT TERM; "_s : QString()) + u"exec \"$0\" \"$@\""_s,
             BuildBinDir() + u"/pendrel-cli"_s, u"--execute"_s, a});
    // Waits until a document run has begun, so the signal arrives during the pass.
    ASSERT_TRUE(WaitForFile(started));
    ::kill(pid_t(p.processId()), c.signal);
    ASSERT_TRUE(p.waitForFinished(120000));
    // A normal exit with the shell's status: the program handles the signal and exits by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.code);
    // Signals ignored from the start stay ignored, and the rename completes.
    if (c.ignoredAtStart) {
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), row(a, s.file(u"Alpha.pdf"_s)));
        EXPECT_TRUE(QFile::exists(s.file(u"Alpha.pdf"_s)));
    } else {
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
        EXPECT_TRUE(QFile::exists(a));
    }
}

// Each instance's test name is the case's name field.
INSTANTIATE_TEST_SUITE_P(Table, CliSignals,
                         ::testing::ValuesIn(std::vector<SignalCase>{
                             {"Term", SIGTERM, false, 143},
                             {"Int", SIGINT, false, 130},
                             {"TermIgnored", SIGTERM, true, 0},
                             {"IntIgnored", SIGINT, true, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

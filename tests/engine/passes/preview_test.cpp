/*
 * Drives RunPreview through a FakeHost, which records rows, messages, captions, icons and a log of
 * pointer, clear and bar-value steps, then checks what a press of preview leaves behind. Each test
 * fills the host's inputs (files, naming choice, template, position, length), runs one or more
 * passes and compares rows, messages, result flags and a temporary folder that must end empty.
 * Parameterised suites cover three groups: inputs that stop the pass before the list is touched,
 * cut values that fail for each file, and tool trouble that is listed once at the end. Tests that
 * change PATH or TMPDIR restore them right after RunPreview, before any assertion can end the test
 * early.
 */
#include "common/branding.h"
#include "common/folderlock.h"
#include "common/runner.h"
#include "engine/passes/passes.h"
#include "engine/tools/pdftools.h"
#include "tests/support/countingstarter.h"
#include "tests/support/fakehost.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The support sentence names a page beside the test program, known once the application exists.
QString PreviewTrap()
{
    // The fixed suffix that every per-file error message ends with. Tests compare whole messages
    // against it, or check with endsWith when the wording before it is not pinned.
    return u"\nin Pendrel2021/08/31.Form1.PushButton3_Click at line 0\n\n"_s + SupportSentence();
}
// Reasons are appended right after a file's path in the collected "could not be read" message, so
// each starts with two spaces and a dash to match that list's layout.
const QString kUnreadable =
    u"  - text unreadable. Please view the file yourself to see if it is really a scanned image of text and "
    u"not proper PDF text."_s;
const QString kLocked = u"  - password protected or text is protected."_s;
const QString kTimedOut = u"  - the text tool did not finish in time."_s;

// What a pass leaves in the temporary folder besides a possible "result.txt": nothing.
QStringList leftInTemp()
{
    // Hidden files are included so that a dot file left behind by a pass also makes the check
    // fail.
    QStringList names = QDir(TempFolderPath()).entryList(QDir::Files | QDir::Hidden);
    // A pass may leave "result.txt", so it is dropped before the list is expected to be empty.
    names.removeAll(u"result.txt"_s);
    return names;
}

// The log of what the pass did to the list, the bar's value, the pointer and the messages; the
// tool runner's own restoring of the bar text and the event services are left out.
QStringList passSteps(const FakeHost& host)
{
    // Dropping the bar-text and service entries keeps the expected step lists exact however many
    // times the runner services events.
    return host.logWithout({u"text: "_s, u"service"_s});
}
} // namespace

// One set of inputs that must stop the preview before any row changes; message is the text of the
// single log entry expected.
struct StopCase
{
    const char* name;
    QStringList files;
    QString choice;
    QString position;
    QString length;
    QString message;
};

// Test names show the case rather than its bytes.
void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewStops : public ::testing::TestWithParam<StopCase>
{
};

TEST_P(PreviewStops, BeforeTouchingAnything)
{
    const StopCase& c = GetParam();
    Scratch scratch;
    FakeHost host;
    // Every named file is a real text PDF, so the stop can only come from the input check, never
    // from a missing file.
    for (const QString& f : c.files)
        host.files.append(MakeTextPdf(scratch, f, u"T"_s));
    host.choice = c.choice;
    host.position = c.position;
    host.length = c.length;
    // An old row is seeded; the row count still being 1 afterwards proves the list was never
    // cleared.
    host.rows = {{u"/old/from.pdf"_s, u"/old/to.pdf"_s}};

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(result.inputMissing);
    // The log holds exactly one message: no pointer change, no clear and no bar value came before
    // the check.
    EXPECT_EQ(host.log, QStringList{u"message: "_s + c.message});
    EXPECT_EQ(host.captions, QStringList{ApplicationTitle()});
    EXPECT_EQ(host.icons.value(0), MessageIcon::None);
    EXPECT_EQ(host.rows.size(), 1);
}

// An empty file list gives "No files added." in both modes. In content mode a position or length
// that is empty or only spaces, such as "   ", counts as not entered.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PreviewStops,
    ::testing::ValuesIn(std::vector<StopCase>{
        {"NoFilesTemplate", {}, u"Title"_s, {}, {}, u"No files added."_s},
        {"NoFilesContent", {}, u"Content"_s, {}, {}, u"No files added."_s},
        {"NoPosition", {u"a.pdf"_s}, u"Content"_s, {}, u"3"_s, u"You forgot to input location/length."_s},
        {"BlankLength",
         {u"a.pdf"_s},
         u"Content"_s,
         u"2"_s,
         u"   "_s,
         u"You forgot to input location/length."_s},
        {"BothBlank", {u"a.pdf"_s}, u"Content"_s, u" "_s, u" "_s, u"You forgot to input location/length."_s},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Preview, TemplateModeNumbersByListPositionAndPassesOverMissingFiles)
{
    Scratch scratch;
    FakeHost host;
    const QString a = MakeTextPdf(scratch, u"docs/a.pdf"_s, u"Alpha"_s);
    const QString missing = scratch.file(u"docs/missing.pdf"_s);
    const QString hidden = MakeTextPdf(scratch, u"docs/.hidden.pdf"_s, u"Hidden"_s);
    const QString c = MakeTextPdf(scratch, u"docs/c.pdf"_s, u"Q3: Results/Draft"_s);
    host.files = {a, missing, hidden, c};
    host.choice = u"Title"_s;
    // %No:00% numbers files by list position with two digits, so c, fourth in the list, gets "04"
    // even though the missing and hidden files at positions 2 and 3 got no row.
    host.nameTemplate = u"%No:00% %Title%"_s;
    const QString docs = scratch.file(u"docs/"_s);

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.filesWithoutRow, 2);
    // Bar values step 100*n/4 after each of the four files: 25, 50, 75, 100. The pointer goes busy
    // first and is reset before the bar, and "Q3: Results/Draft" becomes "Q3- Results_Draft",
    // colon to dash and slash to underscore.
    EXPECT_EQ(passSteps(host), (QStringList{
                                   u"pointer: 11"_s,
                                   u"clear"_s,
                                   u"row: "_s + a + u" -> "_s + docs + u"01 Alpha.pdf"_s,
                                   u"value: 25"_s,
                                   u"message: "_s + missing + u" not found."_s,
                                   u"value: 50"_s,
                                   u"message: "_s + hidden + u" not found."_s,
                                   u"value: 75"_s,
                                   u"row: "_s + c + u" -> "_s + docs + u"04 Q3- Results_Draft.pdf"_s,
                                   u"value: 100"_s,
                                   u"pointer: 0"_s,
                                   u"value: 0"_s,
                               }));
    EXPECT_EQ(host.text(), u"Progress Bar"_s);
    // At least one event service per file, four in all.
    EXPECT_GE(host.services, 4);
    EXPECT_EQ(leftInTemp(), QStringList{});

    // A second press rebuilds the same list from scratch.
    const auto first = host.rows;
    // Equal rows after a second run show that the list is cleared and rebuilt, not appended to.
    RunPreview(host, host.context());
    EXPECT_EQ(host.rows, first);
}

// With no template, each file gets "No_Name.pdf" in its own folder; the two identical targets
// raise no message at preview time.
TEST(Preview, EmptyTemplateGivesNoNameForEveryFile)
{
    Scratch scratch;
    FakeHost host;
    host.files = {MakeTextPdf(scratch, u"a.pdf"_s, u"Alpha"_s), MakeTextPdf(scratch, u"b.pdf"_s, u"Beta"_s)};
    host.choice = u"Title"_s;

    RunPreview(host, host.context());

    ASSERT_EQ(host.rows.size(), 2);
    EXPECT_EQ(host.rows[0].second, scratch.file(u"No_Name.pdf"_s));
    EXPECT_EQ(host.rows[1].second, scratch.file(u"No_Name.pdf"_s));
    EXPECT_TRUE(host.messages.isEmpty());
}

// The file "abc" has no extension and an empty title. The %Filename% step reports an error with
// caption "Application Error" and a warning icon, yet the rest of the template still yields
// "x.pdf" and the file keeps its row.
TEST(Preview, NameTooShortToLoseItsExtensionIsReportedAndTheFileStillGetsARow)
{
    Scratch scratch;
    FakeHost host;
    host.files = {MakeTextPdf(scratch, u"abc"_s, QString())};
    host.choice = u"Title"_s;
    host.nameTemplate = u"%Filename%x%Title%"_s;

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_EQ(host.messages, QStringList{u"Invalid procedure call or argument"_s + PreviewTrap()});
    EXPECT_EQ(host.captions, QStringList{u"Application Error"_s});
    EXPECT_EQ(host.icons, QList<MessageIcon>{MessageIcon::Warning});
    ASSERT_EQ(host.rows.size(), 1);
    EXPECT_EQ(host.rows[0].second, scratch.file(u"x.pdf"_s));
    EXPECT_EQ(result.filesWithoutRow, 0);
}

// afterFile(n) runs after the n-th file, and the pass reads the settings again for each file. File
// 1 in title mode gives "Alpha". File 2, cut at position 1 with length 7 from "INVOICE No: 4711",
// gives "INVOICE". File 3, whose choice "%Title%" is also taken as template mode, gives "3-Gamma"
// from "%No:0%-%Title%".
TEST(Preview, NamingChoiceTemplateAndCutAreReadAfreshForEveryFile)
{
    Scratch scratch;
    FakeHost host;
    const QStringList text = {u"INVOICE No: 4711"_s, u"more text"_s};
    host.files = {MakeTextPdf(scratch, u"a.pdf"_s, u"Alpha"_s, text),
                  MakeTextPdf(scratch, u"b.pdf"_s, u"Beta"_s, text),
                  MakeTextPdf(scratch, u"c.pdf"_s, u"Gamma"_s, text)};
    host.choice = u"Title"_s;
    host.nameTemplate = u"%Title%"_s;
    host.afterFile = [&](int n) {
        if (n == 1) { // after the first file, the user picks content mode
            host.choice = u"Content"_s;
            host.position = u"1"_s;
            host.length = u"7"_s;
        }
        if (n == 2) { // after the second, back to a template that changed meanwhile
            host.choice = u"%Title%"_s;
            host.nameTemplate = u"%No:0%-%Title%"_s;
        }
    };

    RunPreview(host, host.context());

    ASSERT_EQ(host.rows.size(), 3);
    EXPECT_EQ(host.rows[0].second, scratch.file(u"Alpha.pdf"_s));
    EXPECT_EQ(host.rows[1].second, scratch.file(u"INVOICE.pdf"_s));
    EXPECT_EQ(host.rows[2].second, scratch.file(u"3-Gamma.pdf"_s));
}

// Position 1 with length 16 takes all of "INVOICE No: 4711", which becomes "INVOICE No- 4711".
// good2 in sub/ is named inside its own folder, and the scan and the locked file are gathered into
// one message in list order.
TEST(Preview, ContentModeCollectsUnreadableFilesIntoOneMessage)
{
    Scratch scratch;
    FakeHost host;
    const QStringList text = {u"INVOICE No: 4711"_s, u"Total: 5/7 ?"_s};
    const QString good = MakeTextPdf(scratch, u"good.pdf"_s, u"G"_s, text);
    const QString scan = MakeScannedPdf(scratch, u"scan.pdf"_s);
    const QString locked = MakeLockedPdf(scratch, u"locked.pdf"_s, u"L"_s);
    const QString good2 = MakeTextPdf(scratch, u"sub/good2.pdf"_s, u"G2"_s, text);
    host.files = {good, scan, locked, good2};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"16"_s;

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_EQ(result.filesWithoutRow, 2);
    EXPECT_EQ(host.rows, (QList<std::pair<QString, QString>>{
                             {good, scratch.file(u"INVOICE No- 4711.pdf"_s)},
                             {good2, scratch.file(u"sub/INVOICE No- 4711.pdf"_s)},
                         }));
    EXPECT_EQ(host.messages, QStringList{u"The following files could not be read:\n"_s + scan + kUnreadable +
                                         u"\n"_s + locked + kLocked});
    // The message comes after the pass is back at rest.
    EXPECT_EQ(passSteps(host).mid(passSteps(host).size() - 3),
              (QStringList{u"pointer: 0"_s, u"value: 0"_s, host.log.last()}));
    EXPECT_EQ(leftInTemp(), QStringList{});
}

// One cut that fails for every file; an empty description leaves only the trap suffix checked.
struct CutCase
{
    const char* name;
    QString position;
    QString length;
    QString description; // empty: any description
};

// Test names show the case rather than its bytes.
void PrintTo(const CutCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewCutErrors : public ::testing::TestWithParam<CutCase>
{
};

// Each of the two files produces its own message and gets no row, so filesWithoutRow equals the
// file count.
TEST_P(PreviewCutErrors, AreReportedForEachFileWhichThenGetsNoRow)
{
    const CutCase& c = GetParam();
    Scratch scratch;
    FakeHost host;
    host.files = {MakeTextPdf(scratch, u"a.pdf"_s, u"A"_s), MakeTextPdf(scratch, u"b.pdf"_s, u"B"_s)};
    host.choice = u"Content"_s;
    host.position = c.position;
    host.length = c.length;

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_TRUE(host.rows.isEmpty());
    EXPECT_EQ(result.filesWithoutRow, 2);
    ASSERT_EQ(host.messages.size(), 2);
    for (const QString& m : host.messages) {
        EXPECT_TRUE(m.endsWith(PreviewTrap())) << m.toStdString();
        if (!c.description.isEmpty()) {
            EXPECT_EQ(m, c.description + PreviewTrap());
        }
    }
    EXPECT_EQ(leftInTemp(), QStringList{});
}

// "abc" is no number and gives "Type mismatch"; "3e9" reads as a number beyond range and gives
// "Overflow". A zero position and a negative length must also fail, but their wording is not
// pinned.
INSTANTIATE_TEST_SUITE_P(Inputs, PreviewCutErrors,
                         ::testing::ValuesIn(std::vector<CutCase>{
                             {"PositionNotANumber", u"abc"_s, u"5"_s, u"Type mismatch"_s},
                             {"LengthTooLarge", u"1"_s, u"3e9"_s, u"Overflow"_s},
                             {"PositionZero", u"0"_s, u"5"_s, {}},
                             {"NegativeLength", u"1"_s, u"-1"_s, {}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// The files are a good PDF, a scan, a missing file and another good PDF. Quitting after the second
// file leaves only the first row, and neither the scan's unreadable listing nor the missing file's
// message appears.
TEST(Preview, QuitStopsAtTheNextEventServiceAndSaysNothingMore)
{
    Scratch scratch;
    FakeHost host;
    const QString good = MakeTextPdf(scratch, u"good.pdf"_s, u"G"_s);
    host.files = {good, MakeScannedPdf(scratch, u"scan.pdf"_s), scratch.file(u"missing.pdf"_s),
                  MakeTextPdf(scratch, u"c.pdf"_s, u"C"_s)};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"4"_s;
    host.afterFile = [&](int n) {
        // Assigned on every call, so quit is true only after the second file.
        host.quit = n == 2;
    }; // closed as the second file is done

    const PreviewResult result = RunPreview(host, host.context());

    EXPECT_TRUE(result.quit);
    EXPECT_EQ(host.rows.size(), 1);
    EXPECT_TRUE(host.messages.isEmpty()); // neither "not found." nor the unreadable list
    EXPECT_FALSE(host.busy);
}

// Three passes run against one held lock. While another FolderLock holds the lock in the temporary
// folder, the first pass waits and is ended by quit on the third service. The second, without
// quit, waits out the limit and reports "Another preview is running". The third runs normally once
// the lock is released.
TEST(Preview, AnotherPreviewHoldingTheTemporaryFolderStopsThisOneUntouched)
{
    Scratch scratch;
    FolderLock other;
    ASSERT_EQ(other.acquire(TempFolderPath() + u"/pendrel.lock"_s, 0), FolderLock::Result::Acquired);
    FakeHost host;
    host.files = {MakeTextPdf(scratch, u"a.pdf"_s, u"A"_s)};
    host.choice = u"Title"_s;
    host.nameTemplate = u"%Title%"_s;
    host.rows = {{u"/old/from.pdf"_s, u"/old/to.pdf"_s}};

    // Closing the program while it waits ends the wait at once, silently.
    host.onService = [&](int n) {
        host.quit = n >= 3;
    };
    QElapsedTimer clock;
    clock.start();
    PreviewResult result = RunPreview(host, host.context());
    EXPECT_TRUE(result.quit);
    // Finishing under kTempFolderWaitMs proves that quit ended the wait, not the timeout.
    EXPECT_LT(clock.elapsed(), kTempFolderWaitMs);
    EXPECT_TRUE(host.messages.isEmpty());

    host.quit = false;
    host.onService = {};
    result = RunPreview(host, host.context());
    EXPECT_TRUE(result.otherPassRunning);
    EXPECT_FALSE(result.ran);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(u"Another preview is running"_s))
        << host.messages[0].toStdString();
    EXPECT_EQ(host.rows.size(), 1);
    // No pointer entry means the pass stopped before it went busy, and the seeded old row is still
    // there.
    EXPECT_TRUE(host.logOnly(u"pointer"_s).isEmpty());

    other.release();
    result = RunPreview(host, host.context());
    EXPECT_TRUE(result.ran);
    ASSERT_EQ(host.rows.size(), 1);
    EXPECT_EQ(host.rows[0].second, scratch.file(u"A.pdf"_s));
}

TEST(Preview, MissingToolStopsBeforeTheListIsTouched)
{
    Scratch scratch;
    const QByteArray path = qgetenv("PATH");
    // PATH points at an empty folder, so no tool can be found.
    qputenv("PATH", scratch.mkdir(u"empty-bin"_s).toUtf8());
    FakeHost host;
    host.files = {MakeTextPdf(scratch, u"a.pdf"_s, u"A"_s)};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"2"_s;
    host.rows = {{u"/old/from.pdf"_s, u"/old/to.pdf"_s}};

    const PreviewResult result = RunPreview(host, host.context());
    // Restored before the assertions, so an ASSERT failure cannot leave PATH broken for later
    // tests.
    qputenv("PATH", path);

    EXPECT_TRUE(result.toolsFailed);
    EXPECT_FALSE(result.ran);
    ASSERT_EQ(host.messages.size(), 1);
    // Content mode needs the text tool, so the message names pdftotext.
    EXPECT_TRUE(host.messages[0].contains(u"pdftotext"_s)) << host.messages[0].toStdString();
    EXPECT_EQ(host.rows.size(), 1);
    EXPECT_TRUE(host.logOnly(u"pointer"_s).isEmpty());
}

TEST(Preview, TextToolThatNeverFinishesIsListedAndThePassGoesOn)
{
    Scratch scratch;
    // A text tool that answers the check but hangs on every document.
    const QString fake =
        scratch.write(u"fakebin/pdftotext"_s, "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nexec /bin/sleep 300\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front of the real PATH, so the fake shadows the real pdftotext while every other tool
    // is still found.
    qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    FakeHost host;
    // A 300 ms limit makes each file time out quickly; both are then listed with kTimedOut, and
    // neither gets a row.
    host.runTimeLimitMs = 300;
    const QString a = MakeTextPdf(scratch, u"a.pdf"_s, u"A"_s);
    const QString b = MakeTextPdf(scratch, u"b.pdf"_s, u"B"_s);
    host.files = {a, b};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"4"_s;

    const PreviewResult result = RunPreview(host, host.context());
    qputenv("PATH", path);

    EXPECT_EQ(result.filesWithoutRow, 2);
    EXPECT_TRUE(host.rows.isEmpty());
    EXPECT_EQ(host.messages, QStringList{u"The following files could not be read:\n"_s + a + kTimedOut +
                                         u"\n"_s + b + kTimedOut});
    EXPECT_EQ(leftInTemp(), QStringList{});
}

namespace {
// Starts fail as they do at the user's process limit.
class FailingStarter : public ProcessStarter
{
public:
    // EAGAIN with a null process, as when fork is refused. Its strerror text, "Resource
    // temporarily unavailable.", appears in the expected reasons.
    std::unique_ptr<ChildProcess> start(const QString&, int& error) override
    {
        error = EAGAIN;
        return nullptr;
    }
};

enum class Trouble
{
    ToolHangs,
    ToolCannotStart,
    NoRoomForTheCopy,
};
} // namespace

// reason is the text expected after each path in the collected message; rowsKept tells whether the
// files still get rows despite the trouble.
struct TroubleCase
{
    const char* name;
    QString choice;
    Trouble trouble;
    QString reason;
    bool rowsKept;
};

void PrintTo(const TroubleCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreviewToolTrouble : public ::testing::TestWithParam<TroubleCase>
{
};

TEST_P(PreviewToolTrouble, IsListedOnceAtTheEndAndThePassGoesOn)
{
    const TroubleCase& c = GetParam();
    Scratch scratch;
    const QByteArray path = qgetenv("PATH");
    FailingStarter failing;
    int limit = kDefaultRunTimeLimitMs;
    ProcessStarter* starter = &ShellStarter();
    // Left empty except in the no-room case, where every path reports zero free bytes, so the copy
    // cannot fit and the reason carries ENOSPC's text.
    FreeSpaceProbe freeSpace;
    if (c.trouble == Trouble::ToolHangs) {
        // Answers the check, hangs on every document.
        for (const QString& name : {u"pdfinfo"_s, u"pdftotext"_s}) {
            const QString fake = scratch.write(u"fakebin/"_s + name,
                                               "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nexec /bin/sleep 300\n");
            QFile::setPermissions(fake,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
        // Hang cases shorten the limit to 300 ms; the other cases keep the default.
        limit = 300;
    } else if (c.trouble == Trouble::ToolCannotStart) {
        starter = &failing;
    } else {
        freeSpace = [](const QString&) { return qint64(0); };
    }
    // The second place a copy may go, under the system's temporary folder: a scratch one.
    const std::optional<QByteArray> tmpdir =
        qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
    qputenv("TMPDIR", scratch.mkdir(u"system"_s).toUtf8());
    FakeHost host;
    const QString a = MakeTextPdf(scratch, u"a.pdf"_s, u"A"_s);
    const QString b = MakeTextPdf(scratch, u"b.pdf"_s, u"B"_s);
    host.files = {a, b};
    host.choice = c.choice;
    host.position = u"1"_s;
    host.length = u"4"_s;
    host.runTimeLimitMs = limit;
    host.starter = starter;
    host.freeSpace = freeSpace;

    const PreviewResult result = RunPreview(host, host.context());
    qputenv("PATH", path);
    if (tmpdir)
        qputenv("TMPDIR", *tmpdir);
    else
        qunsetenv("TMPDIR");

    EXPECT_EQ(host.messages, QStringList{u"The following files could not be read:\n"_s + a + c.reason +
                                         u"\n"_s + b + c.reason});
    // When information is missing in title mode the rows stay as No_Name and the files count as
    // unread; when the text tool or the copy fails in content mode the files get no row.
    if (c.rowsKept) {
        // Made from what could be learnt, as for any information the tool does not give.
        EXPECT_EQ(host.rows, (QList<std::pair<QString, QString>>{{a, scratch.file(u"No_Name.pdf"_s)},
                                                                 {b, scratch.file(u"No_Name.pdf"_s)}}));
        EXPECT_EQ(result.filesUnread, 2);
        EXPECT_EQ(result.filesWithoutRow, 0);
    } else {
        EXPECT_TRUE(host.rows.isEmpty());
        EXPECT_EQ(result.filesWithoutRow, 2);
    }
    EXPECT_EQ(leftInTemp(), QStringList{});
}

// The two information-tool cases run in Title mode and keep rows; the text-tool and copy cases run
// in Content mode and lose them.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewToolTrouble,
    ::testing::ValuesIn(std::vector<TroubleCase>{
        {"InformationToolTimesOut", u"Title"_s, Trouble::ToolHangs,
         u"  - the information tool did not finish in time."_s, true},
        {"InformationToolCannotStart", u"Title"_s, Trouble::ToolCannotStart,
         u"  - the information tool could not be started: Resource temporarily unavailable."_s, true},
        {"TextToolCannotStart", u"Content"_s, Trouble::ToolCannotStart,
         u"  - the text tool could not be started: Resource temporarily unavailable."_s, false},
        {"NoRoomForTheCopy", u"Content"_s, Trouble::NoRoomForTheCopy,
         u"  - the file could not be copied to the temporary folder: No space left on device."_s, false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Preview, SwitchingToAModeWhoseToolIsMissingEndsThePassWithOneMessage)
{
    Scratch scratch;
    // The information tool only.
    const QString bin = scratch.mkdir(u"info-only"_s);
    // Linked to the real pdfinfo, so template mode works while pdftotext stays absent.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(u"pdfinfo"_s), bin + u"/pdfinfo"_s));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    FakeHost host;
    const QString a = MakeTextPdf(scratch, u"a.pdf"_s, u"Alpha"_s);
    host.files = {a, MakeTextPdf(scratch, u"b.pdf"_s, u"B"_s), MakeTextPdf(scratch, u"c.pdf"_s, u"C"_s)};
    host.choice = u"Title"_s;
    host.nameTemplate = u"%Title%"_s;
    host.position = u"1"_s;
    host.length = u"4"_s;
    // After the first file the choice switches to Content, whose tool is missing, so the pass ends
    // at the second file.
    host.afterFile = [&](int n) {
        if (n == 1)
            host.choice = u"Content"_s;
    };

    const PreviewResult result = RunPreview(host, host.context());
    qputenv("PATH", path);

    EXPECT_TRUE(result.toolsFailed);
    // Only the row made before the switch remains, and the pass is left not busy with one message
    // under the application title.
    EXPECT_EQ(host.rows, (QList<std::pair<QString, QString>>{{a, scratch.file(u"Alpha.pdf"_s)}}));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(u"The program \"pdftotext\" was not found"_s))
        << host.messages[0].toStdString();
    EXPECT_EQ(host.captions, QStringList{ApplicationTitle()});
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(leftInTemp(), QStringList{});
}

// The information of a PDF the tool cannot open (a password, damage) is missing as that of one
// whose tool timed out: the row stays, and the file is listed once at the end, also when the
// unchanged file's result comes from the cache. A file that claims an ISO standard is named
// after its own title, never the standard's.
TEST(Preview, TemplateModeListsFilesWhoseInformationCannotBeReadAndKeepsTheirRows)
{
    Scratch scratch;
    const QString good = MakeTextPdf(scratch, u"good.pdf"_s, u"Good"_s);
    const QString locked = MakeLockedPdf(scratch, u"locked.pdf"_s, u"Locked"_s);
    // A file that has only a PDF header and no readable structure.
    const QString damaged = scratch.write(u"damaged.pdf"_s, "%PDF-1.4\nnot really\n");
    // Two PDF/A files, one with title "Archive" and one without, and a PDF/X file with its own
    // title. Only the untitled one falls back to No_Name.
    const QString archive = MakeStandardPdf(scratch, u"archive.pdf"_s, u"Archive"_s, IsoStandard::PdfA);
    const QString untitled = MakeStandardPdf(scratch, u"untitled.pdf"_s, QString(), IsoStandard::PdfA);
    const QString print =
        MakeStandardPdf(scratch, u"print.pdf"_s, u"Novel Document Class"_s, IsoStandard::PdfX);
    const QString reason = u"  - password protected or damaged: the information tool could not open it."_s;
    const QList<std::pair<QString, QString>> rows = {
        {good, scratch.file(u"Good.pdf"_s)},        {locked, scratch.file(u"No_Name.pdf"_s)},
        {archive, scratch.file(u"Archive.pdf"_s)},  {damaged, scratch.file(u"No_Name.pdf"_s)},
        {untitled, scratch.file(u"No_Name.pdf"_s)}, {print, scratch.file(u"Novel Document Class.pdf"_s)},
    };
    ResultCache cache;
    // Each job count runs cold, with the cache cleared, then warm. Rows must keep list order
    // whatever the job count.
    for (const int jobs : {1, 3}) {
        for (const bool warm : {false, true}) {
            SCOPED_TRACE(std::to_string(jobs) + (warm ? " warm" : " cold"));
            if (!warm)
                cache.clear();
            CountingStarter counting;
            FakeHost host;
            host.cache = &cache;
            host.jobs = jobs;
            host.starter = &counting;
            host.files = {good, locked, archive, damaged, untitled, print};
            host.choice = u"Title"_s;
            host.nameTemplate = u"%Title%"_s;

            const PreviewResult result = RunPreview(host, host.context());

            EXPECT_EQ(host.rows, rows);
            EXPECT_EQ(host.messages, QStringList{u"The following files could not be read:\n"_s + locked +
                                                 reason + u"\n"_s + damaged + reason});
            EXPECT_EQ(result.filesUnread, 2);
            EXPECT_EQ(result.filesWithoutRow, 0);
            // Cold runs start one process per file, six in all. Warm runs start none, yet the
            // locked and damaged files are still listed from the cached results.
            EXPECT_EQ(counting.starts, warm ? 0 : 6);
            EXPECT_EQ(leftInTemp(), QStringList{});
        }
    }
}

#include "common/events.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "engine/passes/passes.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
#include "fixtures/pdfwriter.h"
#include "tests/support/countingstarter.h"
#include "tests/support/fakehost.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Everything a pass leaves in the temporary folder but a possible "result.txt", folders included.
QStringList leftInTemp()
{
    QStringList names =
        QDir(TempFolderPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(u"result.txt"_s);
    names.removeAll(u"pendrel.lock"_s);
    return names;
}

// One list of every kind of row: readable, scanned, locked, missing, a duplicate, a non-PDF.
QStringList mixedList(const Scratch& scratch)
{
    const QStringList text = {u"INVOICE No: 4711"_s, u"more text"_s};
    const QString a = MakeTextPdf(scratch, u"a.pdf"_s, u"Alpha"_s, text);
    const QString b = MakeTextPdf(scratch, u"sub/b.pdf"_s, u"Beta"_s, {u"REPORT of the year"_s});
    return {a,
            MakeScannedPdf(scratch, u"scan.pdf"_s),
            MakeLockedPdf(scratch, u"locked.pdf"_s, u"Locked"_s),
            scratch.file(u"missing.pdf"_s),
            b,
            a,
            scratch.write(u"junk.pdf"_s, "not a pdf at all"),
            MakeTextPdf(scratch, u"c.pdf"_s, u"Gamma"_s, text),
            b};
}

struct ModeCase
{
    const char* name;
    QString choice;
    // After this many files the user switches to the other mode (0: never).
    int switchAfter;
    // The temporary folder has no room for the copies of the PDFs.
    bool tightTemp = false;
    // A slot folder that others may enter is already there (left by a run under another user).
    bool foreignSlot = false;
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

void setMode(FakeHost& host, bool content)
{
    host.choice = content ? u"Content"_s : u"%No:00% %Title%"_s;
    host.nameTemplate = u"%No:00% %Title%"_s;
    host.position = u"1"_s;
    host.length = u"7"_s;
}

FakeHost runWith(int jobs, const QStringList& files, const ModeCase& c, ProcessStarter* starter = &ShellStarter(),
                 const FreeSpaceProbe& freeSpace = {})
{
    FakeHost host;
    host.jobs = jobs;
    host.starter = starter;
    host.freeSpace = freeSpace;
    host.files = files;
    const bool content = c.choice == u"Content"_s;
    setMode(host, content);
    host.afterFile = [&](int n) {
        if (n == c.switchAfter)
            setMode(host, !content);
    };
    RunPreview(host, host.context());
    return host;
}

class SideBySide : public ::testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(SideBySide, GivesWhatOneAtATimeGives)
{
    const ModeCase& c = GetParam();
    Scratch scratch;
    const QStringList files = mixedList(scratch);
    FreeSpaceProbe freeSpace;
    if (c.tightTemp) {
        const QString temp = TempFolderPath();
        freeSpace = [temp](const QString& folder) {
            return folder == temp || folder.startsWith(temp + u'/') ? 0 : qint64(1) << 30;
        };
    }

    TestResultCache().clear();
    const FakeHost one = runWith(1, files, c, &ShellStarter(), freeSpace);
    TestResultCache().clear();
    const QString foreign = JoinPath(TempFolderPath(), u"slot-1"_s);
    if (c.foreignSlot)
        ASSERT_EQ(::mkdir(QFile::encodeName(foreign).constData(), 0755), 0);
    CountingStarter counter;
    const FakeHost four = runWith(4, files, c, &counter, freeSpace);
    const int cold = counter.starts;
    const FakeHost warm = runWith(4, files, c, &counter, freeSpace);

    if (c.foreignSlot)
        ::rmdir(QFile::encodeName(foreign).constData());
    EXPECT_EQ(four.log, one.log);
    EXPECT_EQ(warm.log, one.log);
    EXPECT_GT(cold, 0);
    // Unchanged files in an unchanged mode need no tool the second time.
    if (c.switchAfter == 0) {
        EXPECT_EQ(counter.starts, cold);
    }
    EXPECT_FALSE(one.rows.isEmpty());
    EXPECT_EQ(leftInTemp(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Modes, SideBySide,
                         ::testing::ValuesIn(std::vector<ModeCase>{
                             {"Template", u"Title"_s, 0},
                             {"Content", u"Content"_s, 0},
                             {"TemplateThenContent", u"Title"_s, 3},
                             {"ContentThenTemplate", u"Content"_s, 2},
                             {"ContentWithoutRoomInTheTemporaryFolder", u"Content"_s, 0, true},
                             {"TemplateBesideAForeignSlotFolder", u"Title"_s, 0, false, true},
                             {"ContentBesideAForeignSlotFolder", u"Content"_s, 0, false, true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

struct HangCase
{
    const char* name;
    bool content;
    const char* tool;
    QString reason;
    int rows;
};

void PrintTo(const HangCase& c, std::ostream* os)
{
    *os << c.name;
}

class SideBySideTimeLimit : public ::testing::TestWithParam<HangCase>
{
};

TEST_P(SideBySideTimeLimit, HoldsForEveryRunAndTheListGoesOn)
{
    const HangCase& c = GetParam();
    Scratch scratch;
    // A tool that answers the check but hangs on every document.
    const QString fake = scratch.write(u"fakebin/"_s + QString::fromLatin1(c.tool),
                                       "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nexec /bin/sleep 300\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    FakeHost host;
    // Long enough that starting six tools on a loaded machine stays well inside one limit.
    host.runTimeLimitMs = 1000;
    host.jobs = 4;
    QStringList files;
    for (const QString& n : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s})
        files.append(MakeTextPdf(scratch, n + u".pdf"_s, n));
    host.files = files;
    setMode(host, c.content);

    QElapsedTimer clock;
    clock.start();
    RunPreview(host, host.context());
    const qint64 took = clock.elapsed();
    qputenv("PATH", path);

    EXPECT_EQ(host.rows.size(), c.rows);
    QString expected = u"The following files could not be read:"_s;
    for (const QString& f : files)
        expected += u"\n"_s + f + c.reason;
    EXPECT_EQ(host.messages, QStringList{expected});
    // Four at once: two rounds of the limit, not six.
    EXPECT_LT(took, 5 * 1000);
    EXPECT_EQ(leftInTemp(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Tools, SideBySideTimeLimit,
    ::testing::ValuesIn(std::vector<HangCase>{
        {"TextTool", true, "pdftotext", u"  - the text tool did not finish in time."_s, 0},
        // The row is still made from what was learnt, and the user hears why it may be poor.
        {"InformationTool", false, "pdfinfo", u"  - the information tool did not finish in time."_s, 6},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SideBySide, QuitEndsEveryRunningGroupAtOnce)
{
    Scratch scratch;
    // Each run leaves a mark while it sleeps; a run still alive after the pass would finish it.
    const QString marks = scratch.mkdir(u"marks"_s);
    const QString fake =
        scratch.write(u"fakebin/pdftotext"_s, (u"#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nm=$(mktemp "_s +
                                               marks + u"/run.XXXXXX)\n/bin/sleep 1\necho late > \"$m\"\n"_s)
                                                  .toUtf8());
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    FakeHost host;
    host.jobs = 4;
    for (const QString& n : {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s})
        host.files.append(MakeTextPdf(scratch, n + u".pdf"_s, n));
    setMode(host, true);
    int started = 0;
    // The user closes the window once all four runs are going.
    SetEventHook([&] {
        started = int(QDir(marks).entryList(QDir::Files).size());
        if (started >= 4)
            host.quit = true;
    });

    const PreviewResult result = RunPreview(host, host.context());
    SetEventHook({});
    qputenv("PATH", path);

    EXPECT_TRUE(result.quit);
    EXPECT_EQ(started, 4);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(leftInTemp(), QStringList{});
    // No group outlived the pass: every mark stays empty.
    ::usleep(1500 * 1000);
    for (const QString& m : QDir(marks).entryList(QDir::Files))
        EXPECT_EQ(QFileInfo(marks + u"/"_s + m).size(), 0) << m.toStdString();
}

namespace {
FakeHost bestTitlePreview(int jobs, const QStringList& files, const QString& nameTemplate, ProcessStarter* starter,
                          int runTimeLimitMs = -1)
{
    FakeHost host;
    if (runTimeLimitMs > 0)
        host.runTimeLimitMs = runTimeLimitMs;
    host.jobs = jobs;
    host.starter = starter;
    host.files = files;
    host.choice = nameTemplate;
    host.nameTemplate = nameTemplate;
    RunPreview(host, host.context());
    return host;
}

// A name with another fact of the document needs the Info run; the best title alone reads page 1
// first. The fixtures have no Subject, so both give the same names.
const QString kWithInfo = u"%BestTitle%%Subject%"_s;
const QString kTitleFirst = u"%BestTitle%"_s;
} // namespace

TEST(BestTitleRuns, TheXmpPacketOnlyBehindAFailedInfoTitleAndKeptInTheCache)
{
    Scratch scratch;
    pdfwriter::PdfDoc withXmp;
    withXmp.info.insert("Title", u"Untitled-1"_s);
    withXmp.metadata = pdfwriter::XmpPacket(u"From the Packet"_s);
    withXmp.pages.append(QStringList{u"Some text"_s});
    const QStringList files = {
        // the Info run reading page 1 on, to bear the title out
        MakeTextPdf(scratch, u"good.pdf"_s, u"Good Title"_s, {u"Good Title"_s}),
        // and, behind a junk title, the packet in a run of its own
        MakePdf(scratch, u"xmp.pdf"_s, withXmp),
        // the file has no packet: the Info run and page 1 alone
        MakeTextPdf(scratch, u"page.pdf"_s, u"Document1"_s, {u"The first line here"_s}),
    };
    const QStringList names = {u"Good Title.pdf"_s, u"From the Packet.pdf"_s, u"The first line here.pdf"_s};
    const int starts = 1 + 2 + 1;
    for (const QString& nameTemplate : {kWithInfo, kTitleFirst}) {
        for (int jobs : {1, 4}) {
            SCOPED_TRACE(nameTemplate.toStdString() + " " + std::to_string(jobs));
            TestResultCache().clear();
            CountingStarter counter;
            const FakeHost cold = bestTitlePreview(jobs, files, nameTemplate, &counter);
            ASSERT_EQ(cold.rows.size(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(QFileInfo(cold.rows[i].second).fileName(), names[i]);
            EXPECT_EQ(counter.starts, starts);
            bestTitlePreview(jobs, files, nameTemplate, &counter);
            EXPECT_EQ(counter.starts, starts);
            EXPECT_EQ(leftInTemp(), QStringList{});

            // What page 1's head told is no Info run: the Info title is read for a plain preview.
            const FakeHost plain = bestTitlePreview(jobs, files, u"%Title%"_s, &counter);
            EXPECT_EQ(counter.starts, starts + (nameTemplate == kTitleFirst ? 3 : 0));
            ASSERT_EQ(plain.rows.size(), 3);
            EXPECT_EQ(QFileInfo(plain.rows[2].second).fileName(), u"Document1.pdf"_s);

            // What a plain preview kept serves the Info run; only the rest is read.
            TestResultCache().clear();
            CountingStarter after;
            bestTitlePreview(jobs, files, u"%Title%"_s, &after);
            EXPECT_EQ(after.starts, 3);
            const FakeHost best = bestTitlePreview(jobs, files, nameTemplate, &after);
            EXPECT_EQ(after.starts, 3 + 3);
            EXPECT_EQ(best.rows, cold.rows);
            EXPECT_EQ(leftInTemp(), QStringList{});
        }
    }
}

TEST(BestTitleRuns, AnEmptyInfoTitleReadsOnInTheInfoRun)
{
    Scratch scratch;
    // The catalog moved into a compressed object stream, where its keys are no plain bytes.
    const auto objectStreams = [&scratch](const QString& file) {
        const QString packed = file + u".pdf"_s;
        EXPECT_EQ(QProcess::execute(u"qpdf"_s, {u"--object-streams=generate"_s, u"--compress-streams=y"_s, file,
                                                 packed}),
                  0);
        QFile in(packed);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readAll().contains("/ObjStm"));
        return packed;
    };
    const auto withoutInfo = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        static const QRegularExpression info(u" /Info [0-9]+ 0 R"_s);
        const auto m = info.match(QString::fromLatin1(bytes));
        EXPECT_TRUE(m.hasMatch());
        bytes.replace(m.capturedStart(), m.capturedLength(), QByteArray(m.capturedLength(), ' '));
        f.seek(0);
        f.write(bytes);
        return file;
    };
    pdfwriter::PdfDoc emptyWithXmp;
    emptyWithXmp.info.insert("Title", u""_s);
    emptyWithXmp.metadata = pdfwriter::XmpPacket(u"From the Packet"_s);
    emptyWithXmp.pages.append(QStringList{u"Some text"_s});
    pdfwriter::PdfDoc junkWithXmp = emptyWithXmp;
    junkWithXmp.info.insert("Title", u"Untitled-1"_s);
    const struct
    {
        QString file;
        QString name;
        int starts;      // for the Info run and the runs the best title takes after it
        int firstStarts; // for page 1 first and the runs after it
    } cases[] = {
        {MakePdf(scratch, u"empty-xmp.pdf"_s, emptyWithXmp), u"From the Packet.pdf"_s, 1, 1},
        // "Metadata Stream: no": page 1 straight away
        {MakeTextPdf(scratch, u"none.pdf"_s, QString(), {u"Read from the page"_s}), u"Read from the page.pdf"_s, 1,
         1},
        // a packet without a title; the standard's own indented Title lines are not the file's
        {MakeStandardPdf(scratch, u"archive.pdf"_s, QString(), IsoStandard::PdfA), u"Kept for the long term.pdf"_s,
         1, 1},
        // a title that is there, if junk, goes back to be judged before the packet is read
        {MakePdf(scratch, u"junk-xmp.pdf"_s, junkWithXmp), u"From the Packet.pdf"_s, 2, 2},
        {MakeTextPdf(scratch, u"junk.pdf"_s, u"Document1"_s, {u"The first line here"_s}),
         u"The first line here.pdf"_s, 1, 1},
        // page 1 first sees whether a file holds a packet, its catalog in an object stream or not
        {objectStreams(MakeTextPdf(scratch, u"junk-objstm.pdf"_s, u"Document1"_s, {u"The first line here"_s})),
         u"The first line here.pdf"_s, 1, 1},
        {objectStreams(MakePdf(scratch, u"junk-xmp-objstm.pdf"_s, junkWithXmp)), u"From the Packet.pdf"_s, 2, 2},
        {objectStreams(MakePdf(scratch, u"empty-xmp-objstm.pdf"_s, emptyWithXmp)), u"From the Packet.pdf"_s, 1, 1},
        // no Info dictionary at all: page 1's head names no title
        {withoutInfo(MakePdf(scratch, u"no-info.pdf"_s, emptyWithXmp)), u"From the Packet.pdf"_s, 1, 1},
        // every character the shell could take for its own
        {MakeTextPdf(scratch, u"odd/-it's $HOME `x` \"q\" \\ *\nline.pdf"_s, u""_s, {u"Odd Path Title"_s}),
         u"Odd Path Title.pdf"_s, 1, 1},
        {MakePdf(scratch, u"odd/x'$(touch y)\n'.pdf"_s, emptyWithXmp), u"From the Packet.pdf"_s, 1, 1},
        {MakeTextPdf(scratch, u"odd/a b;c|d&e.pdf"_s, u"   "_s, {u"Blank Info Title"_s}),
         u"Blank Info Title.pdf"_s, 1, 1},
    };
    for (const QString& nameTemplate : {kWithInfo, kTitleFirst}) {
        for (int jobs : {1, 4}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(nameTemplate.toStdString() + " " + std::to_string(jobs) + " " + c.file.toStdString());
                const int starts = nameTemplate == kTitleFirst ? c.firstStarts : c.starts;
                TestResultCache().clear();
                CountingStarter counter;
                const FakeHost host = bestTitlePreview(jobs, {c.file}, nameTemplate, &counter);
                ASSERT_EQ(host.rows.size(), 1);
                EXPECT_EQ(QFileInfo(host.rows[0].second).fileName(), c.name);
                EXPECT_EQ(counter.starts, starts);
                EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'\n').toStdString();
                EXPECT_EQ(leftInTemp(), QStringList{});
                // What was read ahead is kept like what later runs read.
                const FakeHost again = bestTitlePreview(jobs, {c.file}, nameTemplate, &counter);
                EXPECT_EQ(counter.starts, starts);
                EXPECT_EQ(again.rows, host.rows);
            }
        }
    }
}

TEST(BestTitleRuns, APageRunOutOfTimeInTheInfoRunCostsOnlyTheTitle)
{
    Scratch scratch;
    const QString fake = scratch.write(u"fakebin/pdftotext"_s,
                                       "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nexec /bin/sleep 300\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    // Both read page 1 in the Info run; the empty title and the junk one come out alike, the good
    // one names its file, and nothing is kept. Read first, page 1 out of time is followed by the
    // Info run alone.
    const QStringList files = {MakeTextPdf(scratch, u"empty.pdf"_s, u""_s),
                               MakeTextPdf(scratch, u"junk.pdf"_s, u"Document1"_s),
                               MakeTextPdf(scratch, u"good.pdf"_s, u"Annual Report"_s)};
    for (const auto& [nameTemplate, starts] : {std::pair{kWithInfo, 3}, std::pair{kTitleFirst, 3 + 3}}) {
        for (int jobs : {1, 4}) {
            SCOPED_TRACE(nameTemplate.toStdString() + " " + std::to_string(jobs));
            TestResultCache().clear();
            CountingStarter counter;
            const FakeHost host = bestTitlePreview(jobs, files, nameTemplate, &counter, 1000);
            EXPECT_EQ(counter.starts, starts);
            EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'\n').toStdString();
            ASSERT_EQ(host.rows.size(), 3);
            EXPECT_EQ(host.rows[0].second == host.rows[0].first, host.rows[1].second == host.rows[1].first);
            EXPECT_EQ(QFileInfo(host.rows[2].second).fileName(), u"Annual Report.pdf"_s);
            EXPECT_EQ(leftInTemp(), QStringList{});
            qputenv("PATH", path);
            bestTitlePreview(jobs, files, nameTemplate, &counter);
            EXPECT_EQ(counter.starts, starts + 3);
            qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
        }
    }
    qputenv("PATH", path);
}

// The packet is read after page 1 and runs out of time: the page still names the file, and
// nothing is kept.
TEST(BestTitleRuns, APacketOutOfTimeCostsOnlyThePacket)
{
    Scratch scratch;
    const QString fake = scratch.write(
        u"fakebin/pdfinfo"_s, "#!/bin/sh\ncase \"$1\" in -meta) exec /bin/sleep 300 ;; esac\nexec /usr/bin/pdfinfo \"$@\"\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    pdfwriter::PdfDoc doc;
    doc.info.insert("Title", u""_s);
    doc.metadata = pdfwriter::XmpPacket(u"From the Packet"_s);
    doc.pages = {{u"Read from the page"_s}};
    const QString file = MakePdf(scratch, u"empty-xmp.pdf"_s, doc);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    for (int jobs : {1, 4}) {
        SCOPED_TRACE(jobs);
        TestResultCache().clear();
        CountingStarter counter;
        const FakeHost host = bestTitlePreview(jobs, {file}, kTitleFirst, &counter, 1000);
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'\n').toStdString();
        ASSERT_EQ(host.rows.size(), 1);
        EXPECT_EQ(QFileInfo(host.rows[0].second).fileName(), u"Read from the page.pdf"_s);
        EXPECT_EQ(leftInTemp(), QStringList{});
        qputenv("PATH", path);
        const FakeHost again = bestTitlePreview(jobs, {file}, kTitleFirst, &counter);
        EXPECT_EQ(counter.starts, 2);
        EXPECT_EQ(QFileInfo(again.rows.value(0).second).fileName(), u"From the Packet.pdf"_s);
        qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
    }
    qputenv("PATH", path);
}

// A path field is expanded before the document's facts, so a "%" in it may bring any of them in:
// such a file is read as any other name with that fact would read it.
TEST(BestTitleRuns, APlaceholderInAFileNameGetsItsFact)
{
    Scratch scratch;
    const QString file = MakeTextPdf(scratch, u"x%Pages%.pdf"_s, u"Annual Report"_s, {u"Annual Report"_s});
    for (int jobs : {1, 4}) {
        TestResultCache().clear();
        CountingStarter counter;
        const FakeHost host = bestTitlePreview(jobs, {file}, u"%Filename% %BestTitle%"_s, &counter);
        ASSERT_EQ(host.rows.size(), 1);
        EXPECT_EQ(QFileInfo(host.rows[0].second).fileName(), u"x1 Annual Report.pdf"_s) << jobs;
    }
}

// A PDF the text tool cannot read goes on to the Info run in the same run, which names it and says
// why a file cannot be read as the Info run always has.
TEST(BestTitleRuns, PageOneFirstFallsBackToTheInfoRun)
{
    Scratch scratch;
    const QString fake = scratch.write(u"fakebin/pdftotext"_s, "#!/bin/sh\n[ \"$1\" = -v ] && exit 0\nexit 1\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString good = MakeTextPdf(scratch, u"good.pdf"_s, u"Annual Report"_s, {u"Annual Report"_s});
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString damaged = scratch.write(u"damaged.pdf"_s, in.read(300));
    const QByteArray path = qgetenv("PATH");
    for (bool textFails : {false, true}) {
        if (textFails)
            qputenv("PATH", scratch.file(u"fakebin:"_s).toUtf8() + path);
        for (int jobs : {1, 4}) {
            SCOPED_TRACE(std::to_string(textFails) + " " + std::to_string(jobs));
            TestResultCache().clear();
            CountingStarter counter;
            const FakeHost host = bestTitlePreview(jobs, {good, damaged}, kTitleFirst, &counter);
            EXPECT_EQ(counter.starts, 2);
            ASSERT_EQ(host.rows.size(), 2);
            EXPECT_EQ(QFileInfo(host.rows[0].second).fileName(), u"Annual Report.pdf"_s);
            ASSERT_EQ(host.messages.size(), 1);
            EXPECT_TRUE(host.messages[0].contains(
                damaged + u"  - password protected or damaged: the information tool could not open it."_s))
                << host.messages[0].toStdString();
            EXPECT_EQ(leftInTemp(), QStringList{});
        }
        qputenv("PATH", path);
    }
}

#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "common/runner.h"
#include "engine/naming/contentname.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/titletools.h"
#include "fixtures/pdfwriter.h"
#include "probes/addresswidth.h"
#include "tests/support/pdffiles.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using pdfwriter::PdfDate;
using pdfwriter::PdfDoc;

namespace {

// Every test may change these; each gets them back as the test main set them.
class ToolsTest : public ::testing::Test
{
protected:
    // Saves the environment before anything changes it, then resolves the temporary folder under
    // the environment the test main set. Later tests still compare against this path even after
    // they point TEMP or TMPDIR elsewhere.
    void SetUp() override
    {
        // The set flag is kept apart from the value because qgetenv gives an empty array both for
        // an unset variable and for an empty one. Restoring by value alone would turn an unset
        // variable into an empty one.
        for (const char* name : {"TEMP", "XDG_RUNTIME_DIR", "TMPDIR", "PATH", "TZ"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        m_temp = TempFolderPath();
        clearTemp();
    }
    // Undoes every global change a test can make: the environment variables, the address-width
    // hook, the event hook and the files left in the temporary folder.
    void TearDown() override
    {
        for (const auto& s : m_saved) {
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        // Makes the C library reread the restored TZ; without this, the next test would still run
        // in the zone the last one set.
        tzset();
        SetAddressWidthAnswer({});
        SetEventHook({});
        clearTemp();
    }

    // Removes files only, hidden and system entries included, so that dangling links also go;
    // subfolders stay.
    void clearTemp() const
    {
        QDir dir(m_temp);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    // The same filter as clearTemp, so an empty list here means clearTemp would find nothing to
    // remove.
    QStringList tempNames() const
    {
        return QDir(m_temp).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // Writes the document under the scratch folder and returns the path. EXPECT rather than ASSERT
    // lets the test go on and fail later at the tool call.
    QString pdf(const QString& name, const PdfDoc& doc) const
    {
        const QString path = scratch.file(name);
        EXPECT_TRUE(pdfwriter::WritePdfFile(doc, path));
        return path;
    }
    // A tool of our own, first on PATH.
    QString fakeTool(const QString& name, const QByteArray& body) const
    {
        const QString path = scratch.write(u"fakebin/"_s + name, body);
        // Owner-only read, write and execute, so the script can run as a program.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (scratch.file(u"fakebin"_s) + u':').toUtf8() + qgetenv("PATH"));
        return path;
    }

    // Files the test creates outside the temporary folder; the tools never clean these up.
    Scratch scratch;
    // The temporary folder as TempFolderPath gave it in SetUp.
    QString m_temp;
    // Passed to every tool call; tests set its time limit, starter, busy callback and free-space
    // function.
    ToolRun run;

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool set;
    };
    QList<Saved> m_saved;
};

// What a pass takes from a run: the information, empty when the run failed, and the failure's
// reason, empty when there is none.
DocumentInfo InfoOf(const Result<DocumentInfo>& read)
{
    // A Result tests true on success and dereferences to its value.
    return read ? *read : DocumentInfo{};
}
QString ReasonOf(const Result<DocumentInfo>& read)
{
    return read ? QString() : read.failure().reason;
}
// A text result always carries an outcome; its failure is present only when something went wrong.
QString ReasonOf(const TextResult& extracted)
{
    return extracted.failure ? extracted.failure->reason : QString();
}

// A document with every Info field set. The double space in Subject, the comma in Keywords and the
// non-ASCII Author check that the tool's values come through unchanged. Only ModDate varies from
// case to case.
PdfDoc InfoDoc(const QString& modDate)
{
    PdfDoc doc;
    doc.info["Title"] = u"Annual report"_s;
    doc.info["Subject"] = u"Quarter  3"_s;
    doc.info["Keywords"] = u"tax, 2021"_s;
    doc.info["Author"] = u"Jürgen Ωmega"_s; // written as UTF-16
    doc.info["Creator"] = u"Writer"_s;
    doc.info["Producer"] = u"Fixture 1.0"_s;
    doc.info["CreationDate"] = PdfDate(2020, 1, 2, 3, 4, 5, u"Z"_s);
    doc.info["ModDate"] = modDate;
    doc.pages = {{u"INVOICE No: 4711"_s, u"second line"_s}, {u"page two"_s}};
    return doc;
}

// The ModDate written into the file, and the date and time the reading must give for it; both are
// empty when the date is not valid.
struct DateRow
{
    QString modDate;
    QString date;
    QString time;
};

// Each row is read under UTC and under Pacific/Kiritimati (UTC+14), with the same expected values
// in both. The date and time therefore keep the file's own clock and offset and are not converted
// to local time. For example, 23:38:22 at -08'00' stays 08/31/2021 23:38:22, not the next day in
// UTC. The time keeps a 24-hour hour and adds AM or PM. February 31 and the word "yesterday" both
// give empty fields.
TEST_F(ToolsTest, DocumentInfoComesFromTheRealToolTheSameInEveryTimeZone)
{
    const std::vector<DateRow> rows = {
        {PdfDate(2021, 8, 31, 0, 38, 22, u"+02'00'"_s), u"08/31/2021"_s, u"00:38:22 AM"_s},
        {PdfDate(2021, 8, 31, 23, 38, 22, u"-08'00'"_s), u"08/31/2021"_s, u"23:38:22 PM"_s},
        {PdfDate(2021, 1, 1, 12, 0, 0, u"Z"_s), u"01/01/2021"_s, u"12:00:00 PM"_s},
        {PdfDate(2021, 8, 31, 0, 38, 22), u"08/31/2021"_s, u"00:38:22 AM"_s},
        {PdfDate(2021, 2, 31, 0, 38, 22), u""_s, u""_s},
        {u"yesterday"_s, u""_s, u""_s},
    };
    for (const char* zone : {"UTC", "Pacific/Kiritimati"}) {
        // tzset after putenv, so the C library actually switches zones for this pass.
        qputenv("TZ", zone);
        tzset();
        for (const DateRow& row : rows) {
            // Every row reuses the same file name and overwrites the file.
            const QString path = pdf(u"info.pdf"_s, InfoDoc(row.modDate));
            const DocumentInfo info = InfoOf(ReadDocumentInfo(path, run));
            SCOPED_TRACE(zone + (u" "_s + row.modDate).toStdString());
            EXPECT_EQ(info.title, u"Annual report"_s);
            EXPECT_EQ(info.subject, u"Quarter  3"_s);
            EXPECT_EQ(info.keywords, u"tax, 2021"_s);
            EXPECT_EQ(info.author, u"Jürgen Ωmega"_s);
            EXPECT_EQ(info.creator, u"Writer"_s);
            EXPECT_EQ(info.producer, u"Fixture 1.0"_s);
            EXPECT_EQ(info.date, row.date);
            EXPECT_EQ(info.time, row.time);
            // The size is the file's byte count followed by " bytes".
            EXPECT_EQ(info.fileSize, QString::number(QFileInfo(path).size()) + u" bytes"_s);
            // After an information read, the TemplateRowAdded clean-up must leave the temporary
            // folder empty.
            RemoveToolFiles(ToolFiles::TemplateRowAdded);
            EXPECT_EQ(tempNames(), QStringList{});
        }
    }
}

// A name that needs only the best title reads the Info fields from the head of page 1's layout;
// they must come out as the information tool's lines give them, quirks of their reading included.
TEST_F(ToolsTest, PageOnesHeadGivesTheFieldsTheInformationToolGives)
{
    // A title made of characters that markup must escape, plus non-ASCII letters, checks that the
    // layout reader unescapes them exactly as the information tool prints them.
    PdfDoc marks = InfoDoc(PdfDate(2021, 8, 31, 23, 38, 22, u"-08'00'"_s));
    marks.info["Title"] = u"R&D <draft> \"quoted\" 'single' Ærø"_s;
    marks.info["Author"] = u"A & B"_s;
    PdfDoc twoLines = InfoDoc(PdfDate(2021, 1, 1, 12, 0, 0, u"Z"_s));
    // A title with a line break, and a Subject whose value itself starts with "Title:", check that
    // a field's text is never taken for another field's label.
    twoLines.info["Title"] = u"First line\nsecond line"_s;
    twoLines.info["Subject"] = u"Report Title: Summer"_s;
    // No Info fields at all, so both readings must agree on empty fields.
    PdfDoc bare;
    bare.pages = {{u"Only text"_s}};
    for (const PdfDoc& doc : {InfoDoc(PdfDate(2020, 5, 6, 7, 8, 9)), marks, twoLines, bare}) {
        const QString path = pdf(u"head.pdf"_s, doc);
        const DocumentInfo byTool = InfoOf(ReadDocumentInfo(path, run));
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
        QProcess text;
        // Asks pdftotext for the bounding-box layout of page 1 only, written to standard output,
        // and parses its head.
        text.start(u"pdftotext"_s, {u"-bbox-layout"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s});
        ASSERT_TRUE(text.waitForFinished());
        const DocumentInfo byHead = InfoFromLayoutHead(QString::fromUtf8(text.readAllStandardOutput()));
        SCOPED_TRACE(doc.info.value("Title").toStdString());
        EXPECT_EQ(byHead.title, byTool.title);
        EXPECT_EQ(byHead.subject, byTool.subject);
        EXPECT_EQ(byHead.keywords, byTool.keywords);
        EXPECT_EQ(byHead.author, byTool.author);
        EXPECT_EQ(byHead.creator, byTool.creator);
        EXPECT_EQ(byHead.producer, byTool.producer);
        EXPECT_EQ(byHead.date, byTool.date);
        EXPECT_EQ(byHead.time, byTool.time);
        EXPECT_EQ(byHead.created, byTool.created);
        EXPECT_EQ(byHead.modified, byTool.modified);
    }
}

// The tool cannot open them: no fields, and the reason the failure list gives.
TEST_F(ToolsTest, DamagedAndLockedFilesGiveEmptyFieldsAndSayWhy)
{
    const QString good = pdf(u"good.pdf"_s, InfoDoc(PdfDate(2021, 8, 31, 0, 38, 22)));
    const QString locked = scratch.file(u"locked.pdf"_s);
    // qpdf encrypts the good file with user password u and owner password o, using 256-bit keys.
    // The "--" ends the options before the file names.
    ASSERT_EQ(QProcess::execute(u"qpdf"_s, {u"--encrypt"_s, u"u"_s, u"o"_s, u"256"_s, u"--"_s, good, locked}),
              0);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Only the first 300 bytes of a valid file, so the file is cut off in the middle.
    const QString damaged = scratch.write(u"damaged.pdf"_s, in.read(300));
    const QString missing = scratch.file(u"missing.pdf"_s);
    for (const QString& path : {locked, damaged, missing}) {
        const Result<DocumentInfo> read = ReadDocumentInfo(path, run);
        const DocumentInfo info = InfoOf(read);
        // Concatenating the fields checks that all of them are empty in a single comparison.
        EXPECT_EQ(info.title + info.author + info.date + info.time + info.fileSize, QString())
            << path.toStdString();
        // Every case, including a file that does not exist, gives the same reason line.
        EXPECT_EQ(ReasonOf(read),
                  u"  - password protected or damaged: the information tool could not open it."_s);
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
        EXPECT_EQ(tempNames(), QStringList{});
    }
}

// The tool describes the ISO standard a file claims in an indented block with a "Title:" of its
// own; the document's title is what names the file.
TEST_F(ToolsTest, FilesClaimingAnIsoStandardKeepTheirOwnTitle)
{
    struct Case
    {
        IsoStandard standard;
        QString title;
        QString standardTitle;
    };
    // The second case has no document title, so the standard's own Title line must not be borrowed
    // to fill the gap.
    const std::vector<Case> cases{
        {IsoStandard::PdfA, u"Annual archive"_s, u"    Title:         ISO 19005 - "_s},
        {IsoStandard::PdfA, QString(), u"    Title:         ISO 19005 - "_s},
        {IsoStandard::PdfX, u"Novel Document Class"_s, u"    Title:         ISO 15930 - "_s},
    };
    for (const Case& c : cases) {
        const QString path = MakeStandardPdf(scratch, u"standard.pdf"_s, c.title, c.standard);
        QProcess tool;
        tool.start(u"pdfinfo"_s, {path});
        ASSERT_TRUE(tool.waitForFinished());
        const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
        // Confirms that pdfinfo really prints the standard block, so each case does exercise the
        // confusion between the two titles.
        EXPECT_TRUE(printed.contains(u"\nPDF subtype:"_s) && printed.contains(c.standardTitle))
            << printed.toStdString();
        const Result<DocumentInfo> read = ReadDocumentInfo(path, run);
        // ASSERT, because the dereference on the next line needs a successful read.
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read->title, c.title);
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
}

TEST_F(ToolsTest, HostileFileNamesReachTheToolUnchangedAndRunNothingElse)
{
    // The current folder becomes work, so a relative "touch MARK" that slipped through would leave
    // MARK there, where the test looks for it.
    const QString work = scratch.mkdir(u"work"_s);
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(work);
    // The names carry command substitution, backticks, both kinds of quote, a newline, semicolons,
    // $HOME and backslashes, plus one that starts with a dash.
    const QStringList names = {
        u"a$(touch MARK).pdf"_s,      u"b`touch MARK`.pdf"_s,
        u"c\"; touch MARK; \".pdf"_s, u"d'; touch MARK; '.pdf"_s,
        u"e\ntouch MARK\n.pdf"_s,     u"f;touch MARK;.pdf"_s,
        u"g $HOME \\ '\\'' .pdf"_s,   u"-h.pdf"_s,
    };
    for (const QString& name : names) {
        PdfDoc doc;
        // simplified turns the newline in the fifth name into a space, so the title the file holds
        // is always a single line.
        doc.info["Title"] = name.simplified();
        doc.pages = {{u"x"_s}};
        const QString path = pdf(u"work/"_s + name, doc);
        EXPECT_EQ(InfoOf(ReadDocumentInfo(path, run)).title, name.simplified()) << name.toStdString();
        RemoveToolFiles(ToolFiles::TemplateRowAdded);
    }
    // The information tool is also handed a relative name that looks like an option.
    EXPECT_EQ(InfoOf(ReadDocumentInfo(u"-h.pdf"_s, run)).title, u"-h.pdf"_s);
    RemoveToolFiles(ToolFiles::TemplateRowAdded);
    // The current folder is restored before the checks, because the MARK paths below are absolute.
    QDir::setCurrent(oldCurrent);
    EXPECT_FALSE(QFile::exists(work + u"/MARK"_s));
    EXPECT_FALSE(QFile::exists(m_temp + u"/MARK"_s));
    EXPECT_EQ(tempNames(), QStringList{});
}

TEST_F(ToolsTest, TheBatchLineQuotesEveryPath)
{
    // Each path is put in single quotes, and an embedded quote becomes '\'' (close, escaped quote,
    // reopen). So /t/x'y gives '/t/x'\''y/pdfinfo.exe'. The information tool's output goes to
    // result.txt in the temporary folder.
    EXPECT_EQ(ToolCommand(Tool::Info, u"/t/x'y"_s, u"/a b/c'd.pdf"_s),
              u"'/t/x'\\''y/pdfinfo.exe' -isodates '/a b/c'\\''d.pdf' > '/t/x'\\''y/result.txt'"_s);
    // The text tool ignores the given path and reads the copy result.pdf in the temporary folder.
    // With no output name, pdftotext writes result.txt beside it.
    EXPECT_EQ(ToolCommand(Tool::Text, u"/t"_s, u"/ignored.pdf"_s), u"'/t/pdftotext.exe' '/t/result.pdf'"_s);
}

TEST_F(ToolsTest, TheTemporaryFolderIsPrivateOrRefused)
{
    const QString runtime = scratch.mkdir(u"runtime"_s);
    // An owner-only runtime folder, so the pendrel folder inside it is an acceptable fallback.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const QString own = runtime + u"/pendrel"_s;

    // The refused candidates are world-writable, group-writable, readable by others, readable by
    // the group and searchable by others. A symlink, a relative path and an empty value are
    // refused too.
    const QString open = scratch.mkdir(u"open"_s);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString group = scratch.mkdir(u"group"_s);
    ::chmod(QFile::encodeName(group).constData(), 0770);
    // Others who may only read or search it would still see a private PDF and its text.
    const QString readable = scratch.mkdir(u"readable"_s);
    ::chmod(QFile::encodeName(readable).constData(), 0755);
    const QString groupReads = scratch.mkdir(u"group-reads"_s);
    ::chmod(QFile::encodeName(groupReads).constData(), 0740);
    const QString searchable = scratch.mkdir(u"searchable"_s);
    ::chmod(QFile::encodeName(searchable).constData(), 0701);
    const QString linked = scratch.file(u"link"_s);
    // A link to the very folder in use is still refused, because it is a link.
    QFile::link(m_temp, linked);
    const QStringList refused = {open,       group,  readable,          groupReads,
                                 searchable, linked, u"relative/tmp"_s, u""_s};
    for (const QString& temp : refused) {
        qputenv("TEMP", temp.toUtf8());
        EXPECT_EQ(TempFolderPath(), own) << temp.toStdString();
    }
    // In Qt's permission flags, 0x0077 covers every group and other bit, so the folder must be
    // owner-only.
    EXPECT_EQ(QFileInfo(own).permissions() & 0x0077, 0);

    // Without a runtime folder: pendrel-UID in the system's temporary folder, or a fresh one when
    // someone else holds that name.
    qunsetenv("XDG_RUNTIME_DIR");
    const QString system = scratch.mkdir(u"system"_s);
    qputenv("TMPDIR", system.toUtf8());
    // Without a runtime folder, the name is pendrel- followed by the effective user id, inside
    // TMPDIR.
    const QString named = system + u"/pendrel-"_s + QString::number(::geteuid());
    EXPECT_EQ(TempFolderPath(), named);
    ::chmod(QFile::encodeName(named).constData(), 0777);
    // The named folder has just been made world-writable, so a fresh folder with the same prefix
    // must be chosen.
    const QString fresh = TempFolderPath();
    EXPECT_TRUE(fresh.startsWith(system + u"/pendrel-"_s)) << fresh.toStdString();
    EXPECT_NE(fresh, named);
    // A later call gives the same fresh folder again, not another new one.
    EXPECT_EQ(TempFolderPath(), fresh);
}

TEST_F(ToolsTest, AToolPlantedInARefusedFolderNeverRuns)
{
    const QString open = scratch.mkdir(u"open"_s);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    const QString marker = scratch.file(u"ran"_s);
    // Executables named like the files the code places in its temporary folder, each of which
    // would create the marker if it ran.
    for (const QString& name : {u"pdfinfo.exe"_s, u"pdftotext.exe"_s, u"tarnix.bat"_s}) {
        const QString planted =
            scratch.write(u"open/"_s + name, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        QFile::setPermissions(planted, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ExeOther);
    }
    const QStringList before = QDir(open).entryList(QDir::Files);
    // TEMP points at the world-writable folder, which must be refused, so the planted files must
    // never be run.
    qputenv("TEMP", open.toUtf8());
    const QString path = pdf(u"doc.pdf"_s, InfoDoc(PdfDate(2021, 8, 31, 0, 38, 22)));
    EXPECT_EQ(InfoOf(ReadDocumentInfo(path, run)).title, u"Annual report"_s);
    EXPECT_EQ(ExtractDocumentText(path, run).outcome, TextOutcome::TextReady);
    EXPECT_TRUE(CheckTool(Tool::Info).ok());
    EXPECT_FALSE(QFile::exists(marker));
    // Nothing was added to or removed from the refused folder.
    EXPECT_EQ(QDir(open).entryList(QDir::Files), before);
    RemoveToolFiles(ToolFiles::ContentTextReady);
    RemoveToolFiles(ToolFiles::TemplateRowAdded);
}

TEST_F(ToolsTest, CheckToolSaysWhatIsMissing)
{
    // With the real tools installed, both checks pass and leave no file in the temporary folder.
    for (Tool tool : {Tool::Info, Tool::Text}) {
        const Result<void> check = CheckTool(tool);
        EXPECT_TRUE(check.ok()) << check.failure().reason.toStdString();
        EXPECT_EQ(tempNames(), QStringList{});
    }
    // A stale, damaged copy in T does not fail the check.
    QFile stale(m_temp + u"/pdfinfo.exe"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(CheckTool(Tool::Info).ok());

    // Executable bits but no valid program inside, so starting it fails.
    fakeTool(u"pdftotext"_s, "not a program at all");
    const Result<void> broken = CheckTool(Tool::Text);
    EXPECT_FALSE(broken.ok());
    // The reason names the tool in quotes and points to the poppler-utils package.
    EXPECT_TRUE(broken.failure().reason.contains(u"\"pdftotext\""_s))
        << broken.failure().reason.toStdString();
    EXPECT_TRUE(broken.failure().reason.contains(u"poppler-utils"_s));

    // PATH holds only an empty folder, so the information tool cannot be found at all.
    qputenv("PATH", scratch.mkdir(u"empty"_s).toUtf8());
    const Result<void> missing = CheckTool(Tool::Info);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failure().reason.contains(u"\"pdfinfo\""_s))
        << missing.failure().reason.toStdString();
    EXPECT_TRUE(missing.failure().reason.contains(u"poppler-utils"_s));
    EXPECT_EQ(tempNames(), QStringList{});
}

TEST_F(ToolsTest, TheProcessorWidthChoosesTheResource)
{
    // Only the exact answer "64" selects 102 for text and 104 for information. Empty, "32", "128"
    // and "64" with a trailing space all give 101 and 103.
    const std::vector<std::tuple<QString, int, int>> cases = {{u"64"_s, 102, 104},
                                                              {u"32"_s, 101, 103},
                                                              {u""_s, 101, 103},
                                                              {u"64 "_s, 101, 103},
                                                              {u"128"_s, 101, 103}};
    for (const auto& [answer, text, info] : cases) {
        SetAddressWidthAnswer([a = answer] { return a; });
        EXPECT_EQ(ToolResourceId(Tool::Text), text) << answer.toStdString();
        EXPECT_EQ(ToolResourceId(Tool::Info), info) << answer.toStdString();
    }
    SetAddressWidthAnswer({});
    // With no answer set, a 64-bit build must report "64". On other builds the call is compared
    // with itself, which checks only that it returns.
    EXPECT_EQ(GetAddressWidth(), sizeof(void*) == 8 ? u"64"_s : GetAddressWidth());
}

// name keys the paths map; cleanup is the kind passed to RemoveToolFiles; resultMayStay allows
// result.txt to remain after that clean-up.
struct ExtractRow
{
    const char* name;
    TextOutcome outcome;
    ToolFiles cleanup;
    bool resultMayStay;
};

TEST_F(ToolsTest, ExtractDocumentTextOutcomesAndWhatStaysInTheFolder)
{
    PdfDoc text;
    text.pages = {{u"INVOICE No: 4711"_s, u"due 2021/08/31"_s}, {u"page two"_s}};
    PdfDoc scanned;
    // Two pages without text, like a scan.
    scanned.pages = {{}, {}};
    PdfDoc sparse; // five letters on a page and a scanned page
    sparse.pages = {{u"abcde"_s}, {}};
    const QString textPath = pdf(u"text.pdf"_s, text);
    const QString locked = scratch.file(u"locked.pdf"_s);
    ASSERT_EQ(
        QProcess::execute(u"qpdf"_s, {u"--encrypt"_s, u"u"_s, u"o"_s, u"256"_s, u"--"_s, textPath, locked}),
        0);
    const QMap<QString, QString> paths = {
        {u"text"_s, textPath},
        {u"scanned"_s, pdf(u"scanned.pdf"_s, scanned)},
        {u"sparse"_s, pdf(u"sparse.pdf"_s, sparse)},
        {u"locked"_s, locked},
        {u"damaged"_s, scratch.write(u"damaged.pdf"_s, "%PDF-1.4\n1 0 obj\n<<")},
        {u"missing"_s, scratch.file(u"missing.pdf"_s)},
    };
    const std::vector<ExtractRow> rows = {
        {"text", TextOutcome::TextReady, ToolFiles::ContentTextReady, false},
        {"scanned", TextOutcome::Unreadable, ToolFiles::ContentNoText, true},
        {"sparse", TextOutcome::Unreadable, ToolFiles::ContentNoText, true},
        {"locked", TextOutcome::NoText, ToolFiles::ContentNoText, true},
        {"damaged", TextOutcome::NoText, ToolFiles::ContentNoText, true},
        {"missing", TextOutcome::CopyFailed, ToolFiles::ContentCopyFailed, true},
    };
    for (const ExtractRow& row : rows) {
        SCOPED_TRACE(row.name);
        int busy = 0;
        // Counts calls to markBusy; the count must be one whenever the copy succeeded and zero
        // when it failed.
        run.markBusy = [&] {
            ++busy;
        };
        EXPECT_EQ(ExtractDocumentText(paths.value(QString::fromLatin1(row.name)), run).outcome, row.outcome);
        if (row.outcome == TextOutcome::TextReady) {
            // ContentName counts from position 1. "INVOICE No: 4711" comes back as "INVOICE No-
            // 4711", with the colon replaced.
            EXPECT_EQ(ContentName(ReadResultText(), 1, 16), u"INVOICE No- 4711"_s);
        }
        EXPECT_EQ(busy, row.outcome == TextOutcome::CopyFailed ? 0 : 1);
        RemoveToolFiles(row.cleanup);
        QStringList left = tempNames();
        // For every outcome except TextReady, the row allows result.txt to survive the clean-up.
        if (row.resultMayStay)
            left.removeAll(u"result.txt"_s);
        EXPECT_EQ(left, QStringList{});
    }
}

TEST_F(ToolsTest, AToolThatHangsIsEndedAndLeavesNoText)
{
    const QString started = scratch.file(u"started"_s);
    fakeTool(u"pdftotext"_s, "#!/bin/sh\ntouch '" + started.toUtf8() + "'\nexec sleep 300\n");
    run.settings.timeLimitMs = 300;
    PdfDoc doc;
    doc.pages = {{u"some text here"_s}};
    // A result.txt from an earlier file must not pass for this one's.
    QFile old(m_temp + u"/result.txt"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old text of another file\n");
    old.close();
    // TimedOut despite the stale result.txt, so old text is never reported for this file.
    EXPECT_EQ(ExtractDocumentText(pdf(u"doc.pdf"_s, doc), run).outcome, TextOutcome::TimedOut);
    EXPECT_TRUE(QFile::exists(started));
    RemoveToolFiles(ToolFiles::ContentNoText);
    EXPECT_EQ(tempNames(), QStringList{});
}

struct NoTextRow
{
    QByteArray content;
    bool unreadable;
};

// Each row gives the content of a text file and whether NoTextPDF must call it unreadable. A form
// feed is pdftotext's page break. The rows contrast five letters with six and place page breaks
// before, after or not at all.
TEST_F(ToolsTest, NoTextPdfThresholds)
{
    const std::vector<NoTextRow> rows = {
        {"\f\f", true},
        {"abcde\f", true},
        {"abcdef\f\f\f", false},
        {"", false},
        {"\f\fabcdef", false},
        {"ab\ncd\ne\n", false},
        {"ab\tcd", true},
        {"\n\n\n", false},
        {"\xc3\xa9\xc3\xa9\f", true},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\f", false},
    };
    for (const NoTextRow& row : rows) {
        const QString path = scratch.write(u"t.txt"_s, row.content);
        EXPECT_EQ(NoTextPDF(path), row.unreadable) << row.content.toStdString();
    }
}

TEST_F(ToolsTest, ContentCountsOverTheWholeTextAcrossBlocks)
{
    // More than three blocks; "é" before the marks checks that code points are counted.
    QString text = u"é"_s + QString(kReadBlockSize * 3 + 100, u'x');
    // Sixteen characters from six before the end of the first block, so the mark straddles the
    // first block boundary.
    text.replace(kReadBlockSize - 6, 16, u"ACROSS-BLOCKS-16"_s);
    text.replace(kReadBlockSize * 2 + 500, 5, u"THIRD"_s);
    text.replace(text.size() - 3, 3, u"END"_s);
    QFile file(m_temp + u"/result.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const QString read = ReadResultText();
    // Position plus one, because ContentName counts from 1.
    EXPECT_EQ(ContentName(read, kReadBlockSize - 6 + 1, 16), u"ACROSS-BLOCKS-16"_s);
    EXPECT_EQ(ContentName(read, kReadBlockSize * 2 + 500 + 1, 5), u"THIRD"_s);
    // The position size - 2 is where "END" starts, counting from 1. Asking for 10 characters where
    // only 3 remain gives "END".
    EXPECT_EQ(ContentName(read, int(text.size()) - 2, 10), u"END"_s);
}

} // namespace

TEST_F(ToolsTest, ACopyThatFailsNeverReadsAnEarlierFilesCopy)
{
    PdfDoc earlier;
    earlier.pages = {{u"EARLIER DOCUMENT TEXT"_s}};
    // A copy left behind by a run that was killed before its clean-up.
    ASSERT_TRUE(pdfwriter::WritePdfFile(earlier, m_temp + u"/result.pdf"_s));
    // The source does not exist, so the copy fails. The outcome must be CopyFailed rather than
    // text read from the stale copy.
    EXPECT_EQ(ExtractDocumentText(scratch.file(u"vanished.pdf"_s), run).outcome, TextOutcome::CopyFailed);
}

TEST_F(ToolsTest, ACheckOfAToolThatHangsEndsAtTheTimeLimitAndKeepsEventsFlowing)
{
    fakeTool(u"pdfinfo"_s, "#!/bin/sh\nexec sleep 300\n");
    run.settings.timeLimitMs = 300;
    int services = 0;
    // Counts each time events are processed while the check waits.
    SetEventHook([&] { ++services; });
    const Result<void> check = CheckTool(Tool::Info, run.settings);
    EXPECT_FALSE(check.ok());
    EXPECT_TRUE(check.failure().reason.contains(u"\"pdfinfo\""_s)) << check.failure().reason.toStdString();
    EXPECT_TRUE(check.failure().reason.contains(u"in time"_s)) << check.failure().reason.toStdString();
    // At least three event rounds during the 300 ms wait, so waiting for a hung tool does not
    // block event handling.
    EXPECT_GE(services, 3);
    EXPECT_EQ(tempNames(), QStringList{});
}

// Starts fail as they do at the user's process limit.
class FailingStarter : public ProcessStarter
{
public:
    // Always fails as if the process limit were reached. It returns null with EAGAIN, whose system
    // message is "Resource temporarily unavailable".
    std::unique_ptr<ChildProcess> start(const QString&, int& error) override
    {
        error = EAGAIN;
        return nullptr;
    }
};

TEST_F(ToolsTest, AToolThatCannotBeStartedSaysWhyAndIsNoTimeOut)
{
    FailingStarter failing;
    run.settings.starter = &failing;
    const QString path = pdf(u"doc.pdf"_s, InfoDoc(PdfDate(2021, 8, 31, 0, 38, 22)));
    Result<DocumentInfo> read = ReadDocumentInfo(path, run);
    QString failure = ReasonOf(read);
    EXPECT_EQ(InfoOf(read).title, QString());
    EXPECT_EQ(failure, u"  - the information tool could not be started: Resource temporarily unavailable."_s);
    RemoveToolFiles(ToolFiles::TemplateRowAdded);
    const TextResult extracted = ExtractDocumentText(path, run);
    failure = ReasonOf(extracted);
    // A start failure has its own outcome, StartFailed, distinct from TimedOut.
    EXPECT_EQ(extracted.outcome, TextOutcome::StartFailed);
    EXPECT_EQ(failure, u"  - the text tool could not be started: Resource temporarily unavailable."_s);
    RemoveToolFiles(ToolFiles::ContentNoText);
    EXPECT_EQ(tempNames(), QStringList{});

    // A run that ends well leaves no reason behind.
    run.settings.starter = &ShellStarter();
    // The same read object is reused, so the empty reason shows that a later success does not keep
    // an earlier failure.
    read = ReadDocumentInfo(path, run);
    failure = ReasonOf(read);
    EXPECT_EQ(InfoOf(read).title, u"Annual report"_s);
    EXPECT_EQ(failure, QString());
    RemoveToolFiles(ToolFiles::TemplateRowAdded);
}

// tempFree and spareFree are what the free-space function reports for the temporary folder and for
// any other folder. copiedTo says where result.pdf must be found after the extraction.
struct RoomCase
{
    const char* name;
    qint64 tempFree;
    qint64 spareFree;
    TextOutcome outcome;
    QString failure;
    QString copiedTo; // "T", "spare" or empty
};

// Lets gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const RoomCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolsRoom : public ToolsTest, public ::testing::WithParamInterface<RoomCase>
{
};

TEST_P(ToolsRoom, APdfTooLargeForTheTemporaryFolderIsCopiedToTheSystemsPrivateFolder)
{
    const RoomCase& c = GetParam();
    const QString system = scratch.mkdir(u"system"_s);
    qputenv("TMPDIR", system.toUtf8());
    // The system's private folder under TMPDIR that the copy falls back to.
    const QString spare = system + u"/pendrel-"_s + QString::number(::geteuid());
    // Any folder other than the temporary folder gets spareFree, including the fallback.
    run.freeSpace = ([&](const QString& folder) { return folder == m_temp ? c.tempFree : c.spareFree; });
    PdfDoc doc;
    doc.pages = {{u"INVOICE No: 4711"_s}};
    const QString path = pdf(u"large.pdf"_s, doc);

    const TextResult extracted = ExtractDocumentText(path, run);
    const QString failure = ReasonOf(extracted);
    EXPECT_EQ(extracted.outcome, c.outcome);
    EXPECT_EQ(failure, c.failure);
    if (c.outcome == TextOutcome::TextReady) {
        EXPECT_EQ(ContentName(ReadResultText(), 1, 16), u"INVOICE No- 4711"_s);
    }
    // Checked before the clean-up: the copy must exist in exactly the folder the case names.
    EXPECT_EQ(QFile::exists(m_temp + u"/result.pdf"_s), c.copiedTo == u"T"_s);
    EXPECT_EQ(QFile::exists(spare + u"/result.pdf"_s), c.copiedTo == u"spare"_s);
    RemoveToolFiles(c.outcome == TextOutcome::TextReady ? ToolFiles::ContentTextReady
                                                        : ToolFiles::ContentCopyFailed);
    EXPECT_EQ(tempNames(), QStringList{});
    // The clean-up also empties the fallback folder.
    EXPECT_EQ(QDir(spare).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // The fallback folder may never have been made. When it was, it must be owner-only.
    if (QFileInfo::exists(spare)) {
        EXPECT_EQ(QFileInfo(spare).permissions() & 0x0077, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToolsRoom,
    ::testing::ValuesIn(std::vector<RoomCase>{
        {"FitsInTemp", 1 << 30, 0, TextOutcome::TextReady, {}, u"T"_s},
        {"FitsOnlyInTheSystemFolder", 100, 1 << 30, TextOutcome::TextReady, {}, u"spare"_s},
        {"FitsNowhere",
         100,
         100,
         TextOutcome::CopyFailed,
         u"  - the file could not be copied to the temporary folder: No space left on device."_s,
         {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, EveryFileInTheTemporaryFolderIsPrivate)
{
    // With umask 022, a file created with default modes would be readable by group and others, so
    // the checked modes must come from the code.
    const mode_t oldMask = ::umask(022);
    const QString record = scratch.file(u"modes"_s);
    // Each tool runs the real one, then notes the modes of everything in the folder it runs from
    // and of the file it was handed.
    const QByteArray note = "stat -c '%a %n' \"$(dirname \"$0\")\"/* > '" + record.toUtf8() + "'\n";
    fakeTool(u"pdfinfo"_s, "#!/bin/sh\n/usr/bin/pdfinfo \"$@\"\n" + note);
    fakeTool(u"pdftotext"_s, "#!/bin/sh\n/usr/bin/pdftotext \"$@\"\n" + note);
    const QString path = pdf(u"doc.pdf"_s, InfoDoc(PdfDate(2021, 8, 31, 0, 38, 22)));
    const QString system = scratch.mkdir(u"system"_s);
    qputenv("TMPDIR", system.toUtf8());

    // Reads the record and replaces the temporary folder's path with T, so expected lines do not
    // depend on where it is.
    const auto modes = [&] {
        QFile f(record);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line.replace(m_temp, u"T"_s);
        return lines;
    };
    EXPECT_EQ(InfoOf(ReadDocumentInfo(path, run)).title, u"Annual report"_s);
    // Owner-only modes for the copied tool (700), the result file (600) and tarnix.bat (600).
    EXPECT_EQ(modes(), (QStringList{u"700 T/pdfinfo.exe"_s, u"600 T/result.txt"_s, u"600 T/tarnix.bat"_s}));
    RemoveToolFiles(ToolFiles::TemplateRowAdded);

    EXPECT_EQ(ExtractDocumentText(path, run).outcome, TextOutcome::TextReady);
    // A text run also places the PDF copy, result.pdf, with mode 600.
    EXPECT_EQ(modes(), (QStringList{u"700 T/pdftotext.exe"_s, u"600 T/result.pdf"_s, u"600 T/result.txt"_s,
                                    u"600 T/tarnix.bat"_s}));
    RemoveToolFiles(ToolFiles::ContentTextReady);

    // A copy outside T, for want of room there, is as private.
    run.freeSpace = ([&](const QString& folder) { return folder == m_temp ? 0 : qint64(1) << 30; });
    EXPECT_EQ(ExtractDocumentText(path, run).outcome, TextOutcome::TextReady);
    // With no room in T, the copy goes into the system's private folder instead.
    const QString spareCopy = system + u"/pendrel-"_s + QString::number(::geteuid()) + u"/result.pdf"_s;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(spareCopy).constData(), &st), 0);
    // The copy in the fallback folder also has mode 600, checked directly with stat.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // result.pdf no longer appears in T.
    EXPECT_EQ(modes(), (QStringList{u"700 T/pdftotext.exe"_s, u"600 T/result.txt"_s, u"600 T/tarnix.bat"_s}));
    RemoveToolFiles(ToolFiles::ContentTextReady);
    // The text clean-up also removes the copy from the fallback folder.
    EXPECT_FALSE(QFile::exists(spareCopy));
    ::umask(oldMask);
}

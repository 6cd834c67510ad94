/*
 * Tests the file helpers on real files in a Scratch folder: path splitting, slash cleanup,
 * existence checks, writers that throw AppError, readers that report through the messenger and
 * return nothing, deletion and copying. Fixtures are made with POSIX calls (mkfifo, symlink,
 * chmod, setrlimit) to get FIFOs, links, unreadable files and a file size limit. EventCounter
 * hooks the event service so tests can count how often DeleteFile and WriteBytesIfAbsent service
 * events. RecordingMessenger checks that readers report each failure once and stay silent on
 * success. Failures are compared by their description wording.
 */
#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void makeFifo(const QString& path)
{
    // Mode 0600 gives only the owner read and write. A failed ASSERT here records the failure and
    // returns from this helper only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

void makeLink(const QString& target, const QString& link)
{
    // symlink does not require the target to exist, which is how the dangling links below are
    // made.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// Counts the event services of one test.
class EventCounter
{
public:
    EventCounter()
    {
        // The hook captures this, so the destructor clears it before the counter goes away.
        SetEventHook([this] { ++count; });
    }
    ~EventCounter() { SetEventHook({}); }
    int count = 0;
};

TEST(FileHelpers, PathSplitting)
{
    const struct
    {
        QString path;
        QString folder;
        // The folder keeps its trailing slash, e.g. /Docs/a.pdf splits into /Docs/ and a.pdf. A
        // path with no slash has an empty folder and is all name, and a trailing slash leaves an
        // empty name.
        QString name;
    } cases[] = {
        {u"/Docs/a.pdf"_s, u"/Docs/"_s, u"a.pdf"_s},
        {u"a.pdf"_s, QString(), u"a.pdf"_s},
        {u"/Docs/"_s, u"/Docs/"_s, QString()},
        {u"/a.pdf"_s, u"/"_s, u"a.pdf"_s},
        {u"/"_s, u"/"_s, QString()},
        {u"C:\\Docs\\a.pdf"_s, QString(), u"C:\\Docs\\a.pdf"_s}, // a backslash is an ordinary character
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path.toStdString();
        EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path.toStdString();
    }
}

TEST(FileHelpers, NormalizeBackslashes)
{
    // A leading run of slashes becomes one slash, e.g. ////srv gives /srv and /// gives /. Later
    // runs are halved left to right without overlap, e.g. /a///b gives /a//b, and /a/////b/ (five
    // slashes: two pairs plus one) gives /a///b/. Backslashes are left untouched.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"/a/b.pdf"_s, u"/a/b.pdf"_s},
        {u"//a/b.pdf"_s, u"/a/b.pdf"_s},
        {u"////srv//share/a.pdf"_s, u"/srv/share/a.pdf"_s},
        {u"/a//b"_s, u"/a/b"_s},
        {u"/a///b"_s, u"/a//b"_s}, // halves left to right, no overlaps
        {u"/a////b"_s, u"/a//b"_s},
        {u"/a/////b/"_s, u"/a///b/"_s},
        {u"a//b//"_s, u"a/b/"_s},
        {u"a///b"_s, u"a//b"_s},
        {u"a/b"_s, u"a/b"_s},
        {u"///"_s, u"/"_s},
        {u"/"_s, u"/"_s},
        {u"\\\\srv\\a"_s, u"\\\\srv\\a"_s},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeBackslashes(c.in), c.out) << c.in.toStdString();
}

// One fixture folder, every kind of thing a path can name, and what each existence test says.
TEST(FileHelpers, ExistenceTests)
{
    Scratch s;
    const QString file = s.write(u"a.pdf"_s, "x");
    s.write(u".hidden.pdf"_s);
    s.write(u".dotdir/in.pdf"_s);
    s.write(u"w*?.pdf"_s);
    s.write(u"é ü.pdf"_s);
    const QString locked = s.write(u"locked.pdf"_s);
    ::chmod(QFile::encodeName(locked).constData(), 0);
    s.mkdir(u"folder"_s);
    makeFifo(s.file(u"fifo"_s));
    makeLink(file, s.file(u"link.pdf"_s));
    makeLink(s.file(u"folder"_s), s.file(u"folderlink"_s));
    // gone.pdf is never created, so this link points at nothing.
    makeLink(s.file(u"gone.pdf"_s), s.file(u"dangling.pdf"_s));
    makeLink(file, s.file(u".dotlink.pdf"_s));

    // An empty optional marks a path where IsFolder gives no answer at all.
    const std::optional<bool> none;
    // exists is true for anything on disk after following links, including folders, FIFOs and
    // devices. isFile is true only for regular files or links to them. listed also needs a name
    // that does not start with a dot, even for a dotted link to a visible file, though a visible
    // file inside a dotted folder is listed. A trailing slash after a file, a path through a file,
    // a name UTF-8 cannot encode, or an embedded NUL names nothing.
    const struct
    {
        QString path;
        bool exists;
        bool isFile;
        bool listed;
        std::optional<bool> folder;
    } cases[] = {
        {s.file(u"a.pdf"_s), true, true, true, false},
        {s.file(u".hidden.pdf"_s), true, true, false, false},
        {s.file(u".dotdir/in.pdf"_s), true, true, true, false},
        {s.file(u"w*?.pdf"_s), true, true, true, false},
        {s.file(u"w*.pdf"_s), false, false, false, none}, // no wildcard meaning
        {s.file(u"é ü.pdf"_s), true, true, true, false},
        {s.file(u"locked.pdf"_s), true, true, true, false},
        {s.file(u"folder"_s), true, false, false, true},
        {s.file(u"folder/"_s), true, false, false, true},
        {s.file(u"fifo"_s), true, false, false, false},
        {u"/dev/null"_s, true, false, false, false},
        {s.file(u"link.pdf"_s), true, true, true, false},
        {s.file(u".dotlink.pdf"_s), true, true, false, false},
        {s.file(u"folderlink"_s), true, false, false, true},
        {s.file(u"dangling.pdf"_s), false, false, false, none},
        {s.file(u"missing.pdf"_s), false, false, false, none},
        {s.file(u"a.pdf/"_s), false, false, false, none},
        {s.file(u"a.pdf/x"_s), false, false, false, none},
        {s.file(u"a"_s) + QChar(0xD800) + u".pdf"_s, false, false, false, none}, // not expressible in UTF-8
        {s.file(u"a.pdf"_s) + QChar(u'\0'), false, false, false, none},
        {QString(), false, false, false, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FileExists(c.path), c.exists);
        EXPECT_EQ(IsExistingFile(c.path), c.isFile);
        EXPECT_EQ(ListingFindsFile(c.path), c.listed);
        EXPECT_EQ(IsFolder(c.path), c.folder);
        // IsFolderTrue matches IsFolder, with no answer read as false.
        EXPECT_EQ(IsFolderTrue(c.path), c.folder.value_or(false));
    }
}

TEST(FileHelpers, WriteTextFileWritesOneLine)
{
    Scratch s;
    const QString path = s.write(u"t.txt"_s, "a much longer earlier content\n");
    // The text is written as UTF-8 followed by one newline, and the longer earlier content is cut
    // off, not overwritten in place.
    WriteTextFile(u"cd \"é\""_s, path);
    EXPECT_EQ(FileContents(path), QByteArray("cd \"\xc3\xa9\"\n"));
    // An empty text still leaves the newline.
    WriteTextFile(QString(), path);
    EXPECT_EQ(FileContents(path), QByteArray("\n"));
}

TEST(FileHelpers, WritersThrowWithTheRuntimeWording)
{
    Scratch s;
    s.mkdir(u"folder"_s);
    s.write(u"file"_s);
    const struct
    {
        QString path;
        QString description;
    } cases[] = {
        {s.file(u"missing/t.txt"_s), u"Path not found"_s},
        {s.file(u"file/t.txt"_s), u"Path not found"_s},
        {s.file(u"folder"_s), u"Permission denied"_s},
        {QString(), u"Bad file name or number"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            WriteTextFile(u"x"_s, c.path);
            // Reached only when no AppError was thrown.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), c.description);
        }
    }
    try {
        // WriteBytesIfAbsent throws with the same wording for a missing parent.
        WriteBytesIfAbsent("x", s.file(u"missing/tool"_s));
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), u"Path not found"_s);
    }
}

TEST(FileHelpers, DeleteFileServicesEventsThenDeletesSilently)
{
    Scratch s;
    const QString target = s.write(u"target.pdf"_s, "keep");
    const QString link = s.file(u"link.pdf"_s);
    makeLink(target, link);
    const QString folder = s.mkdir(u"folder"_s);
    const QString file = s.write(u"gone.pdf"_s);

    // Created after the fixtures, so only DeleteFile's event services are counted.
    EventCounter events;
    DeleteFile(file);
    EXPECT_FALSE(FileExists(file));
    // One event service per call.
    EXPECT_EQ(events.count, 1);

    // The link is removed while the file it points to is kept.
    DeleteFile(link); // the link goes, the file it points to stays
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileContents(target), QByteArray("keep"));

    // A folder, a missing path and an empty path are passed over without an exception. Each call
    // still services events once, which brings the total to five.
    DeleteFile(folder);
    DeleteFile(s.file(u"missing.pdf"_s));
    DeleteFile(QString());
    EXPECT_TRUE(IsFolderTrue(folder));
    EXPECT_EQ(events.count, 5);
}

TEST(FileHelpers, WriteBytesIfAbsent)
{
    Scratch s;
    // The explicit length of 10 keeps the embedded NUL and everything after it. Without it, the
    // constructor would stop at the NUL.
    const QByteArray bytes("MZ\0\x01\xff tool", 10);
    const QString fresh = s.file(u"fresh.exe"_s);
    const QString empty = s.write(u"empty.exe"_s);
    const QString damaged = s.write(u"damaged.exe"_s, "MZ");
    const QString dangling = s.file(u"dangling.exe"_s);
    // The link points at elsewhere.exe, which does not exist.
    makeLink(s.file(u"elsewhere.exe"_s), dangling);

    EventCounter events;
    for (const QString& path : {fresh, empty, damaged, dangling})
        WriteBytesIfAbsent(bytes, path);
    EXPECT_EQ(events.count, 4);
    EXPECT_EQ(FileContents(fresh), bytes);
    EXPECT_EQ(FileContents(empty), QByteArray());
    EXPECT_EQ(FileContents(damaged), QByteArray("MZ"));
    EXPECT_FALSE(FileExists(s.file(u"elsewhere.exe"_s))); // never written through a link
}

struct ReadCase
{
    QByteArray bytes;
    QStringList lines;
};

TEST(FileHelpers, ReadFileToStringFSOLine)
{
    // Lines split at LF, and only one CR directly before an LF is dropped; other CRs stay. A final
    // LF adds no empty line, so an empty file and a lone LF both give one empty line. Bytes decode
    // as UTF-8, and spaces are kept.
    const ReadCase cases[] = {
        {"", {QString()}},
        {"\n", {QString()}},
        {"\n\n", {QString(), QString()}},
        {"a\nb\n", {u"a"_s, u"b"_s}},
        {"a\nb", {u"a"_s, u"b"_s}},
        {"a\r\nb\r\n", {u"a"_s, u"b"_s}},
        {"a\r\r\nb", {u"a\r"_s, u"b"_s}}, // only one CR goes
        {"a\rb\n", {u"a\rb"_s}},
        {" a \n\n b", {u" a "_s, QString(), u" b"_s}},
        {"\xc3\xa9\xe2\x82\xac\n", {u"é€"_s}},
    };
    Scratch s;
    RecordingMessenger rec;
    for (const ReadCase& c : cases) {
        // The same file is rewritten for each case.
        const QString path = s.write(u"r.txt"_s, c.bytes);
        EXPECT_EQ(ReadFileToStringFSOLine(path), c.lines) << c.bytes.toStdString();
    }
    // Reads that succeed show no message.
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(FileHelpers, ReadFileToStringFSOBlocks)
{
    const QString smiley = u"😀"_s;
    const struct
    {
        QString text;
        std::vector<qsizetype> codePoints;
    } cases[] = {
        {QString(), {0}},
        {u"a\r\nb\n"_s, {5}},
        {QString(kReadBlockSize, u'x'), {kReadBlockSize}},
        {QString(kReadBlockSize + 1, u'x'), {kReadBlockSize, 1}},
        {QString(kReadBlockSize, u'é'), {kReadBlockSize}},
        {QString(kReadBlockSize - 1, u'a') + smiley + u"b"_s, {kReadBlockSize, 1}},
        {QString(kReadBlockSize - 1, u'a') + smiley + smiley, {kReadBlockSize, 1}},
        {smiley.repeated(2 * kReadBlockSize + 2), {kReadBlockSize, kReadBlockSize, 2}},
    };
    Scratch s;
    RecordingMessenger rec;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(3).toStdString() + " size " + std::to_string(c.text.size()));
        const QStringList blocks = ReadFileToStringFSO(s.write(u"b.txt"_s, c.text.toUtf8()));
        ASSERT_EQ(blocks.size(), qsizetype(c.codePoints.size()));
        for (qsizetype i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i].toUcs4().size(), c.codePoints[size_t(i)]) << i;
        // Joining the blocks gives back the exact text.
        EXPECT_EQ(blocks.join(QString()), c.text);
    }
    EXPECT_TRUE(rec.messages.isEmpty());
}

TEST(FileHelpers, ReadersReportAndGoOn)
{
    Scratch s;
    s.mkdir(u"folder"_s);
    // Opening a FIFO for reading would wait for a writer. The readers refuse it and report Bad
    // file name or number instead.
    makeFifo(s.file(u"fifo"_s)); // must not block
    const struct
    {
        QString path;
        QString description;
    } cases[] = {
        {s.file(u"missing.txt"_s), u"File not found"_s},
        {s.file(u"missing/r.txt"_s), u"Path not found"_s},
        {s.file(u"folder"_s), u"Permission denied"_s},
        {s.file(u"fifo"_s), u"Bad file name or number"_s},
    };
    const struct
    {
        // Both readers share this signature, so one table drives the same cases through each.
        QStringList (*read)(const QString&);
        QString name;
    } readers[] = {
        {&ReadFileToStringFSOLine, u"Pendrel2021/08/31.Main.ReadFileToStringFSOLine"_s},
        {&ReadFileToStringFSO, u"Pendrel2021/08/31.Main.ReadFileToStringFSO"_s},
    };
    for (const auto& reader : readers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(reader.name.toStdString() + " " + c.path.toStdString());
            RecordingMessenger rec;
            // On failure the result is an empty list, unlike an empty file, which gives one empty
            // string.
            EXPECT_EQ(reader.read(c.path), QStringList());
            ASSERT_EQ(rec.messages.size(), 1);
            EXPECT_EQ(rec.messages[0].caption, u"Application Error"_s);
            // The report names the reader in the form given here, followed by a line number.
            EXPECT_TRUE(
                rec.messages[0].text.startsWith(c.description + u"\nin "_s + reader.name + u" at line "_s));
        }
    }
}

TEST(FileHelpers, CopyFileChecked)
{
    Scratch s;
    const QString source = s.write(u"src.pdf"_s, "new");
    const QString folder = s.mkdir(u"to"_s);
    const QString wild = s.write(u"w*?.pdf"_s, "wild");
    // wX.pdf would match w*?.pdf as a pattern. It is here to show that the pattern-like name is
    // copied and no other file is picked up.
    s.write(u"wX.pdf"_s, "other");
    makeFifo(s.file(u"fifo"_s));

    // Onto an existing file: overwritten.
    const QString existing = s.write(u"to/old.pdf"_s, "older and longer");
    CopyFileChecked(source, existing);
    EXPECT_EQ(FileContents(existing), QByteArray("new"));

    // Doubled separators are cleaned on both sides.
    CopyFileChecked(s.path() + u"//src.pdf"_s, folder + u"//b.pdf"_s);
    EXPECT_EQ(FileContents(folder + u"/b.pdf"_s), QByteArray("new"));

    // A target naming a folder with its separator receives the source's name.
    const QString into = s.mkdir(u"into"_s);
    CopyFileChecked(source, into + u'/');
    EXPECT_EQ(FileContents(into + u"/src.pdf"_s), QByteArray("new"));

    // "*" and "?" are ordinary characters: the named file is copied to the named target.
    CopyFileChecked(wild, folder + u"/w.pdf"_s);
    EXPECT_EQ(FileContents(folder + u"/w.pdf"_s), QByteArray("wild"));
    EXPECT_FALSE(FileExists(folder + u"/w*?.pdf"_s));

    // Copying a file onto itself, directly or through a link, keeps its content.
    makeLink(source, s.file(u"srclink.pdf"_s));
    // Copying onto the same path, or from a link that resolves to the same file, leaves "new"
    // intact.
    CopyFileChecked(source, source);
    CopyFileChecked(s.file(u"srclink.pdf"_s), source);
    EXPECT_EQ(FileContents(source), QByteArray("new"));

    // Nothing is copied in these cases.
    const struct
    {
        QString from;
        QString to;
    } refused[] = {
        {source, s.file(u"missing/c.pdf"_s)},
        {source, s.file(u"src.pdf/c.pdf"_s)},
        {s.file(u"missing.pdf"_s), s.file(u"to/c.pdf"_s)},
        {s.file(u"fifo"_s), s.file(u"to/c.pdf"_s)},
        {folder, s.file(u"to/c.pdf"_s)},
        {source, u"  "_s},
        {u" "_s, s.file(u"to/c.pdf"_s)},
        {source, u"c.pdf"_s}, // no folder in the target
    };
    for (const auto& c : refused)
        CopyFileChecked(c.from, c.to);
    EXPECT_FALSE(FileExists(s.file(u"missing"_s)));
    EXPECT_FALSE(FileExists(s.file(u"to/c.pdf"_s)));
    // A bare name would be relative to the working folder, so that is where a stray copy would
    // appear.
    EXPECT_FALSE(FileExists(u"c.pdf"_s));
}

TEST(FileHelpers, CopyFileFSOOverwritesSilently)
{
    Scratch s;
    const QString source = s.write(u"s.bin"_s, QByteArray(200000, '\x07'));
    const QString target = s.write(u"t.bin"_s, "old");
    CopyFileFSO(source, target);
    EXPECT_EQ(FileContents(target), FileContents(source));
    // A missing source or target folder neither throws nor changes the earlier copy.
    CopyFileFSO(s.file(u"missing"_s), target);
    CopyFileFSO(source, s.file(u"missing/t.bin"_s));
    EXPECT_EQ(FileContents(target), FileContents(source));
    // A FIFO target is never opened: the copy neither blocks nor writes into it.
    makeFifo(s.file(u"fifo"_s));
    CopyFileFSO(source, s.file(u"fifo"_s));
    // The FIFO stays a FIFO; no regular file replaces it.
    EXPECT_FALSE(IsExistingFile(s.file(u"fifo"_s)));
}

// Callers learn of a failed copy only by looking for the target, so a copy that breaks off part
// way must not leave a truncated file behind (here the file size limit stops it, even for root).
TEST(FileHelpers, CopyFileFSOLeavesNoPartialTarget)
{
    Scratch s;
    const QString source = s.write(u"s.bin"_s, QByteArray(200000, '\x07'));
    const QString target = s.write(u"t.bin"_s, "older contents");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4096 bytes is far below the 200000-byte source, so the copy fails part way through.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    CopyFileFSO(source, target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    // After the failed copy, nothing is left at the target: neither a partial copy nor the older
    // contents.
    EXPECT_FALSE(FileExists(target));
}

} // namespace

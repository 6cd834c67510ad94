/*
 * Checks the folder-tree scan from the outside. AddFolderTreeFiles fills a VectorFileList, and its
 * rows are compared, relative to the start folder, with the expected breadth-first sorted order.
 * GetSubDirectories2016, GetFilesInFolder and the small predicates are checked on their own. The
 * ScanTree fixture builds a scratch tree with names the scan must skip, such as raw non-UTF-8
 * bytes, control characters and symbolic links to folders. Inside each test, a RecordingMessenger
 * captures the messages the scan shows and a RefusingLister makes chosen folders fail to list. The
 * event hook counts, or stops, the scan at each point where it services events.
 */
#include "common/events.h"
#include "filelist/filelist.h"
#include "filelist/folderlister.h"
#include "filelist/folderscan.h"
#include "tests/filelist/scantree.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The rows of a scan, relative to the scanned folder.
QStringList Relative(const QStringList& rows, const QString& root)
{
    QStringList out;
    for (const QString& row : rows)
        out.append(row.startsWith(root + u'/') ? row.mid(root.size() + 1) : u"OUTSIDE:"_s + row);
    return out;
}

// Runs the whole tree scan into a fresh list and returns only its rows, discarding the count that
// AddFolderTreeFiles returns.
QStringList Scan(const QString& folder, const QString& pattern)
{
    VectorFileList list;
    AddFolderTreeFiles(folder, pattern, list);
    return list.rows();
}

// Points XDG_DATA_HOME at a folder of the test for as long as it lives.
class DataHome
{
public:
    // The previous value is saved before it is overwritten, and the destructor writes it back, so
    // the scratch folder is the data home only while the object lives.
    explicit DataHome(const QString& path) : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", path.toUtf8());
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_old); }

private:
    // The value found at construction, written back by the destructor.
    QByteArray m_old;
};

// A tree with a bit of everything a scan must sort, take or pass over.
class ScanTree : public ::testing::Test
{
protected:
    // Ordinary names go through Scratch. Names holding raw bytes cannot pass through QString, so
    // RawNames creates them byte for byte once root exists.
    void SetUp() override
    {
        // The scan expectations below drop the top-level files starting with a dot or a tilde and
        // the folders whose names hold control characters. They keep x~y.pdf, enter the dotted
        // folder and enter the nested .Trash.
        for (const char* file : {"a.pdf", "B.PDF", "~lock.pdf", "x~y.pdf", ".hidden.pdf", "notes.txt",
                                 "README", "A/a1.pdf", "A/X/x.pdf", "b/b.pdf", "what?/q.pdf", ".dot/d.pdf",
                                 "ctl\x01/c.pdf", "c1\u0085/c.pdf", "nest/.Trash/t.pdf"})
            scratch.write(u"root/"_s + QString::fromUtf8(file));
        root = scratch.file(u"root"_s);
        // bad\xff is a folder with a file inside, so the scan must neither enter it nor add its
        // contents. It is made before its file because RawNames removes in reverse order.
        raw.make(root, "bad\xff", true);
        raw.make(root, "bad\xff/inside.pdf", false);
        raw.make(root, "odd\xfe.pdf", false);
        // loop points back at root and slash at the filesystem root, so a scan that followed
        // folder links would never end or would leave the tree. linked.pdf is a link to a file,
        // and the rows below show that it is kept.
        MakeLink(u"."_s, root + u"/loop"_s);
        MakeLink(u"/"_s, root + u"/slash"_s);
        MakeLink(root + u"/a.pdf"_s, root + u"/linked.pdf"_s);
    }

    Scratch scratch;
    RawNames raw;
    // Absolute path of the tree, the prefix that Relative strips.
    QString root;
};
} // namespace

TEST_F(ScanTree, FilesComeBreadthFirstInSortedOrderThroughThePattern)
{
    struct Case
    {
        QString pattern;
        QStringList rows;
    };
    // Subfolder files come after all of root's own files, level by level. First come the
    // first-level folders in DirectoryOrderLess order: dotted first, A before b, punctuation after
    // letters. Then come A/X and nest/.Trash one level down, in the order of their parents.
    const QStringList deeper{u".dot/d.pdf"_s,  u"A/a1.pdf"_s,  u"b/b.pdf"_s,
                             u"what?/q.pdf"_s, u"A/X/x.pdf"_s, u"nest/.Trash/t.pdf"_s};
    // "*.*" also takes README, so the dot in the pattern does not need a dot in the name. "*.TXT"
    // and "b.*" show that matching ignores case. Root's files sort a.pdf, B.PDF, linked.pdf, …
    // regardless of case.
    const std::vector<Case> cases{
        {u"*.pdf"_s, QStringList{u"a.pdf"_s, u"B.PDF"_s, u"linked.pdf"_s, u"x~y.pdf"_s} + deeper},
        {u"*.*"_s,
         QStringList{u"a.pdf"_s, u"B.PDF"_s, u"linked.pdf"_s, u"notes.txt"_s, u"README"_s, u"x~y.pdf"_s} +
             deeper},
        {u"*.TXT"_s, {u"notes.txt"_s}},
        {u"b.*"_s, {u"B.PDF"_s, u"b/b.pdf"_s}},
    };
    for (const Case& c : cases) {
        // A final separator on the start folder changes nothing: doubled separators are cleaned.
        for (const QString& start : {root, root + u'/'})
            EXPECT_EQ(Relative(Scan(start, c.pattern), root), c.rows)
                << c.pattern.toStdString() << " from " << start.toStdString();
    }
}

// A name that is not UTF-8 cannot be held, so it is not added, but the user hears of it once.
TEST_F(ScanTree, NamesThatAreNotUtf8AreToldOnceAtTheEnd)
{
    // These join the fixture's raw names. The lock and hidden ones are passed over without a word,
    // since the messages below name only bad, odd and deep.
    raw.make(root, "~lock\xff.pdf", false);
    raw.make(root, ".hidden\xff.pdf", false);
    raw.make(root, "A/deep\xfd.PDF", false);
    const QString file = u"  - the name is not valid UTF-8 text; rename the file to add it."_s;
    const QString folder = u"  - the name is not valid UTF-8 text; rename the folder to scan it."_s;
    const QString head = u"The following files and folders could not be added:"_s;
    // Undecodable bytes appear as U+FFFD in the message. Under *.txt the bad folder is still
    // reported but the .pdf files with bad names are not, so a file is reported only when it
    // matches the pattern.
    const struct
    {
        QString pattern;
        QString message;
    } cases[] = {
        {u"*.pdf"_s, head + u'\n' + root + u"/bad\uFFFD"_s + folder + u'\n' + root + u"/odd\uFFFD.pdf"_s +
                         file + u'\n' + root + u"/A/deep\uFFFD.PDF"_s + file},
        {u"*.txt"_s, head + u'\n' + root + u"/bad\uFFFD"_s + folder},
    };
    for (const auto& c : cases) {
        RecordingMessenger messenger;
        VectorFileList list;
        // The count returned is one per reported entry, which is the number of newlines after the
        // heading: 3 under *.pdf and 1 under *.txt.
        EXPECT_EQ(AddFolderTreeFiles(root + u'/', c.pattern, list), int(c.message.count(u'\n')));
        // All names come together in a single message at the end, not one message per name.
        EXPECT_EQ(messenger.texts(), QStringList{c.message}) << c.pattern.toStdString();
        // No row carries the replacement character, so a name that failed to decode never reaches
        // the list.
        EXPECT_FALSE(list.rows().join(u'\n').contains(QChar(0xFFFD)));
    }
}

TEST_F(ScanTree, FolderListIsBreadthFirstAndPassesOverLinksAndUnusualNames)
{
    // The list starts with only the start folder, with a final separator. The call appends each
    // subfolder after it, also ending in a separator. The links, bad\xff and the control-character
    // folders are absent from the result.
    QStringList folders{root + u'/'};
    GetSubDirectories2016(folders, true);
    EXPECT_EQ(Relative(folders, root), (QStringList{u""_s, u".dot/"_s, u"A/"_s, u"b/"_s, u"nest/"_s,
                                                    u"what?/"_s, u"A/X/"_s, u"nest/.Trash/"_s}));
}

TEST_F(ScanTree, LinkedStartFolderIsScannedUnderItsOwnPath)
{
    const QString link = scratch.file(u"chosen"_s);
    MakeLink(root, link);
    // Rows keep the link's path as their prefix, not the resolved root. The 10 rows are the 4
    // top-level and 6 deeper rows of the *.pdf case above.
    const QStringList rows = Scan(link, u"*.pdf"_s);
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.first(), link + u"/a.pdf"_s);
    EXPECT_EQ(rows.last(), link + u"/nest/.Trash/t.pdf"_s);
}

TEST(FolderScan, UserTrashIsPassedOverButScannedWhenChosen)
{
    Scratch scratch;
    for (const char* file : {"Trash/top.pdf", "Trash/files/gone.pdf", "keep/k.pdf", "z.pdf"})
        scratch.write(u"data/"_s + QString::fromUtf8(file));
    const QString data = scratch.file(u"data"_s);
    // With the data home at data, data/Trash is the user's trash. Scanning data therefore skips it
    // completely, including Trash/files, which leaves z.pdf before keep/k.pdf.
    DataHome home(data);

    EXPECT_EQ(Relative(Scan(data, u"*.pdf"_s), data), (QStringList{u"z.pdf"_s, u"keep/k.pdf"_s}));
    // The chosen folder keeps its own files even when it would be passed over below a start folder,
    // but is not descended into.
    EXPECT_EQ(Relative(Scan(data + u"/Trash"_s, u"*.pdf"_s), data), QStringList{u"Trash/top.pdf"_s});
}

TEST(FolderScan, ListingRefusedThroughTheSeam)
{
    struct Case
    {
        const char* name;
        QString refused; // relative to the start folder
        RefusingLister::Refusal how;
        QStringList rows;
        bool reported;
    };
    // Refusal fields, in order: the error, how many real entries are kept, whether only the first
    // listing of the folder is refused, and whether to throw instead. Under Other or a throw, A
    // stays and A/a.pdf is added, while A/X and A/Y, which the refused listing would have found,
    // are missing.
    const std::vector<Case> cases{
        {"permission denied drops the folder and its files",
         u"A/"_s,
         {ListError::PermissionDenied, 0, true, false},
         {u"r.pdf"_s, u"B/b.pdf"_s},
         false},
        {"path not found drops the folder",
         u"A/"_s,
         {ListError::NotFound, 0, true, false},
         {u"r.pdf"_s, u"B/b.pdf"_s},
         false},
        {"subfolders listed before the refusal stay",
         u"A/"_s,
         {ListError::PermissionDenied, 2, true, false},
         {u"r.pdf"_s, u"B/b.pdf"_s, u"A/X/x.pdf"_s},
         false},
        {"other failures keep the folder and are reported",
         u"A/"_s,
         {ListError::Other, 0, true, false},
         {u"r.pdf"_s, u"A/a.pdf"_s, u"B/b.pdf"_s},
         true},
        {"a thrown error is reported and the scan goes on",
         u"A/"_s,
         {ListError::None, 0, true, true},
         {u"r.pdf"_s, u"A/a.pdf"_s, u"B/b.pdf"_s},
         true},
        {"a refused start folder gives nothing",
         u""_s,
         {ListError::PermissionDenied, 0, false, false},
         {},
         false},
        {"files of a folder that cannot be listed are not added",
         u"B/"_s,
         {ListError::PermissionDenied, 0, false, false},
         {u"r.pdf"_s, u"A/a.pdf"_s, u"A/X/x.pdf"_s, u"A/Y/y.pdf"_s},
         false},
    };
    Scratch scratch;
    // Every case scans the same tree, each with a fresh messenger and lister.
    for (const char* file : {"r.pdf", "A/a.pdf", "A/X/x.pdf", "A/Y/y.pdf", "B/b.pdf"})
        scratch.write(QString::fromUtf8(file));
    const QString root = scratch.path();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessenger messenger;
        RefusingLister lister;
        // Folders are keyed by their path with a final separator, the way the scan lists them. The
        // empty refused entry names the start folder itself.
        lister.refuse(root + u'/' + c.refused, c.how);
        EXPECT_EQ(Relative(Scan(root, u"*.pdf"_s), root), c.rows);
        // A reported failure is one message with a fixed caption and a location line. A thrown
        // error gives the same report as an Other error.
        if (c.reported) {
            ASSERT_EQ(messenger.messages.size(), 1);
            EXPECT_EQ(messenger.messages[0].caption, u"Application Error"_s);
            EXPECT_TRUE(messenger.messages[0].text.contains(
                u"\nin HalvekTitle2021/08/31.AddFolder.GetSubDirectories2016 at line "_s));
        } else {
            EXPECT_TRUE(messenger.messages.isEmpty()) << messenger.texts().join(u'|').toStdString();
        }
    }
}

TEST(FolderScan, ServicesEventsPerFolderExaminedSubfolderListedAndFolderAccepted)
{
    Scratch scratch;
    for (const char* file : {"s.pdf", "A/a.pdf", "A/X/x.pdf", "A/X/y.pdf", "B/b.pdf"})
        scratch.write(QString::fromUtf8(file));
    int services = 0;
    // The hook runs at each point where the scan services pending events, so counting calls counts
    // those points.
    SetEventHook([&] { ++services; });
    const QStringList rows = Scan(scratch.path(), u"*.pdf"_s);
    // Cleared at once, because the hook captures services by reference and must not outlive this
    // test.
    SetEventHook({});
    EXPECT_EQ(rows.size(), 5);
    // Examined: start, A, B, X (4); listed: A, B, X (3); accepted at the end: X in the inner
    // call, then A, B, X in the outer one (4). Files cost nothing.
    EXPECT_EQ(services, 11);
}

TEST(FolderScan, ClosingTheWindowStopsTheScan)
{
    Scratch scratch;
    for (const char* file : {"s.pdf", "A/a.pdf", "B/b.pdf"})
        scratch.write(QString::fromUtf8(file));
    // Quitting at the first, third or sixth servicing point must each leave the list empty. The
    // count shows that no servicing happens after the request.
    for (int closeAt : {1, 3, 6}) {
        int services = 0;
        SetEventHook([&] {
            if (++services == closeAt)
                RequestQuit();
        });
        // A stopped scan adds nothing, not even the files it found before the request.
        EXPECT_TRUE(Scan(scratch.path(), u"*.pdf"_s).isEmpty()) << closeAt;
        EXPECT_EQ(services, closeAt);
        SetEventHook({});
        // Reset so that the next round and the final scan start with no pending request.
        ResetQuitRequest();
    }
    // With no request, the same tree gives all three files.
    EXPECT_EQ(Scan(scratch.path(), u"*.pdf"_s).size(), 3);
}

TEST(FolderScan, FoldersOfTwoHundredSixtyCodePointsAreListedButNotDescended)
{
    Scratch scratch;
    const QString root = scratch.path();
    // Each name holds a character outside the 16-bit range, so the limit counts code points.
    auto folderName = [&](int pathLength) {
        // The path counts as root + '/' + name + '/'. With a 20-character root and a length of
        // 259, nameLength is 237: one emoji plus 236 'd', which is 237 code points but 238 UTF-16
        // units.
        const qsizetype nameLength = pathLength - root.size() - 2; // separators before and after
        return u"\U0001F4C4"_s + QString(nameLength - 1, u'd');
    };
    const QString shorter = folderName(259);
    const QString limit = folderName(260);
    for (const QString& folder : {shorter, limit}) {
        scratch.write(folder + u"/own.pdf"_s);
        scratch.write(folder + u"/sub/deeper.pdf"_s);
    }
    // Both folders' own files are found, but only the 259-code-point folder's sub is entered. The
    // 260-code-point folder is listed, and its subfolder is skipped.
    EXPECT_EQ(Relative(Scan(root, u"*.pdf"_s), root),
              (QStringList{shorter + u"/own.pdf"_s, limit + u"/own.pdf"_s, shorter + u"/sub/deeper.pdf"_s}));
}

TEST(FolderScan, EmptyMissingAndFileStartFoldersAddNothing)
{
    Scratch scratch;
    RecordingMessenger messenger;
    const QString file = scratch.write(u"plain.pdf"_s);
    // An empty folder, a path that does not exist and a plain file each yield nothing, and none of
    // them produces a message.
    for (const QString& start : {scratch.mkdir(u"empty"_s), scratch.file(u"missing"_s), file}) {
        EXPECT_TRUE(Scan(start, u"*.*"_s).isEmpty()) << start.toStdString();
        EXPECT_TRUE(GetFilesInFolder(start, u"*.*"_s).isEmpty()) << start.toStdString();
    }
    EXPECT_TRUE(messenger.messages.isEmpty());
}

TEST_F(ScanTree, FileListingGivesNamesOnlyWithHiddenAndTildeFilesIncluded)
{
    // Unlike the tree scan, GetFilesInFolder keeps dot and tilde files, returns bare names sorted
    // dot first and tilde last, and gives the same result with or without a final separator.
    const QStringList expected{u".hidden.pdf"_s, u"a.pdf"_s,   u"B.PDF"_s,
                               u"linked.pdf"_s,  u"x~y.pdf"_s, u"~lock.pdf"_s};
    EXPECT_EQ(GetFilesInFolder(root, u"*.pdf"_s), expected);
    EXPECT_EQ(GetFilesInFolder(root + u'/', u"*.pdf"_s), expected);
}

TEST(FolderScan, UnusualCharacters)
{
    // Tab, other C0 controls, DEL, C1 controls and lone surrogates count as unusual. The empty
    // name, '?', Latin-1 letters, the no-break space, characters beyond 16 bits and U+FFFD itself
    // do not.
    const std::vector<std::pair<QString, bool>> cases{
        {u""_s, false},
        {u"plain name.pdf"_s, false},
        {u"what?"_s, false},
        {u"caf\u00e9 \u00a0\u00ff"_s, false},
        {u"\U0001F4C4 \uFFFD"_s, false},
        {u"tab\t"_s, true},
        {QString(QChar(u'\x1f')), true},
        {u"del\x7f"_s, true},
        {u"c1\u0080"_s, true},
        {u"c1\u009f"_s, true},
        {QString(QChar(0xD800)) + u'x', true},
        {u"x"_s + QChar(0xDC00), true},
    };
    for (const auto& [name, unusual] : cases)
        EXPECT_EQ(HasUnusualCharacters(name), unusual) << name.toStdString();
}

TEST(FolderScan, DirectoryOrder)
{
    // Each pair in order: the first sorts before the second.
    const std::vector<std::pair<QString, QString>> cases{
        {u"a"_s, u"B"_s},           {u"B"_s, u"b"_s},    {u"Z"_s, u"_"_s},    {u"_"_s, u"~x"_s},
        {u".dot"_s, u"A"_s},        {u"a1"_s, u"A10"_s}, {u"A2"_s, u"a2x"_s}, {u"\uFF21"_s, u"\U0001F4C4"_s},
        {u"\u00e9"_s, u"\u00ff"_s},
    };
    for (const auto& [first, second] : cases) {
        EXPECT_TRUE(DirectoryOrderLess(first, second))
            << first.toStdString() << " < " << second.toStdString();
        EXPECT_FALSE(DirectoryOrderLess(second, first))
            << second.toStdString() << " < " << first.toStdString();
    }
    // Equal names are never less than each other.
    EXPECT_FALSE(DirectoryOrderLess(u"same"_s, u"same"_s));
}

TEST(FolderScan, PatternMatching)
{
    struct Case
    {
        QString name;
        QString pattern;
        bool matches;
    };
    // Case is ignored outside ASCII too (É against é). A * may match nothing, ? matches exactly
    // one character, the suffix must end the name, and *.* matches names without a dot.
    const std::vector<Case> cases{
        {u"a.pdf"_s, u"*.pdf"_s, true},      {u"A.PDF"_s, u"*.pdf"_s, true},
        {u".pdf"_s, u"*.pdf"_s, true},       {u"\u00c9T\u00c9.PDF"_s, u"\u00e9*.pdf"_s, true},
        {u"a.pdf.txt"_s, u"*.pdf"_s, false}, {u"pdf"_s, u"*.pdf"_s, false},
        {u"a.pdfx"_s, u"*.pdf"_s, false},    {u"README"_s, u"*.*"_s, true},
        {u".profile"_s, u"*.*"_s, true},     {u"ab.pdf"_s, u"a?.pdf"_s, true},
        {u"abc.pdf"_s, u"a?.pdf"_s, false},  {u"README"_s, u"*.txt"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches)
            << c.name.toStdString() << " ~ " << c.pattern.toStdString();
}

TEST(FolderScan, AttributesAndTheDropsFolderTest)
{
    Scratch scratch;
    scratch.write(u"plain.pdf"_s);
    scratch.write(u".dotfile"_s);
    scratch.mkdir(u"folder"_s);
    scratch.mkdir(u".dotfolder"_s);
    scratch.mkdir(u"data/Trash"_s);
    scratch.mkdir(u"vol/.Trash-1000"_s);
    MakeLink(scratch.file(u"folder"_s), scratch.file(u"folderlink"_s));
    MakeLink(scratch.file(u"plain.pdf"_s), scratch.file(u"filelink"_s));
    MakeLink(scratch.file(u"nowhere"_s), scratch.file(u"dangling"_s));
    // Makes data/Trash the user's trash for this test, which gives it a value different from that
    // of an ordinary folder.
    DataHome home(scratch.file(u"data"_s));

    struct Case
    {
        QString path;
        int attributes;
        bool droppedFolder;
    };
    // Each path is paired with the value ScanAttributes must return and with whether
    // IsDroppedFolder accepts it. A link to a folder counts as a dropped folder, and a link to a
    // file gives the same value as the file. A missing path and a dangling link both give -1.
    const std::vector<Case> cases{
        {u"plain.pdf"_s, 32, false}, {u".dotfile"_s, 34, false},  {u"folder"_s, 16, true},
        {u"folder/"_s, 16, true},    {u".dotfolder"_s, 18, true}, {u"folderlink"_s, 1040, true},
        {u"filelink"_s, 32, false},  {u"data/Trash"_s, 22, true}, {u"vol/.Trash-1000"_s, 18, true},
        {u"missing"_s, -1, false},   {u"dangling"_s, -1, false},
    };
    for (const Case& c : cases) {
        const QString path = scratch.file(c.path);
        EXPECT_EQ(ScanAttributes(path), c.attributes) << c.path.toStdString();
        EXPECT_EQ(IsDroppedFolder(path), c.droppedFolder) << c.path.toStdString();
    }
    // The filesystem root counts as a dropped folder. IsRootFolder also accepts a doubled
    // separator but rejects an ordinary folder.
    EXPECT_TRUE(IsDroppedFolder(u"/"_s));
    EXPECT_TRUE(IsRootFolder(u"/"_s));
    EXPECT_TRUE(IsRootFolder(u"//"_s));
    EXPECT_FALSE(IsRootFolder(scratch.path()));
}

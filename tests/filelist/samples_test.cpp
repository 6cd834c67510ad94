/*
 * Tests the sample files. Each SampleFiles test points XDG_DATA_HOME at its own scratch folder,
 * makes files in the samples folder and records a snapshot with RecordSampleFiles into a settings
 * store. It then calls LoadSampleFiles, which appends the recorded samples still present to the
 * list and asks, through the messenger, whether to open their folder. Other tests pin ScrambleText
 * and UnscrambleText to known values with a fixed key and check where the program folder resolves.
 * The last ones check EnsureUserSamples and, through external PDF tools, the contents of the
 * example files the build produces.
 */
#include "common/programfolder.h"
#include "common/settings.h"
#include "filelist/filelist.h"
#include "filelist/samples.h"
#include "tests/filelist/scantree.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The exact question LoadSampleFiles must ask on every load, even when it adds nothing.
const QString kQuestion =
    u"Would you like this software to open the folder where these sample files are stored "
    "(so that you can view them before working with them)?"_s;

// Records each folder it is asked to open instead of opening it, so tests can check whether a yes
// answer led to the samples folder.
class RecordingOpener : public DesktopOpener
{
public:
    void openFolder(const QString& path) override { opened.append(path); }
    QStringList opened;
};

// Each test gets its own data folder, so the user's copy of the samples starts out missing.
class SampleFiles : public ::testing::Test
{
protected:
    // Set in the constructor so it is in place before any test body asks for SamplesFolder; the
    // destructor puts the old value back.
    SampleFiles() : m_oldDataHome(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", scratch.file(u"data"_s).toUtf8());
    }
    ~SampleFiles() override { qputenv("XDG_DATA_HOME", m_oldDataHome); }

    QString sample(const QString& name) const { return SamplesFolder() + u'/' + name; }
    // Writes each file at the scratch path that SamplesFolder resolves to under this data home,
    // each with a minimal PDF header.
    void makeSamples(const QStringList& names) const
    {
        // The folder is made first, so an empty name list still leaves an existing, empty samples
        // folder.
        QDir().mkpath(SamplesFolder());
        for (const QString& name : names)
            scratch.write(u"data/pendrel/Samples/"_s + name, "%PDF-1.4\n");
    }
    // Queues the answer the messenger gives to the next question, then loads. The cast holds
    // because every caller passes a VectorFileList.
    QStringList load(FileList& list, bool answer = false)
    {
        messenger.answers.append(answer);
        LoadSampleFiles(list, settings, messenger, opener);
        return static_cast<VectorFileList&>(list).rows();
    }

    Scratch scratch;
    MemorySettingsStore settings;
    RecordingMessenger messenger;
    RecordingOpener opener;

private:
    QByteArray m_oldDataHome;
};

// Writes each UTF-16 unit as its decimal code, separated by spaces, so scrambled text compares as
// numbers; empty text gives an empty string.
QString Codes(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QString::number(c.unicode()) + u' ';
    return out.trimmed();
}
} // namespace

TEST(Scrambling, KnownValuesWrapAt255AndReuseTheKey)
{
    struct Case
    {
        QString plain;
        QString scrambledCodes;
    };
    // Each output code is a UTF-8 byte of the text plus the code of the matching key character,
    // less 255 when the sum goes past 255. The key starts over once used up.
    const std::vector<Case> cases{
        {u"abc"_s, u"210 215 204"_s},                               // 97+113, 98+117, 99+105
        {u"aaaaaaaaa"_s, u"210 214 202 205 205 206 194 211 210"_s}, // the ninth byte takes "q" again
        {u"\u00ff"_s, u"53 53"_s}, // bytes 195, 191: 195+113-255, 191+117-255
        {u""_s, u""_s},
    };
    for (const Case& c : cases) {
        const QString scrambled = ScrambleText(c.plain, kSampleKey);
        EXPECT_EQ(Codes(scrambled), c.scrambledCodes) << c.plain.toStdString();
        EXPECT_EQ(UnscrambleText(scrambled, kSampleKey), c.plain);
    }
}

TEST(Scrambling, RoundTripsAnyPathThroughCodes1To255)
{
    QString everyByte;
    // Codes from 1 to 0x7FF in steps of 7 cover both one-byte and two-byte UTF-8 sequences.
    for (int code = 1; code < 0x800; code += 7)
        everyByte += QChar(code);
    const QStringList texts{
        u"/home/j\u00f6rg/.local/share/pendrel/Samples/Rezept.pdf|/home/j\u00f6rg/b.pdf"_s,
        u"/data/\u6587\u4ef6/\U0001F4C4 \u00e9t\u00e9.pdf"_s,
        u"C:\\Program Files\\Pendrel\\Samples\\a.pdf"_s,
        u"\u007f\u0080\u00a0~|||"_s,
        everyByte,
    };
    for (const QString& text : texts) {
        const QString scrambled = ScrambleText(text, kSampleKey);
        // One output character per UTF-8 byte, each in 1..255, so the scrambled text never holds a
        // zero.
        EXPECT_EQ(scrambled.size(), text.toUtf8().size());
        for (QChar c : scrambled)
            ASSERT_TRUE(c.unicode() >= 1 && c.unicode() <= 255) << text.toStdString();
        EXPECT_EQ(UnscrambleText(scrambled, kSampleKey), text) << text.toStdString();
        // A different key must not give the text back.
        EXPECT_NE(UnscrambleText(scrambled, u"quillmas"_s), text);
    }
}

TEST(ProgramFolderTest, InstalledTreeUsesShareElseTheExecutablesFolder)
{
    Scratch scratch;
    const QString buildBin = scratch.mkdir(u"build/bin"_s);
    const QString installedBin = scratch.mkdir(u"usr/bin"_s);
    const QString share = scratch.mkdir(u"usr/share/pendrel"_s);
    // A bin folder with a matching share folder beside it maps to that share folder, and one
    // without it is used as is. The running test binary resolves to the build's bin folder.
    EXPECT_EQ(ProgramFolderFor(buildBin), buildBin);
    EXPECT_EQ(ProgramFolderFor(installedBin), share);
    EXPECT_EQ(ProgramFolder(), BuildBinDir());
}

TEST_F(SampleFiles, LoadingTwiceAddsEachSampleOnceAndAsksEachTime)
{
    makeSamples({u"b.pdf"_s, u"Stra\u00dfe.pdf"_s, u"A.pdf"_s, u".hidden.pdf"_s});
    RecordSampleFiles(settings);
    VectorFileList list;
    list.append(u"/elsewhere/x.pdf"_s);
    list.append(sample(u"b.pdf"_s)); // already listed by the user
    // Samples are appended after the user's rows, dotted name first, then by name regardless of
    // case. The sample already listed is not added again, and a second load adds nothing new but
    // still asks.
    const QStringList expected{u"/elsewhere/x.pdf"_s, sample(u"b.pdf"_s), sample(u".hidden.pdf"_s),
                               sample(u"A.pdf"_s), sample(u"Stra\u00dfe.pdf"_s)};
    EXPECT_EQ(load(list), expected);
    EXPECT_EQ(load(list), expected);
    ASSERT_EQ(messenger.messages.size(), 2);
    for (const auto& m : messenger.messages) {
        EXPECT_TRUE(m.question);
        EXPECT_EQ(m.text, kQuestion);
        EXPECT_EQ(m.caption, u"Pendrel"_s);
    }
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(SampleFiles, RenamedSampleIsNotAddedTheOthersAre)
{
    makeSamples({u"one.pdf"_s, u"two.pdf"_s, u"three.pdf"_s});
    RecordSampleFiles(settings);
    // A sample renamed after recording no longer matches the snapshot, so only the untouched ones
    // are added.
    ASSERT_TRUE(QFile::rename(sample(u"two.pdf"_s), sample(u"2021-08-31 Two.pdf"_s)));
    VectorFileList list;
    EXPECT_EQ(load(list), (QStringList{sample(u"one.pdf"_s), sample(u"three.pdf"_s)}));
}

TEST_F(SampleFiles, EmptyOrMissingSamplesAddNothingButTheQuestionIsAsked)
{
    // The first round has no samples folder and the second an empty one. Both record an empty
    // snapshot under the key, and answering yes opens the folder, which is passed with a final
    // separator.
    for (const bool folderExists : {false, true}) {
        if (folderExists)
            makeSamples({});
        RecordSampleFiles(settings);
        EXPECT_TRUE(settings.contains(u"Snapshot"_s));
        EXPECT_EQ(settings.get(u"Snapshot"_s, u"absent"_s), u""_s);
        VectorFileList list;
        EXPECT_TRUE(load(list, true).isEmpty());
    }
    EXPECT_EQ(messenger.messages.size(), 2);
    EXPECT_EQ(opener.opened, QStringList(2, SamplesFolder() + u'/'));
}

TEST_F(SampleFiles, NeverRecordedSnapshotAddsNothing)
{
    // Without RecordSampleFiles nothing is added, yet the question is still asked once.
    makeSamples({u"a.pdf"_s});
    VectorFileList list;
    EXPECT_TRUE(load(list).isEmpty());
    EXPECT_EQ(messenger.messages.size(), 1);
}

TEST_F(SampleFiles, RecordSurvivesTheIniFile)
{
    makeSamples({u"\u00e9t\u00e9 r\u00e9sum\u00e9.pdf"_s, u"z.pdf"_s});
    const QString ini = scratch.file(u"Marrowick.ini"_s);
    {
        IniSettingsStore store(ini);
        RecordSampleFiles(store);
    }
    IniSettingsStore store(ini);
    VectorFileList list;
    messenger.answers.append(false);
    LoadSampleFiles(list, store, messenger, opener);
    EXPECT_EQ(list.rows(),
              (QStringList{sample(u"z.pdf"_s), sample(u"\u00e9t\u00e9 r\u00e9sum\u00e9.pdf"_s)}));
}

TEST_F(SampleFiles, ShippedSamplesReachTheUsersCopyOnce)
{
    const QString shipped = ProgramFolder() + u"/Samples"_s;
    const QStringList names = QDir(shipped).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The test relies on the build having made at least eight example files.
    ASSERT_GE(names.size(), 8) << "the build makes the example files into " << shipped.toStdString();

    EnsureUserSamples();
    EXPECT_EQ(QDir(SamplesFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    // An ordinary folder of the user's, as readable as the files in it.
    EXPECT_TRUE(QFileInfo(SamplesFolder()).permissions().testFlags(QFile::ReadOther | QFile::ExeOther));
    for (const QString& name : names) {
        QFile copy(sample(name));
        // Opening for appending shows that each copy is writable by the user.
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly | QIODevice::Append)) << name.toStdString();
    }
    // No staging folder is left behind.
    EXPECT_EQ(
        QDir(SamplesFolder() + u"/.."_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{u"Samples"_s});

    // The copy is the user's now: a later start neither refills nor replaces it.
    ASSERT_TRUE(QFile::remove(sample(names.first())));
    // Running again after one copy is removed must not restore it.
    EnsureUserSamples();
    EXPECT_FALSE(QFile::exists(sample(names.first())));
}

// The example files show what the name placeholders and content mode can do.
TEST(ShippedSamples, EachShowsWhatItIsFor)
{
    const QString folder = ProgramFolder() + u"/Samples/"_s;
    // Runs an external tool, waits up to 30 seconds, expects exit code 0 and returns its standard
    // output read as UTF-8.
    auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ' ' << args.join(u' ').toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    auto info = [&](const QString& name) {
        return run(u"pdfinfo"_s, {u"-isodates"_s, folder + name});
    };
    auto text = [&](const QString& name) {
        return run(u"pdftotext"_s, {folder + name, u"-"_s}).trimmed();
    };

    EXPECT_TRUE(info(u"report_q3_draft.pdf"_s).contains(u"Title:           Quarterly Report: Q3/2021\n"_s));
    EXPECT_TRUE(info(u"Contract_v2_FINAL(3).pdf"_s).contains(u"Pages:           2\n"_s));
    EXPECT_TRUE(info(u"Rezept.pdf"_s).contains(u"Author:          J\u00f6rg Wei\u00df\n"_s));
    // This sample has neither a title entry nor a modification date.
    EXPECT_FALSE(info(u"untitled.pdf"_s).contains(u"Title:"_s));
    EXPECT_FALSE(info(u"untitled.pdf"_s).contains(u"ModDate:"_s));
    EXPECT_TRUE(text(u"scan_20211103_invoice.pdf"_s).startsWith(u"INV-2021-0457 Invoice\n"_s));
    // A true scan: one picture, no text layer, and only the scanner's stamp for a title.
    EXPECT_EQ(text(u"IMG_0042.pdf"_s), u""_s);
    EXPECT_TRUE(info(u"IMG_0042.pdf"_s).contains(u"Title:           Scanned document\n"_s));
    const QStringList images = run(u"pdfimages"_s, {u"-list"_s, folder + u"IMG_0042.pdf"_s}).trimmed().split(u'\n');
    ASSERT_EQ(images.size(), 3); // two header lines and the one picture
    // The image row starts with page 1, image number 0 and the type image.
    EXPECT_TRUE(images.at(2).simplified().startsWith(u"1 0 image"_s));
}

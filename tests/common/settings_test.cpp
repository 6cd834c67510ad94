/*
 * Tests the settings stores: the same checks run on the INI-file store and the in-memory one
 * through EveryStore, then INI-only tests cover the file's place and section, unwritable paths,
 * and a second process reading what the first wrote. A RecordingMessenger in scope collects the
 * warnings a store shows, which lets tests count how often a failed save is reported.
 */
#include "common/settings.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Names a store kind for test names and builds a fresh store from the scratch folder, where an INI
// store keeps its file.
struct StoreKind
{
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const Scratch&)> make;
};

// Test names show the case rather than its bytes.
void PrintTo(const StoreKind& c, std::ostream* os)
{
    *os << c.name;
}

const StoreKind kIni{"ini", [](const Scratch& s) -> std::unique_ptr<SettingsStore> {
                         return std::make_unique<IniSettingsStore>(s.file(u"Marrowick.ini"_s));
                     }};
const StoreKind kMemory{"memory", [](const Scratch&) -> std::unique_ptr<SettingsStore> {
                            return std::make_unique<MemorySettingsStore>();
                        }};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EveryStore : public ::testing::TestWithParam<StoreKind>
{
protected:
    // Declared before store, so the folder exists when the factory uses it.
    Scratch scratch;
    std::unique_ptr<SettingsStore> store = GetParam().make(scratch);
};
} // namespace

TEST_P(EveryStore, FreshStoreGivesTheReadersDefaults)
{
    // Keys never saved return the fallback passed to get, whatever it is.
    const std::vector<std::pair<QString, QString>> defaults{
        {u"Snapshot"_s, u""_s}, {u"Combo1"_s, u"0"_s}, {u"Text1"_s, u"%Title%"_s}, {u"LastFolder"_s, u""_s}};
    for (const auto& [key, fallback] : defaults)
        EXPECT_EQ(store->get(key, fallback), fallback) << key.toStdString();
}

TEST_P(EveryStore, ValuesReadBackExactlyAndTheLastWriteWins)
{
    RecordingMessenger messenger;
    const QStringList values{
        u""_s,
        u"%No:000% - %Title%"_s,
        u"/home/j\u00f6rg/\u6587\u4ef6/Rechnungen 2021"_s,
        u"  padded  "_s,
        u"a, b; c = d # e"_s,
        u"\"quoted\" \\back\\slash\\"_s,
        u"line\nbreak\ttab"_s,
        u"@Variant(x)"_s,
        u"true"_s,
    };
    // Every code from 1 to 255, control characters included, in one value.
    QString scrambled;
    for (int code = 1; code <= 255; ++code)
        scrambled += QChar(code);
    // Each value overwrites the last under the same key, so a read returning an earlier value
    // would fail.
    for (const QString& value : values + QStringList{scrambled}) {
        ASSERT_TRUE(store->save(u"Text1"_s, value));
        EXPECT_EQ(store->get(u"Text1"_s, u"%Title%"_s), value) << value.toStdString();
    }
    EXPECT_TRUE(messenger.messages.isEmpty());
}

TEST_P(EveryStore, FailedWriteIsReportedOnceAndAnsweredFalse)
{
    RecordingMessenger messenger;
    ASSERT_TRUE(store->save(u"Combo1"_s, u"3"_s));
    // Makes later writes fail: the memory store through its switch, the INI store by putting a
    // folder where its file was.
    auto breakStore = [&] {
        if (auto* memory = dynamic_cast<MemorySettingsStore*>(store.get())) {
            memory->setFailWrites(true);
            return;
        }
        // Root ignores permissions, but no one writes a file where a folder stands.
        QFile::remove(scratch.file(u"Marrowick.ini"_s));
        scratch.mkdir(u"Marrowick.ini"_s);
    };
    breakStore();
    // Both saves fail, but only the first is reported, and its message names the key Combo1.
    EXPECT_FALSE(store->save(u"Combo1"_s, u"5"_s));
    EXPECT_FALSE(store->save(u"Text1"_s, u"%Author%"_s));
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messenger.messages[0].text.startsWith(u"The setting \"Combo1\" could not be saved in "_s));
    // The run goes on with the user's choice.
    EXPECT_EQ(store->get(u"Text1"_s, u"%Title%"_s), u"%Author%"_s);
}

INSTANTIATE_TEST_SUITE_P(Settings, EveryStore, ::testing::Values(kIni, kMemory),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemorySettings, ReportsAgainAfterAWriteWorkedInBetween)
{
    RecordingMessenger messenger;
    MemorySettingsStore store;
    store.setFailWrites(true);
    EXPECT_FALSE(store.save(u"Text1"_s, u"a"_s));
    // A save that works in between lets the next failure be reported again, so two failures give
    // two messages.
    store.setFailWrites(false);
    EXPECT_TRUE(store.save(u"Text1"_s, u"b"_s));
    store.setFailWrites(true);
    EXPECT_FALSE(store.save(u"Text1"_s, u"c"_s));
    EXPECT_EQ(messenger.messages.size(), 2);
}

TEST(IniSettings, LivesInTheUsersConfigFolderUnderItsOwnSection)
{
    Scratch scratch;
    // The store picks its file from XDG_CONFIG_HOME when built, so the variable points at the
    // scratch folder only around the construction.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", scratch.path().toUtf8());
    const QString file = scratch.write(u"Marrowick.ini"_s, "[Other]\nText1=foreign\n\n[General]\nCombo1=9\n");
    IniSettingsStore store;
    qputenv("XDG_CONFIG_HOME", old);

    EXPECT_EQ(store.filePath(), file);
    // Neither the [Other] section nor [General] is read, so both keys give their fallbacks.
    EXPECT_EQ(store.get(u"Text1"_s, u"%Title%"_s), u"%Title%"_s);
    EXPECT_EQ(store.get(u"Combo1"_s, u"0"_s), u"0"_s);
    // Saving rewrites the file with the value under [Pendrel] and keeps the foreign section; an
    // empty value then reads back as empty, not as the fallback.
    ASSERT_TRUE(store.save(u"Text1"_s, u""_s));
    const QByteArray written = ReadAll(file);
    EXPECT_TRUE(written.contains("[Other]\nText1=foreign\n")) << written.constData();
    EXPECT_TRUE(written.contains("[Pendrel]\nText1=\n")) << written.constData();
    EXPECT_EQ(IniSettingsStore(file).get(u"Text1"_s, u"%Title%"_s), u""_s);
}

TEST(IniSettings, UnwritablePlacesFailWithoutEndingTheProgram)
{
    Scratch scratch;
    RecordingMessenger messenger;
    scratch.write(u"file"_s, "x");
    // One path lies under a regular file and one is a folder; each save fails and warns once, and
    // the test keeps running.
    for (const QString& path : {scratch.file(u"file/Marrowick.ini"_s), scratch.mkdir(u"folder.ini"_s)}) {
        IniSettingsStore store(path);
        EXPECT_FALSE(store.save(u"LastFolder"_s, u"/tmp"_s)) << path.toStdString();
    }
    EXPECT_EQ(messenger.messages.size(), 2);
}

// Run by the test below as a separate program: reads what the first run wrote, writes an answer.
TEST(IniSettingsChild, ReadsAndWrites)
{
    // Set only by the parent test below, which passes the file to read and write.
    const QString file = qEnvironmentVariable("PENDREL_SETTINGS_CHILD");
    if (file.isEmpty())
        GTEST_SKIP() << "runs only when started by IniSettings.PersistsAcrossRuns";
    IniSettingsStore store(file);
    ASSERT_EQ(store.get(u"Text1"_s, u"%Title%"_s), u"%Author% \u00e9t\u00e9"_s);
    ASSERT_TRUE(store.save(u"Combo1"_s, u"12"_s));
}

TEST(IniSettings, PersistsAcrossRuns)
{
    Scratch scratch;
    const QString file = scratch.file(u"Marrowick.ini"_s);
    // A value with non-ASCII letters, written by this process, for the child to check.
    ASSERT_TRUE(IniSettingsStore(file).save(u"Text1"_s, u"%Author% \u00e9t\u00e9"_s));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PENDREL_SETTINGS_CHILD"_s, file);
    child.setProcessEnvironment(env);
    // Runs this same test program again, filtered to the child test, so the file is read and
    // written by a separate process.
    child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=IniSettingsChild.*"_s});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // The child's write must be visible to a fresh store in this process.
    EXPECT_EQ(IniSettingsStore(file).get(u"Combo1"_s, u"0"_s), u"12"_s);
}

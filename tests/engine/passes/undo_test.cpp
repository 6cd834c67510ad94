// The undo record of rename passes and the undo itself, on real files in scratch folders.

#include "common/filehelpers.h"
#include "engine/journal/journal.h"
#include "engine/passes/passes.h"
#include "tests/support/fakehost.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Returns the permission, setuid, setgid and sticky bits (a stat mode of 0100600 gives 0600), or
// -1 when stat fails.
int mode(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// One scratch folder and one fake host shared by every rename and undo in a test, so that an undo
// finds the records the earlier passes wrote.
struct Pass
{
    Scratch s;
    FakeHost host;
    // Two folder levels under the scratch folder, so the test can check the mode of every folder
    // the pass makes, not just the last.
    Pass() { host.journalDir = s.file(u"state/pendrel/journal"_s); }

    // Replaces the rows and clears the messages, so the messages afterwards belong to this call
    // alone.
    RenameResult rename(const QList<std::pair<QString, QString>>& rows)
    {
        host.rows = rows;
        host.messages.clear();
        return RunRenames(host, host.context());
    }
    // With no id, the undo takes the newest pass still to be taken back, as the stack test below
    // shows; with an id, it takes that record.
    RenameResult undo(const QString& id = {})
    {
        host.messages.clear();
        return RunUndo(host, host.context(), id);
    }
};

class HostileNames : public ::testing::TestWithParam<QString>
{
};

TEST_P(HostileNames, RenameThenUndoRestoresEveryName)
{
    Pass p;
    // The odd name is row 1's source and row 2's target, so the record has to carry it back in
    // both directions.
    const QString odd = p.s.write(GetParam() + u" 1.pdf"_s, "odd");
    const QString plain = p.s.write(u"plain.pdf"_s, "plain");
    const QString oddTarget = p.s.file(GetParam() + u" 2.pdf"_s);
    const RenameResult done = p.rename({{odd, p.s.file(u"renamed.pdf"_s)}, {plain, oddTarget}});
    ASSERT_EQ(done.renamed, 2);
    EXPECT_EQ(FileContents(oddTarget), "plain");

    const QString record = JoinPath(p.host.journalDir, done.journalId + u".tsv"_s);
    // The record is readable and writable by its owner alone, and the folders above it are open to
    // their owner alone.
    EXPECT_EQ(mode(record), 0600);
    EXPECT_EQ(mode(p.host.journalDir), 0700);
    EXPECT_EQ(mode(p.s.file(u"state/pendrel"_s)), 0700);

    const RenameResult undone = p.undo();
    EXPECT_EQ(undone.renamed, 2);
    EXPECT_TRUE(undone.kept.isEmpty());
    EXPECT_EQ(FileContents(odd), "odd");
    EXPECT_EQ(FileContents(plain), "plain");
    EXPECT_EQ(FileContents(oddTarget), "<absent>");
    EXPECT_EQ(p.host.messages, QStringList{u"Done."_s});
    // The pass's record is marked undone, and the undo writes a record of its own that points back
    // to the pass through undoOf.
    EXPECT_TRUE(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone);
    EXPECT_EQ(ReadJournal(p.host.journalDir, undone.journalId).value_or(JournalRecord{}).undoOf, done.journalId);
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNames,
                         ::testing::Values(u"it's \"quoted\""_s, u"$(touch pwned) `id`"_s, u"new\nline"_s,
                                           u"tab\there"_s, u"back\\slash \\t"_s, u"Ünïcødé 文書 😀"_s,
                                           u"# not a comment"_s, u"\r\x01\x7f"_s));

// What happens to the names between the rename and the undo.
enum class Meddling
{
    None,
    OldNameRecreated,
    RenamedFileRemoved,
    OldNameIsAFolder,
};

struct UndoCase
{
    const char* name;
    Meddling meddling;
    const char* keptReason; // empty when the undo goes through
};

class UndoNeverOverwrites : public ::testing::TestWithParam<UndoCase>
{
};

TEST_P(UndoNeverOverwrites, AndSaysWhyAFileKeepsItsName)
{
    const UndoCase& c = GetParam();
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult done = p.rename({{a, b}});
    ASSERT_EQ(done.renamed, 1);
    switch (c.meddling) {
    case Meddling::None:
        break;
    case Meddling::OldNameRecreated:
        // A new file now holds the name that the undo would move the renamed file back to.
        p.s.write(u"a.pdf"_s, "newcomer");
        break;
    case Meddling::RenamedFileRemoved:
        // The renamed file is gone, so there is nothing at b.pdf to move back.
        QFile::remove(b);
        break;
    case Meddling::OldNameIsAFolder:
        p.s.mkdir(u"a.pdf"_s);
        break;
    }

    const RenameResult r = p.undo();

    const QString reason = QString::fromUtf8(c.keptReason);
    // A pass not taken back whole stays the one the next undo comes back to.
    EXPECT_EQ(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone, reason.isEmpty());
    if (reason.isEmpty()) {
        EXPECT_TRUE(r.kept.isEmpty());
        EXPECT_EQ(FileContents(a), "a");
        return;
    }
    ASSERT_EQ(r.kept.size(), 1);
    EXPECT_EQ(r.kept.first().path, b);
    EXPECT_EQ(r.kept.first().reason, reason);
    EXPECT_EQ(p.host.messages.last(), u"Done.\n\n1 file kept its name:\n"_s + b + u"  - "_s + reason);
    EXPECT_EQ(r.renamed, 0);
    // Neither file is moved: the newcomer keeps a.pdf and the renamed file stays at b.pdf.
    if (c.meddling == Meddling::OldNameRecreated) {
        EXPECT_EQ(FileContents(a), "newcomer");
        EXPECT_EQ(FileContents(b), "a");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoNeverOverwrites,
                         ::testing::ValuesIn(std::vector<UndoCase>{
                             {"NothingChanged", Meddling::None, ""},
                             {"OldNameRecreated", Meddling::OldNameRecreated, "the old name is taken by now"},
                             {"RenamedFileRemoved", Meddling::RenamedFileRemoved, "the renamed file is gone"},
                             {"OldNameIsAFolder", Meddling::OldNameIsAFolder, "the old name is taken by now"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes made after the pass, to check that the undo follows the file it renamed and not whatever
// now holds its names.
enum class Since
{
    AnotherFileTookTheNewName,
    EditedSince,
    MovedBackByHand,
    MovedBackAndTheNewNameRefilled,
    MovedElsewhere,
};

struct IdentityCase
{
    const char* name;
    Since since;
    const char* keptReason; // empty when the pass counts as taken back
    const char* atOld;      // what a.pdf holds after the undo
    const char* atNew;      // what b.pdf holds after the undo
    // Defaults to 0, so only rows that set it expect the undo to move a file. MovedBackByHand
    // counts as taken back with no rename, because the file is already at its old name.
    int renamed = 0;        // renames the undo makes
};

void PrintTo(const IdentityCase& c, std::ostream* os)
{
    *os << c.name;
}

class UndoMovesOnlyTheFileItRenamed : public ::testing::TestWithParam<IdentityCase>
{
};

TEST_P(UndoMovesOnlyTheFileItRenamed, WhateverHappenedToItsNamesSince)
{
    const IdentityCase& c = GetParam();
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "renamed file");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult done = p.rename({{a, b}});
    ASSERT_EQ(done.renamed, 1);
    switch (c.since) {
    case Since::AnotherFileTookTheNewName:
        // The renamed file is moved aside and another takes b.pdf; the undo must leave the
        // newcomer where it is.
        ASSERT_TRUE(QFile::rename(b, p.s.file(u"kept aside.pdf"_s)));
        p.s.write(u"b.pdf"_s, "another");
        break;
    case Since::EditedSince: {
        // Annotated and saved in place: still the file the pass renamed.
        QFile f(b);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("edited");
        f.close();
        break;
    }
    case Since::MovedBackByHand:
        // The user has already undone it by hand; a.pdf holds the renamed file again.
        ASSERT_TRUE(QFile::rename(b, a));
        break;
    case Since::MovedBackAndTheNewNameRefilled:
        ASSERT_TRUE(QFile::rename(b, a));
        // As above, but a newcomer now fills b.pdf; the pass still counts as taken back, and the
        // newcomer stays.
        p.s.write(u"b.pdf"_s, "another");
        break;
    case Since::MovedElsewhere:
        // The renamed file leaves both of its names, so the undo can find it at neither.
        ASSERT_TRUE(QFile::rename(b, p.s.file(u"kept aside.pdf"_s)));
        break;
    }

    const RenameResult r = p.undo();

    const QString reason = QString::fromUtf8(c.keptReason);
    EXPECT_EQ(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone, reason.isEmpty());
    EXPECT_EQ(r.renamed, c.renamed);
    if (reason.isEmpty()) {
        EXPECT_TRUE(r.kept.isEmpty());
        EXPECT_EQ(p.host.messages, QStringList{u"Done."_s});
    } else {
        ASSERT_EQ(r.kept.size(), 1);
        EXPECT_EQ(r.kept.first().path, b);
        EXPECT_EQ(r.kept.first().reason, reason);
    }
    EXPECT_EQ(FileContents(a), c.atOld);
    EXPECT_EQ(FileContents(b), c.atNew);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoMovesOnlyTheFileItRenamed,
                         ::testing::ValuesIn(std::vector<IdentityCase>{
                             {"AnotherFileTookTheNewName", Since::AnotherFileTookTheNewName,
                              "b.pdf is another file now", "<absent>", "another"},
                             {"EditedSince", Since::EditedSince, "", "edited", "<absent>", 1},
                             {"MovedBackByHand", Since::MovedBackByHand, "", "renamed file", "<absent>"},
                             {"MovedBackAndTheNewNameRefilled", Since::MovedBackAndTheNewNameRefilled, "",
                              "renamed file", "another"},
                             {"MovedElsewhere", Since::MovedElsewhere, "the renamed file is gone", "<absent>",
                              "<absent>"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that the undo moves no row until every row can go back, and that it gets all of them once
// the way is clear.
TEST(Undo, ACycleComesBackWholeEvenWhenItsFirstUndoIsBlocked)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.write(u"b.pdf"_s, "b");
    const QString c = p.s.write(u"c.pdf"_s, "c");
    const QString t = p.s.file(u"t.pdf"_s);
    // A rotation through a free name: a to t, b to a, c to b, t to c.
    const RenameResult done = p.rename({{a, t}, {b, a}, {c, b}, {t, c}});
    ASSERT_EQ(done.renamed, 4);
    ASSERT_EQ(FileContents(c), "a");
    // The free name the rotation passed through is taken again, which blocks the undo.
    p.s.write(u"t.pdf"_s, "newcomer");

    RenameResult r = p.undo();
    // With one row blocked, no row is moved: all four are kept, and the last names t.pdf with its
    // reason.
    EXPECT_EQ(r.renamed, 0);
    ASSERT_EQ(r.kept.size(), 4);
    EXPECT_EQ(r.kept.last().path, t);
    EXPECT_EQ(r.kept.last().reason, u"t.pdf is another file now"_s);
    EXPECT_EQ(FileContents(t), "newcomer");

    QFile::remove(t);
    // Once t.pdf is free again, the same undo restores all four files, so a blocked cycle is taken
    // back whole later on.
    r = p.undo();
    EXPECT_EQ(r.renamed, 4);
    EXPECT_TRUE(r.kept.isEmpty());
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_EQ(FileContents(b), "b");
    EXPECT_EQ(FileContents(c), "c");
    EXPECT_EQ(FileContents(t), "<absent>");
    EXPECT_TRUE(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone);
}

TEST(Undo, ResumesFromWhatEarlierUndosOfThePassTookBack)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const QString c = p.s.write(u"c.pdf"_s, "c");
    const QString d = p.s.file(u"d.pdf"_s);
    const RenameResult done = p.rename({{a, b}, {c, d}});
    ASSERT_EQ(done.renamed, 2);
    // The newcomer blocks row 2's undo (d back to c) while row 1 still goes back.
    p.s.write(u"c.pdf"_s, "newcomer");
    RenameResult r = p.undo();
    EXPECT_EQ(r.renamed, 1);
    ASSERT_EQ(r.kept.size(), 1);
    EXPECT_EQ(FileContents(a), "a");

    // The user renames a.pdf again by hand; that rename is no part of the pass, taken back already.
    ASSERT_TRUE(QFile::rename(a, b));
    QFile::remove(c);
    // Only row 2 is left to do; row 1 counts as done already, so the file now at b.pdf is not
    // moved back to a.pdf.
    r = p.undo();
    EXPECT_EQ(r.renamed, 1);
    EXPECT_TRUE(r.kept.isEmpty());
    EXPECT_EQ(FileContents(c), "c");
    EXPECT_EQ(FileContents(b), "a");
    EXPECT_TRUE(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone);
}

TEST(Undo, IsAStackThatSkipsUndoRecordsAndChainsComeBackInReverse)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.write(u"b.pdf"_s, "b");
    // One pass moves a chain: b out of the way, then a into b's old name.
    const RenameResult first = p.rename({{b, p.s.file(u"c.pdf"_s)}, {a, b}});
    ASSERT_EQ(first.renamed, 2);
    const QString d = p.s.write(u"d.pdf"_s, "d");
    const RenameResult second = p.rename({{d, p.s.file(u"e.pdf"_s)}});
    ASSERT_EQ(second.renamed, 1);

    // The newest pass comes back first.
    EXPECT_EQ(p.undo().renamed, 1);
    EXPECT_EQ(FileContents(d), "d");
    EXPECT_EQ(p.undo().renamed, 2);
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_EQ(FileContents(b), "b");
    // Nothing is left to undo, so the undo does not start and says so.
    const RenameResult none = p.undo();
    EXPECT_TRUE(none.notStarted);
    EXPECT_EQ(p.host.messages, QStringList{u"There are no renames to undo."_s});

    // An undo is not taken back, even by its ID: the pass it undid would be back in effect while
    // its record says undone.
    const QList<JournalRecord> history = ReadJournals(p.host.journalDir);
    // Two passes and two undos make four records; ReadJournals lists the newest first here, so
    // index 0 is the undo of the first pass, made last.
    ASSERT_EQ(history.size(), 4);
    EXPECT_EQ(history.at(0).undoOf, first.journalId);
    EXPECT_EQ(history.at(1).undoOf, second.journalId);
    // Even named by its id, an undo's record does not start a pass, and the files stay as they
    // are.
    EXPECT_TRUE(p.undo(history.at(1).id).notStarted);
    EXPECT_EQ(p.host.messages, QStringList{u"The renames "_s + history.at(1).id +
                                           u" took back an earlier pass and cannot be undone."_s});
    EXPECT_EQ(FileContents(d), "d");
}

TEST(Undo, APartlyUndonePassIsTakenUpAgainAndNeverSkipped)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const QString c = p.s.file(u"c.pdf"_s);
    ASSERT_EQ(p.rename({{a, b}}).renamed, 1);
    const RenameResult second = p.rename({{b, c}});
    ASSERT_EQ(second.renamed, 1);
    // The newcomer at b.pdf blocks the newer pass's undo (c back to b).
    p.s.write(u"b.pdf"_s, "newcomer");

    EXPECT_EQ(p.undo().kept.size(), 1);
    // Again the newer pass, not the older one, which would move the newcomer to a.pdf.
    const RenameResult again = p.undo();
    EXPECT_EQ(again.kept.size(), 1);
    EXPECT_EQ(FileContents(b), "newcomer");
    EXPECT_EQ(FileContents(a), "<absent>");

    QFile::remove(b);
    // With b.pdf free, the newer pass finishes and is marked undone; only then does the next undo
    // reach the older pass.
    EXPECT_EQ(p.undo().renamed, 1);
    EXPECT_TRUE(ReadJournal(p.host.journalDir, second.journalId).value_or(JournalRecord{}).undone);
    EXPECT_EQ(p.undo().renamed, 1);
    EXPECT_EQ(FileContents(a), "a");
}

TEST(Undo, APassThatRenamedNothingIsNoPassToUndo)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult first = p.rename({{a, b}});
    ASSERT_EQ(first.renamed, 1);
    // Its row is on record before the rename is tried, and the rename is refused: no such folder.
    const QString c = p.s.write(u"c.pdf"_s, "c");
    // A pass that renames nothing leaves no record, so the undo below goes straight to the first
    // pass.
    const RenameResult failed = p.rename({{c, p.s.file(u"nofolder/c.pdf"_s)}});
    ASSERT_EQ(failed.refused, 1);
    // The optional returned is empty, which converts to false.
    EXPECT_FALSE(ReadJournal(p.host.journalDir, failed.journalId));
    ASSERT_EQ(ReadJournals(p.host.journalDir).size(), 1);

    const RenameResult undone = p.undo();
    EXPECT_EQ(undone.renamed, 1);
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_TRUE(ReadJournal(p.host.journalDir, first.journalId).value_or(JournalRecord{}).undone);
}

TEST(Undo, ARowWhoseRenameFailedIsPassedOverWhateverHoldsItsNamesLater)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString c = p.s.write(u"c.pdf"_s, "c");
    const QString lateFolder = p.s.file(u"later"_s);
    // The folder "later" does not exist yet, so row 2 is refused.
    const RenameResult done = p.rename({{a, p.s.file(u"b.pdf"_s)}, {c, lateFolder + u"/d.pdf"_s}});
    ASSERT_EQ(done.renamed, 1);
    ASSERT_EQ(done.refused, 1);
    const JournalRecord record = ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{});
    ASSERT_EQ(record.rows.size(), 2);
    // Both rows stay on record, and the refused one is flagged notRenamed so the undo skips it.
    EXPECT_FALSE(record.rows.at(0).notRenamed);
    EXPECT_TRUE(record.rows.at(1).notRenamed);
    // The name the failed rename wanted is taken now by a file that never was c.pdf.
    p.s.write(u"later/d.pdf"_s, "stranger");

    const RenameResult undone = p.undo();
    EXPECT_EQ(undone.renamed, 1);
    EXPECT_TRUE(undone.kept.isEmpty());
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_EQ(FileContents(c), "c");
    // The stranger at the name row 2 wanted is left untouched, and c.pdf was never moved.
    EXPECT_EQ(FileContents(lateFolder + u"/d.pdf"_s), "stranger");
    EXPECT_TRUE(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone);
}

struct LockCase
{
    const char* name;
    // The use the held lock claims; the refusal message words it with doing.
    JournalLock::Use holder;
    bool undo; // the pass that meets the lock
    const char* doing;
};

void PrintTo(const LockCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldJournalLock : public ::testing::TestWithParam<LockCase>
{
};

TEST_P(HeldJournalLock, RefusesTheSecondWriterNamingTheFirst)
{
    const LockCase& c = GetParam();
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult done = p.rename({{a, b}});
    ASSERT_EQ(done.renamed, 1);
    const QString other = p.s.write(u"c.pdf"_s, "c");

    // A lock held by this same process stands in for another running one, which is why the message
    // names getpid().
    JournalLock held;
    ASSERT_TRUE(held.acquire(p.host.journalDir, c.holder, 0));
    // No waiting, so the pass meets the lock at once and gives up.
    p.host.journalLockWaitMs = 0;
    const RenameResult r = c.undo ? p.undo() : p.rename({{other, p.s.file(u"d.pdf"_s)}});
    EXPECT_TRUE(r.notStarted);
    EXPECT_EQ(r.renamed, 0);
    EXPECT_EQ(p.host.messages,
              QStringList{u"Another Pendrel (process "_s + QString::number(::getpid()) + u") is "_s +
                          QString::fromUtf8(c.doing) + u", using the undo records in "_s + p.host.journalDir +
                          u".\nNothing was changed. Try again when it has finished."_s});
    EXPECT_EQ(FileContents(b), "a");
    EXPECT_EQ(FileContents(other), "c");
    // A refused pass writes no record, so only the first pass's record is there.
    EXPECT_EQ(ReadJournals(p.host.journalDir).size(), 1);

    // Once it is let go, the same pass goes through.
    held.release();
    // After release the same call goes through, renaming one file.
    EXPECT_EQ((c.undo ? p.undo() : p.rename({{other, p.s.file(u"d.pdf"_s)}})).renamed, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldJournalLock,
                         ::testing::ValuesIn(std::vector<LockCase>{
                             {"UndoMeetsRename", JournalLock::Use::Rename, true, "renaming files"},
                             {"UndoMeetsUndo", JournalLock::Use::Undo, true, "taking renames back"},
                             {"RenameMeetsRename", JournalLock::Use::Rename, false, "renaming files"},
                             {"RenameMeetsUndo", JournalLock::Use::Undo, false, "taking renames back"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Undo, AMarkThatCannotBeWrittenIsAnErrorAndTheNextUndoComesBack)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult done = p.rename({{a, b}});
    ASSERT_EQ(done.renamed, 1);
    const QString record = JoinPath(p.host.journalDir, done.journalId + u".tsv"_s);
    // Once the undo runs, the record turns into one the program will not write.
    p.host.onService = [&](int) {
        ::chmod(QFile::encodeName(record).constData(), 0606);
    };

    const RenameResult r = p.undo();
    // Cleared so the later ReadJournal and any other passes run without the hook.
    p.host.onService = {};
    EXPECT_EQ(r.renamed, 1);
    EXPECT_TRUE(r.journalFailed);
    EXPECT_EQ(FileContents(a), "a");
    EXPECT_EQ(p.host.messages,
              (QStringList{u"Done."_s, u"Pendrel cannot mark its undo record "_s + record +
                                           u" as undone (Operation not permitted).\nThe renames "
                                           u"are taken back, but the next undo comes back to them."_s}));
    ::chmod(QFile::encodeName(record).constData(), 0600);
    EXPECT_FALSE(ReadJournal(p.host.journalDir, done.journalId).value_or(JournalRecord{}).undone);
}

TEST(Undo, ARecordCutShortByAKillUndoesWhatHappenedAndLeavesWhatNeverDid)
{
    Pass p;
    const QString a = p.s.write(u"renamed a.pdf"_s, "a");
    const QString b = p.s.write(u"b.pdf"_s, "b"); // its rename was on record but never happened
    QDir().mkpath(p.host.journalDir);
    const QString record = JoinPath(p.host.journalDir, u"20260101-120000-000.tsv"_s);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header line with its time, a row whose rename happened (a.pdf to "renamed a.pdf"), a row
    // whose rename never happened, and a half row with no line end. There is no closing "#
    // renamed" line, unlike the complete record planted further down.
    f.write("# pendrel journal\t2026-01-01T12:00:00.000Z\n" + QFile::encodeName(p.s.file(u"a.pdf"_s)) + '\t' +
            QFile::encodeName(a) + '\n' + QFile::encodeName(b) + '\t' +
            QFile::encodeName(p.s.file(u"B.pdf"_s)) + "\n/half/written\t/ro");
    f.close();

    const JournalRecord r =
        ReadJournal(p.host.journalDir, u"20260101-120000-000"_s).value_or(JournalRecord{});
    // -1 stands for a record with no renamed count at its end; renameCount counts only the two
    // whole rows.
    EXPECT_EQ(r.renamed, -1);
    EXPECT_EQ(r.renameCount(), 2);

    const RenameResult undone = p.undo();
    // The row that never happened is passed over without appearing as kept, because its new name
    // B.pdf was never made and b.pdf still holds its file.
    EXPECT_EQ(undone.renamed, 1);
    EXPECT_TRUE(undone.kept.isEmpty());
    EXPECT_EQ(FileContents(p.s.file(u"a.pdf"_s)), "a");
    EXPECT_EQ(FileContents(b), "b");
    // The mark replaces the half row instead of joining it into a row of its own.
    const JournalRecord marked =
        ReadJournal(p.host.journalDir, u"20260101-120000-000"_s).value_or(JournalRecord{});
    EXPECT_TRUE(marked.undone);
    EXPECT_EQ(marked.renameCount(), 2);
}

TEST(Undo, AnEmptyRecordLeftByAKillBeforeItsFirstLineIsPassedOverAndThePassBeforeUndone)
{
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    ASSERT_EQ(p.rename({{a, b}}).renamed, 1);
    // Killed between making its record and writing the first line: nothing was renamed yet.
    const QString empty = JoinPath(p.host.journalDir, u"29990101-000000-000.tsv"_s);
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Owner read and write only, so it passes the mode checks and is passed over for being empty
    // alone.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    const RenameResult undone = p.undo();
    EXPECT_EQ(undone.renamed, 1);
    EXPECT_EQ(FileContents(a), "a");
    // The empty record is left as it was, with no rows and no mark written into it.
    EXPECT_TRUE(
        ReadJournal(p.host.journalDir, u"29990101-000000-000"_s).value_or(JournalRecord{}).rows.isEmpty());
}

TEST(Journal, ARecordWithARelativePathIsNotARecord)
{
    Pass p;
    QDir().mkpath(p.host.journalDir);
    const QString record = JoinPath(p.host.journalDir, u"20260101-120000-000.tsv"_s);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The row's target "victim.pdf" is relative, so the whole record is refused and the undo does
    // not start.
    f.write("# pendrel journal\t2026-01-01T12:00:00.000Z\n/d/b.pdf\tvictim.pdf\n");
    f.close();
    EXPECT_TRUE(p.undo().notStarted);
    EXPECT_EQ(p.host.messages, QStringList{u"Pendrel cannot use its undo record "_s + record +
                                           u": it does not read as one."_s});
}

// Each way a record or its folder fails the checks an undo makes before moving any file.
enum class Untrusted
{
    RecordWritableByOthers,
    RecordOfAnotherUser,
    RecordIsALink,
    RecordIsAFolder,
    RecordIsAFifo,
    RecordTooLarge,
    RecordUnsound,
    FolderWritableByOthers,
    FolderOfAnotherUser,
};

struct TrustCase
{
    const char* name;
    Untrusted what;
    const char* why;
};

void PrintTo(const TrustCase& c, std::ostream* os)
{
    *os << c.name;
}

class UntrustedRecords : public ::testing::TestWithParam<TrustCase>
{
};

// Undo moves files as its record says: a record someone else could have written or planted, or
// one that does not read, stops an undo that would otherwise pass over it to an older pass.
TEST_P(UntrustedRecords, StopAnUndoWithAMessageNamingThem)
{
    const TrustCase& c = GetParam();
    Pass p;
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);
    const RenameResult done = p.rename({{a, b}});
    ASSERT_EQ(done.renamed, 1);
    const QString folder = p.host.journalDir;
    // Named to sort after the pass's own record, so the undo meets it first.
    const QString newer = JoinPath(folder, u"29990101-000000-000.tsv"_s);
    // A well-formed record ending with its renamed count, used when only the mode or the owner
    // should be wrong.
    const QByteArray sound = "# pendrel journal\t2999-01-01T00:00:00.000Z\n" + QFile::encodeName(b) + '\t' +
                             QFile::encodeName(p.s.file(u"c.pdf"_s)) + "\n# renamed\t1\n";
    const auto plant = [&](const QByteArray& bytes) {
        QFile f(newer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Owner-only mode, so each case changes just the one thing it tests.
        ASSERT_EQ(::chmod(QFile::encodeName(newer).constData(), 0600), 0);
    };
    QString named = newer;
    switch (c.what) {
    case Untrusted::RecordWritableByOthers:
        plant(sound);
        ASSERT_EQ(::chmod(QFile::encodeName(newer).constData(), 0602), 0);
        break;
    case Untrusted::RecordOfAnotherUser:
        plant(sound);
        // Changing the owner needs the privilege to do so; without it the ASSERT ends the case.
        ASSERT_EQ(::chown(QFile::encodeName(newer).constData(), ::geteuid() + 1, ::getegid()), 0);
        break;
    case Untrusted::RecordIsALink:
        // A link to the pass's own record, so the content is sound and only the link itself is
        // wrong.
        ASSERT_TRUE(QFile::link(JoinPath(folder, done.journalId + u".tsv"_s), newer));
        break;
    case Untrusted::RecordIsAFolder:
        ASSERT_TRUE(QDir().mkdir(newer));
        break;
    case Untrusted::RecordIsAFifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(newer).constData(), 0600), 0);
        break;
    case Untrusted::RecordTooLarge:
        plant(sound);
        // One byte past kJournalSizeLimit.
        ASSERT_TRUE(QFile::resize(newer, kJournalSizeLimit + 1));
        break;
    case Untrusted::RecordUnsound:
        plant("# pendrel journal\tnot a time\n");
        break;
    case Untrusted::FolderWritableByOthers:
        // Others may write and search in the folder.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0733), 0);
        named = folder;
        break;
    case Untrusted::FolderOfAnotherUser:
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), ::geteuid() + 1, ::getegid()), 0);
        named = folder;
        break;
    }

    const RenameResult r = p.undo();
    EXPECT_TRUE(r.notStarted);
    EXPECT_EQ(r.renamed, 0);
    const QString what = named == folder
                             ? u"Pendrel cannot use the folder of its undo records, "_s + folder + u": "_s
                             : u"Pendrel cannot use its undo record "_s + newer + u": "_s;
    EXPECT_EQ(p.host.messages, QStringList{what + QString::fromUtf8(c.why) + u'.'});
    EXPECT_EQ(FileContents(b), "a");
    // The undo stopped without passing over the bad record to the older pass, so that pass is
    // still not undone.
    EXPECT_FALSE(ReadJournal(folder, done.journalId).value_or(JournalRecord{}).undone);

    if (named == folder) {
        // Nor is a new record written there: the pass asks whether to go without one.
        const QString d = p.s.write(u"d.pdf"_s, "d");
        // The host's default answer leaves the pass unstarted, so d.pdf keeps its name.
        EXPECT_TRUE(p.rename({{d, p.s.file(u"e.pdf"_s)}}).notStarted);
        EXPECT_EQ(p.host.log.last(), u"question: "_s + what + QString::fromUtf8(c.why) +
                                         u".\n\nRename without an undo record?"_s);
        EXPECT_EQ(FileContents(d), "d");
        return;
    }
    // The pass behind it is still there to undo by its ID.
    EXPECT_TRUE(ReadJournals(folder).size() == 1);
    // By its id the older pass can still be undone.
    EXPECT_EQ(p.undo(done.journalId).renamed, 1);
    EXPECT_EQ(FileContents(a), "a");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedRecords,
    ::testing::ValuesIn(std::vector<TrustCase>{
        {"RecordWritableByOthers", Untrusted::RecordWritableByOthers, "other users may write it"},
        {"RecordOfAnotherUser", Untrusted::RecordOfAnotherUser, "it belongs to another user"},
        {"RecordIsALink", Untrusted::RecordIsALink, "it is a link"},
        {"RecordIsAFolder", Untrusted::RecordIsAFolder, "it is not a regular file"},
        {"RecordIsAFifo", Untrusted::RecordIsAFifo, "it is not a regular file"},
        {"RecordTooLarge", Untrusted::RecordTooLarge, "it is larger than any record"},
        {"RecordUnsound", Untrusted::RecordUnsound, "it does not read as one"},
        {"FolderWritableByOthers", Untrusted::FolderWritableByOthers, "other users may write it"},
        {"FolderOfAnotherUser", Untrusted::FolderOfAnotherUser, "it belongs to another user"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Journal, ARecordThatCannotBeMadeStopsThePassUnlessTheUserSaysGoOn)
{
    Pass p;
    // Root may write anywhere, so the record is blocked by a file where its folder should be.
    p.s.write(u"state/pendrel"_s, "in the way");
    const QString a = p.s.write(u"a.pdf"_s, "a");
    const QString b = p.s.file(u"b.pdf"_s);

    RenameResult r = p.rename({{a, b}});
    EXPECT_TRUE(r.notStarted);
    EXPECT_EQ(r.renamed, 0);
    // The pass asks first, and with no answer to go on it changes nothing.
    EXPECT_EQ(p.host.log,
              QStringList{u"question: Pendrel cannot make the folder of its undo records, "_s +
                          p.host.journalDir + u" (Not a directory).\n\nRename without an undo record?"_s});
    EXPECT_EQ(FileContents(a), "a");

    // Answering yes renames without a record, so the result's journalId stays empty.
    p.host.answer = true;
    r = p.rename({{a, b}});
    EXPECT_EQ(r.renamed, 1);
    EXPECT_TRUE(r.journalId.isEmpty());
    EXPECT_EQ(FileContents(b), "a");
}
} // namespace

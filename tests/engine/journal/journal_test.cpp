// The undo record written and read back on its own, in a scratch folder.

#include "engine/journal/journal.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Writes kJournalsKept + 5 one-row records a second apart, then one finished with no renames. Read
// back newest first, only kJournalsKept remain: the first is the newest pass, the last holds row
// 5, and the empty record is dropped.
TEST(Journal, KeepsTheNewestHundredAndNoEmptyRecords)
{
    Scratch s;
    const QString folder = s.file(u"journal"_s);
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < kJournalsKept + 5; ++i) {
        JournalWriter w;
        ASSERT_TRUE(w.open(folder, start.addSecs(i)));
        w.append(u"/x/%1"_s.arg(i), u"/y/%1"_s.arg(i));
        ASSERT_TRUE(w.finish(1));
    }
    JournalWriter empty;
    ASSERT_TRUE(empty.open(folder, start.addDays(1)));
    ASSERT_TRUE(empty.finish(0));

    const QList<JournalRecord> kept = ReadJournals(folder);
    ASSERT_EQ(kept.size(), kJournalsKept);
    EXPECT_EQ(kept.first().rows.first().from, u"/x/%1"_s.arg(kJournalsKept + 4));
    EXPECT_EQ(kept.last().rows.first().from, u"/x/5"_s);
    EXPECT_EQ(kept.first().start, start.addSecs(kJournalsKept + 4));
}
TEST(Journal, OnlyPassesCountAgainstTheHundredAndAnUndoRecordGoesWithItsPass)
{
    Scratch s;
    const QString folder = s.file(u"journal"_s);
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    QStringList passes;
    QStringList undos;
    // Each pass is followed a second later by an undo opened with the pass's id. Undos do not
    // count against the limit, so kJournalsKept passes stay, each with its newer undo just before
    // it; the two oldest passes go together with their undos.
    for (int i = 0; i < kJournalsKept + 2; ++i) {
        JournalWriter pass;
        ASSERT_TRUE(pass.open(folder, start.addSecs(2 * i)));
        pass.append(u"/x/%1"_s.arg(i), u"/y/%1"_s.arg(i));
        ASSERT_TRUE(pass.finish(1));
        passes.append(pass.id());
        JournalWriter undo;
        ASSERT_TRUE(undo.open(folder, start.addSecs(2 * i + 1), pass.id()));
        undo.append(u"/y/%1"_s.arg(i), u"/x/%1"_s.arg(i));
        ASSERT_TRUE(undo.finish(1));
        undos.append(undo.id());
    }

    QStringList kept;
    for (const JournalRecord& r : ReadJournals(folder))
        kept.append(r.id);
    QStringList expected;
    // Newest first, undo before pass, stopping above the two oldest passes.
    for (qsizetype i = passes.size() - 1; i >= 2; --i)
        expected << undos.at(i) << passes.at(i);
    EXPECT_EQ(kept, expected);
}

TEST(Journal, EachRowNamesTheFileItMovesAndOldRecordsStillRead)
{
    Scratch s;
    const QString folder = s.file(u"journal"_s);
    // Three numbers stored with a row and compared as a whole on reading back.
    const FileIdentity file{64769, 1234567, 1765000000123456789};
    JournalWriter w;
    ASSERT_TRUE(w.open(folder, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)));
    ASSERT_TRUE(w.append(u"/x/a"_s, u"/y/a"_s, file));
    ASSERT_TRUE(w.append(u"/x/b"_s, u"/y/b"_s));
    ASSERT_TRUE(w.finish(2));
    const JournalRecord r = ReadJournal(folder, w.id()).value_or(JournalRecord{});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows.at(0).file, file);
    EXPECT_FALSE(r.rows.at(1).file);

    // The header line a record starts with, followed by its rows.
    const QByteArray head = "# pendrel journal\t2026-03-01T09:00:00.000Z\n";
    // A record of an older version: rows alone.
    const std::optional<JournalRecord> old = ParseJournal(u"old"_s, head + "/x/a\t/y/a\n# renamed\t1\n");
    ASSERT_TRUE(old);
    ASSERT_EQ(old->rows.size(), 1);
    EXPECT_FALSE(old->rows.at(0).file);
    // An identity that does not read makes no record to move files by.
    EXPECT_FALSE(ParseJournal(u"bad"_s, head + "# file\t1\tx\t3\n/x/a\t/y/a\n"));
    EXPECT_FALSE(ParseJournal(u"bad"_s, head + "# file\t1\t2\n/x/a\t/y/a\n"));
    // One left without its row by a crash names nothing.
    const std::optional<JournalRecord> cut = ParseJournal(u"cut"_s, head + "# file\t1\t2\t3\n/x/a\t/y");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->rows.isEmpty());
}

TEST(Journal, ARecordOfNoRenamesIsRemovedAndARowNotRenamedIsMarked)
{
    Scratch s;
    const QString folder = s.file(u"journal"_s);
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    JournalWriter failed;
    ASSERT_TRUE(failed.open(folder, start));
    ASSERT_TRUE(failed.append(u"/x/a"_s, u"/y/a"_s));
    // notRenamed marks the row appended just before it.
    ASSERT_TRUE(failed.notRenamed());
    ASSERT_TRUE(failed.finish(0));
    // Finishing with 0 renames removes the record, rows and all.
    EXPECT_TRUE(ReadJournals(folder).isEmpty());

    JournalWriter w;
    ASSERT_TRUE(w.open(folder, start.addSecs(1)));
    ASSERT_TRUE(w.append(u"/x/a"_s, u"/y/a"_s));
    ASSERT_TRUE(w.notRenamed());
    ASSERT_TRUE(w.append(u"/x/b"_s, u"/y/b"_s));
    ASSERT_TRUE(w.finish(1));
    const JournalRecord r = ReadJournal(folder, w.id()).value_or(JournalRecord{});
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_TRUE(r.rows.at(0).notRenamed);
    EXPECT_FALSE(r.rows.at(1).notRenamed);
    EXPECT_EQ(r.renamed, 1);

    // A record an older version left with no renames is no pass to undo.
    const QByteArray old = "# pendrel journal\t2026-03-01T09:00:05.000Z\n/x/c\t/y/c\n# renamed\t0\n";
    // It still parses; only the choice of what to undo skips it.
    ASSERT_TRUE(ParseJournal(u"20260301-090005-000"_s, old));
    s.write(u"journal/20260301-090005-000.tsv"_s, old);
    // The old record starts later than w, five seconds after the start against one, but has 0
    // renames, so NewestUndoable passes over it to w.
    EXPECT_EQ(NewestUndoable(folder).value_or(JournalRecord{}).id, w.id());
}
} // namespace

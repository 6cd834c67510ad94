// The undo record written and read back on its own, in a scratch folder.

#include "engine/journal/journal.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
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
} // namespace

// An undo record's bytes, as a crash, a full disk or a hand may have left them. A record cut
// short at any byte never gains a rename: it reads as no record or as the first rows of the
// whole one, each naming the same file. Input: one byte that picks where to cut, then the record.
#include "engine/journal/journal.h"
#include "fuzz/fuzzcheck.h"

using namespace Qt::StringLiterals;

namespace {
void CheckSound(const std::optional<JournalRecord>& r, const QString& id)
{
    if (!r)
        return;
    FUZZ_CHECK(r->id == id && r->start.isValid());
    for (const PlanRow& row : r->rows) {
        FUZZ_CHECK(!row.from.isEmpty() && !row.to.isEmpty());
        FUZZ_CHECK(!row.from.contains(QChar(u'\0')) && !row.to.contains(QChar(u'\0')));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString id = u"20261212-235934-482"_s;
    const std::optional<JournalRecord> whole = ParseJournal(id, bytes);
    CheckSound(whole, id);

    const std::optional<JournalRecord> cut = ParseJournal(id, bytes.left(bytes.size() * data[0] / 255));
    CheckSound(cut, id);
    if (whole && cut) {
        FUZZ_CHECK(cut->rows.size() <= whole->rows.size());
        for (qsizetype i = 0; i < cut->rows.size(); ++i)
            FUZZ_CHECK(cut->rows.at(i).from == whole->rows.at(i).from &&
                       cut->rows.at(i).to == whole->rows.at(i).to &&
                       cut->rows.at(i).file == whole->rows.at(i).file);
    }
    return 0;
}

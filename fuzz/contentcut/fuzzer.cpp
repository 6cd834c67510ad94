// The text tool's output, any bytes, read into blocks and cut at any Position and Length.
// Input: a first line "Position<TAB>Length[<TAB>Copies]", then the text; Copies repeats the
// text so that it can reach past a block boundary.
#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/numeric.h"
#include "engine/naming/contentname.h"
#include "fuzz/fuzzcheck.h"

using namespace Qt::StringLiterals;

namespace {
qsizetype CodePoints(const QString& text)
{
    return text.toUcs4().size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text = FuzzText(data, size);
    const QStringList head = TakeLine(text).split(u'\t');
    if (head.size() < 2)
        return 0;
    qint32 position = 0;
    qint32 length = 0;
    qint32 copies = 1;
    try {
        position = ToInt32(head.at(0));
        length = ToInt32(head.at(1));
        if (head.size() > 2)
            copies = ToInt32(head.at(2));
    } catch (const AppError&) {
        return 0; // the pass reports such a field and cuts nothing
    }
    if (copies > 1 && !text.isEmpty())
        text = text.repeated(qMin<qsizetype>(copies, 3 * kReadBlockSize / text.size() + 1));

    const QStringList blocks = SplitIntoBlocks(text);
    FUZZ_CHECK(blocks.join(QString()) == text);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const qsizetype n = CodePoints(blocks.at(i));
        FUZZ_CHECK(i + 1 == blocks.size() ? n <= kReadBlockSize : n == kReadBlockSize);
    }

    QString cut;
    try {
        cut = ContentCut(text, position, length);
    } catch (const AppError&) {
        FUZZ_CHECK(position < 1 || length < 0);
        return 0;
    }
    FUZZ_CHECK(position >= 1 && length >= 0);
    const QList<uint> all = text.toUcs4();
    FUZZ_CHECK(cut.toUcs4() == all.mid(qMin<qsizetype>(position - 1, all.size()), length));

    const QString name = ContentName(text, position, length);
    FUZZ_CHECK(!name.contains(u'/'));
    FUZZ_CHECK(!name.startsWith(u'.'));
    FUZZ_CHECK(!HasControlCharacter(name));
    FUZZ_CHECK(CodePoints(name) <= CodePoints(cut));
    return 0;
}

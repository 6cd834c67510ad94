// A path, any bytes, escaped for a plan field (TSV), a JSON string and a terminal: each form is
// free of control characters (bidirectional ones too) that could break a row or drive a
// terminal, and reads back to the path.
#include "engine/plan/planformat.h"
#include "fuzz/fuzzcheck.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
bool HasBidiControl(const QString& text)
{
    for (const QChar c : text) {
        if (IsBidiControl(c.unicode()))
            return true;
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzText(data, size);

    const QString field = EscapePlanField(path);
    FUZZ_CHECK(!HasControlCharacter(field) && !HasBidiControl(field));
    FUZZ_CHECK(UnescapePlanField(field) == std::optional<QString>(path));

    const QString json = JsonString(path);
    FUZZ_CHECK(!HasControlCharacter(json) && !HasBidiControl(json));
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson((u'[' + json + u']').toUtf8(), &error).array();
    FUZZ_CHECK(error.error == QJsonParseError::NoError && array.size() == 1);
    FUZZ_CHECK(array.at(0).toString() == path);

    const QString shown = EscapeForTerminal(path);
    FUZZ_CHECK(!HasControlCharacter(shown, u"\t\n"_s) && !HasBidiControl(shown));
    FUZZ_CHECK(UnescapePlanField(shown) == std::optional<QString>(path));
    return 0;
}

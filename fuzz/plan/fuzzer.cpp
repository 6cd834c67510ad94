// The --apply input, any bytes: a plan it accepts formats and reads back to the same rows, in
// text and as JSON.
#include "engine/plan/planformat.h"
#include "fuzz/fuzzcheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

// Feeds arbitrary bytes to the plan parser. A rejected plan must carry no rows and an error. An
// accepted one must have a non-empty From and To in every row and must survive a round trip: its
// text form reparses to the same rows, and its JSON form parses as an array whose objects hold the
// same from and to values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PlanParse parse = ParsePlan(FuzzText(data, size));
    if (parse.errorLine > 0) {
        FUZZ_CHECK(parse.rows.isEmpty() && !parse.error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(parse.error.isEmpty());
    for (const PlanRow& row : parse.rows)
        FUZZ_CHECK(!row.from.isEmpty() && !row.to.isEmpty());

    const QString text = FormatPlan(parse.rows);
    // Only tab and newline may appear raw in the text, so every other control character in a name
    // must be written in some form that ParsePlan reads back to the same name.
    FUZZ_CHECK(!HasControlCharacter(text, u"\t\n"_s));
    const PlanParse back = ParsePlan(text);
    FUZZ_CHECK(back.errorLine == 0 && back.rows.size() == parse.rows.size());
    for (qsizetype i = 0; i < back.rows.size(); ++i)
        FUZZ_CHECK(back.rows.at(i).from == parse.rows.at(i).from &&
                   back.rows.at(i).to == parse.rows.at(i).to);

    const QString json = FormatPlanJson(parse.rows);
    FUZZ_CHECK(!HasControlCharacter(json, u"\n"_s));
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(json.toUtf8(), &error).array();
    FUZZ_CHECK(error.error == QJsonParseError::NoError && array.size() == parse.rows.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject row = array.at(i).toObject();
        FUZZ_CHECK(row.value(u"from"_s).toString() == parse.rows.at(i).from);
        FUZZ_CHECK(row.value(u"to"_s).toString() == parse.rows.at(i).to);
    }
    return 0;
}

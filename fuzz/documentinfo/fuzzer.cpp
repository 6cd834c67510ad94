// The information tool's output, any bytes: the fields it fills and the dates it reads.
#include "engine/tools/pdftools.h"
#include "fuzz/fuzzcheck.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzText(data, size);
    const DocumentInfo info = ParseDocumentInfo(text);

    static const QRegularExpression dateForm(u"^[0-9]{2}/[0-9]{2}/[0-9]{4}$"_s);
    static const QRegularExpression timeForm(u"^[0-9]{2}:[0-9]{2}:[0-9]{2} (AM|PM)$"_s);
    if (!info.date.isEmpty()) {
        FUZZ_CHECK(dateForm.match(info.date).hasMatch());
        FUZZ_CHECK(timeForm.match(info.time).hasMatch());
    }
    for (const QString* field : {&info.title, &info.subject, &info.keywords, &info.author, &info.creator,
                                 &info.producer, &info.fileSize}) {
        FUZZ_CHECK(!field->contains(u'\n'));
        FUZZ_CHECK(!field->startsWith(u' ') && !field->endsWith(u' '));
    }

    // Every line's text as a date: a date it accepts is a real one and reads back the same.
    for (const QString& line : text.split(u'\n')) {
        const std::optional<QDateTime> when = ParseToolDate(line);
        if (!when)
            continue;
        FUZZ_CHECK(when->isValid());
        const std::optional<QDateTime> again = ParseToolDate(when->toString(u"yyyy-MM-ddThh:mm:ss"_s));
        FUZZ_CHECK(again && *again == *when);
    }
    return 0;
}

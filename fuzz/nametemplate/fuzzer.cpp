// Any template against any fields and path. Input: the template, the file's path entry and its
// number on the first three lines, then information-tool output that fills the fields.
#include "common/filehelpers.h"
#include "engine/naming/nametemplate.h"
#include "engine/tools/pdftools.h"
#include "fuzz/fuzzcheck.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString rest = FuzzText(data, size);
    const QString nameTemplate = TakeLine(rest);
    const QString entry = TakeLine(rest);
    const int number = TakeLine(rest).toInt();

    NameFields fields;
    fields.path = PathFields(entry);
    fields.info = ParseDocumentInfo(rest);
    fields.number = number;
    const QString name = ExpandTemplate(nameTemplate, fields);

    for (const QChar c : u"/\\*:?<>|\t\r\n"_s)
        FUZZ_CHECK(!name.contains(c));
    FUZZ_CHECK(!name.startsWith(u'.'));
    FUZZ_CHECK(CleanName(name) == name);

    // The target always names a file of its own inside the source's folder.
    const QString target = TargetPath(fields.path.folderPath, name);
    FUZZ_CHECK(target.startsWith(fields.path.folderPath));
    const QString file = target.mid(fields.path.folderPath.size());
    FUZZ_CHECK(file.endsWith(u".pdf"_s) && file.size() > 4);
    FUZZ_CHECK(FileNameOfPath(target) == file);
    return 0;
}

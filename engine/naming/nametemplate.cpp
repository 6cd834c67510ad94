/*
 * Builds a preview row's target name from a file's path and its document information. PathFields
 * splits the entry into the path fields. ExpandTemplate replaces each placeholder in a fixed order
 * with those fields, the document's facts, its best title and a zero-padded row number, then
 * cleans the result. HoldsBestTitle and AsksOnlyBestTitle tell how much reading a template needs.
 * TargetPath appends ".pdf", with "No_Name" standing in for an empty name.
 */
#include "engine/naming/nametemplate.h"

#include "engine/naming/besttitle.h"

#include "common/filehelpers.h"
#include "common/platform.h"
#include "common/textutil.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PathParts PathFields(const QString& entry)
{
    PathParts parts;
    parts.filefullname = entry;
    parts.folderPath = FolderOfPath(entry);
    // Split always yields at least one piece, so last() is valid. The pieces "x", "docs" and
    // "report.pdf" give the folder name "docs".
    const QStringList pieces = entry.split(kSep);
    if (pieces.size() >= 2)
        parts.foldername = pieces.at(pieces.size() - 2);
    // The name without its last four code points.
    const QString& name = pieces.last();
    // Any last four code points are dropped, whether or not they are ".pdf". "report.pdf" has 10
    // code points, so 6 are kept and filename is "report". "a.p" gives -1, which records the
    // error.
    if (const qsizetype kept = CountCodePoints(name) - 4; kept >= 0)
        parts.filename = name.left(IndexOfCodePoint(name, kept));
    else
        parts.filenameError = u"Invalid procedure call or argument"_s;
    return parts;
}

QString ExpandTemplate(const QString& nameTemplate, const NameFields& fields)
{
    const PathParts& p = fields.path;
    const DocumentInfo& d = fields.info;
    // Steps run in order over the growing name, so a value inserted earlier is scanned by later
    // steps. A file name holding "%Title%" therefore receives the title.
    const std::pair<QString, const QString*> steps[] = {
        {u"%Filename%"_s, &p.filename},
        {u"%Filesize%"_s, &d.fileSize},
        {u"%Filefullname%"_s, &p.filefullname},
        {u"%Foldername%"_s, &p.foldername},
        {u"%Title%"_s, &d.title},
        {u"%Author%"_s, &d.author},
        {u"%Subject%"_s, &d.subject},
        {u"%Keywords%"_s, &d.keywords},
        {u"%Creator%"_s, &d.creator},
        {u"%Producer%"_s, &d.producer},
        {u"%Date%"_s, &d.date},
        {u"%Time%"_s, &d.time},
    };
    QString name = nameTemplate;
    for (const auto& [placeholder, value] : steps)
        name.replace(placeholder, *value, Qt::CaseSensitive);
    // ChooseBestTitle runs only when the placeholder is present. It runs after the first list and
    // before created, modified and pages.
    if (name.contains(kBestTitle))
        name.replace(kBestTitle, ChooseBestTitle(d).text, Qt::CaseSensitive);
    const std::pair<QString, const QString*> added[] = {
        {u"%Created%"_s, &d.created},
        {u"%Modified%"_s, &d.modified},
        {u"%Pages%"_s, &d.pages},
    };
    for (const auto& [placeholder, value] : added)
        name.replace(placeholder, *value, Qt::CaseSensitive);
    // With number 7, "%No:000%" becomes "007". The width is a minimum, so 1234 fills "%No:00%"
    // with all four digits. Each k matches only its own count of zeros, because "%" must follow
    // them.
    for (qint16 k = 1; k <= 50; ++k)
        name.replace(u"%No:"_s + RepeatZeros(k) + u'%', u"%1"_s.arg(fields.number, k, 10, QChar(u'0')),
                     Qt::CaseSensitive);
    return CleanName(name);
}

bool HoldsBestTitle(const QString& nameTemplate)
{
    return nameTemplate.contains(kBestTitle);
}

bool AsksOnlyBestTitle(const QString& nameTemplate)
{
    // These are the placeholders filled from document information. Path fields and the row number
    // need no reading of the file, so they do not count.
    static const QStringList facts = {
        u"%Filesize%"_s, u"%Title%"_s,   u"%Author%"_s, u"%Subject%"_s,  u"%Keywords%"_s, u"%Creator%"_s,
        u"%Producer%"_s, u"%Date%"_s,    u"%Time%"_s,   u"%Created%"_s,  u"%Modified%"_s, u"%Pages%"_s,
    };
    return HoldsBestTitle(nameTemplate) &&
           std::none_of(facts.begin(), facts.end(),
                        [&](const QString& f) { return nameTemplate.contains(f, Qt::CaseSensitive); });
}

QString CleanName(const QString& text)
{
    // Replacements run one character at a time in table order. ":" becomes "-", the other listed
    // characters become "_", and tab, CR, LF and NUL are dropped.
    static const std::pair<QChar, QString> table[] = {
        {u'/', u"_"_s},     {u'\\', u"_"_s},    {u'*', u"_"_s},     {u':', u"-"_s},
        {u'?', u"_"_s},     {u'<', u"_"_s},     {u'>', u"_"_s},     {u'|', u"_"_s},
        {u'\t', QString()}, {u'\r', QString()}, {u'\n', QString()},
        // A NUL would end the name early at the file system, renaming the file to something else.
        {QChar(u'\0'), QString()},
    };
    QString name = text;
    for (const auto& [from, to] : table)
        name.replace(from, to);
    // A leading dot would hide the renamed file, and the existence tests would then miss it.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name;
}

QString TargetPath(const QString& folderPath, const QString& baseName)
{
    // The folder path must already end with its separator, since nothing is inserted between the
    // two parts.
    return folderPath + (baseName.isEmpty() ? u"No_Name"_s : baseName) + u".pdf"_s;
}

// An n of zero or less gives an empty string.
QString RepeatZeros(qint16 n)
{
    QString zeros;
    for (int i = 1; i <= n; ++i)
        zeros += u'0';
    return zeros;
}

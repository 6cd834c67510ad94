/*
 * Turns rename outcomes into words: short names for JSON and for counts, reasons for files that
 * kept their names, table tooltips, the message at the end of a pass and a one-line forecast.
 */
#include "engine/plan/outcometext.h"

#include "common/filehelpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Rename:
        return u"rename"_s;
    case Outcome::Same:
        return u"same"_s;
    case Outcome::Exists:
        return u"exists"_s;
    case Outcome::Taken:
        return u"taken"_s;
    case Outcome::Gone:
        return u"gone"_s;
    case Outcome::NoFolder:
        return u"no-folder"_s;
    case Outcome::OtherDisk:
        return u"other-disk"_s;
    case Outcome::ReadOnly:
        return u"read-only"_s;
    case Outcome::TooLong:
        return u"too-long"_s;
    case Outcome::Denied:
        return u"denied"_s;
    }
    // A value outside the listed ones gives an empty name.
    return {};
}

namespace {
QString holderWords(Holder holder)
{
    switch (holder) {
    case Holder::File:
        break;
    case Holder::Folder:
        return u"a folder"_s;
    case Holder::Link:
        return u"a link"_s;
    case Holder::Other:
        return u"a special file"_s;
    }
    // File, and any value not listed, reads as a file.
    return u"a file"_s;
}

// The folder of a path as the user knows it, without the separator at its end.
QString folderName(const QString& path)
{
    const QString folder = WithoutTrailingSeparators(FolderOfPath(path));
    // A bare file name has no folder, so it is shown as the current folder.
    return EscapePlanField(folder.isEmpty() ? u"."_s : folder);
}
} // namespace

QString KeptReason(const RowOutcome& outcome, const QString& target)
{
    switch (outcome.outcome) {
    case Outcome::Exists:
        // For a folder at /x/report.pdf this gives: a folder named report.pdf already exists; the
        // file name is not escaped here, while folder names are.
        return holderWords(outcome.holder) + u" named "_s + FileNameOfPath(target) + u" already exists"_s;
    case Outcome::Taken:
        return u"row "_s + QString::number(outcome.byRow) + u" took this name first"_s;
    case Outcome::Gone:
        return u"the file is no longer there"_s;
    case Outcome::NoFolder:
        return u"no folder "_s + folderName(target);
    case Outcome::OtherDisk:
        return folderName(target) + u" is on another disk"_s;
    case Outcome::ReadOnly:
        return u"the folder is read-only"_s;
    case Outcome::TooLong:
        return u"the new name is longer than the disk allows"_s;
    case Outcome::Denied:
        return u"the system refused permission to rename it"_s;
    case Outcome::Rename:
    case Outcome::Same:
        break;
    }
    // Rename and Same give an empty reason, since those files did not keep their names against the
    // user's wish.
    return {};
}

QString OutcomeToolTip(const RowOutcome& outcome, const QString& target)
{
    switch (outcome.outcome) {
    case Outcome::Exists:
    case Outcome::Gone:
    case Outcome::NoFolder:
    case Outcome::OtherDisk:
    case Outcome::ReadOnly:
    case Outcome::TooLong:
    case Outcome::Denied:
        return u"Keeps its name: "_s + KeptReason(outcome, target);
    // Kept separate from KeptReason only for the tense of the verb.
    case Outcome::Taken:
        // Before the pass the earlier row "takes" the name; the report afterwards says it "took" it.
        return u"Keeps its name: row "_s + QString::number(outcome.byRow) + u" takes this name first"_s;
    case Outcome::Same:
        return u"Unchanged: the new name is the old one"_s;
    case Outcome::Rename:
        break;
    }
    return {};
}

QString DoneMessage(const QList<KeptFile>& kept, int shown)
{
    QString text = u"Done."_s;
    if (kept.isEmpty())
        return text;
    const qsizetype n = kept.size();
    text +=
        u"\n\n"_s + QString::number(n) + (n == 1 ? u" file kept its name:"_s : u" files kept their names:"_s);
    // A shown value of zero or less lists every file; with 7 kept and shown 5, five lines are
    // followed by … and 2 more.
    const qsizetype lines = shown > 0 ? std::min<qsizetype>(n, shown) : n;
    for (qsizetype i = 0; i < lines; ++i)
        // Escaped as in a plan, so that a line break in a name cannot fake another line.
        text += u'\n' + EscapePlanField(kept.at(i).path) + u"  - "_s + kept.at(i).reason;
    if (lines < n)
        text += u"\n… and "_s + QString::number(n - lines) + u" more"_s;
    return text;
}

QString PredictedCountsLine(const QList<RowOutcome>& outcomes)
{
    // In the order of the outcomes, each with its word.
    constexpr Outcome kKept[] = {Outcome::Exists,    Outcome::Taken,    Outcome::Gone,    Outcome::NoFolder,
                                 Outcome::OtherDisk, Outcome::ReadOnly, Outcome::TooLong, Outcome::Denied};
    QStringList parts;
    int kept = 0;
    // With 2 Exists and 1 Denied among 10 rows this gives: 3 of 10 rows would keep their names: 2
    // exists, 1 denied; with a single kept row the verb phrase is singular.
    for (const Outcome k : kKept) {
        const auto n = std::count_if(outcomes.cbegin(), outcomes.cend(),
                                     [k](const RowOutcome& o) { return o.outcome == k; });
        if (n > 0)
            parts.append(QString::number(n) + u' ' + OutcomeName(k));
        kept += int(n);
    }
    // Nothing is returned when every row would be renamed or left the same.
    if (kept == 0)
        return {};
    return QString::number(kept) + u" of "_s + QString::number(outcomes.size()) +
           (kept == 1 ? u" rows would keep its name: "_s : u" rows would keep their names: "_s) +
           parts.join(u", "_s);
}

QString FormatOutcomeJson(const QList<PlanRow>& rows, const QList<RowOutcome>& outcomes,
                          const QStringList& titleSources, const QStringList& textSources)
{
    QStringList objects;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Rows beyond the end of outcomes are written as rename.
        const Outcome o = i < outcomes.size() ? outcomes.at(i).outcome : Outcome::Rename;
        // value past the end of a list gives an empty string, so the key is left out of that row's
        // object.
        const QString source = titleSources.value(i);
        const QString text = textSources.value(i);
        objects.append(u'{' + PlanRowJsonFields(rows.at(i)) + u", \"outcome\": "_s +
                       JsonString(OutcomeName(o)) +
                       (source.isEmpty() ? QString() : u", \"title_source\": "_s + JsonString(source)) +
                       (text.isEmpty() ? QString() : u", \"text_source\": "_s + JsonString(text)) + u'}');
    }
    return JsonArray(objects);
}

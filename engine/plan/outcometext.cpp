#include "engine/plan/outcometext.h"

#include "common/filehelpers.h"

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
    }
    return {};
}

QString KeptReason(const RowOutcome& outcome, const QString& target)
{
    switch (outcome.outcome) {
    case Outcome::Exists:
        return u"a file named "_s + FileNameOfPath(target) + u" already exists"_s;
    case Outcome::Taken:
        return u"row "_s + QString::number(outcome.byRow) + u" took this name first"_s;
    case Outcome::Gone:
        return u"the file is no longer there"_s;
    case Outcome::Rename:
    case Outcome::Same:
        break;
    }
    return {};
}

QString OutcomeToolTip(const RowOutcome& outcome, const QString& target)
{
    switch (outcome.outcome) {
    case Outcome::Exists:
    case Outcome::Gone:
        return u"Keeps its name: "_s + KeptReason(outcome, target);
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
    text += u"\n\n"_s + QString::number(n) + u" files kept their names:"_s;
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
    int exists = 0, taken = 0, gone = 0;
    for (const RowOutcome& o : outcomes) {
        exists += o.outcome == Outcome::Exists;
        taken += o.outcome == Outcome::Taken;
        gone += o.outcome == Outcome::Gone;
    }
    const int kept = exists + taken + gone;
    if (kept == 0)
        return {};
    QStringList parts;
    if (exists > 0)
        parts.append(QString::number(exists) + u" exists"_s);
    if (taken > 0)
        parts.append(QString::number(taken) + u" taken"_s);
    if (gone > 0)
        parts.append(QString::number(gone) + u" gone"_s);
    return QString::number(kept) + u" of "_s + QString::number(outcomes.size()) +
           u" rows would keep their names: "_s + parts.join(u", "_s);
}

QString FormatOutcomeJson(const QList<PlanRow>& rows, const QList<RowOutcome>& outcomes,
                          const QStringList& titleSources, const QStringList& textSources)
{
    QStringList objects;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Outcome o = i < outcomes.size() ? outcomes.at(i).outcome : Outcome::Rename;
        const QString source = titleSources.value(i);
        const QString text = textSources.value(i);
        objects.append(u'{' + PlanRowJsonFields(rows.at(i)) + u", \"outcome\": "_s +
                       JsonString(OutcomeName(o)) +
                       (source.isEmpty() ? QString() : u", \"title_source\": "_s + JsonString(source)) +
                       (text.isEmpty() ? QString() : u", \"text_source\": "_s + JsonString(text)) + u'}');
    }
    return JsonArray(objects);
}

#include "engine/plan/outcome.h"

#include "common/filehelpers.h"
#include "common/filestat.h"

using namespace Qt::StringLiterals;

RowOutcome OutcomeJudge::judge(const QString& from, const QString& to) const
{
    const bool simulated = m_disk == Disk::Simulated;
    const auto source = m_overlay.constFind(from);
    // Only files are ever renamed, so a name the overlay holds is a file.
    const bool sourceIsFile =
        simulated && source != m_overlay.cend() ? source->present : IsExistingFile(from);
    if (!sourceIsFile)
        return {Outcome::Gone};
    if (from == to)
        return {Outcome::Same};
    const auto target = m_overlay.constFind(to);
    const bool held = simulated && target != m_overlay.cend() ? target->present : NameHeld(to);
    if (!held)
        return {Outcome::Rename};
    if (target != m_overlay.cend() && target->present)
        return {Outcome::Taken, target->row};
    return {Outcome::Exists};
}

void OutcomeJudge::renamed(int row, const QString& from, const QString& to)
{
    m_overlay.insert(from, {false, 0});
    m_overlay.insert(to, {true, row});
}

QList<RowOutcome> PredictOutcomes(const QList<PlanRow>& rows)
{
    OutcomeJudge judge(OutcomeJudge::Disk::Simulated);
    QList<RowOutcome> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RowOutcome o = judge.judge(rows.at(i).from, rows.at(i).to);
        if (o.outcome == Outcome::Rename)
            judge.renamed(int(i + 1), rows.at(i).from, rows.at(i).to);
        out.append(o);
    }
    return out;
}

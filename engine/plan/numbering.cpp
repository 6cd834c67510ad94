#include "engine/plan/numbering.h"

namespace {
// Far beyond any real folder; a target that has no free number keeps its first outcome.
constexpr int kLastNumber = 100000;

bool Held(Outcome outcome)
{
    return outcome == Outcome::Exists || outcome == Outcome::Taken;
}
} // namespace

QList<RowOutcome> PredictNumbered(QList<PlanRow>& rows, const NumberedTarget& numbered)
{
    OutcomeJudge judge(OutcomeJudge::Disk::Simulated);
    QList<RowOutcome> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        PlanRow& row = rows[i];
        RowOutcome o = judge.judge(row.from, row.to);
        // Each try asks the simulation afresh, so a name an earlier row left free is found too.
        for (int n = 2; Held(o.outcome) && n <= kLastNumber; ++n) {
            const QString candidate = numbered(row.to, n);
            const RowOutcome tried = judge.judge(row.from, candidate);
            if (!Held(tried.outcome)) {
                row.to = candidate;
                o = tried;
            }
        }
        if (o.outcome == Outcome::Rename)
            judge.renamed(int(i + 1), row.from, row.to);
        out.append(o);
    }
    return out;
}

#pragma once

#include "engine/plan/outcome.h"
#include "engine/plan/planformat.h"

#include <QList>
#include <QString>
#include <functional>

// The target with " (n)" set into its name, made short enough for its folder.
using NumberedTarget = std::function<QString(const QString& target, int n)>;

// Predicts like PredictOutcomes, but a row whose target is held already ("exists") or was taken by
// an earlier row gets the first numbered target, from 2 up, that the same simulation finds free;
// rows hold their final targets afterwards. The row's own current name counts as free, so a file
// already numbered keeps its name. Rows of any other outcome are left as they are.
QList<RowOutcome> PredictNumbered(QList<PlanRow>& rows, const NumberedTarget& numbered);

#pragma once

#include "engine/plan/outcome.h"
#include "engine/plan/planformat.h"

#include <QList>
#include <QString>
#include <QStringList>

// The words in which outcomes reach the user: the command line's JSON, the preview's tooltips and
// the report after a pass.

// "rename", "same", "exists", "taken", "gone", "no-folder", "other-disk", "read-only", "too-long",
// "denied": the words of the command line's JSON.
QString OutcomeName(Outcome outcome);

// The reason a pass gives for a kept row, in plain words: what holds the target's name, or which
// refusal the file system gave.
QString KeptReason(const RowOutcome& outcome, const QString& target);
// The tooltip of a preview row whose outcome is not Rename; empty for Rename.
QString OutcomeToolTip(const RowOutcome& outcome, const QString& target);

// "Done." alone, or "Done.", an empty line, the count, and one line per kept file; at most
// `shown` of them when shown > 0, then "… and M more".
QString DoneMessage(const QList<KeptFile>& kept, int shown = 0);

// One line giving the predicted kept rows per reason, or empty when none keeps its name.
QString PredictedCountsLine(const QList<RowOutcome>& outcomes);

// The preview rows as JSON, each with its outcome, and with "title_source" and "text_source"
// where titleSources and textSources give the row one.
QString FormatOutcomeJson(const QList<PlanRow>& rows, const QList<RowOutcome>& outcomes,
                          const QStringList& titleSources = {}, const QStringList& textSources = {});

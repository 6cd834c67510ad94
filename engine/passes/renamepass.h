#pragma once

#include "engine/plan/outcome.h"
#include "engine/plan/planformat.h"

#include <QList>
#include <QString>
#include <optional>

class PassHost;
struct PassContext;

struct RenameResult
{
    int renamed = 0;
    int failed = 0;  // renames that failed unexpectedly (each reported)
    int refused = 0; // renames the file system refused for an ordinary reason (among the kept)
    bool quit = false;
    bool notStarted = false;    // no undo record could be made and the host would not go without
    bool journalFailed = false; // the undo record stopped taking rows; the pass stopped there
    QList<KeptFile> kept;       // files that kept their names, in row order
    QList<PlanRow> done;        // the renames made, in order
    bool cancelled = false;     // the user stopped the pass between two rows
    QList<PlanRow> notReached;  // the rows a stopped pass did not reach
    QString journalId;          // the pass's undo record; empty when it made none
};

// "4. Start Executing Renames": carries out the preview rows, never overwriting.
RenameResult RunRenames(PassHost& host, const PassContext& context);

// The rows of a rename pass and the judgement of each just before it is carried out: the preview
// rows for "4. Start Executing Renames", the reversed record for an undo.
class RenameRows
{
public:
    virtual ~RenameRows() = default;

    virtual int count() = 0;
    virtual QString from(int i) = 0;
    virtual QString to(int i) = 0;

    struct Step
    {
        enum Kind
        {
            Rename,
            Pass,      // nothing to do and nothing to say
            KeepsName, // reported among the kept files with the reason
        } kind = Rename;
        QString reason;
    };
    virtual Step judge(int i, const QString& from, const QString& to) = 0;
    // The rename of row i was made.
    virtual void renamed(int i, const QString& from, const QString& to) = 0;
    // The reason when a rename judged possible was refused because the name got taken meanwhile.
    virtual QString raceReason(const QString& to) = 0;
    // The file system refused the rename with error for an ordinary cause (a read-only folder, say):
    // the reason in the words the preview gives for it, and whether the rename counts as failed (a
    // source gone meanwhile does not). Nothing when the error is no ordinary refusal and the pass
    // should report it.
    struct Refusal
    {
        QString reason;
        bool failed = true;
    };
    virtual std::optional<Refusal> refusal(const QString& from, const QString& to, int error);
};

// Carries out the rows in order through the no-overwrite rename, each put on record in the undo
// journal first, and ends with the "Done." message naming the files that kept their names.
// undoOf names the pass an undo takes back.
RenameResult RunRenamePass(PassHost& host, const PassContext& context, RenameRows& rows,
                           const QString& undoOf = {});

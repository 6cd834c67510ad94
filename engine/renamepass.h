#pragma once

#include "engine/outcome.h"
#include "engine/passes.h"

#include <QString>

class PassHost;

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
};

// Carries out the rows in order through the no-overwrite rename, each put on record in the undo
// journal first, and ends with the "Done." message naming the files that kept their names.
// undoOf names the pass an undo takes back.
RenameResult RunRenamePass(PassHost& host, RenameRows& rows, const QString& undoOf = {});

#pragma once

#include "common/progress.h"
#include "engine/naming/besttitle.h"
#include "engine/plan/outcome.h"

#include <QList>
#include <QString>

class Messenger;

// What the preview and rename passes need from whoever runs them: the window, the command line,
// or a recording fake. Everything is read afresh when asked, since the user may change it while
// a pass runs. Rows are numbered from 1.
class PassHost
{
public:
    virtual ~PassHost() = default;

    virtual int fileCount() = 0;
    virtual QString fileAt(int i) = 0;

    virtual QString namingChoice() = 0;
    virtual QString templateText() = 0;
    virtual QString positionText() = 0;
    virtual QString lengthText() = 0;

    virtual void clearPreview() = 0;
    virtual void addPreviewRow(const QString& from, const QString& to) = 0;
    // Where the best title of the row just added came from; told only for templates that hold it.
    virtual void notePreviewTitleSource(TitleSource source) { Q_UNUSED(source); }
    // The row just added was named from text that OCR read off the page pictures.
    virtual void notePreviewTextFromOcr() {}
    virtual int previewCount() = 0;
    virtual QString previewFrom(int i) = 0;
    virtual QString previewTo(int i) = 0;
    // A row's new name, changed once the preview has judged every row.
    virtual void setPreviewTo(int i, const QString& to) = 0;
    // Whether a row whose new name is held already, or taken by an earlier row, gets " (2)",
    // " (3)" … instead of keeping its old name.
    virtual bool numbersDuplicates() { return false; }

    virtual ProgressBar& progressBar() = 0;
    // A pass is at work (the window shows the hourglass) or at rest again.
    virtual void setBusy(bool busy) = 0;

    // A pass is at file or row i of n.
    virtual void passAt(int i, int n)
    {
        Q_UNUSED(i);
        Q_UNUSED(n);
    }

    // What a preview predicts for its rows, given when it ends.
    virtual void setPreviewOutcomes(const QList<RowOutcome>& outcomes) { Q_UNUSED(outcomes); }

    // Where rename passes keep their undo records, and whether they make one.
    virtual QString journalFolder();
    virtual bool keepsUndoRecord() { return true; }
    // Asked when no undo record can be made: whether to rename without one. By default the user is
    // asked through the pass's messenger.
    virtual bool renameWithoutUndoRecord(const QString& why, Messenger& messenger);
    // How many kept files the "Done." message lists before "… and M more"; 0 lists all.
    virtual int keptLinesShown() { return 0; }
};

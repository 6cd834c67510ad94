#pragma once

#include "common/messenger.h"
#include "common/progress.h"
#include "engine/outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The pointer setting of the window.
enum class Pointer
{
    Default = 0,
    Busy = 11,
    Hand = 99,
};

// What the preview and rename passes need from whoever runs them: the window, the command line,
// or a recording fake. Everything is read afresh when asked, since the user may change it while
// a pass runs. Rows are numbered from 1.
class PassHost : public Messenger
{
public:
    virtual int fileCount() = 0;
    virtual QString fileAt(int i) = 0;

    virtual QString namingChoice() = 0;
    virtual QString templateText() = 0;
    virtual QString positionText() = 0;
    virtual QString lengthText() = 0;

    virtual void clearPreview() = 0;
    virtual void addPreviewRow(const QString& from, const QString& to) = 0;
    virtual int previewCount() = 0;
    virtual QString previewFrom(int i) = 0;
    virtual QString previewTo(int i) = 0;

    virtual ProgressBar& progressBar() = 0;
    virtual void setPointer(Pointer pointer) = 0;

    virtual void serviceEvents() = 0;
    virtual bool quitRequested() = 0;

    // What a preview predicts for its rows, given when it ends.
    virtual void setPreviewOutcomes(const QList<RowOutcome>& outcomes) { Q_UNUSED(outcomes); }

    // Where rename passes keep their undo records, and whether they make one.
    virtual QString journalFolder();
    virtual bool keepsUndoRecord() { return true; }
    // Asked when no undo record can be made: whether to rename without one.
    virtual bool renameWithoutUndoRecord(const QString& why);
    // How many kept files the "Done." message lists before "… and M more"; 0 lists all.
    virtual int keptLinesShown() { return 0; }
    virtual QDateTime now() { return QDateTime::currentDateTimeUtc(); }
};

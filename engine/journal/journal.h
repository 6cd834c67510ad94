#pragma once

#include "common/filestat.h"
#include "common/folderlock.h"
#include "common/result.h"
#include "engine/plan/planformat.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The undo record of rename passes: one file per pass, named by the pass's ID, holding a header,
// then the pass's renames in the plan's own form, one written before each rename is tried:
//
//   # pendrel journal<TAB>START (UTC, ISO 8601 with milliseconds)
//   # undo of<TAB>ID                  (only in the record of an undo)
//   # file<TAB>DEV<TAB>INODE<TAB>BIRTH (the renamed file, before the row in the same write)
//   FROM<TAB>TO ...
//   # not renamed                     (right after a row whose rename was tried and not made)
//   # renamed<TAB>N                   (when the pass ended; absent after a crash or a kill)
//   # undone<TAB>TIME                 (appended once the pass has been undone)
//
// The rows come from absolute paths, so no row begins with '#'.

inline constexpr int kJournalsKept = 100;
// No pass writes more; a larger file under a record's name is none of ours.
inline constexpr qint64 kJournalSizeLimit = qint64(64) << 20;

// $XDG_STATE_HOME/pendrel/journal, or ~/.local/state/pendrel/journal when that is unset.
QString JournalFolder();

inline constexpr int kJournalLockWaitMs = 3000;

// One writer at a time in the folder: a rename pass holds the lock while its record is open, an
// undo from reading the record to marking it, so that no mark lands in a record still being written
// and no two undos take back the same pass. The kernel frees it when its holder ends, however.
class JournalLock
{
public:
    enum class Use
    {
        Rename,
        Undo,
    };
    // Makes the folder as the writer does, then tries for up to waitMs milliseconds, calling idle
    // between tries (false ends the wait). The failure names what holds it; busy() tells it apart
    // from a folder that cannot be used.
    Result<void> acquire(const QString& folder, Use use, int waitMs, const std::function<bool()>& idle = {});
    void release() { m_lock.release(); }
    bool busy() const { return m_busy; }

private:
    FolderLock m_lock;
    bool m_busy = false;
};

class JournalWriter
{
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Makes the folder (0700) and a new record (0600) in it.
    Result<void> open(const QString& folder, const QDateTime& start, const QString& undoOf = {});
    // One write, no sync: the row is on record before its rename is tried, with the identity of the
    // file when it was read.
    Result<void> append(const QString& from, const QString& to, const std::optional<FileIdentity>& file = {});
    // The rename of the row appended last was tried and not made.
    Result<void> notRenamed();
    // Ends the record with the count and one sync. A record of no renames is removed, and only
    // the newest kJournalsKept passes are kept, with the undo records of those.
    Result<void> finish(int renamed);

    bool isOpen() const { return m_fd >= 0; }
    QString id() const { return m_id; }

private:
    Result<void> writeAll(const QByteArray& bytes);

    int m_fd = -1;
    int m_rows = 0;
    QString m_folder;
    QString m_path;
    QString m_id;
};

struct JournalRow : PlanRow
{
    bool notRenamed = false;          // its rename was tried and not made
    std::optional<FileIdentity> file; // absent in records of older versions
};

struct JournalRecord
{
    QString id;
    QDateTime start;
    QString undoOf;         // the pass this one undid, for the record of an undo
    QList<JournalRow> rows; // in the order they were written
    int renamed = -1;       // the count written at the end; -1 when the pass never got there
    bool undone = false;
    QDateTime undoneAt;

    // Renames to show: the final count, or the rows on record after a crash.
    int renameCount() const { return renamed >= 0 ? renamed : int(rows.size()); }
};

// The record a journal file's bytes hold; nothing when they hold no sound record.
std::optional<JournalRecord> ParseJournal(const QString& id, const QByteArray& bytes);
// Records are read only from a folder that is the user's and that nobody else may write in, and only
// when they are regular files of the user that nobody else may write, no larger than the limit.
// Every such record that reads as one, newest first.
QList<JournalRecord> ReadJournals(const QString& folder);
// Nothing when there is no such record, or why the file of that ID cannot be used.
Result<std::optional<JournalRecord>> LoadJournal(const QString& folder, const QString& id);
// The newest pass that renamed something, is no undo and has not been undone, if any; or why a
// newer record cannot be used, since that one might be the pass to take back.
Result<std::optional<JournalRecord>> FindNewestUndoable(const QString& folder);
// The records of the undos of pass id that can be used, oldest first.
QList<JournalRecord> UndoRecordsOf(const QString& folder, const QString& id);
// The same, with what cannot be used taken as missing.
std::optional<JournalRecord> ReadJournal(const QString& folder, const QString& id);
std::optional<JournalRecord> NewestUndoable(const QString& folder);
Result<void> MarkJournalUndone(const QString& folder, const QString& id, const QDateTime& when);
void PruneJournals(const QString& folder, int keep = kJournalsKept);

#pragma once

#include "common/result.h"
#include "engine/journal/journal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>

// The files of the undo records as the writer and the readers both see them: the fixed lines, the
// names, and what makes a file one to trust. Only engine/journal includes this.
namespace recordfile {
inline const QString kSuffix = QStringLiteral(".tsv");
inline const QByteArray kHeader = "# pendrel journal\t";
inline const QByteArray kUndoOf = "# undo of\t";
inline const QByteArray kRenamed = "# renamed\t";
inline const QByteArray kUndone = "# undone\t";
inline const QByteArray kNotRenamed = "# not renamed";
inline const QByteArray kFile = "# file\t";
inline const QString kLockName = QStringLiteral("lock");

QString isoTime(const QDateTime& t);
QString idFor(const QDateTime& t);
// Makes every missing folder of the path with mode 0700: 0, or the errno of what failed.
int makePrivateFolders(const QString& folder);
// The failure with the system's words for the error.
Failure failure(const QString& what, int error);
bool isJournalName(const QString& name);
std::optional<JournalRecord> parse(const QString& id, const QByteArray& bytes);
// The IDs of the records in the folder, newest first.
QStringList journalIds(const QString& folder);
// The pass the record at path took back, read from its head alone; empty for a pass.
QString undoOfIn(const QString& path);
// Why a file or folder of that status is none to trust, or empty.
QString untrusted(const struct stat& st);
Failure refusedRecord(const QString& path, const QString& why);
Result<void> checkFolder(const QString& folder);
// The bytes of the record at path, nothing when no file has that name, or why it is no record.
Result<std::optional<QByteArray>> readRecord(const QString& path);
// The record of that ID, nothing when no file has its name, or why the file is no record to use.
Result<std::optional<JournalRecord>> loadRecord(const QString& folder, const QString& id);
} // namespace recordfile

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Existence, three ways, each fixed per call site:
// stat succeeds (folders included).
bool FileExists(const QString& path);
// The path names a regular file (links followed); no read permission needed. Never a folder,
// FIFO, socket or device.
bool IsExistingFile(const QString& path);
// What a directory listing of the path finds: a regular file whose name does not begin with ".".
bool ListingFindsFile(const QString& path);

// Writes the text as one line (ending in LF), creating or emptying the file. Permission bits
// given (0600, say) are the file's afterwards, also when it existed. Throws AppError.
void WriteTextFile(const QString& text, const QString& path, int permissions = -1);
// Services the event queue once, then deletes the path, silently.
void DeleteFile(const QString& path);

// The name inside the folder, one separator between them.
QString JoinPath(const QString& folder, const QString& name);
// The path without separators at its end; the root folder keeps its one.
QString WithoutTrailingSeparators(QString path);
// The path up to and including its last separator, or empty.
QString FolderOfPath(const QString& path);
// Everything after the last separator, or the whole path.
QString FileNameOfPath(const QString& path);

// Services the event queue once; writes the bytes unless FileExists(path), with the permission
// bits given. Throws AppError.
void WriteBytesIfAbsent(const QByteArray& bytes, const QString& path, int permissions = -1);

// Lines without their breaks (LF, with one CR before it dropped); an empty file gives one empty
// line. Errors are reported and what was read so far is returned.
QStringList ReadFileToStringFSOLine(const QString& path);
// Blocks of up to 65536 characters, line breaks included; an empty file gives one empty block.
QStringList ReadFileToStringFSO(const QString& path);
// The blocks ReadFileToStringFSO makes of a file's text.
QStringList SplitIntoBlocks(const QString& text);
inline constexpr int kReadBlockSize = 65536;

// true for a folder, false for anything else that exists, empty when the path cannot be read.
std::optional<bool> IsFolder(const QString& path);
// True only when IsFolder answers true.
bool IsFolderTrue(const QString& path);

// Collapses doubled separators left to right; a leading run becomes one separator here (two on
// Windows, where it marks a network path).
QString NormalizeBackslashes(const QString& path);

// Copies, overwriting an existing target, silently: 0, or the errno of what failed (nothing is
// left at the target then). The copy gets the source's permission bits, or the ones given.
int CopyFileFSO(const QString& source, const QString& target, int permissions = -1);
// Copies an existing file into an existing folder; otherwise does nothing and answers ENOENT.
int CopyFileChecked(const QString& source, const QString& target, int permissions = -1);

// Writes every byte to the descriptor, again after an interruption: 0, or the errno of the
// failure (ENOSPC when a write takes nothing).
int WriteAll(int fd, const char* data, qsizetype size);

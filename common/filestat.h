#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <sys/stat.h>

// The file system's bytes for a path, or false when the path names no file: empty, holding a NUL,
// or not the same text again once read back (a lone surrogate).
bool EncodePath(const QString& path, QByteArray& out);

// The status of what the path names, links followed; nothing when it cannot be read.
std::optional<struct stat> StatOf(const QString& path);

// Anything at all under the name, a dangling link included.
bool NameHeld(const QString& path);

// What tells a file from another that took its name: its device and inode, and, since a removed
// file's inode may be given to a new one, its birth time. Editing the file changes none of them, so
// a document annotated after its rename is still the one renamed.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 born = 0; // nanoseconds since the epoch; 0 where the file system does not keep it
    bool operator==(const FileIdentity&) const = default;
};

// The identity of what the path names itself, a link not followed (a rename moves the link).
std::optional<FileIdentity> IdentityOf(const QString& path);

// A time of a file's status in nanoseconds since the epoch.
inline qint64 Nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

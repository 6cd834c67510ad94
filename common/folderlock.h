#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// An exclusive lock on a file in a folder, held by an open descriptor: the kernel releases it when
// the holder ends, however it ends, so a crashed run never leaves it stuck. Two locks on the same
// file exclude each other even within one process. Releasing removes the file.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result
    {
        Acquired,
        Busy,       // another holder kept it for the whole wait
        CannotOpen, // the lock file cannot be created or opened (errno in error())
    };
    // Tries for up to waitMs milliseconds, calling idle between tries; idle returning false ends
    // the wait early (Busy).
    Result acquire(const QString& lockFilePath, int waitMs, const std::function<bool()>& idle = {});
    void release();

    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
    QByteArray m_path;
};

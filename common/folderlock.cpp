#include "common/folderlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FolderLock::~FolderLock()
{
    release();
}

namespace {
// Whether the descriptor still holds the file the path names: a holder that leaves removes the
// file, so a lock won on the removed one guards nothing.
bool stillNamed(int fd, const QByteArray& name)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}
} // namespace

FolderLock::Result FolderLock::acquire(const QString& lockFilePath, int waitMs,
                                       const std::function<bool()>& idle)
{
    release();
    m_error = 0;
    const QByteArray name = QFile::encodeName(lockFilePath);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // O_NOFOLLOW: the folder is private, but a planted link must still not redirect the open.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            m_error = errno;
            return Result::CannotOpen;
        }
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                if (stillNamed(fd, name)) {
                    m_fd = fd;
                    m_path = name;
                    return Result::Acquired;
                }
                break; // the holder removed it meanwhile: open the file the path names now
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = errno;
                ::close(fd);
                return Result::CannotOpen;
            }
            if (clock.elapsed() >= waitMs || (idle && !idle())) {
                ::close(fd);
                return Result::Busy;
            }
            QThread::msleep(50);
        }
        ::close(fd);
    }
}

void FolderLock::release()
{
    if (m_fd >= 0) {
        // Removed while still held, so that nothing of ours stays in the folder and a waiter
        // that opened the old file sees it is gone.
        ::unlink(m_path.constData());
        ::close(m_fd);
        m_fd = -1;
    }
}

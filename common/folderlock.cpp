#include "common/folderlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Result FolderLock::acquire(const QString& lockFilePath, int waitMs,
                                       const std::function<bool()>& idle)
{
    release();
    m_error = 0;
    const QByteArray name = QFile::encodeName(lockFilePath);
    // O_NOFOLLOW: the folder is private, but a planted link must still not redirect the open.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = errno;
        return Result::CannotOpen;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return Result::Acquired;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = errno;
            ::close(fd);
            return Result::CannotOpen;
        }
        if (clock.elapsed() >= waitMs || (idle && !idle()))
            break;
        QThread::msleep(50);
    }
    ::close(fd);
    return Result::Busy;
}

void FolderLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

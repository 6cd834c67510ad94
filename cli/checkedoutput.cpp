/*
 * Wraps a standard stream so that its first failure is kept. write refuses anything once an error
 * is stored, and close flushes and then closes the descriptor, so that an error the kernel reports
 * late still counts. problem turns the stored errno into text. FillMissingStandardDescriptors puts
 * the null device on any of descriptors 0 to 2 that are closed; main passes its result to
 * setMissing, after which any non-empty write fails with EBADF.
 */
#include "cli/checkedoutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool CheckedOutput::write(const QByteArray& bytes)
{
    if (m_error != 0)
        return false;
    // A non-empty write is recorded even when it then fails, so close can tell a missing
    // descriptor that was given data from one that was given none.
    m_wrote = m_wrote || !bytes.isEmpty();
    // Empty writes to a missing stream still succeed, because no bytes are lost.
    if (m_missing && !bytes.isEmpty()) {
        m_error = EBADF;
        return false;
    }
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream) != size_t(bytes.size()) ||
        std::fflush(m_stream) != 0)
        m_error = errno != 0 ? errno : EIO;
    return m_error == 0;
}

bool CheckedOutput::close()
{
    if (m_error == 0) {
        errno = 0;
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream))
            m_error = errno != 0 ? errno : EIO;
    }
    const int fd = ::fileno(m_stream);
    // A descriptor that was never open loses nothing as long as nothing was written to it.
    if (fd >= 0 && ::close(fd) != 0 && m_error == 0 && (errno != EBADF || m_wrote))
        m_error = errno;
    return m_error == 0;
}

QString CheckedOutput::problem() const
{
    return QString::fromLocal8Bit(std::strerror(m_error));
}

bool FillMissingStandardDescriptors()
{
    bool outputMissing = false;
    for (int fd = 0; fd <= 2; ++fd) {
        // Only a descriptor that fcntl reports as EBADF is closed; any other result, success or
        // another error, leaves it alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        outputMissing = outputMissing || fd == STDOUT_FILENO;
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // Every descriptor below fd is open by now, so open normally returns fd itself; if it
        // lands elsewhere, dup2 copies it onto fd.
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
    return outputMissing;
}

#include "common/saferename.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {
// Errors that mean "this file system cannot do it this way", not "this rename is wrong".
bool unsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), kNoReplace) == 0)
        return 0;
    return errno;
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    return ENOSYS;
#endif
}

int linkThenUnlink(const QByteArray& from, const QByteArray& to)
{
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        // Both names now point at the file; take the new one back so nothing has changed.
        ::unlink(to.constData());
        return error;
    }
    return 0;
}

int testThenRename(const QByteArray& from, const QByteArray& to)
{
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    if (::rename(from.constData(), to.constData()) != 0)
        return errno;
    return 0;
}
} // namespace

RenameOutcome SafeRename(const QString& source, const QString& target, RenameMethod first)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    RenameOutcome out;

    if (first == RenameMethod::NoReplace) {
        out.method = RenameMethod::NoReplace;
        out.error = renameNoReplace(from, to);
        if (!unsupported(out.error)) {
            out.ok = out.error == 0;
            return out;
        }
        first = RenameMethod::LinkThenUnlink;
    }
    if (first == RenameMethod::LinkThenUnlink) {
        out.method = RenameMethod::LinkThenUnlink;
        out.error = linkThenUnlink(from, to);
        // EPERM and EMLINK are how FAT-like file systems and full link counts say "no links here".
        if (!unsupported(out.error) && out.error != EPERM && out.error != EMLINK) {
            out.ok = out.error == 0;
            return out;
        }
    }
    out.method = RenameMethod::TestThenRename;
    out.error = testThenRename(from, to);
    out.ok = out.error == 0;
    return out;
}

QString RenameErrorText(int error)
{
    // The classic runtime's words for the refusals users meet most.
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("File already exists");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Permission denied");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Path not found");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("File already open");
    default:
        return QStringLiteral("Path/File access error (") + QString::fromLocal8Bit(std::strerror(error)) +
               u')';
    }
}

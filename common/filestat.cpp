/*
 * Wraps stat, lstat and statx for QString paths. StatOf and IdentityOf go through EncodePath
 * first, so a path whose bytes would not read back as the same text yields nothing rather than the
 * status of another name; NameHeld encodes directly. IdentityOf reports the link itself, not its
 * target.
 */
#include "common/filestat.h"

#include <QFile>
#include <fcntl.h>
#include <sys/sysmacros.h>

bool EncodePath(const QString& path, QByteArray& out)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    out = QFile::encodeName(path);
    return QFile::decodeName(out) == path;
}

std::optional<struct stat> StatOf(const QString& path)
{
    QByteArray native;
    struct stat st
    {
    };
    if (!EncodePath(path, native) || ::stat(native.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool NameHeld(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    QByteArray native;
    struct statx st
    {
    };
    if (!EncodePath(path, native) ||
        ::statx(AT_FDCWD, native.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    // The kernel sets STATX_BTIME in stx_mask only when it filled the birth time; otherwise born
    // stays 0.
    const qint64 born = (st.stx_mask & STATX_BTIME) != 0
                            ? qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec
                            : 0;
    return FileIdentity{quint64(makedev(st.stx_dev_major, st.stx_dev_minor)), quint64(st.stx_ino), born};
}

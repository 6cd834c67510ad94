#include "common/renamecheck.h"

#include "common/filehelpers.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
QByteArray native(const QString& folder)
{
    return folder.isEmpty() ? QByteArray(".") : QFile::encodeName(folder);
}

// Whether the text can be longer than limit bytes once encoded: a UTF-16 unit gives three at most.
bool mayExceed(const QString& text, qsizetype limit)
{
    return text.size() * 3 > limit && QFile::encodeName(text).size() > limit;
}

qsizetype nameMaxOf(const QByteArray& folder)
{
    errno = 0;
    const long max = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return max > 0 ? qsizetype(max) : -1;
}
} // namespace

RenameRefusal RefusalOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return RenameRefusal::NoFolder;
    case EXDEV:
        return RenameRefusal::OtherDisk;
    case EROFS:
        return RenameRefusal::ReadOnly;
    case ENAMETOOLONG:
        return RenameRefusal::TooLong;
    case EACCES:
    case EPERM:
        return RenameRefusal::Denied;
    default:
        return RenameRefusal::None;
    }
}

const RefusalCheck::Folder& RefusalCheck::folder(const QString& path)
{
    if (const auto known = m_folders.constFind(path); known != m_folders.cend())
        return *known;
    const QByteArray bytes = native(path);
    Folder f;
    struct statx st
    {
    };
    if (::statx(AT_FDCWD, bytes.constData(), 0, STATX_BASIC_STATS | STATX_MNT_ID, &st) != 0) {
        f.statError = errno;
    } else if (!S_ISDIR(st.stx_mode)) {
        f.statError = ENOTDIR;
    } else {
        // A bind mount of the same file system is another mount to rename(2) as well.
        f.mount = (st.stx_mask & STATX_MNT_ID) != 0 ? quint64(st.stx_mnt_id)
                                                    : quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
        f.writeError = ::access(bytes.constData(), W_OK | X_OK) == 0 ? 0 : errno;
        f.nameMax = nameMaxOf(bytes);
        f.sticky = (st.stx_mode & S_ISVTX) != 0;
        f.owner = st.stx_uid;
    }
    return *m_folders.insert(path, f);
}

RenameRefusal RefusalCheck::predict(const QString& from, const QString& to)
{
    // The kernel takes a path of PATH_MAX bytes at most, its NUL included.
    if (mayExceed(to, PATH_MAX - 1))
        return RenameRefusal::TooLong;
    const QString toFolder = FolderOfPath(to);
    const QString fromFolder = FolderOfPath(from);
    // Copies: a second lookup may grow the cache under a reference.
    const Folder into = folder(toFolder);
    switch (into.statError) {
    case 0:
        break;
    case ENOENT:
    case ENOTDIR:
        return RenameRefusal::NoFolder;
    case ENAMETOOLONG:
        return RenameRefusal::TooLong;
    case EACCES:
        return RenameRefusal::Denied;
    default:
        return RenameRefusal::None; // met by the rename itself, and reported there
    }
    const Folder out = fromFolder == toFolder ? into : folder(fromFolder);
    if (out.statError != 0)
        return RenameRefusal::None;
    if (out.mount != into.mount)
        return RenameRefusal::OtherDisk;
    if (into.writeError == EROFS || out.writeError == EROFS)
        return RenameRefusal::ReadOnly;
    if (into.nameMax > 0 && mayExceed(FileNameOfPath(to), into.nameMax))
        return RenameRefusal::TooLong;
    if (into.writeError == EACCES || out.writeError == EACCES)
        return RenameRefusal::ReadOnly;
    // In a shared folder such as /tmp only the owner of a file or of the folder may move it.
    const uid_t me = ::geteuid();
    if (out.sticky && me != 0 && out.owner != me) {
        struct stat source
        {
        };
        if (::lstat(QFile::encodeName(from).constData(), &source) == 0 && source.st_uid != me)
            return RenameRefusal::Denied;
    }
    return RenameRefusal::None;
}

qsizetype NameLimits::bytes(const QString& folder)
{
    if (const auto known = m_known.constFind(folder); known != m_known.cend())
        return *known;
    return *m_known.insert(folder, nameMaxOf(native(folder)));
}

NameKey NameKeys::keyOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    auto known = m_folders.constFind(folder);
    if (known == m_folders.cend()) {
        struct stat st
        {
        };
        Folder f;
        if (::stat(native(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            f = {quint64(st.st_dev), quint64(st.st_ino), true};
        known = m_folders.insert(folder, f);
    }
    if (!known->found)
        return {0, 0, path};
    return {known->device, known->inode, path.mid(slash + 1)};
}

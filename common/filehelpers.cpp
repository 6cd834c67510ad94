#include "common/filehelpers.h"

#include "common/errorreport.h"
#include "common/events.h"
#include "common/filestat.h"
#include "common/platform.h"
#include "common/textutil.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The runtime's wording for the usual failures, so reports read the same on every system.
QString describeErrno(int err, const QString& path)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return u"Permission denied"_s;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return u"Path not found"_s;
    case ENOENT:
        return FolderOfPath(path).isEmpty() || IsFolderTrue(FolderOfPath(path)) ? u"File not found"_s
                                                                                : u"Path not found"_s;
    case ENOSPC:
    case EDQUOT:
        return u"Disk full"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

[[noreturn]] void throwErrno(int err, const QString& path)
{
    throw AppError(describeErrno(err, path));
}

// Opens without ever waiting on a FIFO or device, then restores blocking I/O.
int openNonBlocking(const QByteArray& native, int flags, mode_t mode = 0666)
{
    const int fd = ::open(native.constData(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Permission bits given: the file gets exactly those, also when it existed before.
void writeFileOrThrow(const QString& path, const QByteArray& bytes, int createFlags, int permissions)
{
    QByteArray native;
    if (!EncodePath(path, native))
        throw AppError(u"Bad file name or number"_s);
    const int fd =
        openNonBlocking(native, O_WRONLY | O_CREAT | createFlags, permissions < 0 ? 0666 : permissions);
    if (fd < 0) {
        if (errno == EEXIST && (createFlags & O_EXCL))
            return;
        throwErrno(errno, path);
    }
    if (permissions >= 0 && ::fchmod(fd, mode_t(permissions)) != 0) {
        const int err = errno;
        ::close(fd);
        throwErrno(err, path);
    }
    const int writeErr = WriteAll(fd, bytes.constData(), bytes.size());
    const bool closed = ::close(fd) == 0;
    if (writeErr != 0)
        throwErrno(writeErr, path);
    if (!closed)
        throwErrno(errno, path);
}

// Reads the whole text file as UTF-8. On failure it reports under the trap and leaves in `text`
// what was read before the failure; returns false when nothing could be opened.
bool readTextFile(const QString& path, Trap& trap, QString& text)
{
    QByteArray bytes;
    bool opened = false;
    trap.step(1, [&] {
        QByteArray native;
        if (!EncodePath(path, native))
            throw AppError(u"Bad file name or number"_s);
        const int fd = openNonBlocking(native, O_RDONLY);
        if (fd < 0)
            throwErrno(errno, path);
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            ::close(fd);
            throw AppError(folder ? u"Permission denied"_s : u"Bad file name or number"_s);
        }
        opened = true;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                ::close(fd);
                throwErrno(err, path);
            }
            bytes.append(buffer, n);
        }
        ::close(fd);
    });
    text = QString::fromUtf8(bytes);
    return opened;
}

} // namespace

bool FileExists(const QString& path)
{
    return StatOf(path).has_value();
}

bool IsExistingFile(const QString& path)
{
    // stat, not open: a FIFO would block an open, and no read permission is needed.
    const auto st = StatOf(path);
    return st && S_ISREG(st->st_mode);
}

bool ListingFindsFile(const QString& path)
{
    return IsExistingFile(path) && !FileNameOfPath(path).startsWith(u'.');
}

void WriteTextFile(const QString& text, const QString& path, int permissions)
{
    writeFileOrThrow(path, (text + u'\n').toUtf8(), O_TRUNC, permissions);
}

void DeleteFile(const QString& path)
{
    ServiceEvents();
    QByteArray native;
    if (EncodePath(path, native))
        ::unlink(native.constData());
}

QString JoinPath(const QString& folder, const QString& name)
{
    return folder + kSep + name;
}

QString WithoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && path.endsWith(kSep))
        path.chop(1);
    return path;
}

QString FolderOfPath(const QString& path)
{
    const qsizetype i = path.lastIndexOf(kSep);
    return i < 0 ? QString() : path.left(i + 1);
}

QString FileNameOfPath(const QString& path)
{
    return path.mid(path.lastIndexOf(kSep) + 1);
}

void WriteBytesIfAbsent(const QByteArray& bytes, const QString& path, int permissions)
{
    ServiceEvents();
    if (FileExists(path))
        return;
    // O_EXCL: a file that appears meanwhile, or a dangling link, is left alone as well.
    writeFileOrThrow(path, bytes, O_EXCL, permissions);
}

QStringList ReadFileToStringFSOLine(const QString& path)
{
    Trap trap(u"Pendrel2021/08/31.Main.ReadFileToStringFSOLine"_s);
    QString text;
    if (!readTextFile(path, trap, text))
        return {};
    if (text.isEmpty())
        return {QString()};
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

QStringList ReadFileToStringFSO(const QString& path)
{
    Trap trap(u"Pendrel2021/08/31.Main.ReadFileToStringFSO"_s);
    QString text;
    if (!readTextFile(path, trap, text))
        return {};
    return SplitIntoBlocks(text);
}

QStringList SplitIntoBlocks(const QString& text)
{
    if (text.isEmpty())
        return {QString()};
    // Blocks count code points, so a surrogate pair always stays in one block.
    QStringList blocks;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = IndexOfCodePoint(text, kReadBlockSize, start);
        blocks.append(text.mid(start, end - start));
        start = end;
    }
    return blocks;
}

std::optional<bool> IsFolder(const QString& path)
{
    const auto st = StatOf(path);
    if (!st)
        return std::nullopt;
    return S_ISDIR(st->st_mode);
}

bool IsFolderTrue(const QString& path)
{
    return IsFolder(path).value_or(false);
}

QString NormalizeBackslashes(const QString& path)
{
    const QString doubled = QString(kSep) + kSep;
    if (!path.startsWith(kSep))
        return QString(path).replace(doubled, QString(kSep));
    qsizetype i = 0;
    while (i < path.size() && path.at(i) == kSep)
        ++i;
#ifdef Q_OS_WIN
    const QString lead = doubled; // a network path keeps its two separators
#else
    const QString lead = QString(kSep); // POSIX has no network prefix
#endif
    return lead + path.mid(i).replace(doubled, QString(kSep));
}

int CopyFileFSO(const QString& source, const QString& target, int permissions)
{
    // A target ending in the separator names the folder to copy into.
    const QString to = target.endsWith(kSep) ? target + FileNameOfPath(source) : target;
    QByteArray from;
    QByteArray dest;
    if (!EncodePath(source, from) || !EncodePath(to, dest))
        return EINVAL;
    const int in = openNonBlocking(from, O_RDONLY);
    if (in < 0)
        return errno;
    struct stat sst
    {
    };
    struct stat tst
    {
    };
    const bool targetExists = ::stat(dest.constData(), &tst) == 0;
    // Never truncate the source by copying it onto itself, and never write into a FIFO or device.
    if (::fstat(in, &sst) != 0 || !S_ISREG(sst.st_mode) ||
        (targetExists && (!S_ISREG(tst.st_mode) || (tst.st_dev == sst.st_dev && tst.st_ino == sst.st_ino)))) {
        ::close(in);
        return EINVAL;
    }
    const mode_t mode = permissions < 0 ? (sst.st_mode & 0777) : mode_t(permissions);
    const int out = openNonBlocking(dest, O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int error = permissions >= 0 && ::fchmod(out, mode) != 0 ? errno : 0;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0)
            error = errno != 0 ? errno : EIO;
        else
            error = WriteAll(out, buffer, n);
    }
    ::close(in);
    if (::close(out) != 0 && error == 0)
        error = errno;
    // Callers look for the target to learn whether the copy worked: a truncated one must not be
    // found.
    if (error != 0)
        ::unlink(dest.constData());
    return error;
}

int CopyFileChecked(const QString& source, const QString& target, int permissions)
{
    if (TrimSpaces(target).isEmpty() || TrimSpaces(source).isEmpty())
        return EINVAL;
    const QString a = NormalizeBackslashes(source);
    const QString b = NormalizeBackslashes(target);
    // "*" and "?" are ordinary name characters here, so there is no wildcard branch: the source
    // is copied to the target it names, like any other.
    if (!IsExistingFile(a) || !IsFolderTrue(FolderOfPath(b)))
        return ENOENT;
    return CopyFileFSO(a, b, permissions);
}

int WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would be asked again forever; the disk has no room for it.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

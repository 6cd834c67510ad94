/*
 * Finds a private temporary folder for the tools' files and tells whether a file fits into a
 * folder. TempFolderPath tries TEMP as given, then a "pendrel" folder under XDG_RUNTIME_DIR, then
 * SystemPrivateFolder. That last one makes "pendrel-UID" under the system's folder, or falls back
 * to an mkdtemp folder kept in FreshFolder for later calls. Every candidate must pass
 * IsPrivateFolder: an absolute path, a real folder by lstat, owned by the effective user, with no
 * group or other permission bits.
 */
#include "engine/tools/tempfolder.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The PDFs and texts in it are as private as their sources.
bool IsPrivateFolder(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    // lstat, not stat, so a link that points at a folder fails the check instead of being
    // followed.
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Process-wide: the system's folder is shared by every pass, and a fresh one made for want of
// "pendrel-UID" must be found again by later ones.
QString& FreshFolder()
{
    static QString folder;
    return folder;
}

std::optional<qint64> StatvfsFreeSpace(const QString& folder)
{
    struct statvfs st
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return std::nullopt;
    // f_bavail counts the blocks free to ordinary users, times the fragment size; 1000 blocks of
    // 4096 bytes give 4096000 bytes.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

} // namespace

QString MadePrivateFolder(const QString& path)
{
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return IsPrivateFolder(path) ? path : QString();
}

QString SystemPrivateFolder()
{
    const QString system = WithoutTrailingSeparators(QDir::tempPath());
    const QString named = MadePrivateFolder(JoinPath(system, u"pendrel-"_s + QString::number(::geteuid())));
    if (!named.isEmpty())
        return named;
    QString& fresh = FreshFolder();
    // The kept folder is checked again on each call; if it is gone or no longer private, a new one
    // is made.
    if (fresh.isEmpty() || !IsPrivateFolder(fresh)) {
        QByteArray pattern = QFile::encodeName(JoinPath(system, u"pendrel-XXXXXX"_s));
        // mkdtemp replaces the Xs in pattern in place and makes the folder with mode 0700.
        fresh = ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
        if (!fresh.isEmpty() && !IsPrivateFolder(fresh))
            fresh.clear();
    }
    return fresh;
}

QString TempFolderPath()
{
    const QString temp = WithoutTrailingSeparators(qEnvironmentVariable("TEMP"));
    if (!temp.isEmpty() && IsPrivateFolder(temp))
        return temp;
    const QString runtime = WithoutTrailingSeparators(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString own = MadePrivateFolder(JoinPath(runtime, u"pendrel"_s));
        if (!own.isEmpty())
            return own;
    }
    const QString system = SystemPrivateFolder();
    if (system.isEmpty())
        throw AppError(u"No private temporary folder can be had in \"%1\". Please set TEMP to a folder of "
                       "your own that other users can neither read nor write, for example:\nmkdir -m 700 "
                       "~/.pendrel-temp && TEMP=~/.pendrel-temp pendrel"_s.arg(
                           WithoutTrailingSeparators(QDir::tempPath())));
    return system;
}

bool FitsInFolder(const QString& folder, qint64 size, const FreeSpaceProbe& freeSpace)
{
    const std::optional<qint64> free = freeSpace ? freeSpace(folder) : StatvfsFreeSpace(folder);
    // Unknown free space counts as fitting, so a probe that cannot tell never stops a copy.
    return !free || *free >= size;
}

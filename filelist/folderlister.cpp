/*
 * Lists a folder's names through readdir, skipping "." and "..", and records for each whether its
 * bytes are valid UTF-8, whether it is a link and whether it leads to a folder. The entries are
 * then sorted into directory order: upper-cased code points first, the names themselves to break
 * ties. A file-scope pointer lets a replacement lister stand in, and folderLister() hands out that
 * one or a static real one.
 */
#include "filelist/folderlister.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {
FolderLister* g_lister = nullptr;

// Any other code, zero included, comes out as Other.
ListError Classify(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return ListError::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ListError::NotFound;
    default:
        return ListError::Other;
    }
}

FolderListing Failed(int error)
{
    FolderListing out;
    out.error = Classify(error);
    out.errorText = QString::fromLocal8Bit(std::strerror(error));
    return out;
}

// When the first fstatat fails the entry stays a File that is not a link; a link's kind comes from
// its target.
DirEntry MakeEntry(int dirFd, const char* raw)
{
    DirEntry entry;
    QStringDecoder decoder(QStringDecoder::Utf8);
    entry.name = decoder.decode(QByteArrayView(raw, qsizetype(std::strlen(raw))));
    entry.validName = !decoder.hasError();

    struct stat st;
    if (::fstatat(dirFd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return entry;
    if (S_ISLNK(st.st_mode)) {
        entry.isLink = true;
        // A dangling link is no folder.
        if (::fstatat(dirFd, raw, &st, 0) != 0)
            return entry;
    }
    entry.kind = S_ISDIR(st.st_mode) ? DirEntry::Folder : DirEntry::File;
    return entry;
}
} // namespace

FolderListing RealFolderLister::list(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return Failed(errno);

    FolderListing out;
    const int fd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on error, so only a nonzero errno tells them
        // apart.
        errno = 0;
        const dirent* item = ::readdir(dir);
        if (!item) {
            if (errno != 0) {
                // Only the error is taken over; the entries read before the failure stay in the
                // listing.
                const FolderListing failed = Failed(errno);
                out.error = failed.error;
                out.errorText = failed.errorText;
            }
            break;
        }
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;
        out.entries.append(MakeEntry(fd, item->d_name));
    }
    ::closedir(dir);

    // Sorting replaces readdir's order, which can differ between runs.
    SortDirectoryOrder(out.entries);
    return out;
}

FolderLister& folderLister()
{
    static RealFolderLister real;
    return g_lister ? *g_lister : real;
}

void SetFolderLister(FolderLister* lister)
{
    g_lister = lister;
}

namespace {
// Code points, because QString compares UTF-16 units, which puts characters above U+FFFF before
// U+E000..U+FFFF.
struct OrderKey
{
    explicit OrderKey(const QString& name) : upper(name.toUpper().toUcs4()), raw(name.toUcs4()) {}
    bool operator<(const OrderKey& other) const
    {
        // Ties on the upper-cased form are settled by the raw names: "A" (65) comes before "a"
        // (97).
        return upper != other.upper ? upper < other.upper : raw < other.raw;
    }
    QList<uint> upper;
    QList<uint> raw;
};
} // namespace

bool DirectoryOrderLess(const QString& a, const QString& b)
{
    return OrderKey(a) < OrderKey(b);
}

void SortDirectoryOrder(QList<DirEntry>& entries)
{
    // Each key is built once per entry and paired with its index; stable_sort keeps entries with
    // equal keys in the order they were read.
    std::vector<std::pair<OrderKey, qsizetype>> keyed;
    keyed.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        keyed.emplace_back(OrderKey(entries.at(i).name), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QList<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& k : keyed)
        sorted.append(entries.at(k.second));
    entries = std::move(sorted);
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One name in a folder, as the file system holds it.
struct DirEntry
{
    enum Kind
    {
        Folder, // a folder, or a link to one
        File,   // anything else: regular files, links to them, dangling links, devices
    };

    QString name;
    // False when the bytes of the name are not valid UTF-8: such a name names no file here, and
    // `name` shows the stray bytes as U+FFFD.
    bool validName = true;
    Kind kind = File;
    bool isLink = false;
};

enum class ListError
{
    None,
    PermissionDenied, // EACCES, EPERM
    NotFound,         // ENOENT, ENOTDIR
    Other,
};

struct FolderListing
{
    // In directory order; "." and ".." are never listed.
    QList<DirEntry> entries;
    // Set when the listing stopped early or never started; the entries read before stay.
    ListError error = ListError::None;
    QString errorText;
};

// How a folder scan reaches the file system. Tests replace it to make listings fail in ways that
// permissions cannot show when they run as root.
class FolderLister
{
public:
    virtual ~FolderLister() = default;
    virtual FolderListing list(const QString& folder) = 0;
};

// The file system itself: names sorted into directory order.
class RealFolderLister : public FolderLister
{
public:
    FolderListing list(const QString& folder) override;
};

FolderLister& folderLister();
// nullptr puts the real file system back.
void SetFolderLister(FolderLister* lister);

// Directory order: upper-cased forms compared code point by code point, then the names themselves,
// so that scans and numbering are the same on every run.
bool DirectoryOrderLess(const QString& a, const QString& b);
void SortDirectoryOrder(QList<DirEntry>& entries);

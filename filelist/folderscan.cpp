/*
 * Walks folder trees to fill the file list. GetSubDirectories2016 lists each folder's subfolders,
 * recurses into them when asked, and only afterwards appends the accepted ones to the caller's
 * list, which makes the result breadth first. GetFilesInFolder takes the matching files of one
 * folder, and AddFolderTreeFiles drives both, then reports every name that is not valid UTF-8 in
 * one message. Every listing goes through folderLister(), and ScanAttributes gives Windows-style
 * attribute numbers that the scan compares against fixed sets. Events are serviced between entries
 * so that a closed window stops the scan.
 */
#include "filelist/folderscan.h"

#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "common/filestat.h"
#include "common/messenger.h"
#include "common/platform.h"
#include "common/textutil.h"
#include "filelist/filelist.h"
#include "filelist/folderlister.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
const QString kQualifiedName = u"HalvekTitle2021/08/31.AddFolder.GetSubDirectories2016"_s;
constexpr qsizetype kLengthLimit = 260;
// A trash folder gives 16 + 2 + 4 = 22, and a link to one gives 22 + 1024 = 1046; a regular file
// whose name begins with "." gives 32 + 2 = 34.
constexpr int kTrashAttributes = 22;
constexpr int kTrashLinkAttributes = 1046;
constexpr int kHiddenFileAttributes = 34;

QString LastName(const QString& path)
{
    // cleanPath drops a trailing slash, so "/a/b/" yields "b".
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf(u'/') + 1);
}

// The folder is the top of a mounted volume: its parent lies on another device, or it is "/".
bool IsVolumeTop(const QString& folder)
{
    const auto self = StatOf(folder);
    const auto parent = StatOf(folder + u"/.."_s);
    if (!self || !parent)
        return false;
    // A folder whose parent is itself, as "/" and "/.." are, counts as a volume top too.
    return self->st_dev != parent->st_dev || self->st_ino == parent->st_ino;
}

bool IsAccepted(const QString& folder)
{
    // The root is taken without reading its attributes; any other folder is turned away only at
    // exactly 22 or 1046, so a hidden folder such as ".config" (18) still passes.
    if (IsRootFolder(folder))
        return true;
    const int attributes = ScanAttributes(folder);
    return attributes != kTrashAttributes && attributes != kTrashLinkAttributes;
}

// Services the event queue; true when the user has closed the window meanwhile, so the scan stops.
bool ServiceAndQuit()
{
    ServiceEvents();
    return QuitRequested();
}

QString WithSeparator(const QString& folder)
{
    // The separator is added only when missing, so joined paths never double it.
    return folder.endsWith(kSep) ? folder : folder + kSep;
}
} // namespace

bool IsRootFolder(const QString& path)
{
    return !path.isEmpty() && QDir::cleanPath(path) == sepString();
}

bool IsTrashFolder(const QString& path)
{
    const auto self = StatOf(path);
    if (!self || !S_ISDIR(self->st_mode))
        return false;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Comparing device and inode matches the user's trash however the path is spelled or linked.
    const auto userTrash = StatOf(dataHome + u"/Trash"_s);
    if (userTrash && userTrash->st_dev == self->st_dev && userTrash->st_ino == self->st_ino)
        return true;

    const QString name = LastName(path);
    bool volumeTrash = name == u".Trash"_s;
    // ".Trash-" is 7 characters, so at least one digit must follow and every remaining character
    // must be one: ".Trash-1000" passes, ".Trash-" and ".Trash-1a" do not.
    if (name.startsWith(u".Trash-"_s) && name.size() > 7) {
        volumeTrash = true;
        for (QChar c : QStringView(name).mid(7))
            volumeTrash = volumeTrash && c >= u'0' && c <= u'9';
    }
    return volumeTrash && IsVolumeTop(path + u"/.."_s);
}

int ScanAttributes(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return -1;
    const bool link = S_ISLNK(st.st_mode);
    // Links are followed, so a dangling link gives -1.
    if (link && ::stat(encoded.constData(), &st) != 0)
        return -1;

    int attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= 16;
        if (link)
            attributes |= 1024;
        // Only folders can carry the trash bits.
        if (IsTrashFolder(path))
            attributes |= 2 | 4;
    } else if (S_ISREG(st.st_mode)) {
        attributes |= 32;
    }
    // A leading "." sets hidden for any kind of entry, files included.
    if (LastName(path).startsWith(u'.'))
        attributes |= 2;
    return attributes;
}

namespace {
class NamePattern
{
public:
    // "*.*" skips the expression so that names without a dot are taken too; the wildcard
    // expression covers the whole name.
    explicit NamePattern(const QString& pattern)
        : m_everything(pattern == u"*.*"_s),
          m_expression(m_everything ? QString() : QRegularExpression::wildcardToRegularExpression(pattern),
                       QRegularExpression::CaseInsensitiveOption)
    {}
    bool matches(const QString& name) const { return m_everything || m_expression.match(name).hasMatch(); }

private:
    bool m_everything;
    QRegularExpression m_expression;
};
} // namespace

bool MatchesPattern(const QString& name, const QString& pattern)
{
    return NamePattern(pattern).matches(name);
}

bool HasUnusualCharacters(const QString& name)
{
    // Stepping by code point width checks a surrogate pair once as one character, leaving lone
    // surrogates to the test below.
    for (qsizetype i = 0; i < name.size(); i += CodePointWidth(name, i)) {
        const char32_t code = CodePointAt(name, i);
        // A lone surrogate cannot be written as UTF-8: a character outside the code page.
        if (QChar::isSurrogate(code))
            return true;
        // C0 controls below 32, DEL and the C1 range 128..159.
        if (code < 32 || (code >= 127 && code <= 159))
            return true;
    }
    return false;
}

QString NotUtf8Reason(bool folder)
{
    return folder ? u"  - the name is not valid UTF-8 text; rename the folder to scan it."_s
                  : u"  - the name is not valid UTF-8 text; rename the file to add it."_s;
}

void TellPassedOver(const QList<PassedOver>& passedOver)
{
    if (passedOver.isEmpty())
        return;
    QString text = u"The following files and folders could not be added:"_s;
    for (const PassedOver& p : passedOver)
        text += u'\n' + p.path + p.reason;
    ShowMessage(text);
}

void GetSubDirectories2016(QStringList& folders, bool descend, QList<PassedOver>* passedOver)
{
    Trap trap(kQualifiedName);
    QStringList found;

    // Entries may be removed from the list while it is walked; walk what it held at the start.
    const QStringList start = folders;
    for (const QString& folder : start) {
        // Non-folders and paths of 260 code points or more are skipped before any event servicing.
        if (!IsFolderTrue(folder) || CountCodePoints(folder) >= kLengthLimit)
            continue;
        if (ServiceAndQuit())
            return;
        bool accepted = false;
        // When step does not run the lambda through, accepted stays false and the folder is
        // skipped.
        trap.step(3, [&] { accepted = IsAccepted(folder); });
        if (!accepted)
            continue;

        FolderListing listing;
        if (!trap.step(4, [&] { listing = folderLister().list(folder); }))
            continue;
        for (const DirEntry& sub : std::as_const(listing.entries)) {
            if (sub.kind != DirEntry::Folder)
                continue;
            if (ServiceAndQuit())
                return;
            // Links are not descended: they form loops and reach /proc.
            if (sub.isLink)
                continue;
            if (!sub.validName) {
                // Only names under the length limit are told, as longer ones would be skipped
                // anyway.
                if (passedOver && CountCodePoints(sub.name) < kLengthLimit)
                    passedOver->append({WithSeparator(folder) + sub.name, NotUtf8Reason(true)});
                continue;
            }
            if (CountCodePoints(sub.name) >= kLengthLimit || HasUnusualCharacters(sub.name) ||
                sub.name == u"."_s || sub.name == u".."_s)
                continue;
            found.append(WithSeparator(folder) + sub.name + kSep);
        }
        // Entries read before a failure are already in found; a folder that is denied or gone is
        // still dropped from the caller's list, and other errors are reported.
        switch (listing.error) {
        case ListError::None:
            break;
        case ListError::PermissionDenied:
        case ListError::NotFound:
            folders.removeOne(folder);
            break;
        case ListError::Other:
            trap.report(5, listing.errorText);
            break;
        }
    }

    if (descend && !found.isEmpty())
        trap.step(6, [&] { GetSubDirectories2016(found, true, passedOver); });

    // Each found folder is checked again, as it may have vanished or changed during the recursion.
    for (const QString& folder : std::as_const(found)) {
        if (!IsFolderTrue(folder))
            continue;
        if (ServiceAndQuit())
            return;
        bool accepted = false;
        trap.step(7, [&] { accepted = IsAccepted(folder); });
        if (accepted)
            folders.append(folder);
    }
}

QStringList GetFilesInFolder(const QString& folder, const QString& pattern, QList<PassedOver>* passedOver)
{
    // The listing's error is not looked at; the entries read before it are still used.
    const QString prefix = WithSeparator(folder);
    // A folder that cannot be listed has no files to give.
    const FolderListing listing = folderLister().list(prefix);
    const NamePattern wanted(pattern);
    QStringList names;
    for (const DirEntry& entry : listing.entries) {
        // Folders and names the pattern rejects are skipped before the UTF-8 test, so only names
        // the pattern would take are told.
        if (entry.kind == DirEntry::Folder || !wanted.matches(entry.name))
            continue;
        if (!entry.validName) {
            // As the scan would have passed it over anyway: hidden, or a lock file.
            if (passedOver && !entry.name.startsWith(u'~') && !entry.name.startsWith(u'.'))
                passedOver->append({prefix + entry.name, NotUtf8Reason(false)});
            continue;
        }
        if (IsExistingFile(prefix + entry.name))
            names.append(entry.name);
    }
    return names;
}

int AddFolderTreeFiles(const QString& folder, const QString& pattern, FileList& list)
{
    // The seed ends with the separator like the found folders; chop(1) removes it again before
    // joining.
    QStringList folders{folder + kSep};
    QList<PassedOver> passedOver;
    GetSubDirectories2016(folders, true, &passedOver);
    // After a quit nothing has been appended and nothing is told.
    if (QuitRequested())
        return 0;
    for (QString each : std::as_const(folders)) {
        each.chop(1);
        for (const QString& name : GetFilesInFolder(each, pattern, &passedOver)) {
            if (name.startsWith(u'~'))
                continue;
            const QString path = JoinPath(each, name);
            // Exactly 34 marks a regular file, or a link to one, whose name begins with "."; such
            // hidden files are left out.
            if (IsExistingFile(path) && ScanAttributes(path) != kHiddenFileAttributes)
                list.append(NormalizeBackslashes(path));
        }
    }
    for (PassedOver& p : passedOver)
        p.path = NormalizeBackslashes(p.path);
    TellPassedOver(passedOver);
    // The count is of names not valid UTF-8 passed over at any depth.
    return int(passedOver.size());
}

bool IsDroppedFolder(const QString& path)
{
    // Hidden and trash folders count too: taken for a file, a dropped folder would become one row
    // that no pass can use, and its files would never be added.
    const int attributes = ScanAttributes(path);
    // Bit 16 is set for folders and links to them whatever other bits are set, while -1 from an
    // unreadable path is excluded.
    return attributes >= 0 && (attributes & 16) != 0;
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FileList;

// A file or folder that a scan or the command line could not add, and why ("  - ...").
struct PassedOver
{
    QString path; // stray bytes of a name that is not UTF-8 shown as U+FFFD
    QString reason;
};
// Why a name that is not valid UTF-8 is passed over: no QString holds it, so no pass could name
// the file again.
QString NotUtf8Reason(bool folder);
// One message listing them all, after "The following files and folders could not be added:";
// nothing when there are none.
void TellPassedOver(const QList<PassedOver>& passedOver);

// Folders whose names are not valid UTF-8 are left out, and added to passedOver when given.
void GetSubDirectories2016(QStringList& folders, bool descend, QList<PassedOver>* passedOver = nullptr);
// Files whose names are not valid UTF-8 are left out, and added to passedOver when given (those
// the pattern would take, not hidden and not beginning with "~").
QStringList GetFilesInFolder(const QString& folder, const QString& pattern,
                             QList<PassedOver>* passedOver = nullptr);
bool HasUnusualCharacters(const QString& name);
// Appends the files of the folder and all folders below it, breadth first. Files and folders
// whose names are not valid UTF-8 are told in one message at the end; returns their number.
int AddFolderTreeFiles(const QString& folder, const QString& pattern, FileList& list);

// The drop's test: true when the dropped path is a folder to scan (hidden, trash and linked folders
// included), false for a file to append.
bool IsDroppedFolder(const QString& path);

// The attribute set the scan compares, as Windows would give it: directory 16; archive 32 on
// regular files (links followed); hidden 2 on names that begin with "."; hidden and system (2 + 4)
// on trash folders; reparse point 1024 on a folder that is a link. -1 when the path cannot be read.
int ScanAttributes(const QString& path);
// The user's $XDG_DATA_HOME/Trash, or .Trash / .Trash-UID at the top of a mounted volume.
bool IsTrashFolder(const QString& path);
bool IsRootFolder(const QString& path);
// A directory-search pattern: case-insensitive wildcards over the whole name; "*.*" takes every name.
bool MatchesPattern(const QString& name, const QString& pattern);

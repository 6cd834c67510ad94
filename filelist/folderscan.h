#pragma once

#include <QString>
#include <QStringList>

class FileList;

void GetSubDirectories2016(QStringList& folders, bool descend);
QStringList GetFilesInFolder(const QString& folder, const QString& pattern);
bool HasUnusualCharacters(const QString& name);
// Appends the files of the folder and all folders below it, breadth first.
void AddFolderTreeFiles(const QString& folder, const QString& pattern, FileList& list);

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

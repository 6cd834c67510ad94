#pragma once

#include <QString>
#include <QStringList>

class FileList;

void GetSubDirectories2016(QStringList& folders, bool descend);
QStringList GetFilesInFolder(const QString& folder, const QString& pattern);
bool HasUnusualCharacters(const QString& name);
// Appends the files of the folder and all folders below it, breadth first.
void AddFolderTreeFiles(const QString& folder, const QString& pattern, FileList& list);

// The drop's test: true when the dropped path is a folder to scan, false for a file to append.
bool IsDroppedFolder(const QString& path);

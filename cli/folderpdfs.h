#pragma once

#include <QString>

class FileList;

// Appends the PDF files of a folder and its subfolders, as "1. Add All File(s) In Folder" does.
void AddFolderPdfs(const QString& folder, FileList& list);

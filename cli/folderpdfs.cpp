/*
 * Walks a folder tree breadth first and appends each file whose name ends in ".pdf", in any case,
 * to the list. Each folder's files are added before its subfolders are queued, and both sets go in
 * the order that sorted gives. Subfolders that are symbolic links are never queued.
 */
#include "cli/folderpdfs.h"

#include "common/filehelpers.h"
#include "common/platform.h"
#include "filelist/filelist.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>

// TODO(lead): replace with AddFolderTreeFiles(folder, "*.pdf", list) once the folder scan is on
// main; this stand-in lists breadth first, each folder's names sorted upper-cased first.
void AddFolderPdfs(const QString& folder, FileList& list)
{
    const auto sorted = [](QStringList names) {
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // Names are compared upper-cased first, and ties go to plain comparison. So "a.pdf"
            // comes before "B.pdf", and "A.pdf" comes before "a.pdf" because 'A' sorts below 'a'.
            const int c = QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
            return c != 0 ? c < 0 : a < b;
        });
        return names;
    };
    QQueue<QString> folders;
    // One trailing separator is dropped so that joined paths such as "/docs/" plus "x.pdf" do not
    // double it.
    folders.enqueue(folder.endsWith(kSep) ? folder.chopped(1) : folder);
    while (!folders.isEmpty()) {
        const QString current = folders.dequeue();
        const QDir dir(current);
        for (const QString& name : sorted(dir.entryList(QDir::Files | QDir::NoDotAndDotDot))) {
            if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                list.append(current + kSep + name);
        }
        for (const QString& name : sorted(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))) {
            const QString sub = current + kSep + name;
            // Linked subfolders are skipped, which also keeps a link loop from queueing folders
            // forever.
            if (!QFileInfo(sub).isSymLink())
                folders.enqueue(sub);
        }
    }
}

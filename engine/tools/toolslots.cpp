/*
 * Manages the private slot folders where a preview runs tools side by side, and readies one folder
 * for a run. Slots are handed out by index, and their folders are made only when first asked for.
 * clean empties a slot after a killed run, and the destructor removes every folder that was made.
 * PrepareSlotRun puts the tool copies, the input and the batch file into a folder and returns the
 * batch path.
 */
#include "engine/tools/toolslots.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "engine/tools/titletools.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

SlotFolders::~SlotFolders()
{
    // rmdir removes a folder only when it is empty, so one still holding files outside
    // SlotFileNames stays.
    for (const QString& folder : std::as_const(m_folders)) {
        if (folder.isEmpty())
            continue;
        for (const QString& name : SlotFileNames())
            ::unlink(QFile::encodeName(JoinPath(folder, name)).constData());
        ::rmdir(QFile::encodeName(folder).constData());
    }
}

int SlotFolders::take()
{
    // The lowest free index is reused first; with a limit of two and slot 0 held, 1 is returned,
    // and with both held, -1.
    for (size_t s = 0; s < m_held.size(); ++s) {
        if (!m_held[s]) {
            m_held[s] = true;
            return int(s);
        }
    }
    if (int(m_held.size()) >= m_count)
        return -1;
    m_held.push_back(true);
    // The folder stays unmade until folder() is asked for this slot.
    m_folders.append(QString());
    return int(m_held.size()) - 1;
}

void SlotFolders::give(int slot)
{
    if (slot >= 0)
        m_held[slot] = false;
}

int SlotFolders::held() const
{
    return int(std::count(m_held.begin(), m_held.end(), true));
}

QString SlotFolders::folder(int slot)
{
    if (m_folders[slot].isEmpty()) {
        // Slot 0 lives in slot-1 of the temporary folder.
        const QString folder =
            MadePrivateFolder(JoinPath(TempFolderPath(), u"slot-"_s + QString::number(slot + 1)));
        if (folder.isEmpty())
            throw AppError(u"Permission denied"_s);
        // What a run killed before its clean-up left, a damaged tool copy included, goes first.
        for (const QString& name : SlotFileNames())
            ::unlink(QFile::encodeName(JoinPath(folder, name)).constData());
        m_folders[slot] = folder;
    }
    return m_folders[slot];
}

void SlotFolders::clean(int slot)
{
    if (slot < 0 || m_folders[slot].isEmpty())
        return;
    const QString& f = m_folders[slot];
    // Tool copies and the layout and XMP files stay.
    for (const QString& file : {SlotBatchFile(f), SlotResultFile(f), SlotPdfCopy(f)})
        DeleteFile(file);
}

Result<QString> PrepareSlotRun(Tool tool, const QString& folder, const QString& pdfPath, qint64 size,
                               const FreeSpaceProbe& freeSpace, InfoRead read)
{
    const QString result = SlotResultFile(folder);
    if (tool == Tool::Info) {
        DeleteFile(result);
        EnsureToolIn(Tool::Info, folder);
        if (read != InfoRead::Plain) {
            // What an earlier file read ahead must not stand in for this one's.
            DeleteFile(SlotXmpFile(folder));
            DeleteFile(SlotLayoutFile(folder));
            EnsureToolIn(Tool::Text, folder);
        }
    } else {
        const QString copy = SlotPdfCopy(folder);
        DeleteFile(copy);
        // A copy that would not fit is refused up front as ENOSPC; one reported as copied but not
        // found by a listing counts as ENOENT.
        int error = FitsInFolder(folder, size, freeSpace) ? CopyFileChecked(pdfPath, copy, 0600) : ENOSPC;
        if (error == 0 && !ListingFindsFile(copy))
            error = ENOENT;
        if (error != 0) {
            DeleteFile(copy);
            return Failure{CopyFailure(error), error};
        }
        DeleteFile(result);
        EnsureToolIn(Tool::Text, folder);
    }
    const QString batch = SlotBatchFile(folder);
    WriteTextFile(tool == Tool::Info ? InfoCommand(read, folder, pdfPath) : ToolCommand(tool, folder, pdfPath),
                  batch, 0600);
    return batch;
}

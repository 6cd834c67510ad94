#pragma once

#include "common/result.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/tooltypes.h"

#include <QString>
#include <QStringList>
#include <vector>

// The folders of a preview's runs side by side: "slot-N" in the temporary folder, private like
// it, each holding the fixed names of one run at a time.
class SlotFolders
{
public:
    explicit SlotFolders(int count) : m_count(count) {}
    ~SlotFolders(); // removes every folder it made, tool copies and all

    // A slot no run holds, now held; -1 when every one is.
    int take();
    void give(int slot);
    int held() const;
    // The slot's folder, made and emptied on first use. Throws AppError when it is not ours alone.
    QString folder(int slot);
    // What a run left in the slot, the tool copy kept for the next.
    void clean(int slot);

    SlotFolders(const SlotFolders&) = delete;
    SlotFolders& operator=(const SlotFolders&) = delete;

private:
    const int m_count;
    QStringList m_folders;
    std::vector<bool> m_held;
};

// Readies a slot folder for the tool on the PDF, whose size is known, and writes its batch file.
// The text tool's copy that fails is removed, and fails with its errno. An information run for the
// best title goes as read says.
Result<QString> PrepareSlotRun(Tool tool, const QString& folder, const QString& pdfPath, qint64 size,
                               const FreeSpaceProbe& freeSpace, InfoRead read = InfoRead::Plain);

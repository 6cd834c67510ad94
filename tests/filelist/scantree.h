#pragma once

#include "filelist/folderlister.h"
#include "tests/support/qstringprint.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Files and folders whose names are raw bytes (names that are not valid UTF-8 cannot pass through
// QString, so the scratch folder's own clean-up cannot remove them); removed again on destruction.
class RawNames
{
public:
    ~RawNames();
    void make(const QString& parent, const QByteArray& name, bool folder);

private:
    QList<QPair<QByteArray, bool>> m_made;
};
void MakeLink(const QString& target, const QString& link);

// The real file system, except for the folders told to fail.
class RefusingLister : public FolderLister
{
public:
    struct Refusal
    {
        ListError error = ListError::PermissionDenied;
        int keepEntries = 0;    // entries listed before the failure
        bool firstOnly = false; // later listings of the folder succeed
        bool throwInstead = false;
    };

    RefusingLister() { SetFolderLister(this); }
    ~RefusingLister() override { SetFolderLister(nullptr); }
    void refuse(const QString& folder, Refusal how) { m_refusals.insert(folder, how); }
    FolderListing list(const QString& folder) override;

private:
    RealFolderLister m_real;
    QHash<QString, Refusal> m_refusals;
};

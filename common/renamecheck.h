#pragma once

#include <QByteArray>
#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

// The ordinary ways a file system refuses a rename: the user's situation, not a fault of the
// program.
enum class RenameRefusal
{
    None,
    NoFolder,  // the target's folder does not exist
    OtherDisk, // source and target lie on different mounts
    ReadOnly,  // a folder of the rename may not be written (read-only mount or no write permission)
    TooLong,   // the new name, or the whole path, is longer than the file system takes
    Denied,    // permission refused otherwise (a shared folder with the sticky bit)
};

// The refusal an errno of a rename stands for; None for errors that are no ordinary refusal.
RenameRefusal RefusalOfError(int error);

// Asks the file system which refusal a rename of the file at from to the free name to would meet,
// without trying it. The checks come in the order the kernel makes them, so that a rename refused
// for two reasons is explained as the kernel refuses it. What is learnt of each folder is kept:
// one checker serves one look at a list of rows.
class RefusalCheck
{
public:
    RenameRefusal predict(const QString& from, const QString& to);

private:
    struct Folder
    {
        int statError = 0; // errno of stat, 0 when the folder was found
        quint64 mount = 0;
        int writeError = 0;     // errno of the write and search test, 0 when both are allowed
        qsizetype nameMax = -1; // bytes, -1 for no known limit
        bool sticky = false;
        uint owner = 0;
    };
    const Folder& folder(const QString& path);

    QHash<QString, Folder> m_folders;
};

// The longest file name, in bytes, that a folder takes, asked once per folder.
class NameLimits
{
public:
    // -1 when the folder cannot be asked or sets no limit.
    qsizetype bytes(const QString& folder);

private:
    QHash<QString, qsizetype> m_known;
};

// A name as the file system knows it: the device and inode of the folder that holds it, and the
// name in that folder; the whole path, and no folder, when the folder cannot be found.
struct NameKey
{
    quint64 device = 0;
    quint64 inode = 0;
    QString name;
    friend bool operator==(const NameKey&, const NameKey&) = default;
};

inline size_t qHash(const NameKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.device, key.inode, key.name);
}

// What tells one folder from another however it is spelt ("./", "//", a link on the way). Each
// folder is asked once.
class NameKeys
{
public:
    NameKey keyOf(const QString& path);

private:
    struct Folder
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool found = false;
    };
    QHash<QString, Folder> m_folders;
};

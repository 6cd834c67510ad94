#pragma once

#include "common/renamecheck.h"
#include "engine/plan/planformat.h"

#include <QHash>
#include <QList>
#include <QString>

// What the rename pass does with one row.
enum class Outcome
{
    Rename, // it is renamed
    Same,   // the new name is the old one
    Exists, // something already holds the new name
    Taken,  // an earlier row of the same list took the name first
    Gone,   // the source is no longer a file the pass would touch
    // The file system refuses the rename (RenameRefusal says why):
    NoFolder,
    OtherDisk,
    ReadOnly,
    TooLong,
    Denied,
};

// What holds a name already.
enum class Holder
{
    File,
    Folder,
    Link,
    Other, // a device, a pipe or a socket
};

struct RowOutcome
{
    Outcome outcome = Outcome::Rename;
    int byRow = 0;                // for Taken: the row (from 1) that took the name
    Holder holder = Holder::File; // for Exists

    friend bool operator==(const RowOutcome&, const RowOutcome&) = default;
};

// Files that kept their names: every outcome but Rename and Same (which is what the user asked for).
inline bool KeepsItsName(Outcome outcome)
{
    return outcome != Outcome::Rename && outcome != Outcome::Same;
}

// The outcome of a refusal; Rename for none.
Outcome OutcomeOf(RenameRefusal refusal);
// What holds the name now; File when nothing can be told.
Holder HolderOf(const QString& path);

// Judges rows in list order with the very tests the rename pass makes: the source must be a file
// (a link to one counts), and the new name must be held by nothing at all, since a folder, a
// link or a device under it would refuse the no-overwrite rename anyway. Renames made so far are
// kept in an overlay; a simulating judge believes the overlay over the disk, a live one (the pass
// itself, where the renames really happen) asks the disk and uses the overlay only to tell which
// row took a name. The overlay knows names by their folder's identity, so two spellings of one
// folder, and a link whose target an earlier row moved, are judged as the disk will find them.
// A simulating judge also asks the file system whether it would refuse a rename; the pass learns
// that by trying.
class OutcomeJudge
{
public:
    enum class Disk
    {
        Simulated,
        Live,
    };
    explicit OutcomeJudge(Disk disk) : m_disk(disk) {}

    RowOutcome judge(const QString& from, const QString& to) const;
    // Row `row` renamed from to to.
    void renamed(int row, const QString& from, const QString& to);

private:
    struct Entry
    {
        bool present = false;
        int row = 0;
    };
    // Whether the path names a file once the renames so far are made, following links through them.
    bool simulatedFile(const QString& path) const;
    // The live judge puts renames in the overlay only when it needs to know who took a name, so
    // that a pass of free names asks nothing more of the disk than before.
    void settle() const;

    struct Renamed
    {
        int row;
        QString from;
        QString to;
    };
    Disk m_disk;
    mutable QHash<NameKey, Entry> m_overlay;
    mutable QList<Renamed> m_unsettled;
    mutable NameKeys m_keys;
    mutable RefusalCheck m_refusals;
};

// The outcome of every row if the pass ran now and nothing else changed the disk meanwhile.
QList<RowOutcome> PredictOutcomes(const QList<PlanRow>& rows);

// A file that kept its name in a pass, with the reason in a few words.
struct KeptFile
{
    QString path;
    QString reason;
};

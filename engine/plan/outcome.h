#pragma once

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
};

struct RowOutcome
{
    Outcome outcome = Outcome::Rename;
    int byRow = 0; // for Taken: the row (from 1) that took the name

    friend bool operator==(const RowOutcome&, const RowOutcome&) = default;
};

// Files that kept their names: Exists, Taken and Gone. Same is what the user asked for.
inline bool KeepsItsName(Outcome outcome)
{
    return outcome == Outcome::Exists || outcome == Outcome::Taken || outcome == Outcome::Gone;
}

// Judges rows in list order with the very tests the rename pass makes: the source must be a file
// (a link to one counts), and the new name must be held by nothing at all, since a folder, a
// link or a device under it would refuse the no-overwrite rename anyway. Renames made so far are
// kept in an overlay; a simulating judge believes the overlay over the disk, a live one (the pass
// itself, where the renames really happen) asks the disk and uses the overlay only to tell which
// row took a name.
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
    Disk m_disk;
    QHash<QString, Entry> m_overlay;
};

// The outcome of every row if the pass ran now and nothing else changed the disk meanwhile.
QList<RowOutcome> PredictOutcomes(const QList<PlanRow>& rows);

// A file that kept its name in a pass, with the reason in a few words.
struct KeptFile
{
    QString path;
    QString reason;
};

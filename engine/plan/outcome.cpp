/*
 * Judges, row by row, what a rename pass would do, keeping an overlay of the names that earlier
 * rows freed or took. judge checks in turn that the source is a file, whether the target name is
 * held, and whether the file system would refuse the move. renamed records each row's move; a
 * simulating judge applies it to the overlay at once, while a live judge applies it only when the
 * next held name needs an owner. PredictOutcomes runs a simulating judge down a list of rows.
 */
#include "engine/plan/outcome.h"

#include "common/filehelpers.h"
#include "common/filestat.h"

#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Where the link at path points, as an absolute path; empty when it is no link.
QString linkTarget(const QString& path)
{
    char buffer[PATH_MAX];
    // readlink does not add a terminating zero, so n is used as the length; a result that fills
    // the whole buffer may have been cut short, so it is refused.
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return {};
    const QString target = QFile::decodeName(QByteArray(buffer, n));
    // A relative target is read from the link's own folder, so it is prefixed with that folder.
    return target.startsWith(u'/') ? target : FolderOfPath(path) + target;
}
} // namespace

Outcome OutcomeOf(RenameRefusal refusal)
{
    switch (refusal) {
    // None falls through to Rename, and so does any value not listed.
    case RenameRefusal::None:
        break;
    case RenameRefusal::NoFolder:
        return Outcome::NoFolder;
    case RenameRefusal::OtherDisk:
        return Outcome::OtherDisk;
    case RenameRefusal::ReadOnly:
        return Outcome::ReadOnly;
    case RenameRefusal::TooLong:
        return Outcome::TooLong;
    case RenameRefusal::Denied:
        return Outcome::Denied;
    }
    return Outcome::Rename;
}

Holder HolderOf(const QString& path)
{
    struct stat st
    {
    };
    // Failure to read the entry, like a regular file, gives File; links are reported as links, not
    // followed.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return Holder::File;
    if (S_ISDIR(st.st_mode))
        return Holder::Folder;
    if (S_ISLNK(st.st_mode))
        return Holder::Link;
    return Holder::Other;
}

bool OutcomeJudge::simulatedFile(const QString& path) const
{
    if (m_overlay.isEmpty())
        return IsExistingFile(path);
    // A link is a file while what it leads to is one; an earlier row may have moved that away, or
    // brought it.
    QString at = path;
    // At most 8 hops; a longer chain falls back to the disk's own answer for the original path.
    // The overlay is asked at every hop before the disk, so a target moved away by an earlier row
    // reads as absent.
    for (int hops = 0; hops < 8; ++hops) {
        if (const auto entry = m_overlay.constFind(m_keys.keyOf(at)); entry != m_overlay.cend())
            return entry->present;
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0)
            return false;
        if (!S_ISLNK(st.st_mode))
            return S_ISREG(st.st_mode);
        at = linkTarget(at);
        if (at.isEmpty())
            return false;
    }
    return IsExistingFile(path);
}

RowOutcome OutcomeJudge::judge(const QString& from, const QString& to) const
{
    const bool simulated = m_disk == Disk::Simulated;
    // Only files are ever renamed, so a name the overlay holds is a file.
    if (!(simulated ? simulatedFile(from) : IsExistingFile(from)))
        return {Outcome::Gone};
    // A plain string compare catches the identical spelling cheaply; the key compare below also
    // catches two spellings of one path.
    if (from == to)
        return {Outcome::Same};
    // The disk answers first where it can, and the overlay is asked only when it must be.
    if (!simulated && !NameHeld(to))
        return {Outcome::Rename};
    settle();
    const NameKey targetKey = m_keys.keyOf(to);
    if (m_keys.keyOf(from) == targetKey)
        return {Outcome::Same};
    const auto target = m_overlay.constFind(targetKey);
    // A live judge reaches this line only after NameHeld said the name is held, so the name counts
    // as held without asking again.
    const bool held = !simulated || (target != m_overlay.cend() ? target->present : NameHeld(to));
    if (!held)
        return {OutcomeOf(m_refusals.predict(from, to))};
    if (target != m_overlay.cend() && target->present)
        return {Outcome::Taken, target->row};
    // The holder is read from the disk for the message, even in a simulation.
    return {Outcome::Exists, 0, HolderOf(to)};
}

void OutcomeJudge::settle() const
{
    // Each rename frees its old name and marks its new one; a later row overwrites an earlier
    // entry, so row 1 a to b followed by row 2 b to c leaves b free and c held by row 2.
    for (const Renamed& r : std::as_const(m_unsettled)) {
        m_overlay.insert(m_keys.keyOf(r.from), {false, 0});
        m_overlay.insert(m_keys.keyOf(r.to), {true, r.row});
    }
    m_unsettled.clear();
}

void OutcomeJudge::renamed(int row, const QString& from, const QString& to)
{
    m_unsettled.append({row, from, to});
    if (m_disk == Disk::Simulated)
        settle();
}

QList<RowOutcome> PredictOutcomes(const QList<PlanRow>& rows)
{
    OutcomeJudge judge(OutcomeJudge::Disk::Simulated);
    QList<RowOutcome> out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RowOutcome o = judge.judge(rows.at(i).from, rows.at(i).to);
        if (o.outcome == Outcome::Rename)
            judge.renamed(int(i + 1), rows.at(i).from, rows.at(i).to);
        out.append(o);
    }
    return out;
}

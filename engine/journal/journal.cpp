#include "engine/journal/journal.h"

#include "common/filehelpers.h"
#include "engine/journal/recordfile.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace recordfile;

QString JournalFolder()
{
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // XDG variables holding a relative path are to be ignored.
    if (!state.startsWith(u'/'))
        state = JoinPath(QFile::decodeName(qgetenv("HOME")), u".local/state"_s);
    return JoinPath(state, u"pendrel/journal"_s);
}

Result<void> JournalLock::acquire(const QString& folder, Use use, int waitMs,
                                  const std::function<bool()>& idle)
{
    m_busy = false;
    if (const int error = makePrivateFolders(folder))
        return failure(u"Pendrel cannot make the folder of its undo records, "_s + folder, error);
    if (const Result<void> trusted = checkFolder(folder); !trusted)
        return trusted;
    const QString path = JoinPath(folder, kLockName);
    switch (m_lock.acquire(path, waitMs, idle)) {
    case FolderLock::Result::Acquired:
        break;
    case FolderLock::Result::CannotOpen:
        return failure(u"Pendrel cannot lock the folder of its undo records, "_s + folder, m_lock.error());
    case FolderLock::Result::Busy: {
        m_busy = true;
        // The holder says who it is, so that the user knows what to wait for.
        QFile f(path);
        const QList<QByteArray> holder =
            f.open(QIODevice::ReadOnly) ? f.read(64).trimmed().split(' ') : QList<QByteArray>();
        const QString doing = holder.value(0) == "rename" ? u" renaming files"_s
                              : holder.value(0) == "undo" ? u" taking renames back"_s
                                                          : QString();
        const QString process = holder.value(1).toLongLong() > 0
                                    ? u" (process "_s + QString::fromLatin1(holder.value(1)) + u')'
                                    : QString();
        return Failure{u"Another Pendrel"_s + process + u" is"_s +
                       (doing.isEmpty() ? u" using"_s : doing + u", using"_s) + u" the undo records in "_s +
                       folder + u".\nNothing was changed. Try again when it has finished"_s};
    }
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        const QByteArray who =
            (use == Use::Rename ? "rename " : "undo ") + QByteArray::number(qint64(::getpid())) + '\n';
        WriteAll(fd, who.constData(), who.size());
        ::close(fd);
    }
    return {};
}

JournalWriter::~JournalWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<void> JournalWriter::open(const QString& folder, const QDateTime& start, const QString& undoOf)
{
    m_folder = folder;
    if (const int error = makePrivateFolders(folder))
        return failure(u"Pendrel cannot make the folder of its undo records, "_s + folder, error);
    if (const Result<void> trusted = checkFolder(folder); !trusted)
        return trusted;
    // Two passes that start within the same millisecond get neighbouring IDs.
    QDateTime t = start.toUTC();
    for (int tries = 0; tries < 1000; ++tries, t = t.addMSecs(1)) {
        m_id = idFor(t);
        m_path = JoinPath(folder, m_id + kSuffix);
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        return failure(u"Pendrel cannot write its undo record in "_s + folder, errno);
    QByteArray head = kHeader + isoTime(start).toUtf8() + '\n';
    if (!undoOf.isEmpty())
        head += kUndoOf + undoOf.toUtf8() + '\n';
    Result<void> written = writeAll(head);
    if (!written) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(QFile::encodeName(m_path).constData());
    }
    return written;
}

Result<void> JournalWriter::writeAll(const QByteArray& bytes)
{
    if (const int error = WriteAll(m_fd, bytes.constData(), bytes.size()))
        return failure(u"Pendrel cannot write its undo record "_s + m_path, error);
    return {};
}

Result<void> JournalWriter::append(const QString& from, const QString& to,
                                   const std::optional<FileIdentity>& file)
{
    ++m_rows;
    QByteArray bytes;
    // Ahead of the row in the same write, so that no row is on record without the file it moves.
    if (file)
        bytes = kFile + QByteArray::number(file->device) + '\t' + QByteArray::number(file->inode) + '\t' +
                QByteArray::number(file->born) + '\n';
    return writeAll(bytes + FormatPlanRow(from, to).toUtf8());
}

Result<void> JournalWriter::notRenamed()
{
    return writeAll(kNotRenamed + '\n');
}

Result<void> JournalWriter::finish(int renamed)
{
    if (m_fd < 0)
        return Failure{u"Pendrel's undo record "_s + m_path + u" is not open"_s};
    Result<void> ok;
    // A pass whose every rename failed has nothing to take back; kept, it would be the one an
    // undo takes, and that undo would move nothing and mark it done instead of the pass before.
    if (m_rows == 0 || renamed == 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
    } else {
        ok = writeAll(kRenamed + QByteArray::number(renamed) + '\n');
        if (::fsync(m_fd) != 0 && ok)
            ok = failure(u"Pendrel cannot write its undo record "_s + m_path, errno);
        ::close(m_fd);
    }
    m_fd = -1;
    PruneJournals(m_folder);
    return ok;
}

std::optional<JournalRecord> ParseJournal(const QString& id, const QByteArray& bytes)
{
    return parse(id, bytes);
}

QList<JournalRecord> ReadJournals(const QString& folder)
{
    QList<JournalRecord> out;
    if (!checkFolder(folder))
        return out;
    for (const QString& id : journalIds(folder)) {
        const Result<std::optional<JournalRecord>> r = loadRecord(folder, id);
        if (r && r->has_value())
            out.append(**r);
    }
    return out;
}

Result<std::optional<JournalRecord>> LoadJournal(const QString& folder, const QString& id)
{
    if (id.isEmpty() || id.contains(u'/') || id.startsWith(u'.'))
        return std::optional<JournalRecord>();
    if (const Result<void> trusted = checkFolder(folder); !trusted)
        return trusted.failure();
    return loadRecord(folder, id);
}

Result<std::optional<JournalRecord>> FindNewestUndoable(const QString& folder)
{
    if (const Result<void> trusted = checkFolder(folder); !trusted)
        return trusted.failure();
    for (const QString& id : journalIds(folder)) {
        Result<std::optional<JournalRecord>> r = loadRecord(folder, id);
        if (!r)
            return r;
        if (!r->has_value())
            continue; // pruned meanwhile
        const JournalRecord& record = **r;
        // A pass killed before its first rename left nothing to take back, nor one whose every
        // rename failed.
        if (record.undoOf.isEmpty() && !record.undone && !record.rows.isEmpty() && record.renamed != 0)
            return r;
    }
    return std::optional<JournalRecord>();
}

QList<JournalRecord> UndoRecordsOf(const QString& folder, const QString& id)
{
    QList<JournalRecord> out;
    if (!checkFolder(folder))
        return out;
    // An undo starts after the pass it takes back, and its ID says so.
    for (const QString& undo : journalIds(folder)) {
        if (undo <= id)
            break;
        if (undoOfIn(JoinPath(folder, undo + kSuffix)) != id)
            continue;
        const Result<std::optional<JournalRecord>> r = loadRecord(folder, undo);
        if (r && r->has_value() && (*r)->undoOf == id)
            out.prepend(**r);
    }
    return out;
}

std::optional<JournalRecord> ReadJournal(const QString& folder, const QString& id)
{
    const Result<std::optional<JournalRecord>> r = LoadJournal(folder, id);
    return r ? *r : std::nullopt;
}

std::optional<JournalRecord> NewestUndoable(const QString& folder)
{
    const Result<std::optional<JournalRecord>> r = FindNewestUndoable(folder);
    return r ? *r : std::nullopt;
}

Result<void> MarkJournalUndone(const QString& folder, const QString& id, const QDateTime& when)
{
    const QString name = JoinPath(folder, id + kSuffix);
    const auto cannot = [&](int error) {
        return failure(u"Pendrel cannot mark its undo record "_s + name + u" as undone"_s, error);
    };
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return cannot(errno);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !untrusted(st).isEmpty() ||
        st.st_size > kJournalSizeLimit) {
        ::close(fd);
        return cannot(EPERM);
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    const bool read = ::pread(fd, bytes.data(), size_t(bytes.size()), 0) == bytes.size();
    // A record cut short by a crash ends in half a row, whose rename was never tried: it goes, so
    // that the mark starts a line of its own instead of joining the half row into a false one.
    const off_t end = off_t(bytes.lastIndexOf('\n') + 1);
    const QByteArray line = kUndone + isoTime(when).toUtf8() + '\n';
    const bool ok = read && ::ftruncate(fd, end) == 0 &&
                    ::pwrite(fd, line.constData(), size_t(line.size()), end) == line.size() &&
                    ::fsync(fd) == 0;
    const int error = read ? errno : EIO;
    ::close(fd);
    if (!ok)
        return cannot(error);
    return {};
}

void PruneJournals(const QString& folder, int keep)
{
    // Undoing is no pass of its own to the user: only passes count, and the record of an undo
    // goes with the pass it took back.
    QStringList passes;
    QList<std::pair<QString, QString>> undos; // ID, the pass it took back
    for (const QString& id : journalIds(folder)) {
        const QString undoOf = undoOfIn(JoinPath(folder, id + kSuffix));
        if (undoOf.isEmpty())
            passes.append(id);
        else
            undos.append({id, undoOf});
    }
    const auto remove = [&](const QString& id) {
        ::unlink(QFile::encodeName(JoinPath(folder, id + kSuffix)).constData());
    };
    for (qsizetype i = keep; i < passes.size(); ++i)
        remove(passes.at(i));
    passes = passes.mid(0, keep);
    for (const auto& [id, undoOf] : undos)
        if (!passes.contains(undoOf))
            remove(id);
}

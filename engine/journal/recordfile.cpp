#include "engine/journal/recordfile.h"

#include "common/filehelpers.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace recordfile {

QString isoTime(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QString idFor(const QDateTime& t)
{
    return t.toUTC().toString(u"yyyyMMdd-HHmmss-zzz"_s);
}

// Makes every missing folder of the path with mode 0700; the state folder holds what the user
// did, which is nobody else's business.
int makePrivateFolders(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    for (qsizetype i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path.at(i) != '/')
            continue;
        const QByteArray part = path.left(i);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

Failure failure(const QString& what, int error)
{
    return {what + u" ("_s + QString::fromLocal8Bit(std::strerror(error)) + u')', error};
}

bool isJournalName(const QString& name)
{
    return name.endsWith(kSuffix) && !name.startsWith(u'.');
}

std::optional<JournalRecord> parse(const QString& id, const QByteArray& bytes)
{
    JournalRecord r;
    // A pass killed between making its record and writing the header had renamed nothing yet.
    if (bytes.isEmpty()) {
        r.id = id;
        r.start = QDateTime::fromString(id, u"yyyyMMdd-HHmmss-zzz"_s);
        r.start.setTimeSpec(Qt::UTC);
        return r.start.isValid() ? std::optional<JournalRecord>(r) : std::nullopt;
    }
    if (!bytes.startsWith(kHeader))
        return std::nullopt;
    QByteArray rows;
    QList<qsizetype> notRenamed; // indexes of rows
    QList<std::pair<qsizetype, FileIdentity>> files;
    std::optional<FileIdentity> pendingFile;
    qsizetype rowCount = 0;
    // A last line without its LF was cut short by a crash; its rename was never tried.
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    for (qsizetype at = 0; at < end;) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const QByteArray line = bytes.mid(at, lf - at);
        at = lf + 1;
        if (line.startsWith(kHeader))
            r.start = QDateTime::fromString(QString::fromUtf8(line.mid(kHeader.size())), Qt::ISODateWithMs);
        else if (line.startsWith(kUndoOf))
            r.undoOf = QString::fromUtf8(line.mid(kUndoOf.size()));
        else if (line.startsWith(kRenamed))
            r.renamed = line.mid(kRenamed.size()).toInt();
        else if (line.startsWith(kUndone)) {
            r.undone = true;
            r.undoneAt =
                QDateTime::fromString(QString::fromUtf8(line.mid(kUndone.size())), Qt::ISODateWithMs);
        } else if (line == kNotRenamed) {
            if (rowCount > 0)
                notRenamed.append(rowCount - 1);
        } else if (line.startsWith(kFile)) {
            const QList<QByteArray> f = line.mid(kFile.size()).split('\t');
            bool ok[3] = {};
            if (f.size() == 3)
                pendingFile = FileIdentity{f[0].toULongLong(&ok[0]), f[1].toULongLong(&ok[1]),
                                           f[2].toLongLong(&ok[2])};
            // Undo moves files by it: one that does not read makes the record none to trust.
            if (!(ok[0] && ok[1] && ok[2]))
                return std::nullopt;
        } else if (!line.startsWith('#')) {
            rows += line + '\n';
            if (pendingFile)
                files.append({rowCount, *pendingFile});
            pendingFile.reset();
            ++rowCount;
        }
    }
    const PlanParse plan = ParsePlan(QString::fromUtf8(rows));
    if (plan.errorLine > 0 || !r.start.isValid() || plan.rows.size() != rowCount)
        return std::nullopt;
    // Passes record whole paths; a relative one would be taken against whatever folder undo runs in.
    for (const PlanRow& row : plan.rows) {
        if (!QDir::isAbsolutePath(row.from) || !QDir::isAbsolutePath(row.to))
            return std::nullopt;
        r.rows.append({row});
    }
    for (const qsizetype i : notRenamed)
        r.rows[i].notRenamed = true;
    for (const auto& [i, file] : files)
        r.rows[i].file = file;
    r.id = id;
    return r;
}

QStringList journalIds(const QString& folder)
{
    QStringList ids;
    // Whatever holds a record's name is seen, so that no odd file there is silently passed over.
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
        if (isJournalName(name))
            ids.append(name.chopped(kSuffix.size()));
    // IDs are start times of one fixed width, so their order is the order of the passes.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    return ids;
}

// The head of a record is enough to tell an undo's, without reading every row of every record.
QString undoOfIn(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat st
    {
    };
    QByteArray head(4096, Qt::Uninitialized);
    const ssize_t got = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::pread(fd, head.data(), 4096, 0) : -1;
    ::close(fd);
    head.truncate(qsizetype(std::max<ssize_t>(got, 0)));
    const qsizetype second = head.indexOf('\n') + 1;
    if (second == 0 || !head.startsWith(kHeader) || head.mid(second, kUndoOf.size()) != kUndoOf)
        return {};
    const qsizetype end = head.indexOf('\n', second);
    if (end < 0)
        return {};
    return QString::fromUtf8(head.mid(second + kUndoOf.size(), end - second - kUndoOf.size()));
}

Failure refusedRecord(const QString& path, const QString& why)
{
    return {u"Pendrel cannot use its undo record "_s + path + u": "_s + why};
}

// Undo moves files as a record says, so a record someone else could have written is no record.
QString untrusted(const struct stat& st)
{
    if (st.st_uid != ::geteuid())
        return u"it belongs to another user"_s;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return u"other users may write it"_s;
    return {};
}

Result<void> checkFolder(const QString& folder)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return errno == ENOENT
                   ? Result<void>()
                   : failure(u"Pendrel cannot use the folder of its undo records, "_s + folder, errno);
    QString why = S_ISDIR(st.st_mode) ? untrusted(st) : u"it is not a folder"_s;
    if (why.isEmpty())
        return {};
    return Failure{u"Pendrel cannot use the folder of its undo records, "_s + folder + u": "_s + why};
}

// The bytes of the record at path, nothing when no file has that name, or why it is no record to use.
Result<std::optional<QByteArray>> readRecord(const QString& path)
{
    // O_NONBLOCK: a FIFO under a record's name must not hang the read.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::optional<QByteArray>();
        if (errno == ELOOP)
            return refusedRecord(path, u"it is a link"_s);
        return refusedRecord(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st
    {
    };
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        why = u"it is not a regular file"_s;
    else
        why = untrusted(st);
    if (why.isEmpty() && st.st_size > kJournalSizeLimit)
        why = u"it is larger than any record"_s;
    QByteArray bytes;
    if (why.isEmpty()) {
        QFile f;
        if (f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            bytes = f.read(qint64(st.st_size) + 1); // the limit would be allocated whole
        if (f.error() != QFileDevice::NoError)
            why = f.errorString();
        else if (bytes.size() > kJournalSizeLimit)
            why = u"it is larger than any record"_s;
    }
    ::close(fd);
    if (!why.isEmpty())
        return refusedRecord(path, why);
    return std::optional<QByteArray>(std::move(bytes));
}

// The record of that ID, nothing when no file has its name, or why the file is no record to use.
Result<std::optional<JournalRecord>> loadRecord(const QString& folder, const QString& id)
{
    const QString path = JoinPath(folder, id + kSuffix);
    const Result<std::optional<QByteArray>> bytes = readRecord(path);
    if (!bytes)
        return bytes.failure();
    if (!bytes->has_value())
        return std::optional<JournalRecord>();
    std::optional<JournalRecord> r = parse(id, **bytes);
    if (!r)
        return refusedRecord(path, u"it does not read as one"_s);
    return r;
}

} // namespace recordfile

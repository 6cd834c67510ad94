/*
 * Keeps OCR results on disk, one file per key, named by the hex SHA-256 of the key inside a folder
 * whose last two levels are made private on every lookup. store writes the magic line, the body's
 * hex SHA-256, a newline and the body to a temporary file beside the entry, syncs it, renames it
 * into place, then prunes. find accepts an entry only when magic and hash match, deletes it
 * otherwise, and touches its time. prune reads that time to drop the oldest entries first until
 * the folder fits the limit.
 */
#include "engine/tools/ocrcache.h"

#include "common/filehelpers.h"
#include "engine/tools/tempfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kMagic = "pendrel-ocr 1\n";

// Always 64 lowercase hex characters, which is the fixed hash width find reads after the magic.
QByteArray Sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// A write may take fewer bytes than asked, so this loops; EINTR retries, while an error or a
// zero-byte write gives false.
bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString OcrCache::DefaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is invalid under the XDG base directory rules, so it falls back to
    // the home folder.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = JoinPath(QDir::homePath(), u".cache"_s);
    return JoinPath(JoinPath(base, u"pendrel"_s), u"ocr"_s);
}

OcrCache::OcrCache(QString folder, qint64 limitBytes) : m_folder(std::move(folder)), m_limit(limitBytes) {}

QString OcrCache::entryPath(const QByteArray& key)
{
    // Both levels private: the text of a user's scans is theirs alone.
    const QString parent = QFileInfo(m_folder).absolutePath();
    // mkpath makes everything above the parent; MadePrivateFolder is left the last two levels, and
    // an empty path makes find and store do nothing.
    QDir().mkpath(QFileInfo(parent).absolutePath());
    if (MadePrivateFolder(parent).isEmpty() || MadePrivateFolder(m_folder).isEmpty())
        return {};
    return JoinPath(m_folder, QString::fromLatin1(Sha256(key)));
}

std::optional<QByteArray> OcrCache::find(const QByteArray& key)
{
    const QString path = entryPath(key);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    file.close();
    // With the 14-byte magic, hashEnd is 78: the hash fills bytes 14 to 77, byte 78 must be '\n'
    // and the body starts at 79.
    const qsizetype hashEnd = kMagic.size() + 64;
    // An empty body passes only when the stored hash is that of empty data.
    if (!all.startsWith(kMagic) || all.size() < hashEnd + 1 || all.at(hashEnd) != '\n' ||
        all.mid(kMagic.size(), 64) != Sha256(all.mid(hashEnd + 1))) {
        QFile::remove(path); // cut short or spoilt: read again next time
        return std::nullopt;
    }
    // Used now: the last to go when room is made.
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
    return all.mid(hashEnd + 1);
}

void OcrCache::store(const QByteArray& key, const QByteArray& value)
{
    const QString path = entryPath(key);
    if (path.isEmpty())
        return;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    // The temporary file sits in the entry's own folder, so rename stays within one file system
    // and replaces any older entry in one step.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    // The sync comes before the rename, so the name never points at bytes still unwritten.
    const bool written = WriteAll(fd, kMagic + Sha256(value) + '\n' + value) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return;
    }
    prune();
}

void OcrCache::prune()
{
    struct Entry
    {
        QString path;
        qint64 size;
        qint64 used;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    const QFileInfoList infos = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : infos) {
        entries.push_back({info.filePath(), info.size(), info.lastModified().toMSecsSinceEpoch()});
        total += info.size();
    }
    if (total <= m_limit)
        return;
    // Oldest modification time first, so entries read or stored lately outlive the rest.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
        if (total <= m_limit)
            break;
        // A file that cannot be removed keeps its size counted, so pruning may stop with the
        // folder still over the limit.
        if (QFile::remove(e.path))
            total -= e.size;
    }
}

QByteArray FileContentHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Open and read failures both give empty.
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

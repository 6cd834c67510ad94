#include "engine/tools/resultcache.h"

#include "common/filestat.h"

#include <QCache>
#include <QFile>
#include <QHash>
#include <sys/stat.h>

namespace {

QByteArray keyOf(const FileStamp& f, const ToolIdentity& t)
{
    QByteArray key;
    key.reserve(64 + t.path.size() * 3);
    for (qint64 v : {qint64(f.dev), qint64(f.ino), f.size, f.mtimeNs, f.ctimeNs, t.size, t.mtimeNs})
        key.append(reinterpret_cast<const char*>(&v), sizeof v);
    key.append(t.path.toUtf8());
    return key;
}

qint64 costOf(const TextResult& r)
{
    return qint64(r.text.size()) * qint64(sizeof(QChar));
}

} // namespace

struct ResultCache::Store
{
    QHash<QByteArray, Result<DocumentInfo>> infos;
    // The cost of a text is its bytes; the cache's budget is its maximum cost.
    QCache<QByteArray, TextResult> texts{kTextCacheBudget};
};

std::optional<FileStamp> StampOf(const QString& path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileStamp s;
    s.dev = quint64(st.st_dev);
    s.ino = quint64(st.st_ino);
    s.size = st.st_size;
    s.mtimeNs = Nanoseconds(st.st_mtim);
    s.ctimeNs = Nanoseconds(st.st_ctim);
    return s;
}

ResultCache::ResultCache() : m_store(std::make_unique<Store>())
{}

ResultCache::~ResultCache() = default;

std::optional<Result<DocumentInfo>> ResultCache::info(const FileStamp& file, const ToolIdentity& tool)
{
    const auto it = m_store->infos.constFind(keyOf(file, tool));
    if (it == m_store->infos.constEnd())
        return std::nullopt;
    return *it;
}

void ResultCache::putInfo(const FileStamp& file, const ToolIdentity& tool, const Result<DocumentInfo>& info)
{
    m_store->infos.insert(keyOf(file, tool), info);
}

std::optional<TextResult> ResultCache::text(const FileStamp& file, const ToolIdentity& tool)
{
    // Looking a text up makes it the most recently used.
    if (const TextResult* hit = m_store->texts.object(keyOf(file, tool)))
        return *hit;
    return std::nullopt;
}

void ResultCache::putText(const FileStamp& file, const ToolIdentity& tool, const TextResult& result)
{
    // A text larger than the whole budget would only push everything else out and then itself;
    // what was kept for the file before stays.
    const qint64 cost = costOf(result);
    if (cost > m_store->texts.maxCost())
        return;
    const QByteArray key = keyOf(file, tool);
    // Out first, so that making room never counts the text it replaces.
    m_store->texts.remove(key);
    m_store->texts.insert(key, new TextResult(result), cost);
}

void ResultCache::setTextBudget(qint64 bytes)
{
    m_store->texts.setMaxCost(bytes);
}

qint64 ResultCache::textBytes() const
{
    return m_store->texts.totalCost();
}

void ResultCache::clear()
{
    m_store->infos.clear();
    m_store->texts.clear();
}

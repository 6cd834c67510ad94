#include "engine/tools/resultcache.h"

#include "common/filestat.h"

#include <QFile>
#include <QHash>
#include <list>
#include <sys/stat.h>
#include <unordered_map>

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

struct KeyHash
{
    size_t operator()(const QByteArray& k) const { return qHash(k); }
};

qint64 costOf(const TextResult& r)
{
    return qint64(r.text.size()) * qint64(sizeof(QChar));
}

} // namespace

struct ResultCache::Store
{
    std::unordered_map<QByteArray, DocumentInfo, KeyHash> infos;
    // Most recently used first.
    std::list<std::pair<QByteArray, TextResult>> texts;
    std::unordered_map<QByteArray, std::list<std::pair<QByteArray, TextResult>>::iterator, KeyHash> textIndex;
    qint64 textBytes = 0;
    qint64 budget = kTextCacheBudget;

    void trim()
    {
        while (textBytes > budget && !texts.empty()) {
            textBytes -= costOf(texts.back().second);
            textIndex.erase(texts.back().first);
            texts.pop_back();
        }
    }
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

ResultCache::ResultCache() : m_store(new Store)
{}

ResultCache::~ResultCache()
{
    delete m_store;
}

std::optional<DocumentInfo> ResultCache::info(const FileStamp& file, const ToolIdentity& tool)
{
    const auto it = m_store->infos.find(keyOf(file, tool));
    if (it == m_store->infos.end())
        return std::nullopt;
    return it->second;
}

void ResultCache::putInfo(const FileStamp& file, const ToolIdentity& tool, const DocumentInfo& info)
{
    m_store->infos[keyOf(file, tool)] = info;
}

std::optional<TextResult> ResultCache::text(const FileStamp& file, const ToolIdentity& tool)
{
    const auto it = m_store->textIndex.find(keyOf(file, tool));
    if (it == m_store->textIndex.end())
        return std::nullopt;
    m_store->texts.splice(m_store->texts.begin(), m_store->texts, it->second);
    return it->second->second;
}

void ResultCache::putText(const FileStamp& file, const ToolIdentity& tool, const TextResult& result)
{
    // A text larger than the whole budget would only push everything else out and then itself.
    if (costOf(result) > m_store->budget)
        return;
    QByteArray key = keyOf(file, tool);
    if (const auto it = m_store->textIndex.find(key); it != m_store->textIndex.end()) {
        m_store->textBytes -= costOf(it->second->second);
        m_store->texts.erase(it->second);
        m_store->textIndex.erase(it);
    }
    m_store->texts.emplace_front(key, result);
    m_store->textIndex.emplace(std::move(key), m_store->texts.begin());
    m_store->textBytes += costOf(result);
    m_store->trim();
}

void ResultCache::setTextBudget(qint64 bytes)
{
    m_store->budget = bytes;
    m_store->trim();
}

qint64 ResultCache::textBytes() const
{
    return m_store->textBytes;
}

void ResultCache::clear()
{
    m_store->infos.clear();
    m_store->texts.clear();
    m_store->textIndex.clear();
    m_store->textBytes = 0;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

inline constexpr qint64 kOcrCacheLimitBytes = 200LL * 1024 * 1024;

// What OCR read, kept on disk between runs: one file an entry, named by its key, in a folder only
// the user can enter. An entry is written to a file of its own and renamed into place, and carries
// the hash of its body, so a write cut short is never read back as text. Above the limit the
// entries least recently used go first.
class OcrCache
{
public:
    // $XDG_CACHE_HOME/pendrel/ocr, or ~/.cache/pendrel/ocr.
    static QString DefaultFolder();

    explicit OcrCache(QString folder = DefaultFolder(), qint64 limitBytes = kOcrCacheLimitBytes);

    std::optional<QByteArray> find(const QByteArray& key);
    // Silently keeps nothing when the folder cannot be had.
    void store(const QByteArray& key, const QByteArray& value);

    QString folder() const { return m_folder; }

private:
    QString entryPath(const QByteArray& key);
    void prune();

    QString m_folder;
    qint64 m_limit;
};

// The SHA-256 of the file's bytes in hex, or empty when it cannot be read.
QByteArray FileContentHash(const QString& path);

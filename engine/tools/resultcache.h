#pragma once

#include "common/result.h"
#include "engine/naming/documentinfo.h"
#include "engine/tools/tooltypes.h"

#include <QString>
#include <memory>
#include <optional>

// The stamp of the file the path names (links followed), or nothing when it cannot be read.
std::optional<FileStamp> StampOf(const QString& path);

// The tools' results for files that have not changed, for the life of the program (each front
// end keeps one and hands it to every pass). Document
// information is always kept; extracted text up to a budget, least recently used out first.
class ResultCache
{
public:
    // The information, or why the tool could not give it.
    std::optional<Result<DocumentInfo>> info(const FileStamp& file, const ToolIdentity& tool);
    void putInfo(const FileStamp& file, const ToolIdentity& tool, const Result<DocumentInfo>& info);
    std::optional<TextResult> text(const FileStamp& file, const ToolIdentity& tool);
    void putText(const FileStamp& file, const ToolIdentity& tool, const TextResult& result);

    void setTextBudget(qint64 bytes);
    qint64 textBytes() const;
    void clear();

    ResultCache();
    ~ResultCache();
    ResultCache(const ResultCache&) = delete;
    ResultCache& operator=(const ResultCache&) = delete;

private:
    struct Store;
    std::unique_ptr<Store> m_store;
};

inline constexpr qint64 kTextCacheBudget = qint64(64) * 1024 * 1024;

#pragma once

#include "common/result.h"

#include <QString>
#include <QtGlobal>
#include <optional>

enum class Tool
{
    Info, // pdfinfo
    Text, // pdftotext
};

enum class TextOutcome
{
    CopyFailed,
    NoText,
    Unreadable,
    TextReady,
    TimedOut,
    StartFailed,
};

// What a text run came to. A run that failed (CopyFailed, TimedOut, StartFailed) still has an
// outcome the pass acts on, so its failure comes with it rather than instead of it.
struct TextResult
{
    TextOutcome outcome = TextOutcome::NoText;
    QString text; // only for TextReady
    std::optional<Failure> failure;
};

// Which build of a tool a result came from: the file the tool's bytes are copied from.
struct ToolIdentity
{
    QString path;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const ToolIdentity&) const = default;
};

// What identifies one state of a file's bytes without reading them. The change time moves on
// every write, even one that puts the old size and modification time back.
struct FileStamp
{
    quint64 dev = 0;
    quint64 ino = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

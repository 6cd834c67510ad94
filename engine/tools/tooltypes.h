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

// How an information run goes for a file. With the best title asked for it reads on past the
// information tool (InfoAheadCommand); when that title is the only fact of the document the name
// needs, page 1 is read first and the information tool runs only as far as the title needs it
// (TitleFirstCommand).
enum class InfoRead
{
    Plain,
    Ahead,
    TitleFirst,
    TitleFirstNoPacket, // the file's bytes show it holds no XMP packet (MayHoldXmpPacket)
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

#pragma once

#include "common/result.h"
#include "engine/naming/documentinfo.h"
#include "engine/tools/jobs.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/tooltypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ResultCache;

// The files of a preview, numbered from 1, read afresh when asked.
struct FileSource
{
    std::function<int()> count;
    std::function<QString(int)> at;
};

// Where a preview gets each file's tool results: the result cache, a run started ahead of the
// file's turn, or a run now. The caller asks in list order; what it asks for at file i (the
// tool, the path) decides what is run ahead, and anything fetched ahead that no longer fits is
// dropped. With one job nothing is run ahead: every run is made at its file's turn in the
// temporary folder itself, with its fixed names, as the one-at-a-time pass does.
class ToolFetcher
{
public:
    // A null cache keeps nothing.
    ToolFetcher(FileSource files, ResultCache* cache, int jobs);
    ~ToolFetcher(); // ends every run still going, at once, and removes the slot folders

    // As ReadDocumentInfo and ExtractDocumentText, the text with its outcome. Once the user quit,
    // empty information and a TimedOut outcome without a failure.
    // With bestTitle, the XMP packet and page 1 are read too, as far as the best title needs them.
    // With titleOnly as well, the name needs no other fact of the document: page 1 is read first and
    // gives the Info title, author, creator and producer; the information tool runs only for the
    // packet and for a PDF the text tool cannot read. Pages, file size and the designed date and
    // time are then not known.
    Result<DocumentInfo> info(int i, const QString& path, const ToolRun& run, bool bestTitle = false,
                              bool titleOnly = false);
    TextResult text(int i, const QString& path, const ToolRun& run);

    ToolFetcher(const ToolFetcher&) = delete;
    ToolFetcher& operator=(const ToolFetcher&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

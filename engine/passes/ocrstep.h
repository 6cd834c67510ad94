#pragma once

#include "engine/naming/documentinfo.h"
#include "engine/tools/ocr.h"
#include "engine/tools/tooltypes.h"

#include <QString>
#include <optional>

struct PassContext;
class ProgressBar;

// The preview's use of OCR: the page pictures of a file whose text layer gives nothing readable
// are read instead, when the user switched OCR on. Tesseract and its languages are checked at the
// first file that needs them; a missing one is told once and the pass goes on without OCR.
class OcrStep
{
public:
    OcrStep(const PassContext& context, ProgressBar& bar);

    bool enabled() const { return m_enabled; }

    // For content mode: when the text run found no readable text, the pages the cut from
    // position over length needs; true when fetched now holds their text.
    bool readForCut(const QString& path, const QString& positionText, const QString& lengthText,
                    TextResult& fetched);
    // For the best title: when neither metadata nor page 1's text layer offered a title, the
    // heading and first line of page 1's picture; true when OCR ran (or its result came from the cache).
    bool readForTitle(const QString& path, DocumentInfo& info);

    // The message of a failed check, once; empty afterwards.
    QString takeMessage();
    bool quit() const { return m_reader && m_reader->quit(); }

private:
    bool ready();

    const PassContext& m_context;
    ProgressBar& m_bar;
    bool m_enabled;
    bool m_checked = false;
    QString m_message;
    std::optional<OcrReader> m_reader;
};

/*
 * Lets the preview fall back on OCR. ready() checks the reader lazily, once, at the first call
 * that needs it. readForCut replaces a failed text run with OCR text. readForTitle fills the page
 * heading and first line when nothing else offered a title. A failed check disables the step and
 * leaves one message for takeMessage.
 */
#include "engine/passes/ocrstep.h"

#include "common/numeric.h"
#include "engine/naming/besttitle.h"
#include "engine/passes/passcontext.h"

OcrStep::OcrStep(const PassContext& context, ProgressBar& bar)
    : m_context(context), m_bar(bar), m_enabled(context.ocr.enabled)
{}

bool OcrStep::ready()
{
    if (!m_enabled)
        return false;
    // After a failed check, m_enabled is false, so later calls return at once and no further check
    // runs.
    if (!m_checked) {
        m_checked = true;
        OcrOptions options = m_context.ocr;
        const RunSettings settings = m_context.runSettings();
        // Only the local copy receives the default languages; the context keeps its empty list.
        if (options.languages.isEmpty())
            options.languages = DefaultOcrLanguages(InstalledOcrLanguages(settings));
        const Result<void> check = CheckOcr(options.languages, settings);
        if (!check) {
            m_message = check.failure().reason;
            m_enabled = false;
            return false;
        }
        m_reader.emplace(options, settings, m_context.jobs, &m_bar);
    }
    return m_reader.has_value();
}

bool OcrStep::readForCut(const QString& path, const QString& positionText, const QString& lengthText,
                         TextResult& fetched)
{
    // Only a run that found no text, or only unreadable text, is retried. Copy failures, timeouts
    // and start failures keep their outcome.
    if (fetched.outcome != TextOutcome::NoText && fetched.outcome != TextOutcome::Unreadable)
        return false;
    if (!ready())
        return false;
    // A position or length that is no number reads page 1; the cut then tells what is wrong.
    qint64 need = 0;
    try {
        // need is the last code point the cut reaches: position 10 with length 5 gives 14. The sum
        // is widened to 64 bits first so that two large values cannot overflow.
        need = qint64(ToInt32(positionText)) + ToInt32(lengthText) - 1;
    } catch (...) {
        need = 0;
    }
    const Result<OcrText> read = m_reader->read(path, need);
    if (!read)
        return false;
    fetched.outcome = TextOutcome::TextReady;
    fetched.text = read->text;
    // The earlier failure is cleared so that the preview does not list this file as unreadable.
    fetched.failure.reset();
    return true;
}

bool OcrStep::readForTitle(const QString& path, DocumentInfo& info)
{
    // OCR runs only once page 1 has been read, no metadata title passes, and the text layer gave
    // neither a heading nor a first line.
    if (info.titleRead != DocumentInfo::TitleRead::Page || MetadataTitlePasses(info) ||
        !info.pageHeading.isEmpty() || !info.pageLine.isEmpty())
        return false;
    if (!ready())
        return false;
    const Result<OcrText> read = m_reader->read(path, 0);
    if (!read)
        return false;
    const PageTitle title = TitleFromPage(read->lines, read->pageHeight);
    info.pageHeading = title.heading;
    info.pageLine = title.firstLine;
    return true;
}

QString OcrStep::takeMessage()
{
    QString m;
    // The swap hands the message out and leaves m_message empty, so each message is told once.
    m.swap(m_message);
    return m;
}

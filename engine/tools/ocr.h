#pragma once

#include "common/result.h"
#include "common/runner.h"
#include "engine/naming/besttitle.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class OcrCache;
class ProgressBar;

// On 22 of the benchmark's scans (bench/ocrbench.cpp) 200 dpi found 11 titles, 300 and 400 dpi 14
// each; 400 costs about twice the time of 300 for no fewer errors.
inline constexpr int kOcrDpi = 300;

// Reading page pictures with Tesseract, for files whose text layer gives nothing readable.
struct OcrOptions
{
    bool enabled = false;
    QString languages; // Tesseract's form, "eng+deu"; empty: DefaultOcrLanguages()
    int dpi = kOcrDpi;
    OcrCache* cache = nullptr; // null keeps nothing between passes
    // Told which page of which file is being read, besides the progress bar's text.
    std::function<void(const QString&)> progress;
};

// The language packs Tesseract has ("tesseract --list-langs"), without "osd"; empty when it
// cannot run.
QStringList InstalledOcrLanguages(const RunSettings& settings = {});
// English, and the locale's language when its pack is installed.
QString DefaultOcrLanguages(const QStringList& installed, const QLocale& locale = QLocale::system());
// "tesseract-ocr-deu" for "deu", "tesseract-ocr-chi-sim" for "chi_sim".
QString OcrLanguagePackage(const QString& language);
// Whether the languages are well formed ("eng", "eng+deu"); the usage error's text otherwise.
Result<void> ParseOcrLanguages(const QString& languages);
// Whether Tesseract runs and has every language; the message names the Debian package to install.
Result<void> CheckOcr(const QString& languages, const RunSettings& settings = {});

struct OcrText
{
    QString text;            // the pages read, each as the text tool would give it
    QList<PageLine> lines;   // page 1's lines, for its heading
    double pageHeight = 0;   // page 1's height in points
    int pagesRead = 0;
    bool fromCache = false;  // no page had to be rendered
};

// Reads a PDF's pages with pdftoppm and Tesseract, from a copy in the private temporary folder;
// the file itself is only read. Pages go side by side up to jobs at once, each Tesseract on one
// thread; every page read is kept in the cache.
class OcrReader
{
public:
    OcrReader(OcrOptions options, RunSettings settings, int jobs, ProgressBar* bar);

    // Page 1, then further pages only while the text holds fewer than need characters; need 0
    // or less reads page 1 alone. A failure's reason is for the failure list; once the user
    // asked to quit, a failure with an empty reason.
    Result<OcrText> read(const QString& pdfPath, qint64 need);

    bool quit() const { return m_quit; }

private:
    OcrOptions m_options;
    RunSettings m_settings;
    int m_jobs;
    ProgressBar* m_bar;
    bool m_quit = false;
};

/*
 * Reads the text of scanned PDFs by rendering pages with pdftoppm and reading them with Tesseract
 * through shell scripts written into a private OCR folder, which is emptied before and after each
 * use. Each page's TSV output is cached under a key built from the copy's content hash, the
 * languages, the resolution, the Tesseract identity and the page number. Page 0 of that key holds
 * the page count. OcrReader::read reads page 1 alone first, then further pages in batches sized by
 * how much text is still needed, up to the jobs count at once. The other functions list the
 * installed languages (remembered per Tesseract identity for the process), choose the default
 * languages, check a language string and name the Debian packages for missing languages.
 */
#include "engine/tools/ocr.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/progress.h"
#include "engine/tools/ocrcache.h"
#include "engine/tools/ocrtsv.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/tooloutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kTesseract = u"tesseract"_s;

// The private folder OCR works in, emptied of what an earlier run left; empty when none.
QString OcrFolder()
{
    const QString folder = MadePrivateFolder(JoinPath(TempFolderPath(), u"ocr"_s));
    if (!folder.isEmpty())
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            DeleteFile(JoinPath(folder, name));
    return folder;
}

// Empties the folder when it leaves scope, so every return of its user leaves no files behind; an
// empty folder string does nothing.
struct FolderEmptied
{
    QString folder;
    ~FolderEmptied()
    {
        if (!folder.isEmpty())
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                DeleteFile(JoinPath(folder, name));
    }
};

// Which Tesseract read a page: its file, size and time, so an upgrade reads afresh.
QString TesseractIdentity()
{
    const QFileInfo info(QStandardPaths::findExecutable(kTesseract));
    return info.filePath() + u':' + QString::number(info.size()) + u':' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}

// Counts UTF-16 units except low surrogates, so a surrogate pair counts once: "a😀" has size 3 and
// gives 2.
qint64 CodePoints(const QString& text)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

// Runs the script and waits as any tool run does; RunEnd::Exited with the exit code in code.
RunEnd RunScript(const QString& script, const QString& text, const RunSettings& settings, int& code)
{
    // The script is written executable for its owner only, and is deleted once the run ends
    // whatever its end.
    WriteTextFile(text, script, 0700);
    RunEnd end = RunEnd::Exited;
    code = RunAndWait(script, 0, nullptr, {}, std::nullopt, std::nullopt, &end, settings);
    DeleteFile(script);
    return end;
}

} // namespace

QStringList InstalledOcrLanguages(const RunSettings& settings)
{
    if (QStandardPaths::findExecutable(kTesseract).isEmpty())
        return {};
    // Asked once a run for each Tesseract: a second preview starts no Tesseract at all.
    static QHash<QString, QStringList> known;
    const QString identity = TesseractIdentity();
    if (const auto it = known.constFind(identity); it != known.cend())
        return *it;
    QString folder;
    try {
        // An OCR folder that cannot be made, or is refused with AppError, gives no languages
        // rather than an error.
        folder = OcrFolder();
    } catch (const AppError&) {
        return {};
    }
    if (folder.isEmpty())
        return {};
    FolderEmptied emptied{folder};
    const QString out = JoinPath(folder, u"langs.txt"_s);
    int code = 0;
    // Errors go into the same file; a run that did not exit, or that exited nonzero, gives no
    // languages.
    if (RunScript(JoinPath(folder, u"langs.sh"_s), kTesseract + u" --list-langs > "_s + ShellQuoted(out) + u" 2>&1"_s,
                  settings, code) != RunEnd::Exited ||
        code != 0)
        return {};
    QStringList langs;
    const QStringList lines = ReadFileToStringFSO(out).join(QString()).split(u'\n');
    // The first line is passed over, and so are "osd" and any line holding a space.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString l = lines.at(i).trimmed();
        if (!l.isEmpty() && l != u"osd"_s && !l.contains(u' '))
            langs.append(l);
    }
    known.insert(identity, langs);
    return langs;
}

// English always comes first; the locale's ISO 639-2/T code follows only when installed, so a
// German locale with "deu" installed gives "eng+deu".
QString DefaultOcrLanguages(const QStringList& installed, const QLocale& locale)
{
    QString languages = u"eng"_s;
    const QString own = QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
    if (!own.isEmpty() && own != u"eng"_s && installed.contains(own))
        languages += u'+' + own;
    return languages;
}

QString OcrLanguagePackage(const QString& language)
{
    // "chi_sim" becomes "tesseract-ocr-chi-sim".
    return u"tesseract-ocr-"_s + language.toLower().replace(u'_', u'-');
}

Result<void> ParseOcrLanguages(const QString& languages)
{
    // Each name starts with a letter and then holds letters, digits or underscores, joined by
    // single plus signs: "eng+deu" passes, while "+eng", "eng++deu" and "eng deu" fail.
    static const QRegularExpression form(u"^[A-Za-z][A-Za-z0-9_]*(\\+[A-Za-z][A-Za-z0-9_]*)*$"_s);
    if (!form.match(languages).hasMatch())
        return Failure{u"--ocr-lang needs Tesseract language names joined by +, such as eng+deu"_s};
    return {};
}

Result<void> CheckOcr(const QString& languages, const RunSettings& settings)
{
    if (QStandardPaths::findExecutable(kTesseract).isEmpty())
        return Failure{u"Reading scanned pages needs Tesseract, which is not installed. "_s
                       u"Install the Debian package tesseract-ocr."_s};
    const QStringList installed = InstalledOcrLanguages(settings);
    // A quit during the listing gives a failure with no message.
    if (settings.events && settings.events->quitRequested())
        return Failure{QString()};
    QStringList missing;
    for (const QString& l : languages.split(u'+'))
        if (!installed.contains(l))
            missing.append(l);
    if (missing.isEmpty())
        return {};
    QStringList packages;
    for (const QString& l : missing)
        packages.append(OcrLanguagePackage(l));
    // Singular or plural wording follows the number of missing languages and packages.
    return Failure{(missing.size() == 1 ? u"The OCR language pack \""_s + missing.first() + u"\" is not installed. "_s
                                        : u"The OCR language packs \""_s + missing.join(u"\", \""_s) +
                                              u"\" are not installed. "_s) +
                   u"Install the Debian package"_s + (packages.size() == 1 ? u" "_s : u"s "_s) +
                   packages.join(u" "_s) + u'.'};
}

OcrReader::OcrReader(OcrOptions options, RunSettings settings, int jobs, ProgressBar* bar)
    : m_options(std::move(options)), m_settings(settings), m_jobs(std::max(1, jobs)), m_bar(bar)
{
    // With no languages given, the defaults come from the installed list, which may start
    // Tesseract here.
    if (m_options.languages.isEmpty())
        m_options.languages = DefaultOcrLanguages(InstalledOcrLanguages(m_settings));
}

Result<OcrText> OcrReader::read(const QString& pdfPath, qint64 need)
{
    const QString folder = OcrFolder();
    if (folder.isEmpty())
        return Failure{u"  - no private temporary folder for reading its pages."_s};
    FolderEmptied emptied{folder};
    const QString copy = JoinPath(folder, u"scan.pdf"_s);
    // The PDF is copied into the private folder, readable by its owner only, and every later run
    // reads the copy.
    if (const int error = CopyFileChecked(pdfPath, copy, 0600); error != 0)
        return Failure{CopyFailure(error), error};
    const QByteArray hash = FileContentHash(copy);
    // A copy whose content cannot be hashed cannot be keyed, and is reported as an input/output
    // error.
    if (hash.isEmpty())
        return Failure{CopyFailure(EIO), EIO};
    // Every part that changes what Tesseract would read goes into the key, so a different
    // resolution, language set or Tesseract reads afresh.
    const QByteArray keyBase = hash + '|' + m_options.languages.toUtf8() + '|' + QByteArray::number(m_options.dpi) +
                               '|' + TesseractIdentity().toUtf8() + '|';
    auto cached = [&](int page) -> std::optional<QByteArray> {
        return m_options.cache ? m_options.cache->find(keyBase + QByteArray::number(page)) : std::nullopt;
    };
    auto keep = [&](int page, const QByteArray& value) {
        if (m_options.cache)
            m_options.cache->store(keyBase + QByteArray::number(page), value);
    };
    const QString name = FileNameOfPath(pdfPath);

    OcrText result;
    // Stays true only while every page comes from the cache.
    result.fromCache = true;
    std::optional<int> pageCount;
    int next = 1;
    for (;;) {
        // The first pass reads page 1 alone, before the page count is known.
        int want = 1;
        if (next > 1) {
            if (!pageCount) {
                // Page 0 of the cache holds the page count.
                if (const auto n = cached(0)) {
                    pageCount = n->toInt();
                } else {
                    const QString out = JoinPath(folder, u"pages.txt"_s);
                    int code = 0;
                    const RunEnd end = RunScript(JoinPath(folder, u"pages.sh"_s),
                                                 u"pdfinfo "_s + ShellQuoted(copy) + u" > "_s + ShellQuoted(out),
                                                 m_settings, code);
                    if (end == RunEnd::QuitRequested) {
                        m_quit = true;
                        return Failure{QString()};
                    }
                    static const QRegularExpression pages(u"^Pages:\\s*(\\d+)"_s, QRegularExpression::MultilineOption);
                    const auto m = pages.match(ReadFileToStringFSO(out).join(QString()));
                    // When pdfinfo fails or shows no count, one page is assumed and not cached, so
                    // reading stops after page 1.
                    pageCount = end == RunEnd::Exited && m.hasMatch() ? m.captured(1).toInt() : 1;
                    if (end == RunEnd::Exited && m.hasMatch())
                        keep(0, QByteArray::number(*pageCount));
                }
            }
            if (next > *pageCount)
                break;
            // As many pages as the text so far says the cut still needs, up to the jobs at once.
            const qint64 perPage = std::max<qint64>(1, CodePoints(result.text) / (next - 1));
            const qint64 missing = need - CodePoints(result.text);
            want = int(std::clamp<qint64>((missing + perPage - 1) / perPage, 1, m_jobs));
            want = std::min(want, *pageCount - next + 1);
        }

        std::map<int, QByteArray> tsv;
        QList<int> toRead;
        // Cached pages are taken as they are; only the others are run.
        for (int p = next; p < next + want; ++p) {
            if (const auto hit = cached(p))
                tsv[p] = *hit;
            else
                toRead.append(p);
        }
        if (!toRead.isEmpty()) {
            result.fromCache = false;
            const QString label = toRead.size() == 1
                                      ? u"Reading page %1 of %2"_s.arg(toRead.first()).arg(name)
                                      : u"Reading pages %1 to %2 of %3"_s.arg(toRead.first()).arg(toRead.last()).arg(name);
            // The bar's text is put back once the batch ends, whether or not it was read.
            const QString before = m_bar ? m_bar->text() : QString();
            if (m_bar)
                m_bar->setText(label);
            if (m_options.progress)
                m_options.progress(label);
            ChildWaiter waiter;
            std::vector<std::unique_ptr<ChildProcess>> children;
            std::map<int, RunEnd> ends;
            int startError = 0;
            // One script per page renders it in grey at the chosen resolution and lets Tesseract
            // write its TSV; OMP_THREAD_LIMIT=1 holds each Tesseract to one OpenMP thread while
            // several pages run at once.
            for (int p : toRead) {
                const QString base = JoinPath(folder, u"page-"_s + QString::number(p));
                const QString script = base + u".sh"_s;
                WriteTextFile(u"pdftoppm -gray -r "_s + QString::number(m_options.dpi) + u" -f "_s +
                                  QString::number(p) + u" -l "_s + QString::number(p) + u" -singlefile "_s +
                                  ShellQuoted(copy) + u" "_s + ShellQuoted(base) + u" || exit 1\n"_s +
                                  u"OMP_THREAD_LIMIT=1 "_s + kTesseract + u" "_s + ShellQuoted(base + u".pgm"_s) +
                                  u" "_s + ShellQuoted(base) + u" -l "_s + m_options.languages + u" tsv || exit 1\n"_s +
                                  u"rm -f "_s + ShellQuoted(base + u".pgm"_s) + u'\n',
                              script, 0700);
                int error = 0;
                std::unique_ptr<ChildProcess> child = m_settings.starter->start(script, error);
                if (!child) {
                    // A child that could not start still gets an end, so the wait below can count
                    // every page; only the last start error is kept.
                    ends[p] = RunEnd::StartFailed;
                    startError = error;
                    continue;
                }
                waiter.watch(*child, [&ends, p](RunEnd end) { ends[p] = end; });
                children.push_back(std::move(child));
            }
            // Waits until every page of the batch has an end; false means the user asked to quit.
            const bool stayed = waiter.waitUntil([&] { return ends.size() == size_t(toRead.size()); }, m_settings,
                                                 WaitBar{m_bar, label, m_bar ? std::optional(m_bar->value()) : std::nullopt,
                                                         std::nullopt});
            if (m_bar)
                m_bar->setText(before);
            if (!stayed) {
                m_quit = true;
                return Failure{QString()};
            }
            // Pages are checked in order and the first one not read fails the whole read, though
            // the pages before it are already cached. An exited run that left no TSV counts as a
            // page not read as a picture.
            for (int p : toRead) {
                const QString out = JoinPath(folder, u"page-"_s + QString::number(p) + u".tsv"_s);
                const bool exited = ends[p] == RunEnd::Exited;
                if (!exited || !ListingFindsFile(out)) {
                    if (ends[p] == RunEnd::StartFailed)
                        return Failure{RunFailure(Tool::Text, RunEnd::StartFailed, startError), startError};
                    if (ends[p] == RunEnd::TimedOut)
                        return Failure{u"  - reading page "_s + QString::number(p) + u" took too long."_s};
                    return Failure{u"  - page "_s + QString::number(p) + u" could not be read as a picture."_s};
                }
                QFile file(out);
                if (!file.open(QIODevice::ReadOnly))
                    return Failure{u"  - page "_s + QString::number(p) + u" could not be read as a picture."_s};
                tsv[p] = file.readAll();
                keep(p, tsv[p]);
            }
        }
        // The map keeps pages in ascending order, so text is added in page order; page 1 alone
        // gives the lines and the page height.
        for (const auto& [p, data] : tsv) {
            const OcrPage page = ParseTesseractTsv(QString::fromUtf8(data), m_options.dpi);
            if (p == 1) {
                result.lines = page.lines;
                result.pageHeight = page.height;
            }
            result.text += page.text;
            ++result.pagesRead;
        }
        next += want;
        // A need of zero or less reads page 1 only.
        if (need <= 0 || CodePoints(result.text) >= need)
            break;
    }
    return result;
}

#include "engine/passes/passes.h"
#include "engine/tools/ocrcache.h"
#include "engine/tools/tempfolder.h"
#include "fixtures/scanmaker.h"
#include "tests/support/fakehost.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A host that also writes down which rows OCR named.
class OcrHost : public FakeHost
{
public:
    QList<int> ocrRows;
    void notePreviewTextFromOcr() override { ocrRows.append(int(rows.size())); }
};

// Starts runs as the shell does, and keeps what each script asked for.
class ScriptStarter : public ProcessStarter
{
public:
    QStringList scripts;
    std::function<void(const QString&)> onStart;
    std::unique_ptr<ChildProcess> start(const QString& command, int& error) override
    {
        QFile f(command);
        scripts.append(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        if (onStart)
            onStart(scripts.last());
        return ShellStarter().start(command, error);
    }
    int count(const QString& what) const
    {
        return int(std::count_if(scripts.begin(), scripts.end(), [&](const QString& s) { return s.contains(what); }));
    }
};

struct FileState
{
    QByteArray sha256;
    struct stat st{};
};

FileState StateOf(const QString& path)
{
    FileState f;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        f.sha256 = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    ::stat(QFile::encodeName(path).constData(), &f.st);
    return f;
}

void ExpectUntouched(const FileState& before, const QString& path)
{
    const FileState after = StateOf(path);
    EXPECT_EQ(after.sha256, before.sha256) << path.toStdString();
    EXPECT_EQ(after.st.st_size, before.st.st_size);
    EXPECT_EQ(after.st.st_ino, before.st.st_ino);
    EXPECT_EQ(after.st.st_mode, before.st.st_mode);
    EXPECT_EQ(after.st.st_mtim.tv_sec, before.st.st_mtim.tv_sec);
    EXPECT_EQ(after.st.st_mtim.tv_nsec, before.st.st_mtim.tv_nsec);
    EXPECT_EQ(after.st.st_ctim.tv_sec, before.st.st_ctim.tv_sec);
    EXPECT_EQ(after.st.st_ctim.tv_nsec, before.st.st_ctim.tv_nsec);
}

struct OcrPreview
{
    Scratch s;
    OcrCache cache{s.file(u"cache/pendrel/ocr"_s)};
    ScriptStarter starter;
    ResultCache results; // of this test alone: every run starts afresh

    PassContext context(OcrHost& host, bool ocr, int jobs = 2)
    {
        host.starter = &starter;
        host.cache = &results;
        host.jobs = jobs;
        PassContext c = host.context();
        c.ocr.enabled = ocr;
        c.ocr.languages = u"eng"_s;
        c.ocr.cache = &cache;
        return c;
    }
};

} // namespace

// A scanned invoice and the scanned sample letter get their names from their page text in both
// modes; a text PDF beside them is read as before; the files' bytes and times stay as they were.
TEST(OcrPreview, ScansGetNamesFromTheirPagesAndAreNeverTouched)
{
    OcrPreview t;
    const QString invoice = MakeScannedInvoicePdf(t.s, u"in/scan_20240305.pdf"_s);
    const QString letter = t.s.file(u"in/IMG_0042.pdf"_s);
    ASSERT_TRUE(QFile::copy(BuildBinDir() + u"/Samples/IMG_0042.pdf"_s, letter));
    const QString text = MakeTextPdf(t.s, u"in/text.pdf"_s, {}, {u"Plain text page here"_s});
    const FileState invoiceBefore = StateOf(invoice);
    const FileState letterBefore = StateOf(letter);

    struct Case
    {
        const char* name;
        QString choice, nameTemplate, position, length;
        QStringList targets;
    };
    const std::vector<Case> cases = {
        {"content", u"Content"_s, {}, u"1"_s, u"21"_s,
         {u"Invoice INV-2024-0193.pdf"_s, u"Notice of Rent Adjust.pdf"_s, u"Plain text page here.pdf"_s}},
        {"best title", u"%BestTitle%"_s, u"%BestTitle%"_s, {}, {},
         {u"Invoice INV-2024-0193.pdf"_s, u"Notice of Rent Adjustment.pdf"_s, u"Plain text page here.pdf"_s}},
    };
    for (const Case& c : cases) {
        OcrHost host;
        host.files = {invoice, letter, text};
        host.choice = c.choice;
        host.nameTemplate = c.nameTemplate;
        host.position = c.position;
        host.length = c.length;
        const PreviewResult r = RunPreview(host, t.context(host, true));
        EXPECT_EQ(r.filesWithoutRow, 0) << c.name;
        ASSERT_EQ(host.rows.size(), 3) << c.name << host.messages.join(u"\n"_s).toStdString();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QFileInfo(host.rows.at(i).second).fileName(), c.targets.at(i)) << c.name;
        EXPECT_EQ(host.ocrRows, (QList<int>{1, 2})) << c.name;
        EXPECT_TRUE(host.messages.isEmpty()) << c.name;
        // Progress named the page and the file; the second time the pages came from the cache.
        EXPECT_EQ(host.log.contains(u"text: Reading page 1 of scan_20240305.pdf"_s), &c == &cases.front())
            << c.name;
    }

    // Without OCR the scan is unreadable as ever, and nothing is read from its pages.
    OcrHost off;
    off.files = {invoice};
    off.choice = u"Content"_s;
    off.position = u"1"_s;
    off.length = u"21"_s;
    t.starter.scripts.clear();
    RunPreview(off, t.context(off, false));
    EXPECT_TRUE(off.rows.isEmpty());
    ASSERT_EQ(off.messages.size(), 1);
    EXPECT_TRUE(off.messages.at(0).contains(u"text unreadable"_s));
    EXPECT_EQ(t.starter.count(u"tesseract"_s), 0);

    ExpectUntouched(invoiceBefore, invoice);
    ExpectUntouched(letterBefore, letter);
    // Nothing of the pages stays in the temporary folder.
    EXPECT_TRUE(QDir(TempFolderPath() + u"/ocr"_s).entryList(QDir::Files).isEmpty());
}

// Only the pages the cut needs are read; a second preview of the same scans renders nothing and
// starts no Tesseract.
TEST(OcrPreview, ReadsThePagesTheCutNeedsOnceThenFromTheCache)
{
    OcrPreview t;
    const QString one = MakeScannedInvoicePdf(t.s, u"one.pdf"_s, 0.4);
    // Two scanned pages: the invoice twice.
    const QString twoPath = MakePdf(t.s, u"two-pages.pdf"_s, [&] {
        pdfwriter::PdfDoc d = *pdfwriter::ScanOfPdf(one, 150, 0, false, 0);
        d.pages.append(QStringList{});
        d.images.insert(1, d.images.value(0));
        return d;
    }());

    auto preview = [&](const QString& file, const QString& length) {
        OcrHost host;
        host.files = {file};
        host.choice = u"Content"_s;
        host.position = u"1"_s;
        host.length = length;
        t.starter.scripts.clear();
        RunPreview(host, t.context(host, true));
        return host.rows.isEmpty() ? QString() : QFileInfo(host.rows.at(0).second).completeBaseName();
    };
    // The first page holds the first 21 characters: page 2 is not read.
    EXPECT_EQ(preview(twoPath, u"21"_s), kScannedInvoiceTitle);
    EXPECT_EQ(t.starter.count(u"pdftoppm"_s), 1);
    EXPECT_TRUE(t.starter.scripts.join(QString()).contains(u"-f 1 -l 1 "_s));
    // A cut past page 1's text reads page 2 too.
    const QString longCut = preview(twoPath, u"400"_s);
    EXPECT_EQ(longCut.count(kScannedInvoiceTitle), 2) << longCut.toStdString();
    EXPECT_EQ(t.starter.count(u"pdftoppm"_s), 1); // page 2 alone; page 1 came from the cache
    EXPECT_TRUE(t.starter.scripts.join(QString()).contains(u"-f 2 -l 2 "_s));
    // Again: everything from the cache.
    EXPECT_EQ(preview(twoPath, u"400"_s), longCut);
    EXPECT_EQ(t.starter.count(u"pdftoppm"_s), 0);
    EXPECT_EQ(t.starter.count(u"tesseract"_s), 0);
    // Each Tesseract on one thread.
    OcrPreview fresh;
    OcrHost host;
    host.files = {one};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"5"_s;
    RunPreview(host, fresh.context(host, true));
    ASSERT_EQ(fresh.starter.count(u"pdftoppm"_s), 1);
    EXPECT_EQ(fresh.starter.count(u"OMP_THREAD_LIMIT=1 tesseract"_s), 1);
}

// Closing the window while a page is read ends the reading at once and the pass with it; the
// page is not kept.
TEST(OcrPreview, QuitStopsThePageBeingRead)
{
    OcrPreview t;
    const QString scan = MakeScannedInvoicePdf(t.s, u"scan.pdf"_s);
    OcrHost host;
    host.files = {scan, scan};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"10"_s;
    t.starter.onStart = [&](const QString& script) {
        if (script.contains(u"pdftoppm"_s))
            host.quit = true;
    };
    const PreviewResult r = RunPreview(host, t.context(host, true));
    EXPECT_TRUE(r.quit);
    EXPECT_TRUE(host.rows.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(QDir(t.cache.folder()).entryList(QDir::Files).isEmpty()); // no half-read page kept
}

// A language whose pack is missing is told once, with the package to install; the scans stay
// unread and the other files are named as ever.
TEST(OcrPreview, AMissingLanguagePackIsToldOnce)
{
    OcrPreview t;
    const QString scan = MakeScannedInvoicePdf(t.s, u"scan.pdf"_s);
    const QString text = MakeTextPdf(t.s, u"text.pdf"_s, {}, {u"Plain text page here"_s});
    OcrHost host;
    host.files = {scan, text, scan};
    host.choice = u"Content"_s;
    host.position = u"1"_s;
    host.length = u"10"_s;
    PassContext c = t.context(host, true);
    c.ocr.languages = u"eng+xqz"_s;
    RunPreview(host, c);
    ASSERT_EQ(host.rows.size(), 1);
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages.at(0).contains(u"text unreadable"_s));
    EXPECT_EQ(host.messages.at(1),
              u"The OCR language pack \"xqz\" is not installed. Install the Debian package tesseract-ocr-xqz."_s);
}

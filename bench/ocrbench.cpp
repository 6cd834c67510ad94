// OCR on scans made from real text PDFs, and its speed. Not part of CI; see README.md.
//
//   pendrel-bench-ocr make CORPUS_DIR OUT_DIR [COUNT]
//       page 1 of each PDF rendered at 300 dpi, skewed by up to 1.5 degrees, blurred, noised,
//       JPEG-compressed and wrapped as a picture-only PDF: OUT_DIR/ID.pdf; the original's page-1
//       text and its heading by the page rule are the truth (ID.truth.txt, ID.heading.txt).
//   pendrel-bench-ocr measure OUT_DIR LABELS_TSV [SHARD COUNT]
//       reads each scan's page 1 as the preview does; prints per file and in total the character
//       error rate, whether the best title and a content cut (position 1, length 40) come out as
//       from the text layer, and seconds per page cold (empty cache) and warm. With "warm" last,
//       the cache of an earlier run is kept: the figures again, without the wait. "dpi=N" reads
//       the pages at N dpi instead of the program's own.

#include "engine/naming/besttitle.h"
#include "engine/naming/contentname.h"
#include "engine/tools/ocr.h"
#include "engine/tools/ocrcache.h"
#include "engine/tools/titletools.h"
#include "fixtures/scanmaker.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

bool Save(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString Load(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Normal(const QString& s)
{
    return s.simplified();
}

// Letters and digits only, lower case: what decides whether a title is the same title.
QString Core(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

qsizetype Distance(const QString& a, const QString& b)
{
    std::vector<qsizetype> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        prev[size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j)
            cur[size_t(j)] = std::min({prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1,
                                       prev[size_t(j - 1)] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())];
}

int Make(const QString& corpus, const QString& out, int count)
{
    QDir().mkpath(out);
    QStringList files = QDir(corpus).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
    QRandomGenerator random(23);
    int made = 0;
    for (const QString& name : files) {
        if (made >= count)
            break;
        const QString path = QDir(corpus).filePath(name);
        const QString id = name.chopped(4);
        const QString text = Run(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s});
        const qsizetype letters = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
        const QString info = Run(u"pdfinfo"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path});
        const auto size = QRegularExpression(u"Page +1 size: +([0-9.]+) x ([0-9.]+)"_s).match(info);
        // A page a scanner takes: A3 at most, with text on it.
        if (letters < 40 || !size.hasMatch() || size.captured(1).toDouble() > 842 || size.captured(2).toDouble() > 1191)
            continue;
        const std::optional<pdfwriter::GrayImage> page = pdfwriter::RenderPageGray(path, 1, 300);
        if (!page)
            continue;
        const double skew = (random.generateDouble() * 3.0) - 1.5;
        pdfwriter::GrayImage scanned = pdfwriter::WithNoise(pdfwriter::Blurred(pdfwriter::Skewed(*page, skew)), 8,
                                                            quint32(made + 1));
        QImage image(reinterpret_cast<const uchar*>(scanned.pixels.constData()), scanned.width, scanned.height,
                     scanned.width, QImage::Format_Grayscale8);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG", 70))
            return 1;
        pdfwriter::PdfDoc doc = pdfwriter::ScannedDoc(scanned, scanned.width * 72.0 / 300, scanned.height * 72.0 / 300);
        doc.images[0] = pdfwriter::PdfImage{scanned.width, scanned.height, jpeg, true};
        const PageLayout layout = ParsePageLayout(
            Run(u"pdftotext"_s, {u"-bbox-layout"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, u"-"_s}));
        const PageTitle title = TitleFromPage(layout.lines, layout.height);
        if (!pdfwriter::WritePdfFile(doc, QDir(out).filePath(id + u".pdf"_s)) ||
            !Save(QDir(out).filePath(id + u".truth.txt"_s), text.toUtf8()) ||
            !Save(QDir(out).filePath(id + u".heading.txt"_s),
                  (title.heading.isEmpty() ? title.firstLine : title.heading).toUtf8()))
            return 1;
        std::printf("%s skew %.2f\n", qPrintable(id), skew);
        std::fflush(stdout);
        ++made;
    }
    std::printf("made %d scans\n", made);
    return made >= count ? 0 : 1;
}

int Measure(const QString& out, const QString& labelsPath, int shard, int shards, bool warmOnly, int dpi)
{
    QHash<QString, QString> labels;
    for (const QString& line : Load(labelsPath).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        if (f.size() >= 3 && f.at(0) != u"id"_s)
            labels.insert(f.at(0), f.at(2));
    }
    // A cache of the benchmark's own, emptied first: the first read is cold.
    const QString cacheFolder = QDir(out).filePath(u"cache-%1-%2"_s.arg(shard).arg(dpi));
    if (!warmOnly)
        QDir(cacheFolder).removeRecursively();
    OcrCache cache(QDir(cacheFolder).filePath(u"pendrel/ocr"_s));
    OcrOptions options;
    options.enabled = true;
    options.languages = u"eng"_s;
    options.cache = &cache;
    options.dpi = dpi;
    OcrReader reader(options, RunSettings{}, 1, nullptr);

    qint64 edits = 0, truthChars = 0;
    int pages = 0, titleExact = 0, titleNear = 0, labelled = 0, labelExact = 0, labelNear = 0, cutRight = 0;
    double coldMs = 0, warmMs = 0;
    const QStringList scans = QDir(out).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
    for (int i = 0; i < scans.size(); ++i) {
        if (i % shards != shard)
            continue;
        const QString id = scans.at(i).chopped(4);
        const QString path = QDir(out).filePath(scans.at(i));
        QElapsedTimer t;
        t.start();
        const Result<OcrText> cold = reader.read(path, 0);
        coldMs += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        const Result<OcrText> warm = reader.read(path, 0);
        warmMs += double(t.nsecsElapsed()) / 1e6;
        if (!cold || !warm || !warm->fromCache || (warmOnly && !cold->fromCache)) {
            std::printf("%s\tfailed\n", qPrintable(id));
            continue;
        }
        ++pages;
        const QString truth = Load(QDir(out).filePath(id + u".truth.txt"_s));
        const QString a = Normal(cold->text), b = Normal(truth);
        const qsizetype d = Distance(a, b);
        edits += d;
        truthChars += b.size();
        // The scan has no metadata: its best title is page 1's heading, else its first line.
        const PageTitle got = TitleFromPage(cold->lines, cold->pageHeight);
        const QString title = got.heading.isEmpty() ? got.firstLine : got.heading;
        const QString heading = Load(QDir(out).filePath(id + u".heading.txt"_s));
        const bool exact = Core(title) == Core(heading);
        const bool near = exact || Distance(Core(title), Core(heading)) * 10 <= Core(heading).size();
        titleExact += exact;
        titleNear += near;
        bool lExact = false;
        if (labels.contains(id)) {
            ++labelled;
            lExact = Core(title) == Core(labels.value(id));
            labelExact += lExact;
            labelNear += lExact || Distance(Core(title), Core(labels.value(id))) * 10 <= Core(labels.value(id)).size();
        }
        const bool cut = ContentName(cold->text, 1, 40) == ContentName(truth, 1, 40);
        cutRight += cut;
        std::printf("%s\tcer %.3f\ttitle %s\tcut %s\tocr-title \"%s\"\ttext-title \"%s\"%s\n", qPrintable(id),
                    b.isEmpty() ? 0.0 : double(d) / double(b.size()), exact ? "exact" : near ? "near" : "wrong",
                    cut ? "right" : "wrong", qPrintable(title.left(80)), qPrintable(heading.left(80)),
                    labels.contains(id) ? (lExact ? "\tlabel right" : "\tlabel wrong") : "");
        std::fflush(stdout);
    }
    std::printf("TOTAL\tpages %d\tchars %lld\tedits %lld\tcer %.4f\ttitle-exact %d\ttitle-near %d\tlabelled %d"
                "\tlabel-exact %d\tlabel-near %d\tcut-right %d\tcold-ms %.0f\twarm-ms %.0f\n",
                pages, truthChars, edits, truthChars ? double(edits) / double(truthChars) : 0.0, titleExact, titleNear,
                labelled, labelExact, labelNear, cutRight, coldMs, warmMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // QImage's JPEG writer
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == u"make"_s)
        return Make(args.at(2), args.at(3), args.size() > 4 ? args.at(4).toInt() : 110);
    if (args.size() >= 4 && args.at(1) == u"measure"_s)
        return Measure(args.at(2), args.at(3), args.size() > 5 ? args.at(4).toInt() : 0,
                       args.size() > 5 ? std::max(1, args.at(5).toInt()) : 1, args.contains(u"warm"_s),
                       [&] {
                           for (const QString& a : args)
                               if (a.startsWith(u"dpi="_s))
                                   return a.mid(4).toInt();
                           return kOcrDpi;
                       }());
    std::fputs("usage: pendrel-bench-ocr make CORPUS OUT [COUNT] | measure OUT LABELS [SHARD COUNT]\n", stderr);
    return 2;
}

/*
 * Writes PDF fixtures into a test's scratch folder and returns their full paths. Each maker fills
 * a pdfwriter PdfDoc, creates the missing parent folders, and writes it with WritePdfFile. A write
 * failure is recorded with ADD_FAILURE, which does not stop the test, and the path is still
 * returned. The scanned invoice and the locked PDF first write an intermediate file and remove it
 * afterwards: the invoice's printed page is turned into a picture-only document by ScanOfPdf, and
 * the locked copy is made by running qpdf.
 */
#include "tests/support/pdffiles.h"

#include "fixtures/pdfwriter.h"
#include "fixtures/scanmaker.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace pdfwriter;

QString MakeTextPdf(const Scratch& scratch, const QString& relative, const QString& title,
                    const QStringList& lines)
{
    PdfDoc doc;
    // A null title leaves the Title key out, while an empty but non-null title still writes an
    // empty Title.
    if (!title.isNull())
        doc.info.insert("Title", title);
    // All given lines go onto one single page.
    doc.pages.append(lines);
    const QString path = scratch.file(relative);
    // Creates any folders named in relative, such as a/b for a/b/x.pdf, so the write cannot fail
    // for a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WritePdfFile(doc, path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString MakePdf(const Scratch& scratch, const QString& relative, const PdfDoc& doc)
{
    const QString path = scratch.file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WritePdfFile(doc, path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString MakeScannedPdf(const Scratch& scratch, const QString& relative)
{
    PdfDoc doc;
    doc.info.insert("Title", QStringLiteral("Scanned"));
    // The one page gets an empty list of lines, so it carries no text at all.
    doc.pages.append(QStringList{});
    const QString path = scratch.file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WritePdfFile(doc, path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString MakeScannedInvoicePdf(const Scratch& scratch, const QString& relative, double skew)
{
    PdfDoc printed;
    printed.pages.append(QStringList{});
    // Text drawn at explicit positions on page index 0, the single page appended just above.
    QList<PdfText>& text = printed.placed[0];
    // The heading goes at y 700 in size 20; the body lines follow in size 12 from y 664 down in
    // steps of 18, so the five lines sit at 664, 646, 628, 610 and 592.
    text.append({72, 700, kScannedInvoiceTitle, 20});
    const QStringList body = {QStringLiteral("Harbour Supplies Ltd., 4 Quay Street"), QStringLiteral("Date: 5 March 2024"),
                              QStringLiteral("2 boxes of copier paper: 38.00"),
                              QStringLiteral("1 toner cartridge: 64.50"), QStringLiteral("Total due: 102.50")};
    double y = 664;
    for (const QString& line : body) {
        text.append({72, y, line, 12});
        y -= 18;
    }
    // The printed original goes next to the target under a ".printed" suffix, for example
    // inv.pdf.printed for inv.pdf, and is deleted as soon as it has been scanned.
    const QString printedPath = MakePdf(scratch, relative + QStringLiteral(".printed"), printed);
    const std::optional<PdfDoc> scan = ScanOfPdf(printedPath, 200, skew, true, 6);
    QFile::remove(printedPath);
    // A failed render yields an empty QString; the intermediate file is already removed at this
    // point.
    if (!scan) {
        ADD_FAILURE() << "pdftoppm could not render the invoice";
        return {};
    }
    return MakePdf(scratch, relative, *scan);
}

QString MakeLockedPdf(const Scratch& scratch, const QString& relative, const QString& title)
{
    // The unencrypted source is a text PDF written under relative plus ".plain" and removed once
    // qpdf has run.
    const QString plain = MakeTextPdf(scratch, relative + QStringLiteral(".plain"), title);
    const QString path = scratch.file(relative);
    // QProcess::execute blocks until qpdf exits and returns its exit code, or a negative value
    // when it crashed or could not be started.
    const int code =
        QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user-secret"),
                                                   QStringLiteral("owner-secret"), QStringLiteral("256"),
                                                   QStringLiteral("--"), plain, path});
    // A qpdf failure is recorded, but the path is still returned even if no file was written
    // there.
    if (code != 0)
        ADD_FAILURE() << "qpdf failed with " << code;
    QFile::remove(plain);
    return path;
}

QString MakeStandardPdf(const Scratch& scratch, const QString& relative, const QString& title,
                        IsoStandard standard)
{
    PdfDoc doc;
    if (!title.isNull())
        doc.info.insert("Title", title);
    doc.pages.append(QStringList{QStringLiteral("Kept for the long term")});
    // PDF/A is marked twice, by an information key and by an XMP packet giving pdfaid part 1 and
    // conformance B; every other value gets only the PDF/X information key.
    if (standard == IsoStandard::PdfA) {
        doc.info.insert("GTS_PDFA1Version", QStringLiteral("PDF/A-1b:2005"));
        doc.metadata = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                       "<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n"
                       "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    } else {
        doc.info.insert("GTS_PDFXVersion", QStringLiteral("PDF/X-1:2001"));
    }
    const QString path = scratch.file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WritePdfFile(doc, path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

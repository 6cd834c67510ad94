#pragma once

#include <QString>
#include <QStringList>

class Scratch;
namespace pdfwriter {
struct PdfDoc;
}

// Real PDFs for the pass and command-line tests, written by our own PDF writer.
// A PDF with a title and one page holding the given lines of text.
QString MakeTextPdf(const Scratch& scratch, const QString& relative, const QString& title,
                    const QStringList& lines = {QStringLiteral("Some proper text on this page")});
// A PDF whose one page is an image-like rectangle: the text tool finds no text on it.
QString MakeScannedPdf(const Scratch& scratch, const QString& relative);
// A one-page invoice as a scanner gives it: its printed page rendered by pdftoppm at 200 dpi,
// turned by skew degrees, softened and lightly noised, wrapped as a picture with no text layer.
// Its heading is kScannedInvoiceTitle, which is also its first line.
inline const QString kScannedInvoiceTitle = QStringLiteral("Invoice INV-2024-0193");
QString MakeScannedInvoicePdf(const Scratch& scratch, const QString& relative, double skew = 0.7);
// A copy of a PDF that opens only with a user password (qpdf, AES-256).
QString MakeLockedPdf(const Scratch& scratch, const QString& relative, const QString& title);
// A PDF that claims an ISO standard as archiving and print tools mark one: PDF/A by the XMP
// identification (pdfaid) and the information key the information tool reads
// (GTS_PDFA1Version), PDF/X by GTS_PDFXVersion. A null title leaves the Title out.
enum class IsoStandard
{
    PdfA,
    PdfX,
};
QString MakeStandardPdf(const Scratch& scratch, const QString& relative, const QString& title,
                        IsoStandard standard);
// Any document the fixture writer can make.
QString MakePdf(const Scratch& scratch, const QString& relative, const pdfwriter::PdfDoc& doc);

// Writes the example PDF files that ship with the program into the folder given as the only
// argument. Each file gives the name placeholders something to show; the output is the same on
// every run.

#include "fixtures/pdfwriter.h"
#include "fixtures/scanmaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;
using pdfwriter::PdfDate;
using pdfwriter::PdfDoc;
using pdfwriter::PdfText;

namespace {
struct Sample
{
    QString fileName;
    PdfDoc doc;
};

PdfDoc Doc(QMap<QByteArray, QString> info, QList<QStringList> pages)
{
    PdfDoc doc;
    doc.info = std::move(info);
    doc.pages = std::move(pages);
    return doc;
}

QList<Sample> Samples()
{
    const QString creator = u"Pendrel sample maker"_s;
    return {
        // Title with ":" and "/", which cleaning changes; every field filled in.
        {u"report_q3_draft.pdf"_s, Doc({{"Title", u"Quarterly Report: Q3/2021"_s},
                                        {"Author", u"Anna Lindqvist"_s},
                                        {"Subject", u"Sales figures for the third quarter"_s},
                                        {"Keywords", u"sales, quarterly, 2021"_s},
                                        {"Creator", u"Office Writer"_s},
                                        {"Producer", creator},
                                        {"CreationDate", PdfDate(2021, 10, 1, 16, 2, 11, u"+02'00'"_s)},
                                        {"ModDate", PdfDate(2021, 10, 4, 9, 15, 40, u"+02'00'"_s)}},
                                       {{u"Quarterly Report Q3 2021"_s, u""_s,
                                         u"Sales rose by 12 percent against the second quarter."_s,
                                         u"The northern region led the growth."_s}})},
        // Content mode: the first line holds the invoice number.
        {u"scan_20211103_invoice.pdf"_s,
         Doc({{"Title", u"Invoice"_s},
              {"Author", u"Harbour Supplies Ltd."_s},
              {"Subject", u"Invoice INV-2021-0457"_s},
              {"Keywords", u"invoice, paper, toner"_s},
              {"Producer", creator},
              {"ModDate", PdfDate(2021, 11, 3, 14, 27, 5, u"Z"_s)}},
             {{u"INV-2021-0457 Invoice"_s, u"Harbour Supplies Ltd., 4 Quay Street"_s, u""_s,
               // Helvetica is proportional: padding with blanks would not line the amounts up.
               u"2 boxes of copier paper: 38.00"_s, u"1 toner cartridge: 64.50"_s, u"Total due: 102.50"_s}})},
        // A scanned letter: a picture of a printed page, no text layer; the scanner's stamp as its
        // title. Drawn at its turn by ScannedLetter.
        {u"IMG_0042.pdf"_s, Doc({{"Title", u"Scanned document"_s},
                                 {"Creator", u"Flatbed Scanner"_s},
                                 {"Producer", creator},
                                 {"ModDate", PdfDate(2021, 8, 31, 0, 38, 22)}},
                                {{}})},
        // No metadata at all: only the path, size and number placeholders have something to show.
        {u"untitled.pdf"_s, Doc({}, {{u"A page without any document information."_s}})},
        // Dates in the slash form and a time after noon; the title says it with "/" too.
        {u"download (1).pdf"_s, Doc({{"Title", u"Meeting notes 12/08/2021"_s},
                                     {"Author", u"Team Blue"_s},
                                     {"Subject", u"Weekly meeting"_s},
                                     {"Keywords", u"minutes; actions; planning"_s},
                                     {"Producer", creator},
                                     {"ModDate", PdfDate(2021, 8, 12, 17, 45, 0, u"-05'00'"_s)}},
                                    {{u"Meeting notes, 12 August 2021"_s, u"Present: Ada, Ben, Chiara"_s,
                                      u"Actions: Ben sends the budget by Friday."_s}})},
        // Letters beyond ASCII in the document information.
        {u"Rezept.pdf"_s, Doc({{"Title", u"Cr\u00e8me br\u00fbl\u00e9e \u2013 Rezept f\u00fcr 4 Personen"_s},
                               {"Author", u"J\u00f6rg Wei\u00df"_s},
                               {"Subject", u"Nachtisch"_s},
                               {"Keywords", u"Dessert, Vanille, Karamell"_s},
                               {"Producer", creator},
                               {"ModDate", PdfDate(2020, 12, 24, 11, 5, 9, u"+01'00'"_s)}},
                              {{u"Cr\u00e8me br\u00fbl\u00e9e"_s,
                                u"500 ml Sahne, 1 Vanilleschote, 5 Eigelb, 80 g Zucker"_s}})},
        // Many characters that a file name cannot hold; two pages.
        {u"Contract_v2_FINAL(3).pdf"_s,
         Doc({{"Title", u"Lease Agreement: Unit 4B / Harbour Road"_s},
              {"Author", u"Legal Dept."_s},
              {"Subject", u"Lease \"Unit 4B\" <draft?> *signed*"_s},
              {"Keywords", u"lease, contract, 2022|2027"_s},
              {"Creator", u"Office Writer"_s},
              {"Producer", creator},
              {"ModDate", PdfDate(2022, 1, 17, 10, 0, 0, u"+00'00'"_s)}},
             {{u"Lease Agreement"_s, u"between Harbour Road Estates and Mira Patel"_s},
              {u"Signatures"_s, u"Signed at Harbour Road on 17 January 2022."_s}})},
        // An author list and a title with a backslash and a question mark.
        {u"paper-final-v7.pdf"_s, Doc({{"Title", u"How fast does ink dry? A study of paper\\coatings"_s},
                                       {"Author", u"R. Okafor; M. Brandt"_s},
                                       {"Subject", u"Materials science"_s},
                                       {"Keywords", u"ink; paper; drying time"_s},
                                       {"Creator", u"Typesetter"_s},
                                       {"Producer", creator},
                                       {"ModDate", PdfDate(2019, 3, 5, 8, 30, 12)}},
                                      {{u"How fast does ink dry?"_s, u"R. Okafor and M. Brandt"_s, u""_s,
                                        u"Abstract. We measured drying times on six coated papers."_s}})},
    };
}
// The letter as it was printed, then scanned slightly askew and soft at 150 dpi.
bool ScanLetter(PdfDoc& doc, const QString& scratchFolder)
{
    PdfDoc printed;
    printed.pages.append(QStringList{});
    QList<PdfText>& text = printed.placed[0];
    text.append({72, 700, u"Notice of Rent Adjustment"_s, 22});
    const QStringList body = {u"Harbour Road Estates, 12 Harbour Road"_s,
                              u"31 August 2021"_s,
                              u""_s,
                              u"Dear Ms Patel,"_s,
                              u"from 1 October 2021 the monthly rent for Unit 4B"_s,
                              u"will be 845.00. All other terms of the lease stay as they are."_s,
                              u""_s,
                              u"Yours sincerely,"_s,
                              u"Tom Okafor, Lettings"_s};
    double y = 660;
    for (const QString& line : body) {
        if (!line.isEmpty())
            text.append({72, y, line, 12});
        y -= 18;
    }
    const QString printedPath = QDir(scratchFolder).filePath(u"printed.pdf"_s);
    if (!pdfwriter::WritePdfFile(printed, printedPath))
        return false;
    const std::optional<PdfDoc> scan = pdfwriter::ScanOfPdf(printedPath, 150, 0.6, true, 0);
    QFile::remove(printedPath);
    if (!scan)
        return false;
    doc.pages = scan->pages;
    doc.images = scan->images;
    doc.pageWidth = scan->pageWidth;
    doc.pageHeight = scan->pageHeight;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: pendrel-makesamples FOLDER\n", stderr);
        return 2;
    }
    QDir folder(args.at(1));
    if (!folder.mkpath(u"."_s)) {
        std::fprintf(stderr, "pendrel-makesamples: cannot create %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Files of an earlier set that is no longer made must not ship.
    for (const QString& old : folder.entryList({u"*.pdf"_s}, QDir::Files))
        folder.remove(old);
    QTemporaryDir scratch;
    for (Sample sample : Samples()) {
        if (sample.fileName == u"IMG_0042.pdf"_s && (!scratch.isValid() || !ScanLetter(sample.doc, scratch.path()))) {
            std::fputs("pendrel-makesamples: cannot scan the letter (is pdftoppm installed?)\n", stderr);
            return 1;
        }
        if (!pdfwriter::WritePdfFile(sample.doc, folder.filePath(sample.fileName))) {
            std::fprintf(stderr, "pendrel-makesamples: cannot write %s\n",
                         qPrintable(folder.filePath(sample.fileName)));
            return 1;
        }
    }
    return 0;
}

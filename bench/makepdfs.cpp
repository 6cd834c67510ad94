// Writes a few PDFs with titles, authors and dates into a folder: material for trying pendrel-cli
// and for the benchmarks when no sample files are at hand.

#include "fixtures/pdfwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Usage: pendrel-bench-makepdfs FOLDER [COUNT]\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 5;
    QDir().mkpath(folder);
    const QStringList subjects = {u"Quarterly report"_s, u"Meeting notes"_s, u"Invoice"_s, u"Travel plan"_s,
                                  u"Project proposal"_s};
    for (int i = 0; i < count; ++i) {
        pdfwriter::PdfDoc doc;
        doc.info["Title"] = u"%1 %2"_s.arg(subjects.at(i % subjects.size())).arg(i + 1);
        doc.info["Author"] = u"A. Writer"_s;
        doc.info["ModDate"] = pdfwriter::PdfDate(2021, 8, 1 + i % 28, 9, 30, 0, u"Z"_s);
        doc.pages = {{doc.info["Title"], u"Some proper text on the first page."_s}};
        const QString path = folder + u"/scan_%1.pdf"_s.arg(i + 1, 3, 10, QChar(u'0'));
        if (!pdfwriter::WritePdfFile(doc, path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

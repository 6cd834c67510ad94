#include "tests/support/pdffiles.h"

#include "fixtures/pdfwriter.h"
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
    if (!title.isNull())
        doc.info.insert("Title", title);
    doc.pages.append(lines);
    const QString path = scratch.file(relative);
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
    doc.pages.append(QStringList{});
    const QString path = scratch.file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WritePdfFile(doc, path))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QString MakeLockedPdf(const Scratch& scratch, const QString& relative, const QString& title)
{
    const QString plain = MakeTextPdf(scratch, relative + QStringLiteral(".plain"), title);
    const QString path = scratch.file(relative);
    const int code =
        QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("user-secret"),
                                                   QStringLiteral("owner-secret"), QStringLiteral("256"),
                                                   QStringLiteral("--"), plain, path});
    if (code != 0)
        ADD_FAILURE() << "qpdf failed with " << code;
    QFile::remove(plain);
    return path;
}

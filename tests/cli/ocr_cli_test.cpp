// --ocr end to end: a scanned invoice made by the fixture code, read by the real pdftoppm and
// Tesseract through the command line.

#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(OcrCli, AScanGetsItsNameFromItsPageInBothModes)
{
    Scratch s;
    ScratchCli cli(s);
    // The folder holds one scan, whose new name must come from OCR, and one PDF with a text layer,
    // which must not be marked as read by OCR.
    const QString scan = MakeScannedInvoicePdf(s, u"in/scan_20240305.pdf"_s);
    const QString text = MakeTextPdf(s, u"in/text.pdf"_s, u"Text title"_s);
    struct Case
    {
        QStringList args;
        QString source; // "title_source" of the scan's row, if any
    };
    // The first case uses content mode and expects no title_source; the second, a %BestTitle%
    // template, expects the heading to be reported as its source.
    for (const Case& c : {Case{{u"--content"_s, u"1"_s, u"21"_s}, {}},
                          Case{{u"--template"_s, u"%BestTitle%"_s}, u"heading"_s}}) {
        const CliRun r = cli.run(QStringList{u"--ocr"_s, u"--ocr-lang"_s, u"eng"_s, u"--json"_s} + c.args +
                                 QStringList{s.file(u"in"_s)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
        ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
        const QJsonObject scanRow = rows.at(0).toObject();
        EXPECT_EQ(scanRow.value(u"from"_s).toString(), scan);
        EXPECT_EQ(scanRow.value(u"to"_s).toString(), s.file(u"in/"_s) + kScannedInvoiceTitle + u".pdf"_s);
        EXPECT_EQ(scanRow.value(u"text_source"_s).toString(), u"ocr"_s);
        // A missing key reads as an empty string, which the first case's empty source matches.
        EXPECT_EQ(scanRow.value(u"title_source"_s).toString(), c.source);
        EXPECT_FALSE(rows.at(1).toObject().contains(u"text_source"_s));
    }
    // The text read is kept for the next run, privately.
    EXPECT_FALSE(QDir(s.file(u"cache/pendrel/ocr"_s)).entryList(QDir::Files).isEmpty());
    // Masks the group and other bits of Qt's permission flags, so the cache folder must be open to
    // its owner alone.
    EXPECT_EQ(QFile::permissions(s.file(u"cache/pendrel/ocr"_s)) & 0x0077, 0);

    // Without --ocr the scan keeps no name, as ever.
    const CliRun off = cli.run({u"--content"_s, u"1"_s, u"21"_s, scan});
    // Exit code 1 with nothing on standard output marks the scan as left unnamed.
    EXPECT_EQ(off.code, 1);
    EXPECT_TRUE(off.out.isEmpty());
    EXPECT_TRUE(off.err.contains(u"text unreadable"_s)) << off.err.toStdString();
}

TEST(OcrCli, LanguagesAreCheckedBeforeAnyFileIsRead)
{
    Scratch s;
    ScratchCli cli(s);
    const QString text = MakeTextPdf(s, u"text.pdf"_s, u"Text title"_s);
    // A language pack that is not installed fails with exit code 3 and prints nothing, before any
    // PDF is read.
    const CliRun missing = cli.run({u"--ocr"_s, u"--ocr-lang"_s, u"eng+xqz"_s, text});
    EXPECT_EQ(missing.code, 3);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(missing.err, u"pendrel-cli: The OCR language pack \"xqz\" is not installed. Install the Debian "
                           u"package tesseract-ocr-xqz.\n"_s);
    // Usage errors give code 2: a language without --ocr, a language list with a semicolon, and
    // --ocr with --history.
    for (const QStringList& args : {QStringList{u"--ocr-lang"_s, u"eng"_s, text},
                                    QStringList{u"--ocr"_s, u"--ocr-lang"_s, u"eng;x"_s, text},
                                    QStringList{u"--ocr"_s, u"--history"_s}}) {
        const CliRun r = cli.run(args);
        EXPECT_EQ(r.code, 2) << args.join(u" "_s).toStdString();
    }
}

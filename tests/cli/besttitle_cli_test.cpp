// %BestTitle% end to end: real PDFs made by the fixture writer, read by the real poppler tools.

#include "fixtures/pdfwriter.h"
#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pdfwriter;

namespace {

// Checks end to end that the %BestTitle% template takes each name from the right source. Cases()
// builds one fixture document per situation, and each is written into its own scratch folder. The
// CLI then previews them in JSON, and each row's new file name and title_source are compared by
// index with the case list. A second test checks that date fields keep the date as written in the
// document and that %Pages% counts the pages.
struct TitleCase
{
    // Plain file name inside the case's numbered folder; several cases share junk.pdf.
    const char* file;
    PdfDoc doc;
    QString name;   // the new name without ".pdf"
    QString source; // "title_source"
};

// Places text at the left margin, x 72. As Body's rows show, y falls as text goes down the page.
PdfText At(double y, const QString& text, double size)
{
    return {72, y, text, size};
}

// One page: the lines become its plain text, and the positioned text goes on page 0.
PdfDoc Doc(const QMap<QByteArray, QString>& info, const QList<PdfText>& placed, const QStringList& lines = {})
{
    PdfDoc doc;
    doc.info = info;
    doc.pages.append(lines);
    doc.placed.insert(0, placed);
    return doc;
}

// Body text below the heading, in 10 point.
QList<PdfText> Body(double top)
{
    QList<PdfText> body;
    // Twelve rows 13 points apart, so Body(620) fills y from 620 down to 477, all smaller than any
    // heading.
    for (int i = 0; i < 12; ++i)
        body.append(At(top - i * 13, u"Body text that runs on across the page and says little at length."_s, 10));
    return body;
}

QList<TitleCase> Cases()
{
    QList<TitleCase> cases;
    // A 24 point heading over a 14 point subline, then body text; most cases reuse it.
    const QList<PdfText> heading =
        QList<PdfText>{At(700, u"Annual Report"_s, 24), At(660, u"of the Garden Club"_s, 14)} + Body(620);
    // A page that bears the metadata title out somewhere, if not as its heading.
    const auto bearing = [&](const QString& title) { return heading + QList<PdfText>{At(400, title, 10)}; };
    // The metadata title also appears on the page, so it is believed and credited to info.
    cases.append({"info.pdf", Doc({{"Title", u"Proper Title"_s}}, bearing(u"Proper Title"_s)), u"Proper Title"_s,
                  u"info"_s});
    // A metadata title found nowhere on the page is passed over for the largest heading line.
    cases.append({"stale-info.pdf", Doc({{"Title", u"Caja Actions Manual"_s}}, heading), u"Annual Report"_s,
                  u"heading"_s});
    // The metadata title is only part of the heading: a second 24 point line at 680 joins Annual
    // Report, and the fuller name wins.
    cases.append({"heading-says-more.pdf", Doc({{"Title", u"Garden Club"_s}}, heading + QList<PdfText>{At(680, u"Garden Club"_s, 24)}),
                  u"Annual Report Garden Club"_s, u"heading"_s});
    // Titles that look like a tool's default, a scan label or a file name all fall back to the
    // heading.
    for (const QString& junk : {u"Microsoft Word - Report.docx"_s, u"Untitled-1"_s, u"Document1"_s, u"Slide 1"_s,
                                u"C:\\Work\\report.dvi"_s, u"sag-39-3-4-0902-21-sag-0"_s, u"report_q3_draft"_s})
        cases.append({"junk.pdf", Doc({{"Title", junk}}, heading), u"Annual Report"_s, u"heading"_s});
    // A Title equal to the Producer names the tool that wrote the file, not the document.
    cases.append({"producer.pdf", Doc({{"Title", u"Acme Writer"_s}, {"Producer", u"Acme Writer"_s}}, heading),
                  u"Annual Report"_s, u"heading"_s});
    // The info title is a placeholder; the XMP title appears on the page, so XMP wins and the
    // ampersand stays in the name.
    PdfDoc xmp = Doc({{"Title", u"untitled"_s}}, bearing(u"Rules & Roses"_s));
    xmp.metadata = XmpPacket(u"Rules & Roses"_s);
    cases.append({"xmp.pdf", xmp, u"Rules & Roses"_s, u"xmp"_s});
    PdfDoc xmpUntitled = Doc({}, heading);
    xmpUntitled.metadata = XmpPacket(u"Untitled"_s);
    // An XMP placeholder is no better than none, so the heading is used.
    cases.append({"xmp-untitled.pdf", xmpUntitled, u"Annual Report"_s, u"heading"_s});
    // Two heading lines of equal size join; the smaller version line under them is left out.
    cases.append({"two-lines.pdf",
                  Doc({}, QList<PdfText>{At(700, u"A Gentle Guide to"_s, 22), At(674, u"Typesetting Music"_s, 22),
                                         At(630, u"Version 2.1"_s, 14)} +
                              Body(590)),
                  u"A Gentle Guide to Typesetting Music"_s, u"heading"_s});
    // A small running head above the title is skipped for the larger heading.
    cases.append({"running-head.pdf",
                  Doc({}, QList<PdfText>{At(770, u"Journal of Examples 12 (2020) 1-9"_s, 8),
                                         At(690, u"On the Names of Files"_s, 18)} +
                              Body(640)),
                  u"On the Names of Files"_s, u"heading"_s});
    // With no positioned text at all, the first plain text line becomes the name, with source
    // line.
    cases.append({"first-line.pdf", Doc({}, {}, {u"Minutes of the board meeting"_s, u"Present: everyone"_s}),
                  u"Minutes of the board meeting"_s, u"line"_s});
    // A metadata title with mis-decoded characters still counts as info, but the name is spelled
    // as the page spells it.
    cases.append({"mojibake.pdf", Doc({{"Title", u"Humboldt-UniversitÃ¤t zu Berlin"_s}}, bearing(u"Humboldt-Universität zu Berlin"_s)),
                  u"Humboldt-Universität zu Berlin"_s, u"info"_s});
    PdfDoc scanned;
    scanned.pages.append(QStringList{});
    // A page with no text and no metadata gives No_Name with source none.
    cases.append({"scanned.pdf", scanned, u"No_Name"_s, u"none"_s});
    return cases;
}

TEST(BestTitle, EachSourceInTurnForOneJobAndForSeveral)
{
    Scratch s;
    const QList<TitleCase> cases = Cases();
    QStringList paths;
    // Zero-padded folder numbers keep cases with the same file name apart and put the paths in
    // list order, the order the rows are then compared in.
    for (int i = 0; i < cases.size(); ++i)
        paths.append(MakePdf(s, u"%1/%2"_s.arg(i, 2, 10, QChar(u'0')).arg(QString::fromLatin1(cases[i].file)),
                             cases[i].doc));
    // One job and three jobs must give the same rows in the same order.
    for (const QString& jobs : {u"1"_s, u"3"_s}) {
        const CliRun r = RunCli({u"--template"_s, u"%BestTitle%"_s, u"--json"_s, u"--jobs"_s, jobs, s.path()},
                                s.path());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
        ASSERT_EQ(rows.size(), cases.size()) << r.out.toStdString();
        for (int i = 0; i < cases.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            EXPECT_EQ(row.value(u"from"_s).toString(), paths[i]);
            const QString to = row.value(u"to"_s).toString();
            // Only the last path part is compared, since the folder is the case's own.
            EXPECT_EQ(to.mid(to.lastIndexOf(u'/') + 1), cases[i].name + u".pdf"_s)
                << cases[i].file << " with " << jobs.toStdString() << " jobs";
            EXPECT_EQ(row.value(u"title_source"_s).toString(), cases[i].source) << cases[i].file;
        }
    }
    // Other templates leave the rows as they were.
    const CliRun plain = RunCli({u"--template"_s, u"%Title%"_s, u"--json"_s, paths[0]}, s.path());
    EXPECT_FALSE(plain.out.contains(u"title_source"_s)) << plain.out.toStdString();
}

// CreationDate 2019-12-31 23:30 at -05:00 is 2020-01-01 04:30 UTC, and ModDate 2020-01-01 00:15 at
// +14:00 is 2019-12-31 10:15 UTC. The expected name keeps each date as written, so converting to
// one zone would swap the two days.
TEST(BestTitle, DatesAsWrittenAndPages)
{
    Scratch s;
    PdfDoc doc = Doc({{"Title", u"Guide"_s},
                      {"CreationDate", PdfDate(2019, 12, 31, 23, 30, 0, u"-05'00'"_s)},
                      {"ModDate", PdfDate(2020, 1, 1, 0, 15, 0, u"+14'00'"_s)}},
                     {}, {u"Some text"_s});
    // A second page, so %Pages% gives 2.
    doc.pages.append(QStringList{u"Page two"_s});
    const QString path = MakePdf(s, u"a.pdf"_s, doc);
    const CliRun r = RunCli({u"--template"_s, u"%Created% %Modified% %Pages%"_s, path}, s.path());
    EXPECT_EQ(r.out, path + u'\t' + s.file(u"2019-12-31 2020-01-01 2.pdf"_s) + u'\n');
}

} // namespace

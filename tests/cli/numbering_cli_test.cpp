// pendrel-cli --number-duplicates: rows whose new name is held get the first free " (n)".

#include "engine/plan/planformat.h"
#include "tests/cli/clirun.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// One file in a case, listed in this order on the command line, with the row the JSON output
// should show for it.
struct Row
{
    const char* file;  // the file in the list, made with title unless it is only a holder
    const char* title; // null: a plain file that holds the name and is not in the list
    // Whole expected file name within the scratch folder; empty for holders, which produce no row.
    const char* to;    // the new name with numbering on; the outcome follows
    const char* outcome;
};

// Builds one JSON row as the program prints it, indented two spaces, with no escaping of the
// parts.
QString json(const QString& from, const QString& to, const QString& outcome)
{
    return u"  {\"from\": \""_s + from + u"\", \"to\": \""_s + to + u"\", \"outcome\": \""_s + outcome + u"\"}"_s;
}
} // namespace

TEST(CliNumbering, HeldNamesGetTheFirstFreeNumberInListOrder)
{
    struct Case
    {
        const char* what;
        QList<Row> rows;
    };
    // In the last case the third file is already named T (2).pdf and stays so, so b, coming
    // earlier in the list, skips 2 and takes T (3).pdf.
    const QList<Case> cases = {
        {"three files with one title",
         {{"a.pdf", "T", "T.pdf", "rename"}, {"b.pdf", "T", "T (2).pdf", "rename"}, {"c.pdf", "T", "T (3).pdf", "rename"}}},
        {"names held before the pass",
         {{"T.pdf", nullptr, "", ""},
          {"T (2).pdf", nullptr, "", ""},
          {"a.pdf", "T", "T (3).pdf", "rename"},
          {"b.pdf", "T", "T (4).pdf", "rename"}}},
        {"a file already so named stays the same, the next is numbered",
         {{"T.pdf", "T", "T.pdf", "same"}, {"b.pdf", "T", "T (2).pdf", "rename"}}},
        {"a file already numbered keeps its own name",
         {{"T.pdf", nullptr, "", ""}, {"T (2).pdf", "T", "T (2).pdf", "same"}, {"b.pdf", "T", "T (3).pdf", "rename"}}},
        {"a number taken by a later row's file is passed over",
         {{"a.pdf", "T", "T.pdf", "rename"}, {"b.pdf", "T", "T (3).pdf", "rename"}, {"T (2).pdf", "T", "T (2).pdf", "same"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch folder per case keeps the files and undo records of one case out of the
        // next.
        Scratch s;
        ScratchCli cli(s);
        QStringList listed;
        QString expected = u"[\n"_s;
        for (const Row& row : c.rows) {
            const QString file = QString::fromUtf8(row.file);
            // Holders are plain files that occupy a name on disk but are neither listed nor
            // expected in the output.
            if (!row.title) {
                s.write(file, "held");
                continue;
            }
            listed.append(MakeTextPdf(s, file, QString::fromUtf8(row.title)));
            // A size above two means a row already follows the opening bracket and newline, so a
            // comma is due first.
            if (expected.size() > 2)
                expected += u",\n"_s;
            expected += json(s.file(file), s.file(QString::fromUtf8(row.to)), QString::fromUtf8(row.outcome));
        }
        expected += u"\n]\n"_s;
        // Listed files come after the options in row order, which is the order the numbering
        // follows.
        const CliRun r = cli.run(QStringList{u"--json"_s, u"--number-duplicates"_s} + listed);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, expected);
    }
}

TEST(CliNumbering, ANumberedNameStillFitsItsFolder)
{
    Scratch s;
    ScratchCli cli(s);
    // The 300-character title is cut so each name fits 255 characters: 251 plus ".pdf" for the
    // first, and 247 plus the 8 of " (2).pdf" for the second, so the base shrinks by the suffix's
    // length.
    const QString title = QString(u'L').repeated(300);
    const QString a = MakeTextPdf(s, u"a.pdf"_s, title);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, title);
    const CliRun r = cli.run({u"--number-duplicates"_s, a, b});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString first = s.file(QString(u'L').repeated(251) + u".pdf"_s);
    const QString second = s.file(QString(u'L').repeated(247) + u" (2).pdf"_s);
    EXPECT_EQ(r.out, FormatPlanRow(a, first) + FormatPlanRow(b, second));
}

TEST(CliNumbering, OffByDefaultTheLaterRowsKeepTheirNames)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"T"_s);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"T"_s);
    const QString c = MakeTextPdf(s, u"c.pdf"_s, u"Held"_s);
    s.write(u"Held.pdf"_s, "held");
    // Without the option the second T row reports taken and the row whose name a holder occupies
    // reports exists; both are counted in the summary on standard error.
    CliRun r = cli.run({u"--json"_s, a, b, c});
    EXPECT_EQ(r.out, u"[\n"_s + json(a, s.file(u"T.pdf"_s), u"rename"_s) + u",\n"_s +
                         json(b, s.file(u"T.pdf"_s), u"taken"_s) + u",\n"_s +
                         json(c, s.file(u"Held.pdf"_s), u"exists"_s) + u"\n]\n"_s);
    EXPECT_EQ(r.err, u"2 of 3 rows would keep their names: 1 exists, 1 taken\n"_s);
    // The plain output still shows each wanted name, even the duplicate, with no outcome.
    r = cli.run({a, b, c});
    EXPECT_EQ(r.out, FormatPlanRow(a, s.file(u"T.pdf"_s)) + FormatPlanRow(b, s.file(u"T.pdf"_s)) +
                         FormatPlanRow(c, s.file(u"Held.pdf"_s)));
}

TEST(CliNumbering, NumberedRenamesAreRecordedAndUndone)
{
    Scratch s;
    ScratchCli cli(s);
    const QString a = MakeTextPdf(s, u"a.pdf"_s, u"T"_s);
    const QString b = MakeTextPdf(s, u"b.pdf"_s, u"T"_s);
    const QString c = MakeTextPdf(s, u"c.pdf"_s, u"T"_s);
    // The holder takes number 2, so b and c get 3 and 4.
    s.write(u"T (2).pdf"_s, "held");
    CliRun r = cli.run({u"--number-duplicates"_s, u"--execute"_s, a, b, c});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, FormatPlanRow(a, s.file(u"T.pdf"_s)) + FormatPlanRow(b, s.file(u"T (3).pdf"_s)) +
                         FormatPlanRow(c, s.file(u"T (4).pdf"_s)));
    for (const char* name : {"T.pdf", "T (3).pdf", "T (4).pdf"})
        EXPECT_TRUE(QFile::exists(s.file(QString::fromUtf8(name)))) << name;
    EXPECT_FALSE(QFile::exists(a));

    // Undo puts back every numbered file and leaves the holder, which the pass never moved.
    r = cli.run({u"--undo"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    for (const QString& back : {a, b, c})
        EXPECT_TRUE(QFile::exists(back)) << back.toStdString();
    for (const char* name : {"T.pdf", "T (3).pdf", "T (4).pdf"})
        EXPECT_FALSE(QFile::exists(s.file(QString::fromUtf8(name)))) << name;
    EXPECT_TRUE(QFile::exists(s.file(u"T (2).pdf"_s)));
}

TEST(CliNumbering, OtherModesRefuseTheOption)
{
    Scratch s;
    ScratchCli cli(s);
    // Exit code 2 is expected whenever the option is paired with undo, history or apply.
    for (const QStringList& args : {QStringList{u"--undo"_s, u"--number-duplicates"_s},
                                    QStringList{u"--history"_s, u"--number-duplicates"_s},
                                    QStringList{u"--apply"_s, u"-"_s, u"--number-duplicates"_s}})
        EXPECT_EQ(cli.run(args).code, 2) << args.join(u' ').toStdString();
}

/*
 * Checks how a document's title is picked for renaming: which metadata titles count as junk, when
 * garbled UTF-8 is repaired, and whether page 1's text bears a metadata title out. It also covers
 * how a heading and a fallback first line are read from positioned text lines, and the order in
 * which ChooseBestTitle tries its sources. Pages are built from synthetic PageLine values whose
 * geometry comes from the Line helper, so each case sets only text, font size and position. The
 * last two tests run the chosen title through the name template to show the empty fallback and the
 * date and page fields.
 */
#include "engine/naming/besttitle.h"
#include "engine/naming/nametemplate.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fills only the three fields the junk tests compare against; every other DocumentInfo field keeps
// its default, so a case can set author or page fields afterwards.
DocumentInfo Made(const QString& title, const QString& creator = {}, const QString& producer = {})
{
    DocumentInfo info;
    info.title = title;
    info.creator = creator;
    info.producer = producer;
    return info;
}

TEST(JunkTitle, RejectsWhatNamesNothing)
{
    const struct
    {
        // Label streamed after a failed expectation, so the output names the failing case.
        const char* what;
        QString title;
    } junk[] = {
        {"Word's stamp", u"Microsoft Word - Mingzat-typesample.docx"_s},
        {"PowerPoint's stamp", u"Microsoft PowerPoint - talk"_s},
        {"untitled", u"untitled"_s},
        {"Untitled-1", u"Untitled-1"_s},
        {"Document1", u"Document1"_s},
        {"Slide 1", u"Slide 1"_s},
        {"placeholder", u"New pdf document"_s},
        {"a scanner's stamp", u"Scanned Document"_s},
        {"a numbered scan", u"Scan 0012"_s},
        {"a bare scan", u"Scan"_s},
        {"a bare document", u"Document"_s},
        {"a path with a drive letter", u"C:\\Documents and Settings\\Alexis\\Desktop\\qtree.dvi"_s},
        {"a DVI file", u"C:/d/df/tex/SAMPLE.DVI"_s},
        {"a file name", u"report.tex"_s},
        {"a Unix path", u"/home/ann/work/notes"_s},
        {"a job number", u"sag-39-3-4-0902-21-sag-0"_s},
        {"a file's stem", u"report_q3_draft"_s},
        {"a code with letters and digits run together", u"manualA4"_s},
        {"a font's glyphs without a Unicode map", u"\u00c9\u00bf Q\u00d2\u00ae\u00cb@"_s},
        {"too short", u"A1"_s},
        {"blank", u"   "_s},
        {"broken characters", u"\uFFFD\uFFFD\uFFFD title"_s},
        {"a template's placeholder", u"Overleaf Example"_s},
        {"a template's prompt", u"Insert your title here"_s},
        {"a person's name with its initial", u"Thaddeus H. Black"_s},
        {"a file's stem of words run together with hyphens", u"YuseiMagic-Characters-List"_s},
        {"words run together with underscores", u"Vorsorgevollmacht_Formular_November_2009 1"_s},
    };
    // Each candidate is also the info's own title, so these cases must be rejected on their text
    // alone, not on a match with the creator, producer or author.
    for (const auto& c : junk)
        EXPECT_TRUE(IsJunkTitle(c.title, Made(c.title))) << c.what;
    // A title equal to the creator string is rejected even though it reads like ordinary words.
    EXPECT_TRUE(IsJunkTitle(u"LaTeX with hyperref"_s, Made(u"LaTeX with hyperref"_s, u"LaTeX with hyperref"_s)));
    // The candidate is checked against the producer as well, not only against info.title, which
    // here is an unrelated x.
    EXPECT_TRUE(IsJunkTitle(u"pdfTeX-1.40.24"_s, Made(u"x"_s, {}, u"pdfTeX-1.40.24"_s)));
    // The author differs from the title only by a doubled space; the expectation shows that
    // spacing does not stop the match.
    DocumentInfo byName = Made(u"Ann Example"_s);
    byName.author = u"Ann  Example"_s;
    EXPECT_TRUE(IsJunkTitle(byName.title, byName)) << "the author's name";
    // Same info, other title: the match with the author, not the info as a whole, is what makes
    // the previous title junk.
    EXPECT_FALSE(IsJunkTitle(u"Scanning Tunnelling Microscopy"_s, byName));

    // Kept although they share traits with the junk list: a digit inside a word, a hyphenated
    // word, non-Latin script and accented letters.
    for (const QString& good : {u"The Not So Short Introduction to LaTeX"_s, u"X11 fonts"_s,
                                u"Gestaltung von Formularen"_s, u"日本語の文書"_s, u"Humboldt-Universität zu Berlin"_s})
        EXPECT_FALSE(IsJunkTitle(good, Made(good))) << good.toStdString();
}

TEST(Mojibake, RepairedOnlyWhenClearCut)
{
    // Text whose UTF-8 bytes were shown one character per byte is read back as UTF-8, so the
    // two-character sequence becomes the single letter ä.
    EXPECT_EQ(RepairMojibake(u"Humboldt-UniversitÃ¤t"_s), u"Humboldt-Universität"_s);
    // Windows-1252 for the bytes 0x80 to 0x9F: "’" is E2 80 99.
    EXPECT_EQ(RepairMojibake(u"Users\u00e2\u20ac\u2122 Guide"_s), u"Users\u2019 Guide"_s);
    // Left as they are where a rereading is not clear-cut: a genuine accented letter, plain ASCII,
    // a lone lead character with nothing after it, and CJK text.
    for (const QString& kept : {u"Café au lait"_s, u"Plain ASCII"_s, u"Ã"_s, u"日本語"_s})
        EXPECT_EQ(RepairMojibake(kept), kept);
    // ChooseBestTitle applies the same repair to the metadata title before returning it.
    EXPECT_EQ(ChooseBestTitle(Made(u"Humboldt-UniversitÃ¤t zu Berlin"_s)).text, u"Humboldt-Universität zu Berlin"_s);
}

TEST(BestTitle, AMetadataTitleMustBeBorneOutByThePage)
{
    // Page text as separate lines; the second ends in a hyphen, so a word is split across two
    // lines, and it uses a typographic apostrophe while the titles use a straight one.
    const QStringList page = {u"Nautilus-Actions Configuration Tool"_s, u"User\u2019s Manual, con-"_s,
                              u"figuration of every action"_s};
    const struct
    {
        QString title;
        bool borne;
    } cases[] = {
        {u"Nautilus-Actions Configuration Tool User's Manual"_s, true},
        {u"NAUTILUS ACTIONS: configuration tool"_s, true},
        {u"Configuration of Actions"_s, true}, // a word broken at a line's end is whole again
        {u"Caja-Actions Configuration Tool User's Manual"_s, false},
        {u"Landesverband Name"_s, false},
        // compared word for word only where the text layer keeps words whole and in order
        {u"\u0627\u0644\u062e\u0637 \u0627\u0644\u0623\u0645\u064a\u0631\u064a"_s, true},
    };
    // Each title is checked alone against the same page; the expected flags show that case and
    // punctuation do not matter, but one differing leading word does.
    for (const auto& c : cases)
        EXPECT_EQ(PageBearsTitle(c.title, page), c.borne) << c.title.toStdString();

    // From here the flag is set by hand, and ChooseBestTitle follows the stored pageBearsTitle:
    // flipping it alone changes the chosen source.
    DocumentInfo info = Made(u"Caja-Actions Configuration Tool User's Manual"_s);
    info.titleRead = DocumentInfo::TitleRead::Page;
    info.pageHeading = u"Nautilus-Actions Configuration Tool User\u2019s Manual"_s;
    info.pageBearsTitle = false;
    // Not borne out, so the heading read from page 1 wins over the info title.
    EXPECT_EQ(ChooseBestTitle(info).text, info.pageHeading);
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Heading);
    info.pageBearsTitle = true;
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Info) << "borne out, and the heading says no more";
    // The title is now borne out but names less than the heading, which contains it and more, so
    // the longer heading is chosen.
    info.title = u"Configuration Tool"_s;
    EXPECT_EQ(ChooseBestTitle(info).text, info.pageHeading) << "the heading holds the title and more";
    // With titleRead set to InfoOnly the heading and the flag are not used, and the metadata title
    // stands.
    info.titleRead = DocumentInfo::TitleRead::InfoOnly;
    EXPECT_EQ(ChooseBestTitle(info).text, u"Configuration Tool"_s) << "page 1 not read";
}

TEST(BestTitle, LeavesOutTheEditionAfterTheTitle)
{
    const struct
    {
        QString title;
        QString name;
    } cases[] = {
        {u"DRAWxtl V5.5 March 10, 2011"_s, u"DRAWxtl V5.5"_s},
        {u"Field Notes (2024-03-12)"_s, u"Field Notes"_s},
        {u"massXpert User Manual - massXpert 7.0.0"_s, u"massXpert User Manual"_s},
        {u"Velvet Manual \u2013 version 1.1"_s, u"Velvet Manual"_s},
        // The number is the title's own.
        {u"Python 3.11 Tutorial"_s, u"Python 3.11 Tutorial"_s},
        {u"SIMH Users' Guide, V3.8-1"_s, u"SIMH Users' Guide, V3.8-1"_s},
    };
    // Trailing dates, dates in parentheses and version strings after a dash are cut; a number
    // inside the title, or a version after a comma, stays.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseBestTitle(Made(c.title)).text, c.name) << c.title.toStdString();
}

// Builds a PageLine with each glyph taken as half the font size wide and a line box from top to
// top plus size. For Line of "ab cd" at size 10, top 100, the words lie at x 72 to 82 and 87 to
// 97, and xMax is 97.
PageLine Line(const QString& text, double size, double top, double left = 72)
{
    PageLine l;
    l.text = text;
    l.size = size;
    l.yMin = top;
    l.yMax = top + size;
    l.xMin = left;
    l.xMax = left + text.size() * size * 0.5;
    double x = left;
    for (const QString& w : text.split(u' ')) {
        l.words.append({w, x, x + w.size() * size * 0.5});
        // Advance past the word and one space, so neighbouring words are separated by a gap of
        // half the size.
        x += (w.size() + 1) * size * 0.5;
    }
    return l;
}

// A line whose last word is a footnote's mark set raised and a little smaller, as typesetters do.
PageLine WithRaisedMark(const QString& text, const QString& mark, double size, double top)
{
    // Builds the line with the mark as its last word, then gives every word the line's vertical
    // extent, so only the mark differs.
    PageLine l = Line(text + u' ' + mark, size, top);
    for (PageWord& w : l.words) {
        w.yMin = top;
        w.yMax = top + size;
    }
    // For size 20 at top 80 the mark spans y 74 to 92 against the line's 80 to 100: higher and
    // shorter, as a superscript.
    l.words.last().yMin = top - 0.3 * size;
    l.words.last().yMax = top + 0.6 * size;
    return l;
}

// Filler running text in size 10, one line every 12 units, placed below the lines a case is about;
// Body(220) fills tops 220 to 304.
QList<PageLine> Body(double top, int count = 8)
{
    QList<PageLine> lines;
    for (int i = 0; i < count; ++i)
        lines.append(Line(u"Body text that runs on and on across the page"_s, 10, top + i * 12));
    return lines;
}

// The cases cover what must be joined (a word broken over lines, lines up to one and a half sizes
// apart, lines ending on a joiner or dash) and what must be passed over (running heads, logos,
// dates, versions, codes, authors, addresses, chart labels).
TEST(PageTitle, FindsTheHeading)
{
    const struct
    {
        const char* what;
        QList<PageLine> lines;
        // The joined title block, or empty where nothing on the page passes as a heading.
        QString heading;
        // The fallback: the first line that could name the page, skipping running heads, stamps,
        // page numbers, labels and very short lines, so it need not be the heading's first line.
        QString firstLine;
    } cases[] = {
        {"a two-line heading above smaller text",
         QList<PageLine>{Line(u"A Gentle Guide to"_s, 24, 100), Line(u"Typesetting Music"_s, 24, 128),
                         Line(u"Version 2.1"_s, 14, 170)} +
             Body(220),
         u"A Gentle Guide to Typesetting Music"_s, u"A Gentle Guide to"_s},
        {"a title set loosely, its lines one and a half sizes apart",
         QList<PageLine>{Line(u"Example Database"_s, 24, 100), Line(u"Getting Started"_s, 24, 160)} + Body(240),
         u"Example Database Getting Started"_s, u"Example Database"_s},
        {"a running head above the title",
         QList<PageLine>{Line(u"Journal of Examples 12 (2020) 1-9"_s, 8, 30), Line(u"On the Names of Files"_s, 18, 90)} +
             Body(140),
         u"On the Names of Files"_s, u"On the Names of Files"_s},
        {"a section label set larger than the title",
         QList<PageLine>{Line(u"RESEARCH ARTICLE"_s, 22, 80), Line(u"Sorting by Title"_s, 18, 120)} + Body(160),
         u"Sorting by Title"_s, u"Sorting by Title"_s},
        {"a logo's letters as the largest text",
         QList<PageLine>{Line(u"ACM"_s, 40, 60), Line(u"Copying Files Safely"_s, 20, 140)} + Body(180),
         u"Copying Files Safely"_s, u"Copying Files Safely"_s},
        {"a glyph specimen and a page number",
         QList<PageLine>{Line(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, 36, 300), Line(u"Page 1"_s, 30, 40),
                         Line(u"Specimen of Serif Roman"_s, 20, 100)} +
             Body(140),
         u"Specimen of Serif Roman"_s, u"Specimen of Serif Roman"_s},
        {"a footnote's mark and ligatures", QList<PageLine>{Line(u"The Bulgarian de\uFB01nition \uFB01le\u2217"_s, 20, 80)} + Body(150),
         u"The Bulgarian definition file"_s, u"The Bulgarian definition file"_s},
        {"a footnote's digit set raised after the title",
         QList<PageLine>{WithRaisedMark(u"A New Hashing Package for UNIX"_s, u"1"_s, 20, 80)} + Body(150),
         u"A New Hashing Package for UNIX"_s, u"A New Hashing Package for UNIX"_s},
        {"a date in the title's size below it is not joined",
         QList<PageLine>{Line(u"File Renaming Handbook"_s, 24, 100), Line(u"March 12, 2024"_s, 24, 128)} + Body(220),
         u"File Renaming Handbook"_s, u"File Renaming Handbook"_s},
        {"a version line in the title's size below it is not joined",
         QList<PageLine>{Line(u"File Renaming Handbook"_s, 24, 100), Line(u"Version 3.2.1"_s, 24, 128)} + Body(220),
         u"File Renaming Handbook"_s, u"File Renaming Handbook"_s},
        {"a line that only begins with a version still names",
         QList<PageLine>{Line(u"The Module Extension,"_s, 24, 100), Line(u"version 0.2: An Addendum to the Report"_s, 24, 128)} +
             Body(220),
         u"The Module Extension, version 0.2: An Addendum to the Report"_s, u"The Module Extension,"_s},
        {"a build's hash in the title's size below it is not joined",
         QList<PageLine>{Line(u"File Renaming Handbook"_s, 24, 100), Line(u"build 3f9c2ab 2024-03-12"_s, 24, 128)} +
             Body(220),
         u"File Renaming Handbook"_s, u"File Renaming Handbook"_s},
        {"a word broken over two lines", QList<PageLine>{Line(u"Documen-"_s, 20, 80), Line(u"tation"_s, 20, 104)} + Body(150),
         u"Documentation"_s, u"Documen-"_s},
        {"a label ending in a colon opens the title",
         QList<PageLine>{Line(u"CVS II:"_s, 20, 100), Line(u"Parallelizing Software Development"_s, 20, 124)} + Body(200),
         u"CVS II: Parallelizing Software Development"_s, u"Parallelizing Software Development"_s},
        {"a smaller line that cannot end a title opens it",
         QList<PageLine>{Line(u"Typesetting multilingual documents with"_s, 17, 100), Line(u"ANTOMEGA"_s, 21, 119)} +
             Body(200),
         u"Typesetting multilingual documents with ANTOMEGA"_s, u"Typesetting multilingual documents with"_s},
        {"a title line ending on a joiner goes on in a smaller size",
         QList<PageLine>{Line(u"A Package for"_s, 24, 100), Line(u"Drawing Circuit Diagrams"_s, 18, 126)} + Body(200),
         u"A Package for Drawing Circuit Diagrams"_s, u"A Package for"_s},
        {"a title line ending on a dash goes on in a smaller size",
         QList<PageLine>{Line(u"tabulars \u2013"_s, 24, 100), Line(u"tables for typesetters"_s, 18, 124)} + Body(200),
         u"tabulars \u2013 tables for typesetters"_s, u"tabulars \u2013"_s},
        {"a logo's giant letters inside the title block",
         QList<PageLine>{Line(u"Musical MIDI Accompaniment"_s, 34, 160), Line(u"M A"_s, 260, 200),
                         Line(u"The Standard Library"_s, 36, 470)} +
             Body(600),
         u"Musical MIDI Accompaniment The Standard Library"_s, u"Musical MIDI Accompaniment"_s},
        {"a product's name over the kind of document",
         QList<PageLine>{Line(u"expEYES-17"_s, 22, 128), Line(u"User Manual"_s, 13, 278),
                         Line(u"Experiments for Young Engineers"_s, 18, 301)} +
             Body(400),
         u"expEYES-17 User Manual"_s, u"expEYES-17"_s},
        {"what ends a title block in the title's size",
         QList<PageLine>{Line(u"Managing Servers with Scripts"_s, 24, 100), Line(u"DNW07"_s, 22, 128)} + Body(220),
         u"Managing Servers with Scripts"_s, u"Managing Servers with Scripts"_s},
        {"a session's code in the title's size",
         QList<PageLine>{Line(u"Automation with Scripts"_s, 24, 100), Line(u"DEVWKS-1542"_s, 24, 128)} + Body(220),
         u"Automation with Scripts"_s, u"Automation with Scripts"_s},
        {"ornaments after the title", QList<PageLine>{Line(u"MIRAGE \u27A2\uA66E"_s, 40, 100)} + Body(220),
         u"MIRAGE"_s, u"MIRAGE"_s},
        {"a funding line in the title's size",
         QList<PageLine>{Line(u"Parallel Toolbox"_s, 18, 100), Line(u"Project funded under Grant no. 225149"_s, 18, 124)} +
             Body(220),
         u"Parallel Toolbox"_s, u"Parallel Toolbox"_s},
        {"the authors in the title's size",
         QList<PageLine>{Line(u"Modeling of Bus Systems"_s, 28, 100), Line(u"Ric Hilderink, Thorsten Gr\u00f6tker"_s, 29, 138)} +
             Body(220),
         u"Modeling of Bus Systems"_s, u"Modeling of Bus Systems"_s},
        {"a version between dashes and a date with its month in words",
         QList<PageLine>{Line(u"CafeOBJ User's Manual"_s, 20, 100), Line(u"\u2014 ver.1.5.6 \u2014"_s, 20, 124),
                         Line(u"22-Sept-2008"_s, 20, 148)} +
             Body(220),
         u"CafeOBJ User's Manual"_s, u"CafeOBJ User's Manual"_s},
        {"a transcription in square brackets under the title",
         QList<PageLine>{Line(u"TIPA Typefaces"_s, 32, 158), Line(u"[\"ti:aIpi:eI \"taIpfeIsIz]"_s, 32, 202)} + Body(300),
         u"TIPA Typefaces"_s, u"TIPA Typefaces"_s},
        {"a manual page names itself under NAME",
         QList<PageLine>{Line(u"GNU niceload"_s, 9, 62), Line(u"NAME"_s, 11, 78),
                         Line(u"niceload - slow down a program when the load is high"_s, 9, 96),
                         Line(u"DESCRIPTION"_s, 11, 160), Line(u"OPTIONS"_s, 12, 300)} +
             Body(320),
         u"niceload - slow down a program when the load is high"_s, u"GNU niceload"_s},
        {"a product's name with a digit, set as large as the kind of document far below",
         QList<PageLine>{Line(u"3Depict"_s, 22, 72), Line(u"Valued point cloud visualisation and analysis"_s, 12, 140),
                         Line(u"User manual"_s, 24, 602)} +
             Body(640, 3),
         u"3Depict"_s, u"3Depict"_s},
        {"an address under the title",
         QList<PageLine>{Line(u"Lollipop Unwrapped"_s, 24, 100), Line(u"https://example.org/lollipop"_s, 24, 128)} +
             Body(220),
         u"Lollipop Unwrapped"_s, u"Lollipop Unwrapped"_s},
        {"a code alone in the largest size is no title",
         QList<PageLine>{Line(u"freq3"_s, 40, 60), Line(u"amp2"_s, 40, 104), Line(u"Resonator Bank"_s, 20, 200)} +
             Body(260),
         u"Resonator Bank"_s, u"Resonator Bank"_s},
        {"a chart's label set large below paragraphs of running text",
         QList<PageLine>{Line(u"Notes on Cycling Power"_s, 10, 80)} + Body(100, 6) +
             QList<PageLine>{Line(u"watts"_s, 20, 200)} + Body(230),
         QString(), u"Notes on Cycling Power"_s},
        {"logos at the foot of the page, below the text",
         QList<PageLine>{Line(u"Handy Commands"_s, 20, 80), Line(u"for Teachers of Mathematics"_s, 20, 110)} + Body(150) +
             QList<PageLine>{Line(u"TeXLive MiKTeX"_s, 30, 600)},
         u"Handy Commands for Teachers of Mathematics"_s, u"Handy Commands"_s},
        {"two lines of small print above the title",
         Body(60, 2) + QList<PageLine>{Line(u"On the Names of Files"_s, 18, 100)} + Body(140),
         u"On the Names of Files"_s, u"Body text that runs on and on across the page"_s},
        {"a link set in a taller font at the end of a line of text",
         QList<PageLine>{Line(u"Grace Guide for Plotting"_s, 14, 80), Line(u"This text is also available in German here:"_s, 10, 120),
                         Line(u"Grace Benutzerhandbuch"_s, 17, 114.4, 292)} +
             Body(140),
         u"Grace Guide for Plotting"_s, u"Grace Guide for Plotting"_s},
        {"a date far off on the title's row, and a raised trademark beside it",
         QList<PageLine>{Line(u"Pendrel Handbook"_s, 20, 80), Line(u"TM"_s, 8, 80, 232), Line(u"15.02.2015"_s, 10, 88, 400)} +
             Body(140),
         u"Pendrel Handbook"_s, u"Pendrel Handbook"_s},
        {"a short word as the first of the title's lines",
         QList<PageLine>{Line(u"CVS"_s, 18, 240), Line(u"Client/Server"_s, 18, 270), Line(u"protocol"_s, 18, 304)} + Body(360),
         u"CVS Client/Server protocol"_s, u"Client/Server"_s},
        {"labels side by side on the heading's row, far apart",
         QList<PageLine>{Line(u"Heap of the main run"_s, 17, 80, 11), Line(u"9,661 bytes x seconds"_s, 17, 80, 260)} + Body(100),
         u"Heap of the main run"_s, u"Heap of the main run"_s},
        {"a title's row read as two pieces a space apart",
         QList<PageLine>{Line(u"Unicode Alphabets"_s, 24, 100), Line(u"for Typesetting"_s, 24, 100, 282)} + Body(200),
         u"Unicode Alphabets for Typesetting"_s, u"Unicode Alphabets"_s},
        {"a writer's line with an e-mail address is no title",
         QList<PageLine>{Line(u"Scott Pakin, scott+mf@pakin.org"_s, 20, 100)} + Body(140),
         QString(), u"Body text that runs on and on across the page"_s},
        {"a generator's stamp is no first line",
         QList<PageLine>{Line(u"Generated by Doxygen 1.9.1"_s, 10, 80), Line(u"Meeting notes of the board"_s, 10, 100)} +
             Body(120),
         QString(), u"Meeting notes of the board"_s},
        {"a page in one size: no heading, the first line serves",
         QList<PageLine>{Line(u"12"_s, 10, 20), Line(u"Contents"_s, 10, 80), Line(u"Meeting notes of the board"_s, 10, 100)} +
             Body(120),
         QString(), u"Meeting notes of the board"_s},
    };
    // Each case is read as a page of its own; both outputs are checked, so a heading taken from
    // the wrong lines shows up in either field.
    for (const auto& c : cases) {
        const PageTitle t = TitleFromPage(c.lines, 792);
        EXPECT_EQ(t.heading, c.heading) << c.what;
        EXPECT_EQ(t.firstLine, c.firstLine) << c.what;
    }
}

// A table of glyphs: big single letters over their code points, nothing that could name the page.
QList<PageLine> GlyphTable(double top)
{
    // Six rows, each a size-24 line of single letters with a size-9 line of code points 28 below;
    // rows start 44 apart, so GlyphTable(75) spans tops 75 to 323.
    QList<PageLine> lines;
    for (int i = 0; i < 6; ++i)
        lines += {Line(u"1 A Q a"_s, 24, top + i * 44), Line(u"0031 0041 0051 0061"_s, 9, top + 28 + i * 44)};
    return lines;
}

TEST(PageTitle, TakesTheHeadOfAPageWithNothingElseToNameIt)
{
    const struct
    {
        const char* what;
        QList<PageLine> lines;
        QString firstLine;
    } cases[] = {
        {"a font's name over its glyph table",
         QList<PageLine>{Line(u"Serif Italic"_s, 14, 18), Line(u"Basic Latin"_s, 14, 38)} + GlyphTable(75), u"Serif Italic"_s},
        {"a printer's slug with its date and page",
         QList<PageLine>{Line(u"fre lure man"_s, 6, 4), Line(u"25/9/97 4:00 pm"_s, 6, 4, 103), Line(u"Page 1"_s, 6, 4, 188)} +
             GlyphTable(75),
         QString()},
        {"a running head over text",
         QList<PageLine>{Line(u"Journal of Examples"_s, 9, 20)} + Body(100), u"Body text that runs on and on across the page"_s},
    };
    // No heading in any case. The first line is the font's name over its table, empty for a slug
    // of date and page, and the body rather than a running head.
    for (const auto& c : cases) {
        const PageTitle t = TitleFromPage(c.lines, 792);
        EXPECT_EQ(t.heading, QString()) << c.what;
        EXPECT_EQ(t.firstLine, c.firstLine) << c.what;
    }
}

TEST(PageTitle, KeepsALogosRaisedLetter)
{
    // "LaTeX" as typesetters set it: the A raised and small, tucked under the L and into the T.
    PageLine logo = Line(u"Unicode Alphabets for L A TEX"_s, 24, 160);
    // Words 3 to 5 are the logo's three pieces: L, A and TEX.
    PageWord& l = logo.words[3];
    PageWord& a = logo.words[4];
    PageWord& tex = logo.words[5];
    // All words first share the line's vertical extent, 160 to 184.
    for (PageWord& w : logo.words) {
        w.yMin = 160;
        w.yMax = 184;
    }
    // The L is narrowed to 10 wide so the A can overlap it.
    l.xMax = l.xMin + 10;
    // The A starts 6 left of the L's right edge and sits raised and shorter, at y 162 to 177.
    a = {u"A"_s, l.xMax - 6, l.xMax + 3, 162, 177};
    // TEX begins 2 left of the A's end, so the three pieces overlap, and the heading must join
    // them into one word with its lower-case spelling.
    tex = {u"TEX"_s, a.xMax - 2, a.xMax + 28, 160, 188};
    EXPECT_EQ(TitleFromPage(QList<PageLine>{logo} + Body(300), 792).heading, u"Unicode Alphabets for LaTeX"_s);
    // Logos set in capitals inside one word get the same respelling; TEXTBOOK and TEXT, plain
    // words that merely contain the letters, stay as set.
    for (const auto& [set, spelled] : {std::pair{u"HiTEX User Manual"_s, u"HiTeX User Manual"_s},
                                       {u"Support for XELATEX and LuaLATEX"_s, u"Support for XeLaTeX and LuaLaTeX"_s},
                                       {u"A ConTEXt Module"_s, u"A ConTeXt Module"_s},
                                       {u"TEXTBOOK OF TEX"_s, u"TEXTBOOK OF TEX"_s},
                                       {u"The TEXT Editor"_s, u"The TEXT Editor"_s}})
        EXPECT_EQ(TitleFromPage(QList<PageLine>{Line(set, 24, 100)} + Body(300), 792).heading, spelled);
}

TEST(PageTitle, CollapsesSpreadLettersAndJoinsSplitAccents)
{
    // Hand-built line with every letter as its own word: letters 12 wide at a pitch of 16, with 20
    // more between words, so gaps are 4 inside a word and 24 between words.
    PageLine spread;
    spread.size = 20;
    spread.yMin = 100;
    spread.yMax = 120;
    double x = 72;
    for (const QString& word : {u"THE"_s, u"TITLE"_s}) {
        for (QChar c : word) {
            spread.words.append({QString(c), x, x + 12});
            x += 16;
        }
        x += 20;
    }
    QStringList pieces;
    for (const PageWord& w : spread.words)
        pieces.append(w.text);
    // The text joins every letter with one space, so only the gaps tell the two words apart.
    spread.text = pieces.join(u' ');
    spread.xMin = 72;
    // After eight letters and two word gaps x is 240, 24 past the last letter.
    spread.xMax = x;
    EXPECT_EQ(TitleFromPage(QList<PageLine>{spread} + Body(200), 792).heading, u"THE TITLE"_s);

    // A spacing acute set as its own character before the E is merged into one accented capital.
    EXPECT_EQ(TitleFromPage(QList<PageLine>{Line(u"\u00B4ETUDE DES NOMS"_s, 20, 100)} + Body(200), 792).heading,
              u"\u00C9TUDE DES NOMS"_s);
}

// Sources are tried in order: info title, XMP title, page heading, page first line; the first that
// passes is used.
TEST(BestTitle, TakesTheFirstSourceThatPasses)
{
    DocumentInfo info = Made(u"Microsoft Word - a.docx"_s);
    info.xmpTitle = u"Untitled"_s;
    info.pageHeading = u"The Heading"_s;
    info.pageLine = u"The first line"_s;
    // Both metadata titles are junk, so the heading is used and MetadataTitlePasses reports false.
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Heading);
    EXPECT_FALSE(MetadataTitlePasses(info));
    info.xmpTitle = u"From XMP"_s;
    EXPECT_EQ(ChooseBestTitle(info).text, u"From XMP"_s);
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Xmp);
    // A passing info title outranks XMP, and it comes back with its doubled and trailing spaces
    // collapsed.
    info.title = u"From  Info "_s;
    EXPECT_EQ(ChooseBestTitle(info).text, u"From Info"_s);
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Info);
    info = Made({});
    info.pageLine = u"Line"_s;
    EXPECT_EQ(ChooseBestTitle(info).source, TitleSource::Line);
    // A page's sentence gives up its closing stop, not an ellipsis.
    info.pageLine = u"A page without any document information."_s;
    EXPECT_EQ(ChooseBestTitle(info).text, u"A page without any document information"_s);
    info.pageLine = u"To be continued..."_s;
    EXPECT_EQ(ChooseBestTitle(info).text, u"To be continued..."_s);
    // With no source at all the result's source is None.
    EXPECT_EQ(ChooseBestTitle(Made({})).source, TitleSource::None);
    // An empty best title expands to an empty base name, and TargetPath puts No_Name in its place
    // with the .pdf extension.
    EXPECT_EQ(TargetPath(u"/f/"_s, ExpandTemplate(u"%BestTitle%"_s, {PathFields(u"/f/a.pdf"_s), Made({}), 1})),
              u"/f/No_Name.pdf"_s);
}

TEST(BestTitle, DatesAndPagesExpand)
{
    DocumentInfo info = Made(u"Guide"_s);
    info.created = u"2019-03-01"_s;
    info.modified = u"2020-12-31"_s;
    info.pages = u"12"_s;
    // Created, Modified and Pages are inserted as stored; the hyphens in the dates pass through
    // unchanged.
    EXPECT_EQ(ExpandTemplate(u"%Created% %BestTitle% (%Pages% pages, %Modified%)"_s,
                             {PathFields(u"/f/a.pdf"_s), info, 1}),
              u"2019-03-01 Guide (12 pages, 2020-12-31)"_s);
}

} // namespace

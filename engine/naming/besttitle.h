#pragma once

#include "engine/naming/documentinfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where a best title came from, in the order the sources are tried.
enum class TitleSource
{
    None,
    Info,
    Xmp,
    Heading,
    Line,
};

// "info", "xmp", "heading", "line" or "none", as the command line's JSON rows give it.
QString TitleSourceKey(TitleSource source);
// The same in words, for the window's row tooltip.
QString TitleSourceWords(TitleSource source);

// Text that is UTF-8 read as Latin-1 or Windows-1252 ("UniversitÃ¤t") turned back into what was
// meant; anything else, or a repair that is not clear-cut, comes back as it was.
QString RepairMojibake(const QString& text);

// Runs of blanks as one space, none at either end.
QString SimplifiedTitle(const QString& text);

// Whether a metadata title names nothing: a producer's stamp or placeholder, a file name or
// path, the Creator or the Producer, an identifier without words, or too short.
bool IsJunkTitle(const QString& title, const DocumentInfo& info);

struct PageWord
{
    QString text;
    double xMin = 0;
    double xMax = 0;
    double yMin = 0; // both 0 where the layout did not say
    double yMax = 0;
};

// One line of text of page 1 as the layout gives it; sizes and positions in points, y downwards.
struct PageLine
{
    QString text; // its words joined by spaces
    QList<PageWord> words;
    double size = 0; // the height of its words, which follows the font size
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PageTitle
{
    QString heading;   // the lines set in the page's largest text, joined
    QString firstLine; // the first line that could name the document
    QStringList lines; // every line's text as read, in reading order
};

// What page 1 offers as a title, from its lines in reading order.
PageTitle TitleFromPage(const QList<PageLine>& lines, double pageHeight);

struct BestTitle
{
    QString text;
    TitleSource source = TitleSource::None;
};

// The first of Info title, XMP title, page heading and first line that passes. A metadata title
// gives way to the page's heading where page 1 does not bear it out, and to a heading or first
// line that holds all its words and more ("BIRD 2.0 User's Guide" for "BIRD User's Guide").
BestTitle ChooseBestTitle(const DocumentInfo& info);
// The Info or XMP title that passes, as the name would carry it; empty when neither does.
QString PassingMetadataTitle(const DocumentInfo& info);
// Whether page 1's text (its lines, in reading order) holds nine in ten of the title's words.
bool PageBearsTitle(const QString& title, const QStringList& pageLines);
// Whether the Info title passes, so that nothing more need be read for the best title.
bool InfoTitlePasses(const DocumentInfo& info);
// Whether the Info or the XMP title passes, so that page 1 need not be read.
bool MetadataTitlePasses(const DocumentInfo& info);

#pragma once

#include "engine/naming/documentinfo.h"

#include <QList>
#include <QString>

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
};

// What page 1 offers as a title, from its lines in reading order.
PageTitle TitleFromPage(const QList<PageLine>& lines, double pageHeight);

struct BestTitle
{
    QString text;
    TitleSource source = TitleSource::None;
};

// The first of Info title, XMP title, page heading and first line that passes.
BestTitle ChooseBestTitle(const DocumentInfo& info);
// Whether the Info title passes, so that nothing more need be read for the best title.
bool InfoTitlePasses(const DocumentInfo& info);
// Whether the Info or the XMP title passes, so that page 1 need not be read.
bool MetadataTitlePasses(const DocumentInfo& info);

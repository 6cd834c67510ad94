#pragma once

#include "engine/naming/besttitle.h"

#include <QList>
#include <QString>

// One page as Tesseract's TSV output describes it, in points (y downwards) like poppler's layout,
// so that the page-1 heading rule reads it as it reads a text layer.
struct OcrPage
{
    // Lines ending in LF and a form feed at the end. No blank lines between blocks: poppler's
    // blocks and Tesseract's seldom agree, and without them more cuts come out as from the text layer.
    QString text;
    QList<PageLine> lines;
    double width = 0;
    double height = 0;
};

// The words of the TSV (its level-5 rows) grouped into their lines; the image was rendered at
// dpi. Specks read as words (no letter or digit, hardly any confidence) are left out.
OcrPage ParseTesseractTsv(const QString& tsv, int dpi);

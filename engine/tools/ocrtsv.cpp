/*
 * Turns one page of Tesseract TSV into an OcrPage in points. Rows with too few fields or a
 * non-numeric level are skipped; the level-1 row gives the page size and level-5 rows are words.
 * Consecutive words sharing block, paragraph and line numbers form one PageLine whose box is the
 * union of their boxes.
 */
#include "engine/tools/ocrtsv.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Field order of Tesseract's TSV rows; ColumnCount, 12, is the fewest fields a row needs.
enum Column
{
    Level,
    PageNum,
    Block,
    Paragraph,
    LineNum,
    WordNum,
    Left,
    Top,
    Width,
    Height,
    Confidence,
    Text,
    ColumnCount,
};

bool HasLetterOrDigit(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

OcrPage ParseTesseractTsv(const QString& tsv, int dpi)
{
    OcrPage page;
    // At 300 dpi the scale is 0.24, so a 2550-pixel-wide page becomes 612 points; dpi 0 or less
    // keeps pixels.
    const double scale = dpi > 0 ? 72.0 / dpi : 1.0;
    PageLine line;
    QString lineKey;
    // A line with no kept words adds nothing, so filtered specks never leave blank lines.
    auto endLine = [&] {
        if (line.words.isEmpty())
            return;
        page.text += line.text + u'\n';
        page.lines.append(line);
        line = PageLine{};
    };
    for (const QString& raw : tsv.split(u'\n')) {
        // Drops the CR of CRLF output, which would otherwise stay on the last field.
        const QString row = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        const QStringList f = row.split(u'\t');
        if (f.size() < ColumnCount)
            continue;
        bool ok = false;
        const int level = f.at(Level).toInt(&ok);
        if (!ok)
            continue; // the header
        const double left = f.at(Left).toDouble() * scale;
        const double top = f.at(Top).toDouble() * scale;
        const double width = f.at(Width).toDouble() * scale;
        const double height = f.at(Height).toDouble() * scale;
        if (level == 1) {
            page.width = width;
            page.height = height;
            continue;
        }
        if (level != 5)
            continue;
        // Joining the remaining fields keeps a tab that falls inside the word's text.
        const QString word = f.mid(Text).join(u'\t').trimmed();
        const double confidence = f.at(Confidence).toDouble();
        // A lone dash at confidence 12 is dropped, the same dash at 85 is kept, and any word with
        // a letter or digit is kept whatever its confidence.
        if (word.isEmpty() || (!HasLetterOrDigit(word) && confidence < 30))
            continue;
        const QString key = f.at(Block) + u'.' + f.at(Paragraph) + u'.' + f.at(LineNum);
        // Only a change of key closes a line, so a key that comes back after another starts a new
        // line.
        if (key != lineKey) {
            endLine();
            lineKey = key;
            line.xMin = left;
            line.yMin = top;
            line.xMax = left + width;
            line.yMax = top + height;
        }
        line.text += (line.text.isEmpty() ? QString() : u" "_s) + word;
        line.words.append(PageWord{word, left, left + width});
        line.xMin = std::min(line.xMin, left);
        line.yMin = std::min(line.yMin, top);
        line.xMax = std::max(line.xMax, left + width);
        line.yMax = std::max(line.yMax, top + height);
        // The line's box follows its font size; a word's own box varies with its letters.
        line.size = line.yMax - line.yMin;
    }
    // Flushes the last line; the form feed then ends the page as the text tool ends its pages.
    endLine();
    page.text += u'\f';
    return page;
}

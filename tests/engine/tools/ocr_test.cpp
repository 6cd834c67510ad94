/*
 * Tests the OCR helpers: turning Tesseract's TSV output into a page of lines measured in points,
 * the on-disk cache of OCR results, and choosing, checking and naming language packs. The TSV test
 * builds rows by hand with Row and hands the parsed lines to the title rule. The cache tests check
 * folder permissions, that a damaged entry reads as missing and is removed, and that the least
 * recently used entry is evicted above a byte limit. The last test runs the installed Tesseract
 * and needs its English data.
 */
#include "engine/tools/ocr.h"
#include "engine/tools/ocrcache.h"
#include "engine/tools/ocrtsv.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// Writes one data row in Tesseract's column order, with the page number fixed at 1. conf goes
// through QString::number, so -1 for non-word rows prints as -1.
QString Row(int level, int block, int par, int line, int word, int left, int top, int width, int height,
            double conf, const QString& text)
{
    return u"%1\t1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t"_s.arg(level)
               .arg(block)
               .arg(par)
               .arg(line)
               .arg(word)
               .arg(left)
               .arg(top)
               .arg(width)
               .arg(height) +
           QString::number(conf) + u'\t' + text + u'\n';
}
} // namespace

// Lines, blocks and sizes in points as the heading rule reads them; specks left out.
TEST(TesseractTsv, WordsBecomeLinesWithBoxesInPoints)
{
    // A header comes first, then a level-1 page row with the page size in pixels, a level-4 line
    // row and level-5 word rows. At 300 dpi one pixel is 72/300 point, so the 2550 by 3300 pixel
    // page is 612 by 792 points.
    QString tsv = u"level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\n"_s;
    tsv += Row(1, 0, 0, 0, 0, 0, 0, 2550, 3300, -1, {});
    tsv += Row(4, 1, 1, 1, 0, 300, 300, 1000, 100, -1, {});
    tsv += Row(5, 1, 1, 1, 1, 300, 300, 400, 100, 95, u"Notice"_s);
    tsv += Row(5, 1, 1, 1, 2, 750, 310, 550, 90, 96, u"Adjustment"_s);
    tsv += Row(5, 1, 1, 1, 3, 1400, 320, 10, 10, 5, u"~"_s); // a speck
    tsv += Row(5, 2, 1, 1, 1, 300, 600, 200, 50, 90, u"Dear"_s);
    tsv += Row(5, 2, 1, 2, 1, 300, 675, 250, 50, 91, u"Yours,"_s);
    tsv += Row(5, 2, 1, 2, 2, 600, 675, 10, 50, 12, u""_s); // empty word
    // The speck (conf 5, 10 by 10 pixels) and the empty word are left out. The first line's xMax
    // is 1300 pixels, the right edge of Adjustment at 750 + 550, not the speck's 1410. Different
    // line_num values in block 2 make separate lines, and the text ends with a form feed, which is
    // all that empty input yields.
    const OcrPage page = ParseTesseractTsv(tsv, 300);
    EXPECT_EQ(page.text, u"Notice Adjustment\nDear\nYours,\n\f"_s);
    ASSERT_EQ(page.lines.size(), 3);
    EXPECT_DOUBLE_EQ(page.width, 2550 * 72.0 / 300);
    EXPECT_DOUBLE_EQ(page.height, 3300 * 72.0 / 300);
    EXPECT_DOUBLE_EQ(page.lines.at(0).size, 100 * 72.0 / 300);
    EXPECT_DOUBLE_EQ(page.lines.at(0).xMax, 1300 * 72.0 / 300);
    EXPECT_EQ(page.lines.at(0).words.size(), 2);
    // The first line's 100-pixel height is 24 points, against 12 points for the 50-pixel body
    // lines.
    EXPECT_GT(page.lines.at(0).size, 1.5 * page.lines.at(1).size);
    // The heading rule finds the title in it.
    EXPECT_EQ(TitleFromPage(page.lines, page.height).heading, u"Notice Adjustment"_s);
    EXPECT_EQ(ParseTesseractTsv(QString(), 300).text, u"\f"_s);
}

TEST(OcrCache, KeepsEntriesPrivatelyAndDropsCutOnes)
{
    Scratch s;
    // Both the cache folder and the parent it creates must end up with mode 0700, as the stat loop
    // checks. find gives a false value when a key is absent and dereferences to the stored bytes
    // otherwise. Values are binary: the length-12 QByteArray keeps the bytes after its NUL.
    OcrCache cache(s.file(u"cache/pendrel/ocr"_s));
    EXPECT_FALSE(cache.find("a"));
    cache.store("a", "text of a");
    cache.store("b", QByteArray("tab\tand\0zero", 12));
    ASSERT_TRUE(cache.find("a"));
    EXPECT_EQ(*cache.find("a"), "text of a");
    EXPECT_EQ(*cache.find("b"), QByteArray("tab\tand\0zero", 12));
    for (const QString& folder : {s.file(u"cache/pendrel"_s), s.file(u"cache/pendrel/ocr"_s)}) {
        struct stat st{};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700) << folder.toStdString();
    }
    // An entry cut short (a full disk, a crash) or changed is read as missing, and goes.
    const QStringList entries = QDir(cache.folder()).entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 2);
    for (const QString& name : entries) {
        QFile f(QDir(cache.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() - 3);
    }
    EXPECT_FALSE(cache.find("a"));
    EXPECT_FALSE(cache.find("b"));
    EXPECT_TRUE(QDir(cache.folder()).entryList(QDir::Files).isEmpty());
}

TEST(OcrCache, TheLeastRecentlyUsedGoFirstAboveTheLimit)
{
    Scratch s;
    const QByteArray value(400, 'x');
    // Two 400-byte values fit under 1000 bytes and a third does not, so storing "new" must evict
    // one entry. The sleeps keep the use times apart, because eviction goes by when each entry was
    // last stored or found.
    OcrCache cache(s.file(u"ocr"_s), 1000); // room for two entries
    cache.store("old", value);
    QThread::msleep(20);
    cache.store("used", value);
    QThread::msleep(20);
    ASSERT_TRUE(cache.find("old")); // used now: "used" is the oldest
    QThread::msleep(20);
    cache.store("new", value);
    EXPECT_TRUE(cache.find("old"));
    EXPECT_FALSE(cache.find("used"));
    EXPECT_TRUE(cache.find("new"));
}

TEST(OcrLanguages, DefaultsPackagesAndForms)
{
    const QStringList installed = {u"deu"_s, u"eng"_s};
    // A German locale with the German pack installed gives English plus German, English first. A
    // locale whose pack is missing, an English locale, or no installed packs at all give eng
    // alone.
    EXPECT_EQ(DefaultOcrLanguages(installed, QLocale(u"de_DE"_s)), u"eng+deu"_s);
    EXPECT_EQ(DefaultOcrLanguages(installed, QLocale(u"fr_FR"_s)), u"eng"_s); // no French pack
    EXPECT_EQ(DefaultOcrLanguages(installed, QLocale(u"en_GB"_s)), u"eng"_s);
    EXPECT_EQ(DefaultOcrLanguages({}, QLocale(u"de_AT"_s)), u"eng"_s);
    EXPECT_EQ(OcrLanguagePackage(u"deu"_s), u"tesseract-ocr-deu"_s);
    // Package names turn the underscore in a language code into a hyphen.
    EXPECT_EQ(OcrLanguagePackage(u"chi_sim"_s), u"tesseract-ocr-chi-sim"_s);
    for (const char* good : {"eng", "eng+deu", "chi_sim+eng"})
        EXPECT_TRUE(ParseOcrLanguages(QString::fromLatin1(good))) << good;
    // Empty parts, a stray plus, a space, a semicolon and a path are all refused.
    for (const char* bad : {"", "+", "eng+", "eng deu", "eng;rm -rf", "../x"})
        EXPECT_FALSE(ParseOcrLanguages(QString::fromLatin1(bad))) << bad;
}

// The real Tesseract: English is there, a pack that is not names its Debian package.
TEST(OcrLanguages, AMissingPackIsNamedWithItsPackage)
{
    EXPECT_TRUE(InstalledOcrLanguages().contains(u"eng"_s));
    EXPECT_TRUE(CheckOcr(u"eng"_s));
    // CheckOcr returns Result<void>. For a missing pack, its failure reason names the pack and the
    // package that OcrLanguagePackage would give.
    const Result<void> missing = CheckOcr(u"eng+xqz"_s);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().reason,
              u"The OCR language pack \"xqz\" is not installed. Install the Debian package tesseract-ocr-xqz."_s);
}

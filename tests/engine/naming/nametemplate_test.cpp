/*
 * Checks template expansion for renaming. PathFields splits an entry path into folder, stem and
 * folder name, and ExpandTemplate replaces %Field% placeholders and %No:0...% counters from a
 * NameFields. CleanName makes the result usable as a name, and TargetPath joins folder, base and
 * .pdf, with No_Name for an empty base. The cases trace the order of steps: text a step inserts is
 * seen by later steps but not by earlier ones.
 */
#include "engine/naming/nametemplate.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

struct ExpandCase
{
    const char* what;
    QString nameTemplate;
    QString entry;
    DocumentInfo info;
    int number;
    // Expected ExpandTemplate output, before TargetPath adds the folder and extension.
    QString baseName;
    QString target;
};

void PrintTo(const ExpandCase& c, std::ostream* os)
{
    *os << c.what;
}

DocumentInfo titled(const QString& title)
{
    DocumentInfo info;
    info.title = title;
    return info;
}

class Expand : public testing::TestWithParam<ExpandCase>
{
};

TEST_P(Expand, GivesBaseNameAndTarget)
{
    const ExpandCase& c = GetParam();
    const NameFields fields{PathFields(c.entry), c.info, c.number};
    const QString base = ExpandTemplate(c.nameTemplate, fields);
    EXPECT_EQ(base, c.baseName);
    // TargetPath gets the folder from PathFields, so the entry's folder is kept.
    EXPECT_EQ(TargetPath(fields.path.folderPath, base), c.target);
}

DocumentInfo dated()
{
    DocumentInfo info;
    info.date = u"08/31/2021"_s;
    info.time = u"00:38:22 AM"_s;
    info.fileSize = u"48213 bytes"_s;
    return info;
}

DocumentInfo chained()
{
    DocumentInfo info;
    info.title = u"T %Date% %No:00%"_s;
    info.author = u"%Title%"_s; // inserted after the title step, so never expanded
    info.date = u"08/31/2021"_s;
    return info;
}

// Notes: ':' becomes '-' and '/' becomes '_'; %No:% takes 1 to 50 zeros and pads to that width;
// placeholders match only as spelled; %Filefullname% is the whole cleaned path, so the target
// gains a second .pdf. In chained, the title step inserts %Date% and %No:00%, which the later
// steps expand, while the author's %Title% comes too late. A leading dot becomes '_'.
INSTANTIATE_TEST_SUITE_P(
    NameTemplate, Expand,
    testing::ValuesIn(std::vector<ExpandCase>{
        {"filename", u"%Filename%"_s, u"/Docs/Report.pdf"_s, {}, 1, u"Report"_s, u"/Docs/Report.pdf"_s},
        {"number and cleaned title", u"%No:000% %Title%"_s, u"/Docs/x.pdf"_s, titled(u"Q3: Results/Draft"_s),
         7, u"007 Q3- Results_Draft"_s, u"/Docs/007 Q3- Results_Draft.pdf"_s},
        {"one zero is the plain number", u"%No:0%"_s, u"/D/x.pdf"_s, {}, 12, u"12"_s, u"/D/12.pdf"_s},
        {"more digits than zeros", u"%No:00%"_s, u"/D/x.pdf"_s, {}, 123, u"123"_s, u"/D/123.pdf"_s},
        {"more digits than three zeros", u"%No:000%"_s, u"/D/x.pdf"_s, {}, 1234, u"1234"_s, u"/D/1234.pdf"_s},
        {"no zeros is no placeholder", u"%No:%"_s, u"/D/x.pdf"_s, {}, 5, u"%No-%"_s, u"/D/%No-%.pdf"_s},
        {"51 zeros is no placeholder",
         u"%No:"_s + QString(51, u'0') + u'%',
         u"/D/x.pdf"_s,
         {},
         5,
         u"%No-"_s + QString(51, u'0') + u'%',
         u"/D/%No-"_s + QString(51, u'0') + u"%.pdf"_s},
        {"lower-case numbering", u"%no:000%"_s, u"/D/x.pdf"_s, {}, 5, u"%no-000%"_s, u"/D/%no-000%.pdf"_s},
        {"lower-case field", u"%title%"_s, u"/D/x.pdf"_s, titled(u"T"_s), 1, u"%title%"_s,
         u"/D/%title%.pdf"_s},
        {"unclosed placeholder", u"%Title"_s, u"/D/x.pdf"_s, titled(u"T"_s), 1, u"%Title"_s,
         u"/D/%Title.pdf"_s},
        {"full name",
         u"%Filefullname%"_s,
         u"/Docs/Report.pdf"_s,
         {},
         1,
         u"_Docs_Report.pdf"_s,
         u"/Docs/_Docs_Report.pdf.pdf"_s},
        {"extension typed twice",
         u"%Filename%.pdf"_s,
         u"/Docs/Report.pdf"_s,
         {},
         1,
         u"Report.pdf"_s,
         u"/Docs/Report.pdf.pdf"_s},
        {"empty template", QString(), u"/Docs/Report.pdf"_s, {}, 1, QString(), u"/Docs/No_Name.pdf"_s},
        {"only empty fields",
         u"%Title%%Author%%Date%"_s,
         u"/Docs/Report.pdf"_s,
         {},
         1,
         QString(),
         u"/Docs/No_Name.pdf"_s},
        {"date, time and size", u"%Date% %Time% %Filesize%"_s, u"/D/x.pdf"_s, dated(), 1,
         u"08_31_2021 00-38-22 AM 48213 bytes"_s, u"/D/08_31_2021 00-38-22 AM 48213 bytes.pdf"_s},
        {"upper-case extension dropped",
         u"%Filename%"_s,
         u"/D/Report.PDF"_s,
         {},
         1,
         u"Report"_s,
         u"/D/Report.pdf"_s},
        {"only the last four characters go",
         u"%Filename%"_s,
         u"/D/a.b.pdf"_s,
         {},
         1,
         u"a.b"_s,
         u"/D/a.b.pdf"_s},
        {"root folder", u"[%Foldername%]%Filename%"_s, u"/a.pdf"_s, {}, 1, u"[]a"_s, u"/[]a.pdf"_s},
        {"folder name",
         u"%Foldername%-%Filename%"_s,
         u"/home/Docs/a.pdf"_s,
         {},
         1,
         u"Docs-a"_s,
         u"/home/Docs/Docs-a.pdf"_s},
        {"a title receives the date and number", u"%Title%|%Author%"_s, u"/D/x.pdf"_s, chained(), 3,
         u"T 08_31_2021 03_%Title%"_s, u"/D/T 08_31_2021 03_%Title%.pdf"_s},
        {"a file name receives the title", u"%Filename%"_s, u"/D/%Title%.pdf"_s, titled(u"Deep"_s), 1,
         u"Deep"_s, u"/D/Deep.pdf"_s},
        {"a placeholder joined by an earlier step", u"%Ti%Filename%tle%"_s, u"/D/.pdf"_s, titled(u"T"_s), 1,
         u"T"_s, u"/D/T.pdf"_s},
        {"leading dot from the template", u".%Title%"_s, u"/D/x.pdf"_s, titled(u"rc"_s), 1, u"_rc"_s,
         u"/D/_rc.pdf"_s},
        {"leading dots from a value", u"%Title%"_s, u"/D/x.pdf"_s, titled(u"..x"_s), 1, u"_.x"_s,
         u"/D/_.x.pdf"_s},
        {"a dot after a blank stays", u" .%Title%"_s, u"/D/x.pdf"_s, titled(u"x"_s), 1, u" .x"_s,
         u"/D/ .x.pdf"_s},
        {"a dot from a cleaned-away tab", u"\t.x"_s, u"/D/x.pdf"_s, {}, 1, u"_x"_s, u"/D/_x.pdf"_s},
        {"a NUL in the template or a value", u"%Title%\0!"_s, u"/D/x.pdf"_s, titled(u"a\0b"_s), 1, u"ab!"_s,
         u"/D/ab!.pdf"_s},
    }));

TEST(NameTemplate, EveryNumberingWidth)
{
    // Width w pads 7 to w digits; 123456 has six digits, so widths up to 6 leave it unpadded and
    // wider ones add w minus 6 zeros; both placeholders in one template expand.
    for (int width = 1; width <= 50; ++width) {
        NameFields fields{PathFields(u"/D/x.pdf"_s), {}, 7};
        const QString placeholder = u"%No:"_s + QString(width, u'0') + u'%';
        EXPECT_EQ(ExpandTemplate(placeholder, fields), QString(width - 1, u'0') + u'7') << width;
        fields.number = 123456;
        const QString wide = width <= 6 ? u"123456"_s : QString(width - 6, u'0') + u"123456"_s;
        EXPECT_EQ(ExpandTemplate(u"a"_s + placeholder + placeholder, fields), u"a"_s + wide + wide) << width;
    }
}

TEST(NameTemplate, CleanNameTable)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {u"a/b\\c*d:e?f<g>h|i"_s, u"a_b_c_d-e_f_g_h_i"_s},
        {u"\ta\r\nb\t"_s, u"ab"_s},
        {u"a\0b\0"_s, u"ab"_s},
        {u"\0.x"_s, u"_x"_s},
        // Everything else passes: quotes, percent signs, blanks at either end, other control characters.
        {u"  \"%x%\" \x01\x0c\x7f "_s, u"  \"%x%\" \x01\x0c\x7f "_s},
        {u"é 😀 ü"_s, u"é 😀 ü"_s},
        {u"."_s, u"_"_s},
        {u".."_s, u"_."_s},
        {u"a.b."_s, u"a.b."_s},
        {QString(), QString()},
    };
    // CleanName replaces reserved characters, drops tab, CR, LF and NUL, and turns a leading dot
    // into '_', so ".." becomes "_."; when a leading NUL is dropped, the dot it uncovers is
    // replaced as well.
    for (const auto& c : cases)
        EXPECT_EQ(CleanName(c.in), c.out) << c.in.toStdString();
}

TEST(NameTemplate, PathFieldsTable)
{
    const struct
    {
        QString entry;
        QString folderPath;
        QString filename;
        QString foldername;
        bool tooShort;
    } cases[] = {
        {u"/Docs/Report.pdf"_s, u"/Docs/"_s, u"Report"_s, u"Docs"_s, false},
        {u"/a.pdf"_s, u"/"_s, u"a"_s, QString(), false},
        {u"//srv//x.pdf"_s, u"//srv//"_s, u"x"_s, QString(), false},
        {u"Report.pdf"_s, QString(), u"Report"_s, QString(), false},
        {u"/Docs/.pdf"_s, u"/Docs/"_s, QString(), u"Docs"_s, false},
        {u"/Docs/abc"_s, u"/Docs/"_s, QString(), u"Docs"_s, true},
        {u"/Docs/"_s, u"/Docs/"_s, QString(), u"Docs"_s, true},
        {QString(), QString(), QString(), QString(), true},
        // Characters are code points: three emoji are too short, a fifth code point survives.
        {u"/D/😀😀😀"_s, u"/D/"_s, QString(), u"D"_s, true},
        {u"/D/a😀😀😀😀"_s, u"/D/"_s, u"a"_s, u"D"_s, false},
        {u"/D/😀x😀😀😀"_s, u"/D/"_s, u"😀"_s, u"D"_s, false},
    };
    // The filename is the last path segment minus its last four code points, with the fixed error
    // message when fewer than four are there. The foldername is the segment before it, empty at
    // the root or after doubled slashes.
    for (const auto& c : cases) {
        const PathParts p = PathFields(c.entry);
        SCOPED_TRACE(c.entry.toStdString());
        EXPECT_EQ(p.folderPath, c.folderPath);
        EXPECT_EQ(p.filename, c.filename);
        EXPECT_EQ(p.foldername, c.foldername);
        EXPECT_EQ(p.filefullname, c.entry);
        EXPECT_EQ(p.filenameError, c.tooShort ? u"Invalid procedure call or argument"_s : QString());
    }
}

TEST(NameTemplate, RepeatZeros)
{
    // Zero and negative counts give an empty string.
    EXPECT_EQ(RepeatZeros(-1), QString());
    EXPECT_EQ(RepeatZeros(0), QString());
    EXPECT_EQ(RepeatZeros(3), u"000"_s);
    EXPECT_EQ(RepeatZeros(32767), QString(32767, u'0')); // the loop counter must not wrap
    EXPECT_EQ(RepeatZeros(-32768), QString());
}

} // namespace

// Only a name with no other fact of the document may skip the information tool.
TEST(NameTemplate, AsksOnlyBestTitle)
{
    // Filename, Foldername and No come from the path and counter, so they are allowed;
    // placeholders match only as spelled, so %pages% is no field and %besttitle% asks for no
    // BestTitle.
    for (const auto& [nameTemplate, only] : std::vector<std::pair<QString, bool>>{
             {u"%BestTitle%"_s, true},
             {u"%No:000% %BestTitle% %Filename% (%Foldername%)"_s, true},
             {u"%Title%"_s, false},
             {u"%BestTitle% %Pages%"_s, false},
             {u"%BestTitle%%Filesize%"_s, false},
             {u"%BestTitle% %Date% %Time%"_s, false},
             {u"%BestTitle% %Created%"_s, false},
             {u"%BestTitle% %Author%"_s, false},
             {u"%besttitle%"_s, false},
             {u"%BestTitle% %pages%"_s, true},
         })
        EXPECT_EQ(AsksOnlyBestTitle(nameTemplate), only) << nameTemplate.toStdString();
}

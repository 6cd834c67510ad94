// Every row's fate told truthfully: on real files, what the preview predicts for each row is what
// the rename pass then does with it, and what the file system refuses in the ordinary course (a
// missing or read-only folder, another disk, a name too long) is a kept file with its reason,
// never an error report.

#include "common/renamecheck.h"
#include "engine/passes/passes.h"
#include "engine/plan/outcome.h"
#include "engine/plan/outcometext.h"
#include "tests/support/fakehost.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The files a case previews, or the plan rows it applies, and what must outlive the setup.
struct Files
{
    // When non-empty, the test previews these files with RunPreview, which fills the host's rows
    // and outcomes; when empty, the rows come from plan instead.
    QStringList files;
    // Rows applied as given, with their outcomes from PredictOutcomes, for targets a preview would
    // never form.
    QList<PlanRow> plan;
    // Non-empty text makes the test skip, with this text as the reason.
    QString skip;
    QStringList readOnly;                     // folders to make writable again afterwards
    // Shared so that every copy of the returned Files keeps the temporary folder alive until the
    // pass has run; the folder goes when the last copy is dropped.
    std::shared_ptr<QTemporaryDir> elsewhere; // a folder on another file system
};

// A set that takes the preview branch, since only its file list is filled.
Files previewOf(const QStringList& files)
{
    Files f;
    f.files = files;
    return f;
}

// A set that takes the plan branch, since its file list stays empty.
Files planOf(const QList<PlanRow>& rows)
{
    Files f;
    f.plan = rows;
    return f;
}

struct FateCase
{
    const char* name;
    std::function<Files(const Scratch&)> make;
    // For example, "taken:1" is a row whose new name row 1 already takes.
    QStringList expected; // per row: the outcome's word, with ":N" for taken
};

// Lets the test runner print a case by its name alone rather than by the bytes of its
// std::function.
void PrintTo(const FateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds the same form as FateCase::expected: the outcome's name, plus ":" and the taking row for
// Outcome::Taken only.
QString word(const RowOutcome& o)
{
    return OutcomeName(o.outcome) +
           (o.outcome == Outcome::Taken ? u":"_s + QString::number(o.byRow) : QString());
}

// Effective user id 0; the ReadOnlyFolder case expects "rename" there, because folder permissions
// do not stop that user.
bool root()
{
    return ::geteuid() == 0;
}

// Sentences of ordinary words, as long titles of papers and reports are.
QString longTitle(const QString& words, int length)
{
    // Repeats the words, each followed by a space, until the text is at least length long, then
    // cuts it to length and trims. For example, "ab" with length 5 gives "ab ab ", then "ab ab"; a
    // cut that ends on a space comes out one character short.
    QString title;
    while (title.size() < length)
        title += words + u' ';
    return title.left(length).trimmed();
}

class RowFate : public testing::TestWithParam<FateCase>
{
};

TEST_P(RowFate, PreviewTellsWhatThePassDoes)
{
    const FateCase& c = GetParam();
    Scratch s;
    const Files set = c.make(s);
    if (!set.skip.isEmpty())
        GTEST_SKIP() << set.skip.toStdString();

    FakeHost host;
    // Undo records are written inside this case's scratch folder.
    host.journalDir = s.file(u".journal"_s);
    // New names come from the title alone, and the cases place their names in the documents'
    // titles.
    host.nameTemplate = u"%Title%"_s;
    if (!set.files.isEmpty()) {
        host.files = set.files;
        RunPreview(host, host.context());
    } else {
        for (const PlanRow& r : set.plan)
            host.rows.append({r.from, r.to});
        host.outcomes = PredictOutcomes(set.plan);
    }
    // The messages are printed on failure, so an error report raised during the preview shows up.
    ASSERT_EQ(host.rows.size(), c.expected.size()) << host.messages.join(u'\n').toStdString();
    QStringList words;
    for (const RowOutcome& o : host.outcomes)
        words.append(word(o));
    EXPECT_EQ(words, c.expected);
    // Every new name the preview forms fits its folder.
    NameLimits limits;
    // Only preview cases are checked, since plan cases name over-long targets on purpose.
    for (qsizetype i = 0; i < host.rows.size() && !set.files.isEmpty(); ++i) {
        const QString to = host.rows.at(i).second;
        // The last path part is measured in bytes of the file system encoding: each "é" is two
        // bytes in UTF-8, so the byte count can exceed the character count.
        EXPECT_LE(QFile::encodeName(to.mid(to.lastIndexOf(u'/') + 1)).size(), limits.bytes(s.path()));
    }

    // Copied before the pass, so the expectations below rest on what the preview said and not on
    // anything the pass leaves in host.
    const QList<RowOutcome> predicted = host.outcomes;
    const QList<std::pair<QString, QString>> rows = host.rows;
    const RenameResult result = RunRenames(host, host.context());

    QList<PlanRow> renamed;
    QList<KeptFile> kept;
    int refusals = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Outcome o = predicted.at(i).outcome;
        if (o == Outcome::Rename)
            renamed.append({rows.at(i).first, rows.at(i).second});
        else if (KeepsItsName(o))
            kept.append({rows.at(i).first, KeptReason(predicted.at(i), rows.at(i).second)});
        // Exists, Taken and Gone rows are passed over rather than refused, so only other kept
        // outcomes count. For example, MissingFolderInAPlan gives refused 1.
        refusals += KeepsItsName(o) && o != Outcome::Exists && o != Outcome::Taken && o != Outcome::Gone;
    }
    // Renamed rows must appear in row order, with the same paths the preview gave them.
    ASSERT_EQ(result.done.size(), renamed.size());
    for (qsizetype i = 0; i < renamed.size(); ++i) {
        EXPECT_EQ(result.done.at(i).from, renamed.at(i).from);
        EXPECT_EQ(result.done.at(i).to, renamed.at(i).to);
        EXPECT_TRUE(QFile::exists(renamed.at(i).to));
    }
    ASSERT_EQ(result.kept.size(), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(result.kept.at(i).path, kept.at(i).path);
        EXPECT_EQ(result.kept.at(i).reason, kept.at(i).reason);
    }
    EXPECT_EQ(result.refused, refusals);
    EXPECT_EQ(result.failed, 0);
    EXPECT_FALSE(host.captions.contains(u"Application Error"_s)) << host.messages.join(u'\n').toStdString();
    EXPECT_EQ(host.messages.last(), DoneMessage(result.kept));

    // Gives each sealed folder its owner's read, write and search permission back.
    for (const QString& folder : set.readOnly)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// 300 characters, which is more than 255 bytes once ".pdf" is added.
const QString kLatin =
    longTitle(u"Annual report on the maintenance of inland waterways and their locks"_s, 300);
// Umlauts and ß take two bytes each in UTF-8, so the byte length runs past the 300 characters.
const QString kGerman = longTitle(u"Überprüfung der Gewässergüte fließender Binnengewässer"_s, 300);

INSTANTIATE_TEST_SUITE_P(
    RealFiles, RowFate,
    testing::ValuesIn(std::vector<FateCase>{
        {"LongLatinTitle",
         [](const Scratch& s) { return previewOf({MakeTextPdf(s, u"a.pdf"_s, kLatin)}); },
         {u"rename"_s}},
        {"LongMultibyteTitle",
         [](const Scratch& s) { return previewOf({MakeTextPdf(s, u"a.pdf"_s, kGerman)}); },
         {u"rename"_s}},
        {"TitlesAtTheLimitAndOneByteOver",
         [](const Scratch& s) {
             // 251 bytes and ".pdf" fill 255 exactly; one two-byte letter more is one byte over.
             const QString fits = QString(u"é"_s).repeated(125) + u'e';
             // 125 two-byte letters plus "e" make 251 bytes. Row 2's title, once shortened to fit,
             // gives the same name as row 1, hence "taken:1".
             return previewOf({MakeTextPdf(s, u"a.pdf"_s, fits), MakeTextPdf(s, u"b.pdf"_s, fits + u"é"_s)});
         },
         {u"rename"_s, u"taken:1"_s}},
        {"ShortenedNamesCanBeTakenByAnEarlierRow",
         [](const Scratch& s) {
             // The two titles share their first 300 characters and differ only after them, so both
             // shorten to one name.
             return previewOf({MakeTextPdf(s, u"a.pdf"_s, kLatin + u" part one"_s),
                               MakeTextPdf(s, u"b.pdf"_s, kLatin + u" part two"_s)});
         },
         {u"rename"_s, u"taken:1"_s}},
        {"ReadOnlyFolder",
         [](const Scratch& s) {
             const QString a = MakeTextPdf(s, u"ro/a.pdf"_s, u"Sealed"_s);
             // Owner read and search but no write, so nothing inside can be renamed.
             QFile::setPermissions(s.file(u"ro"_s), QFile::ReadOwner | QFile::ExeOwner);
             Files f = previewOf({a});
             f.readOnly = {s.file(u"ro"_s)};
             return f;
         },
         // A folder's permissions do not stop root: there both say "rename".
         {root() ? u"rename"_s : u"read-only"_s}},
        {"MissingFolderInAPlan",
         [](const Scratch& s) {
             const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
             const QString b = MakeTextPdf(s, u"b.pdf"_s, u"B"_s);
             // Row 1's folder does not exist; row 2 still renames, which shows that one refusal
             // does not stop the rows after it.
             return planOf({{a, s.file(u"nofolder/A.pdf"_s)}, {b, s.file(u"B.pdf"_s)}});
         },
         {u"no-folder"_s, u"rename"_s}},
        {"NameTooLongInAPlan",
         [](const Scratch& s) {
             const QString a = MakeTextPdf(s, u"a.pdf"_s, u"A"_s);
             // The target's last part is over 255 bytes.
             return planOf({{a, s.file(kLatin + u".pdf"_s)}});
         },
         {u"too-long"_s}},
        {"AnotherDiskInAPlan",
         [](const Scratch& s) {
             Files set;
             // /dev/shm is usually a memory file system, and st_dev below tells whether it is
             // really another device.
             set.elsewhere = std::make_shared<QTemporaryDir>(u"/dev/shm/pendrel-test-XXXXXX"_s);
             struct stat here
             {
             };
             struct stat there
             {
             };
             // Skips when the folder cannot be made, when either stat fails, or when both folders
             // share a device.
             if (!set.elsewhere->isValid() || ::stat(QFile::encodeName(s.path()).constData(), &here) != 0 ||
                 ::stat(QFile::encodeName(set.elsewhere->path()).constData(), &there) != 0 ||
                 here.st_dev == there.st_dev) {
                 set.skip = u"no second file system beside the scratch folder (/dev/shm)"_s;
                 return set;
             }
             set.plan = {{MakeTextPdf(s, u"a.pdf"_s, u"A"_s), set.elsewhere->filePath(u"A.pdf"_s)}};
             return set;
         },
         {u"other-disk"_s}},
        {"LinkToTheListedFolder",
         [](const Scratch& s) {
             const QString a = MakeTextPdf(s, u"real/a.pdf"_s, u"Linked"_s);
             QFile::link(s.file(u"real"_s), s.file(u"link"_s));
             // Both rows reach one file, the second through the link; once row 1 has moved it, row
             // 2's path finds nothing, hence "gone".
             return previewOf({a, s.file(u"link/a.pdf"_s)});
         },
         {u"rename"_s, u"gone"_s}},
        {"LinkToAListedFile",
         [](const Scratch& s) {
             const QString a = MakeTextPdf(s, u"a.pdf"_s, u"Target"_s);
             QFile::link(a, s.file(u"l.pdf"_s));
             // l.pdf is a link to a.pdf, so both rows name the same file, and row 2 is expected as
             // "gone" once row 1 has renamed it.
             return previewOf({a, s.file(u"l.pdf"_s)});
         },
         {u"rename"_s, u"gone"_s}},
        {"OneFolderSpeltTwice",
         [](const Scratch& s) {
             MakeTextPdf(s, u"d/a.pdf"_s, u"Twice"_s);
             // One path spelt two ways: "." and a doubled slash both resolve to d/a.pdf.
             return previewOf({s.file(u"d/./a.pdf"_s), s.file(u"d//a.pdf"_s)});
         },
         {u"rename"_s, u"gone"_s}},
    }),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace

// The prediction and the rename pass side by side: what the preview says each row will do is
// what the pass then does, row by row, when nothing else touches the disk in between.

#include "engine/passes/passes.h"
#include "engine/plan/outcome.h"
#include "engine/plan/outcometext.h"
#include "tests/support/fakehost.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Builds a small tree of files, folders and links in a scratch folder and asks PredictOutcomes
// what each rename row will do. It then runs the real rename pass on the same rows through a fake
// host and checks that the two agree. Each Case carries the disk layout, the rows as paths
// relative to the scratch folder, and the outcome word expected for each row. The prediction is
// turned into the lists the pass should report: renamed rows in order, and kept files with the
// reason KeptReason gives. DoneMessage is checked both as the pass's final message and on its own,
// including how it cuts a long list.
struct Case
{
    // Also becomes the test name suffix through the last argument of INSTANTIATE_TEST_SUITE_P, so
    // it must be a unique identifier that gtest accepts.
    const char* name;
    QStringList disk; // "x" a file, "x/" a folder, "x>y" a link to y, "x>" a link to nowhere
    // Both ends are relative to the scratch folder and are resolved through s.file before
    // prediction.
    QList<PlanRow> rows;
    QStringList expected; // per row: the outcome's word, with ":N" for taken and ":what" for exists
};

// A name longer than any Linux file system takes (255 bytes at most).
const QString kTooLong = QString(300, u'x');

// Found by gtest through argument lookup, so a failing case prints as its name rather than as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Reduces an outcome to the form used in Case::expected. Exists on a plain file stays the bare
// word, while a folder or link holder gets a suffix, as in exists:folder. Taken appends byRow,
// counted from one: in TwoRowsOneName both later rows read taken:1, because the first row got x.
QString word(const RowOutcome& o)
{
    if (o.outcome == Outcome::Exists && o.holder != Holder::File)
        return u"exists:"_s + (o.holder == Holder::Folder ? u"folder"_s : u"link"_s);
    return OutcomeName(o.outcome) +
           (o.outcome == Outcome::Taken ? u":"_s + QString::number(o.byRow) : QString());
}

class PredictionAgreesWithThePass : public ::testing::TestWithParam<Case>
{
};

TEST_P(PredictionAgreesWithThePass, RowByRow)
{
    const Case& c = GetParam();
    Scratch s;
    for (const QString& entry : c.disk) {
        // Entries are made in list order, so a folder must come before anything inside it (d/
        // before d/a). A link with nothing after the arrow points at "nowhere", which no case
        // creates, so the link dangles. The arrow > 0 test sends an entry starting with ">" to the
        // plain-file branch.
        if (entry.endsWith(u'/'))
            s.mkdir(entry.chopped(1));
        else if (const qsizetype arrow = entry.indexOf(u'>'); arrow > 0)
            QFile::link(s.file(arrow + 1 < entry.size() ? entry.mid(arrow + 1) : u"nowhere"_s),
                        s.file(entry.left(arrow)));
        else
            s.write(entry, entry.toUtf8());
    }
    // The prediction and the pass both get these absolute rows, so they judge the same path
    // strings.
    QList<PlanRow> rows;
    for (const PlanRow& r : c.rows)
        rows.append({s.file(r.from), s.file(r.to)});

    // The prediction runs before the pass touches the disk. The predicted outcomes used below
    // therefore describe the starting state.
    const QList<RowOutcome> predicted = PredictOutcomes(rows);
    QStringList words;
    for (const RowOutcome& o : predicted)
        words.append(word(o));
    EXPECT_EQ(words, c.expected);

    FakeHost host;
    // Puts the pass's journal inside the scratch folder, so the run leaves nothing outside it.
    host.journalDir = s.file(u".journal"_s);
    for (const PlanRow& r : rows)
        host.rows.append({r.from, r.to});
    const RenameResult result = RunRenames(host, host.context());

    QList<PlanRow> renamed;
    QList<KeptFile> kept;
    // The expected pass results are derived from the prediction instead of being written per case.
    // A Rename row must appear in done, in row order. Any outcome KeepsItsName accepts must appear
    // in kept with the text KeptReason builds. A row in neither branch is expected in neither
    // list.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (predicted.at(i).outcome == Outcome::Rename)
            renamed.append(rows.at(i));
        else if (KeepsItsName(predicted.at(i).outcome))
            kept.append({rows.at(i).from, KeptReason(predicted.at(i), rows.at(i).to)});
    }
    // ASSERT stops the test before the loop indexes past the shorter list; the same holds for kept
    // below.
    ASSERT_EQ(result.done.size(), renamed.size());
    for (qsizetype i = 0; i < renamed.size(); ++i) {
        EXPECT_EQ(result.done.at(i).from, renamed.at(i).from);
        EXPECT_EQ(result.done.at(i).to, renamed.at(i).to);
    }
    ASSERT_EQ(result.kept.size(), kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(result.kept.at(i).path, kept.at(i).path);
        EXPECT_EQ(result.kept.at(i).reason, kept.at(i).reason);
    }
    // What the file system refused is among the kept files, never an error report.
    EXPECT_EQ(result.failed, 0);
    EXPECT_FALSE(host.captions.contains(u"Application Error"_s));
    // The last message must be the summary built from the pass's own kept list.
    EXPECT_EQ(host.messages.last(), DoneMessage(result.kept));
}

// Order matters. In ChainBlockedByItsOwnNextRow, b still exists when row 0 runs, while in
// ChainInWorkingOrder b is freed first. A swap with no free name is two exists, but routing
// through t succeeds. A source that is missing, a folder, a link that dangles once an earlier row
// moves its target, or a path reaching a moved file through a link reads gone. A row naming its
// source as target reads same only when the source exists. The dot and double-slash spellings are
// judged as one path.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PredictionAgreesWithThePass,
    ::testing::ValuesIn(std::vector<Case>{
        {"ChainBlockedByItsOwnNextRow",
         {u"a"_s, u"b"_s},
         {{u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}},
         {u"exists"_s, u"rename"_s}},
        {"ChainInWorkingOrder",
         {u"a"_s, u"b"_s},
         {{u"b"_s, u"c"_s}, {u"a"_s, u"b"_s}},
         {u"rename"_s, u"rename"_s}},
        {"SwapIsACycle", {u"a"_s, u"b"_s}, {{u"a"_s, u"b"_s}, {u"b"_s, u"a"_s}}, {u"exists"_s, u"exists"_s}},
        {"SwapThroughAFreeName",
         {u"a"_s, u"b"_s},
         {{u"a"_s, u"t"_s}, {u"b"_s, u"a"_s}, {u"t"_s, u"b"_s}},
         {u"rename"_s, u"rename"_s, u"rename"_s}},
        {"DuplicateRow", {u"a"_s}, {{u"a"_s, u"x"_s}, {u"a"_s, u"x"_s}}, {u"rename"_s, u"gone"_s}},
        {"TwoRowsOneName",
         {u"a"_s, u"b"_s, u"c"_s},
         {{u"a"_s, u"x"_s}, {u"b"_s, u"x"_s}, {u"c"_s, u"x"_s}},
         {u"rename"_s, u"taken:1"_s, u"taken:1"_s}},
        {"NameTakenThenMovedOn",
         {u"a"_s, u"b"_s},
         {{u"a"_s, u"x"_s}, {u"x"_s, u"y"_s}, {u"b"_s, u"x"_s}},
         {u"rename"_s, u"rename"_s, u"rename"_s}},
        {"ExistingFile", {u"a"_s, u"x"_s}, {{u"a"_s, u"x"_s}}, {u"exists"_s}},
        {"ExistingFolder", {u"a"_s, u"x/"_s}, {{u"a"_s, u"x"_s}}, {u"exists:folder"_s}},
        {"LinkToNowhere", {u"a"_s, u"x>"_s}, {{u"a"_s, u"x"_s}}, {u"exists:link"_s}},
        {"UnchangedName", {u"a"_s}, {{u"a"_s, u"a"_s}, {u"a"_s, u"b"_s}}, {u"same"_s, u"rename"_s}},
        {"VanishedSource", {}, {{u"a"_s, u"x"_s}, {u"a"_s, u"a"_s}}, {u"gone"_s, u"gone"_s}},
        {"FolderAsSource", {u"d/"_s}, {{u"d"_s, u"x"_s}}, {u"gone"_s}},
        {"NameOfAnEarlierRowsSource",
         {u"a"_s, u"b"_s},
         {{u"a"_s, u"c"_s}, {u"b"_s, u"a"_s}},
         {u"rename"_s, u"rename"_s}},
        {"MissingFolder",
         {u"a"_s, u"b"_s, u"f"_s},
         {{u"a"_s, u"nofolder/x"_s}, {u"b"_s, u"f/x"_s}},
         {u"no-folder"_s, u"no-folder"_s}},
        {"NameLongerThanTheDiskAllows", {u"a"_s}, {{u"a"_s, kTooLong}}, {u"too-long"_s}},
        {"TwoSpellingsOfOneFolderThroughALink",
         {u"d/"_s, u"d/a"_s, u"l>d"_s},
         {{u"d/a"_s, u"d/x"_s}, {u"l/a"_s, u"l/y"_s}, {u"d/b"_s, u"l/x"_s}},
         {u"rename"_s, u"gone"_s, u"gone"_s}},
        {"SpellingsWithDotAndDoubleSlash",
         {u"d/"_s, u"d/a"_s, u"d/b"_s},
         {{u"d/./a"_s, u"d/x"_s}, {u"d//b"_s, u"d/./x"_s}, {u"d/x"_s, u"d//x"_s}},
         {u"rename"_s, u"taken:1"_s, u"same"_s}},
        {"LinkWhoseTargetAnEarlierRowMoves",
         {u"a"_s, u"l>a"_s},
         {{u"a"_s, u"x"_s}, {u"l"_s, u"y"_s}},
         {u"rename"_s, u"gone"_s}},
        {"LinkWhoseTargetAnEarlierRowBrings",
         {u"a"_s, u"l>x"_s},
         {{u"a"_s, u"x"_s}, {u"l"_s, u"y"_s}},
         {u"rename"_s, u"rename"_s}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The message is Done., a blank line, a count line in singular or plural, then one line per file
// as path, two spaces, dash, reason. With 24 files the message has 3 + 24 lines. A limit of 20
// shows 20 files and then a line counting the 4 left out, so the twentieth file sits at index 3 +
// 19 = 22.
TEST(DoneMessage, ListsEveryKeptFileOrCutsAfterTheLinesShown)
{
    QList<KeptFile> kept;
    for (int i = 1; i <= 23; ++i)
        kept.append({u"/d/%1.pdf"_s.arg(i), u"the file is no longer there"_s});
    // A real line break inside a path is written as backslash-n, so each file keeps to one line.
    kept.append({u"/d/line\nbreak.pdf"_s, u"row 2 took this name first"_s});

    EXPECT_EQ(DoneMessage({}), u"Done."_s);
    EXPECT_EQ(DoneMessage(kept.mid(0, 1)),
              u"Done.\n\n1 file kept its name:\n/d/1.pdf  - the file is no longer there"_s);
    const QStringList all = DoneMessage(kept).split(u'\n');
    EXPECT_EQ(all.at(2), u"24 files kept their names:"_s);
    EXPECT_EQ(all.size(), 3 + 24);
    EXPECT_EQ(all.last(), u"/d/line\\nbreak.pdf  - row 2 took this name first"_s);
    const QStringList cut = DoneMessage(kept, 20).split(u'\n');
    EXPECT_EQ(cut.size(), 3 + 20 + 1);
    EXPECT_EQ(cut.at(22), u"/d/20.pdf  - the file is no longer there"_s);
    EXPECT_EQ(cut.last(), u"… and 4 more"_s);
}
} // namespace

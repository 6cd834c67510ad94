// What the window shows of its preview and passes: a preview older than the user's last change
// is marked and asked about before it renames, the file list follows its files, a pass says what
// it has to say in one report, Escape stops a pass between files, and the window has room.

#include "common/branding.h"
#include "common/events.h"
#include "common/helppages.h"
#include "engine/journal/journal.h"
#include "tests/support/pdffiles.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/boxmessenger.h"
#include "ui/filelistview.h"
#include "ui/ocrcontrols.h"
#include "ui/statusline.h"
#include "ui/windowlayout.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The exact question asked when Execute would rename from a preview older than the user's last
// change.
const QString kStaleQuestion = u"The preview is older than your last change. Rename as shown?"_s;

// The undo records in the scratch folder while it lives.
class ScratchState
{
public:
    // Saves XDG_STATE_HOME and points it at the scratch folder's state subfolder. The destructor
    // writes the saved value back.
    explicit ScratchState(const Scratch& s) : m_saved(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(s.file(u"state"_s)));
    }
    ~ScratchState() { qputenv("XDG_STATE_HOME", m_saved); }

private:
    QByteArray m_saved;
};

// Like the undo fixture, but each call of the event hook also runs onService. A test can act in
// the middle of a pass, such as pressing Escape or Cancel, and clears onService when done.
class WindowStateTest : public ::testing::Test
{
protected:
    // The quit request is cleared so messages are shown, message boxes are installed, and the hook
    // is set.
    void SetUp() override
    {
        ResetQuitRequest();
        SetMessenger(&boxes);
        // onService is read on each call, not captured once, so a test may replace it or set it to
        // nullptr between passes.
        SetEventHook([this] {
            QCoreApplication::processEvents();
            if (onService)
                onService();
        });
    }
    // Undoes SetUp in reverse order, so the messenger no longer points at boxes once members are
    // destroyed.
    void TearDown() override
    {
        SetEventHook({});
        SetMessenger(nullptr);
        ResetQuitRequest();
    }

public:
    // Only the texts of the boxes seen so far. Used in failure messages and by the FinishedRename
    // case.
    QStringList seenTexts() const
    {
        QStringList texts;
        for (const BoxAnswerer::Seen& seen : answerer.seen)
            texts.append(seen.text);
        return texts;
    }
    // Shows the window and waits until it is active, so key clicks reach it.
    void showActive()
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    }

    Scratch scratch;
    // Declared right after scratch and before w, so the window is built with the state folder
    // already redirected.
    ScratchState state{scratch};
    MemorySettingsStore settings;
    WindowUnderTest w{settings};
    BoxMessenger boxes{w.form.get()};
    BoxAnswerer answerer;
    std::function<void()> onService;
};

// One change made after a preview, and whether it leaves the preview out of date.
struct StaleCase
{
    // Used as the test name suffix by the name generator at INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // What the user does after the preview; it may rename through the window.
    std::function<void(WindowStateTest&, Form1&, const QString& a, const QString& b)> change;
    // True when Execute must ask kStaleQuestion before renaming.
    bool asks;
};

class StalePreviewTest : public WindowStateTest, public ::testing::WithParamInterface<StaleCase>
{
};

// Prints only the case name in failure output.
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The preview names a.pdf -> Alpha.pdf and b.pdf -> Beta.pdf; after the change, Execute renames
// nothing from it without asking, No leaves every file where it is, and Yes renames as shown.
TEST_P(StalePreviewTest, ExecuteAsksBeforeRenamingFromAnOldPreview)
{
    // Builds a fresh preview, applies the case's change, checks how staleness is shown, then runs
    // Execute.
    const StaleCase& c = GetParam();
    const QString folder = scratch.file(u"in"_s);
    const QString a = MakeTextPdf(scratch, u"in/a.pdf"_s, u"Alpha"_s);
    const QString b = MakeTextPdf(scratch, u"in/b.pdf"_s, u"Beta"_s);
    const QString alpha = folder + u"/Alpha.pdf"_s;
    w->ListView1->append(a);
    w->ListView1->append(b);
    // With the %Title% template, a becomes Alpha.pdf and b Beta.pdf, as the status line and file
    // checks below expect.
    w->Combo1->setCurrentIndex(5);
    w->Text1->setText(u"%Title%"_s);
    showActive();
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 2);
    EXPECT_EQ(w->StatusLine1->text(), u"2 rows: 2 will be renamed, 0 keep their names"_s);
    EXPECT_FALSE(w->previewOutOfDate());

    c.change(*this, *w, a, b);
    // Taken after the change, because the FinishedRename and Undo cases show boxes of their own.
    const int seenBefore = int(answerer.seen.size());
    // Staleness shows in four places: the window's flag, the status line ending in kOutOfDateText,
    // the list's outOfDate flag, and the list text drawn in the disabled colour.
    EXPECT_EQ(w->previewOutOfDate(), c.asks);
    EXPECT_EQ(w->StatusLine1->text().endsWith(kOutOfDateText), c.asks)
        << w->StatusLine1->text().toStdString();
    EXPECT_EQ(w->ListView2->outOfDate(), c.asks);
    const auto textColour = [&] {
        return w->ListView2->palette().color(QPalette::Active, QPalette::Text);
    };
    EXPECT_EQ(textColour() == w->palette().color(QPalette::Disabled, QPalette::Text), c.asks);
    // Every case leaves a back under its old name before Execute, so the check below shows whether
    // the old rows are used.
    ASSERT_TRUE(QFile::exists(a));
    ASSERT_FALSE(QFile::exists(alpha));

    // A reply is queued only when a question is expected. A fresh preview renames without asking.
    if (c.asks)
        answerer.answers = {QMessageBox::No};
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    if (c.asks) {
        ASSERT_EQ(answerer.seen.size(), seenBefore + 1) << seenTexts().join(u'|').toStdString();
        const BoxAnswerer::Seen& asked = answerer.seen.last();
        EXPECT_EQ(asked.text, kStaleQuestion);
        EXPECT_EQ(asked.title, ApplicationTitle());
        EXPECT_EQ(asked.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        EXPECT_EQ(asked.defaultButton, QMessageBox::No);
        EXPECT_TRUE(QFile::exists(a));
        EXPECT_TRUE(QFile::exists(b));
        EXPECT_FALSE(QFile::exists(alpha));

        // Yes renames, so two boxes follow the first No: the question again and Done, giving
        // seenBefore + 3.
        answerer.answers = {QMessageBox::Yes};
        QTest::mouseClick(w->PushButton5, Qt::LeftButton);
        ASSERT_EQ(answerer.seen.size(), seenBefore + 3) << seenTexts().join(u'|').toStdString();
        EXPECT_EQ(answerer.seen.at(seenBefore + 1).text, kStaleQuestion);
    }
    // As shown: the old rows, whatever the list or the naming says now.
    EXPECT_EQ(answerer.seen.last().text, u"Done."_s);
    // The old rows are used even when the list was cleared or the template changed: a and b end up
    // as Alpha.pdf and Beta.pdf.
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(alpha));
    EXPECT_TRUE(QFile::exists(folder + u"/Beta.pdf"_s));

    // A new preview is fresh again and looks it.
    if (w->ListView1->count() > 0 && w->Combo1->currentText() != u"Content"_s) {
        QTest::mouseClick(w->PushButton3, Qt::LeftButton);
        EXPECT_FALSE(w->ListView2->outOfDate());
        EXPECT_EQ(textColour(), w->palette().color(QPalette::Active, QPalette::Text));
    }
}

// Each case either changes the list, the template or the mode, or renames files behind the
// preview.
const auto
    kStaleCases =
        ::testing::Values(StaleCase{"ClearList",
                                    [](WindowStateTest&, Form1& f, const QString&, const QString&) {
                                        // PushButton2 empties the file list.
                                        QTest::mouseClick(f.PushButton2, Qt::LeftButton);
                                    },
                                    true},
                          StaleCase{"RemoveRow",
                                    [](WindowStateTest&, Form1& f, const QString&, const QString&) {
                                        // Rows here count from 1, so row 2 is b. Delete leaves
                                        // only a.
                                        f.ListView1->selectRow(2);
                                        QTest::keyClick(f.ListView1, Qt::Key_Delete);
                                        ASSERT_EQ(f.ListView1->count(), 1);
                                    },
                                    true},
                          StaleCase{"TemplateEdit",
                                    [](WindowStateTest&, Form1& f, const QString&, const QString&) {
                                        f.Text1->setText(u"%Title% v2"_s);
                                    },
                                    true},
                          StaleCase{"TemplateEditedBack",
                                    [](WindowStateTest&, Form1& f, const QString&, const QString&) {
                                        // The template ends as it was previewed, so the preview is
                                        // not out of date. Staleness follows the content, not the
                                        // fact of an edit.
                                        f.Text1->setText(u"%Title% v2"_s);
                                        f.Text1->setText(u"%Title%"_s);
                                    },
                                    false},
                          StaleCase{"ModeSwitch",
                                    [](WindowStateTest&, Form1& f, const QString&, const QString&) {
                                        // Any other mode than the one previewed makes the preview
                                        // out of date.
                                        f.Combo1->setCurrentIndex(13);
                                    },
                                    true},
                          // New files under the old names after a rename: the old rows would rename them.
                          StaleCase{"FinishedRename",
                                    [](WindowStateTest& t, Form1& f, const QString& a, const QString& b) {
                                        // The first Execute renames from the fresh preview.
                                        // Afterwards the list holds the new names and the status
                                        // line already marks the preview out of date.
                                        QTest::mouseClick(f.PushButton5, Qt::LeftButton);
                                        ASSERT_EQ(
                                            t.seenTexts(),
                                            QStringList{u"Done."_s}); // a fresh preview is not asked about
                                        const QString folder = QFileInfo(a).path();
                                        EXPECT_EQ(f.ListView1->at(1), folder + u"/Alpha.pdf"_s);
                                        EXPECT_EQ(f.StatusLine1->text(),
                                                  u"2 renamed, 0 kept  —  "_s + kOutOfDateText);
                                        // The renamed files move aside and copies take the old
                                        // names, so running the old rows again would rename these
                                        // new files.
                                        ASSERT_TRUE(
                                            QFile::rename(folder + u"/Alpha.pdf"_s, folder + u"/old1.pdf"_s));
                                        ASSERT_TRUE(
                                            QFile::rename(folder + u"/Beta.pdf"_s, folder + u"/old2.pdf"_s));
                                        ASSERT_TRUE(QFile::copy(folder + u"/old1.pdf"_s, a));
                                        ASSERT_TRUE(QFile::copy(folder + u"/old2.pdf"_s, b));
                                    },
                                    true},
                          StaleCase{"Undo",
                                    [](WindowStateTest& t, Form1& f, const QString& a, const QString&) {
                                        // Execute, then undo with Yes: Done, the question and Done
                                        // again make three boxes.
                                        QTest::mouseClick(f.PushButton5, Qt::LeftButton);
                                        t.answerer.answers = {QMessageBox::Yes};
                                        f.ListView2->undoAction()->trigger();
                                        ASSERT_EQ(t.answerer.seen.size(), 3);
                                        EXPECT_EQ(t.answerer.seen.last().text, u"Done."_s);
                                        // The list is back at the old names with its files.
                                        EXPECT_EQ(f.ListView1->at(1), a);
                                    },
                                    true});

// The generator uses each case's name, so names must be letters, digits and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(Changes, StalePreviewTest, kStaleCases,
                         [](const ::testing::TestParamInfo<StaleCase>& info) { return info.param.name; });

TEST_F(WindowStateTest, APassOverManyBadFilesGivesOneReportThatFitsTheScreen)
{
    // 300 missing files, 4 files that are no PDF, one scan without text, and one good file. Only
    // the good file should give a preview row.
    for (int i = 1; i <= 300; ++i)
        w->ListView1->append(scratch.file(u"missing %1.pdf"_s.arg(i, 3, 10, QChar(u'0'))));
    for (int i = 1; i <= 4; ++i)
        w->ListView1->append(scratch.write(u"broken %1.pdf"_s.arg(i), "no pdf at all"));
    w->ListView1->append(MakeScannedPdf(scratch, u"scanned.pdf"_s));
    w->ListView1->append(MakeTextPdf(scratch, u"good.pdf"_s, u"Good"_s));
    w->Combo1->setCurrentIndex(13);
    w->Text2->setText(u"1"_s);
    w->Text3->setText(u"8"_s);
    showActive();
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);

    // All the problems come in one report, not one box each.
    ASSERT_EQ(answerer.seen.size(), 1);
    const BoxAnswerer::Seen& report = answerer.seen.first();
    EXPECT_TRUE(report.report);
    const QStringList lines = report.text.split(u'\n');
    ASSERT_GT(lines.size(), 305) << report.text.toStdString();
    EXPECT_EQ(lines.first(), scratch.file(u"missing 001.pdf"_s) + u" not found."_s);
    // The missing files fill indexes 0 to 299, so the header at index 301 leaves one line between
    // them.
    EXPECT_EQ(lines.at(299), scratch.file(u"missing 300.pdf"_s) + u" not found."_s);
    EXPECT_EQ(lines.at(301), u"The following files could not be read:"_s);
    EXPECT_EQ(lines.filter(u"broken "_s).size(), 4);
    EXPECT_EQ(lines.filter(u"scanned.pdf  - text unreadable"_s).size(), 1);
    const QRect screen = w->screen()->availableGeometry();
    // The report's box must fit within the screen's available area, even with over 300 lines.
    EXPECT_TRUE(screen.contains(report.geometry)) << report.geometry.height() << " of " << screen.height();
    EXPECT_EQ(w->passHost().previewCount(), 1);
    EXPECT_EQ(w->StatusLine1->text(), u"1 row: 1 will be renamed, 0 keep their names"_s);
}

TEST_F(WindowStateTest, EscapeStopsAPreviewAndARenamePassBetweenFiles)
{
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files.append(MakeTextPdf(scratch, u"in/f%1.pdf"_s.arg(i), u"T%1"_s.arg(i)));
    for (const QString& f : files)
        w->ListView1->append(f);
    w->Combo1->setCurrentIndex(5);
    w->Text1->setText(u"%Title%"_s);
    showActive();

    // Preview: Escape once two rows are there; the third file is not looked at.
    bool pressed = false;
    bool cancelShown = false;
    QString count;
    onService = [&] {
        cancelShown = cancelShown || !w->CancelButton->isHidden();
        // pressed keeps Escape to a single press, since the hook runs many times in a pass.
        if (!pressed && w->passHost().previewCount() == 2) {
            pressed = true;
            count = w->ProgressBar1->countText();
            QTest::keyClick(w.form.get(), Qt::Key_Escape);
        }
    };
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(count, u"2 of 6"_s);
    // After the stop, the Cancel button is hidden again and the count text is empty.
    EXPECT_TRUE(w->CancelButton->isHidden());
    EXPECT_EQ(w->ProgressBar1->countText(), QString());
    EXPECT_EQ(w->passHost().previewCount(), 2);
    EXPECT_TRUE(w->previewOutOfDate()); // it does not show the whole list
    EXPECT_TRUE(answerer.seen.isEmpty()) << seenTexts().join(u'|').toStdString();

    // A full preview of all six rows replaces the stopped one before the rename.
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 6);

    // Rename: the Cancel button before the third row; two renames made and on record.
    int services = 0;
    onService = [&] {
        // Cancel is clicked on the third hook call, so f1 and f2 are renamed to T1 and T2 and f3
        // to f6 are not reached.
        if (++services == 3)
            QTest::mouseClick(w->CancelButton, Qt::LeftButton);
    };
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    onService = nullptr;
    const QString folder = scratch.file(u"in"_s);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              QStringList({u"T1.pdf"_s, u"T2.pdf"_s, u"f3.pdf"_s, u"f4.pdf"_s, u"f5.pdf"_s, u"f6.pdf"_s}));
    ASSERT_EQ(answerer.seen.size(), 1);
    // Lists the four rows not reached, each by its full path on its own line.
    EXPECT_EQ(answerer.seen[0].text,
              u"Stopped. 2 renamed; these 4 rows were not reached and keep their names:\n"_s +
                  files.mid(2).join(u'\n'));
    EXPECT_EQ(w->StatusLine1->text(), u"2 renamed, 0 kept, stopped before 4 more  —  "_s + kOutOfDateText);
    // at() counts from 1: row 2 follows f2 to T2.pdf, and row 3 still holds f3.
    EXPECT_EQ(w->ListView1->at(2), folder + u"/T2.pdf"_s);
    EXPECT_EQ(w->ListView1->at(3), files.at(2));

    // The stopped pass still leaves a finished, undoable record of the two renames.
    const std::optional<JournalRecord> record = NewestUndoable(w->passHost().journalFolder());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->renamed, 2); // the record was finished with its count
    EXPECT_EQ(record->rows.size(), 2);

    // An undo of a stopped pass is itself whole: both files go back.
    answerer.answers = {QMessageBox::Yes};
    // The question (seen[1]) is answered Yes, and the undo's result is seen[2].
    w->ListView2->undoAction()->trigger();
    ASSERT_EQ(answerer.seen.size(), 3);
    EXPECT_TRUE(answerer.seen[1].text.startsWith(u"Undo the 2 renames made at "_s));
    EXPECT_TRUE(QFile::exists(files.at(0)));
    EXPECT_TRUE(QFile::exists(files.at(1)));
}

// An undo stopped half-way is no whole undo: the pass stays the one to take back, and the next
// undo brings back the rest.
TEST_F(WindowStateTest, AStoppedUndoLeavesThePassToTheNextUndo)
{
    QStringList files;
    for (int i = 1; i <= 3; ++i) {
        // Rows added straight to the host, u1 to v1 and so on, with no preview from files.
        files.append(scratch.write(u"u%1.pdf"_s.arg(i), "u"));
        w->passHost().addPreviewRow(files.last(), scratch.file(u"v%1.pdf"_s.arg(i)));
    }
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_FALSE(QFile::exists(files.at(0)));
    const std::optional<JournalRecord> pass = NewestUndoable(w->passHost().journalFolder());
    ASSERT_TRUE(pass);

    int services = 0;
    onService = [&] {
        // cancelPass on the second hook call stops the undo after it has taken back one rename.
        if (++services == 2)
            w->cancelPass();
    };
    answerer.answers = {QMessageBox::Yes};
    w->ListView2->undoAction()->trigger();
    onService = nullptr;
    // Execute's Done, the undo question and the Stopped report make three boxes.
    ASSERT_EQ(answerer.seen.size(), 3);
    EXPECT_TRUE(answerer.seen[2].text.startsWith(u"Stopped. 1 renamed; these 2 rows were not reached"_s))
        << answerer.seen[2].text.toStdString();
    EXPECT_TRUE(QFile::exists(files.at(2))); // newest rename first
    EXPECT_FALSE(QFile::exists(files.at(0)));
    const std::optional<JournalRecord> still = NewestUndoable(w->passHost().journalFolder());
    ASSERT_TRUE(still);
    // Same id: the partly undone pass is still the newest undoable record.
    EXPECT_EQ(still->id, pass->id);

    answerer.answers = {QMessageBox::Yes};
    // The second undo asks (seen[3]) and finishes (seen[4]) with the remaining renames.
    w->ListView2->undoAction()->trigger();
    ASSERT_EQ(answerer.seen.size(), 5);
    EXPECT_EQ(answerer.seen[4].text, u"Done."_s);
    for (const QString& f : files)
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Once fully undone, the pass is no longer offered for undo.
    EXPECT_FALSE(NewestUndoable(w->passHost().journalFolder()));
}

TEST_F(WindowStateTest, OneRenameIsUndoneAsTheRename)
{
    // One rename, so the undo question uses the singular wording.
    const QString a = scratch.write(u"a.pdf"_s, "a");
    w->passHost().addPreviewRow(a, scratch.file(u"b.pdf"_s));
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_FALSE(QFile::exists(a));
    w->ListView2->undoAction()->trigger();
    ASSERT_EQ(answerer.seen.size(), 2);
    EXPECT_TRUE(answerer.seen[1].text.startsWith(u"Undo the rename made at "_s))
        << answerer.seen[1].text.toStdString();
}

TEST_F(WindowStateTest, TheWindowGrowsAroundItsListsAndKeepsItsSize)
{
    w->show();
    const QRect help = w->PushButton8->geometry();
    const QRect list1 = w->ListView1->geometry();
    const QRect list2 = w->ListView2->geometry();
    const QRect add = w->PushButton1->geometry();
    const int column = w->ListView2->columnWidth(1);
    // With an odd extra height, extra / 2 rounds down, so ListView2 gets the extra pixel: 201
    // becomes 100 and 101.
    const int extra = 700 - w->height();
    const int barToBottom = w->height() - w->ProgressBar1->geometry().bottom();
    const int ocrToBottom = w->height() - w->Ocr->geometry().bottom();
    w->resize(800, 700);
    // The lists take the extra height, half each; everything else keeps its height and its place
    // beside the list above it.
    EXPECT_EQ(w->ListView1->height(), list1.height() + extra / 2);
    EXPECT_EQ(w->ListView2->height(), list2.height() + extra - extra / 2);
    // Only the right edge moves. The help button grows by the width gained, 264 pixels, while the
    // add button keeps its size and moves by the same 264.
    EXPECT_EQ(w->PushButton8->geometry(), help.adjusted(0, 0, 264, 0));
    EXPECT_EQ(w->PushButton6->y(), w->ListView1->geometry().bottom() + 8);
    EXPECT_EQ(w->PushButton7->geometry().right(), 800 - 9);
    EXPECT_EQ(w->PushButton1->geometry(), add.translated(264, 0));
    EXPECT_EQ(w->ProgressBar1->geometry().bottom(), 700 - barToBottom);
    EXPECT_EQ(w->Ocr->geometry().bottom(), 700 - ocrToBottom);
    // The To column takes half of those 264 pixels, 132.
    EXPECT_EQ(w->ListView2->columnWidth(1), column + 132);

    // At a display scale of 2 a 1024-pixel screen has 512 to give, less the panel and frame.
    EXPECT_LE(w->minimumSize().height(), 512 - 60);
    // At its minimum size the window still keeps each list at kListMinimumHeight or more, keeps
    // the second list below PushButton3, and keeps the OCR controls at their distance from the
    // bottom.
    w->resize(w->minimumSize());
    EXPECT_GE(w->ListView1->height(), kListMinimumHeight);
    EXPECT_GE(w->ListView2->y(), w->PushButton3->geometry().bottom());
    EXPECT_EQ(w->Ocr->geometry().bottom(), w->minimumSize().height() - ocrToBottom);

    // The size is kept once the resizing settles, and the next window opens at it.
    w->resize(700, 540);
    // Polled, since the size is saved only once resizing settles. The second window reads it from
    // the same settings.
    QTRY_COMPARE(settings.get(u"WindowSize"_s, QString()), u"700x540"_s);
    WindowUnderTest again(settings);
    EXPECT_EQ(again->size(), QSize(700, 540));
}

TEST_F(WindowStateTest, F1OpensTheHelpPagesOrGivesTheirPath)
{
    showActive();
    // F1 opens the start page through w.shell, which records each URL it is asked to open.
    QTest::keyClick(w.form.get(), Qt::Key_F1);
    ASSERT_EQ(w.shell.urls.size(), 1);
    EXPECT_EQ(w.shell.urls[0], HelpPageUrl(kHelpStartPage));
    EXPECT_TRUE(answerer.seen.isEmpty());

    // With opens false, the shell fails to open the page, so the window shows a box whose last
    // line is the page's path.
    w.shell.opens = false;
    QTest::keyClick(w.form.get(), Qt::Key_F1);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_TRUE(answerer.seen[0].text.endsWith(u'\n' + HelpPagePath(kHelpStartPage)));
}

} // namespace

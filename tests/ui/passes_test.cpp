/*
 * Runs preview and rename passes through the window's buttons with real message boxes, recorded by
 * BoxAnswerer. The passes call an event hook while they work. The fixture's hook processes pending
 * events and then runs onService, so a test can inspect the bar, pointer and busy state in
 * mid-pass or click buttons during it. SetUp installs the messenger and hook and clears any quit
 * request; TearDown removes them again before the members are destroyed. Test PDFs are built in a
 * scratch folder, so renames touch only that folder.
 */
#include "common/branding.h"
#include "common/events.h"
#include "filelist/samples.h"
#include "tests/support/pdffiles.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/boxmessenger.h"
#include "ui/filelistview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The window with real message boxes, answered by the test.
class WindowPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with no pending quit request, since the closing test leaves one behind.
        ResetQuitRequest();
        SetMessenger(&boxes);
        // The hook runs inside a pass; processEvents lets queued clicks and repaints go through
        // before onService looks at the window.
        SetEventHook([this] {
            QCoreApplication::processEvents();
            if (onService)
                onService();
        });
    }
    void TearDown() override
    {
        SetEventHook({});
        SetMessenger(nullptr);
        ResetQuitRequest();
    }
    QStringList seenTexts() const
    {
        QStringList texts;
        for (const BoxAnswerer::Seen& seen : answerer.seen)
            texts.append(seen.text);
        return texts;
    }

    Scratch scratch;
    MemorySettingsStore settings;
    // Declared before boxes so the window exists when boxes takes it as parent, because members
    // are built in declaration order.
    WindowUnderTest w{settings};
    BoxMessenger boxes{w.form.get()};
    BoxAnswerer answerer;
    // Empty by default, so the hook only processes events until a test assigns it.
    std::function<void()> onService;
};

TEST_F(WindowPassTest, PreviewAndRenameThroughTheButtons)
{
    const QString a = MakeTextPdf(scratch, u"in/a.pdf"_s, u"Annual Report"_s);
    const QString b = MakeTextPdf(scratch, u"in/b.pdf"_s, u"Minutes: May/June"_s);
    const QString folder = scratch.file(u"in"_s);
    w->ListView1->append(a);
    w->ListView1->append(b);
    // Index 4 is %No:000%, but the template typed next uses %No:00%, giving two-digit numbers: 01
    // and 02.
    w->Combo1->setCurrentIndex(4);
    w->Text1->setText(u"%No:00% %Title%"_s);
    w->show();

    QStringList barTexts;
    int hourglassServices = 0;
    bool hourglassShown = true;
    bool handDuringPass = false;
    // Called at each service point: records the bar text and checks busy; while the pointer is
    // Busy, it moves over a button and back, which must not bring the hand.
    onService = [&] {
        barTexts.append(w->ProgressBar1->text());
        EXPECT_TRUE(w->busy());
        if (w->pointer() == Pointer::Busy) {
            ++hourglassServices;
            hourglassShown = hourglassShown && w->PushButton3->cursor().shape() == Qt::WaitCursor &&
                             w->ListView2->viewport()->cursor().shape() == Qt::WaitCursor;
            MoveOver(w->PushButton2);
            MoveOver(w.form.get());
            handDuringPass = handDuringPass || w->pointer() != Pointer::Busy;
        }
    };
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    EXPECT_GT(hourglassServices, 0);
    EXPECT_TRUE(hourglassShown);
    EXPECT_FALSE(handDuringPass);
    EXPECT_EQ(w->ProgressBar1->text(), u"Progress Bar"_s);
    EXPECT_EQ(w->pointer(), Pointer::Default);
    ASSERT_EQ(w->passHost().previewCount(), 2);
    EXPECT_EQ(w->passHost().previewFrom(1), a);
    EXPECT_EQ(w->passHost().previewTo(1), folder + u"/01 Annual Report.pdf"_s);
    // The colon in "Minutes: May/June" becomes a hyphen and the slash an underscore.
    EXPECT_EQ(w->passHost().previewTo(2), folder + u"/02 Minutes- May_June.pdf"_s);
    EXPECT_TRUE(answerer.seen.isEmpty()) << seenTexts().join(u'|').toStdString();

    // After the pass the next movement over a button shows the hand again.
    MoveOver(w->PushButton2);
    EXPECT_EQ(w->pointer(), Pointer::Hand);

    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    onService = nullptr;
    // During the rename pass the bar named the file being worked on, and it is reset afterwards.
    EXPECT_TRUE(barTexts.contains(u"Processing: b.pdf"_s)) << barTexts.join(u'|').toStdString();
    EXPECT_EQ(w->ProgressBar1->text(), u"Progress Bar"_s);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_EQ(answerer.seen[0].text, u"Done."_s);
    EXPECT_EQ(answerer.seen[0].title, ApplicationTitle());
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              QStringList({u"01 Annual Report.pdf"_s, u"02 Minutes- May_June.pdf"_s}));
    // The file list follows its files to their new names.
    EXPECT_EQ(w->ListView1->at(1), folder + u"/01 Annual Report.pdf"_s);
    EXPECT_EQ(w->ListView1->at(2), folder + u"/02 Minutes- May_June.pdf"_s);
}

TEST_F(WindowPassTest, WhileAPassRunsOnlyAddingActs)
{
    for (int i = 1; i <= 3; ++i)
        w->ListView1->append(MakeTextPdf(scratch, u"p%1.pdf"_s.arg(i), u"T%1"_s.arg(i)));
    w.dialogs.files = {scratch.file(u"added.pdf"_s)};
    bool acted = false;
    // Acts only at the first service point; of the clicks below, only Add is expected to take
    // effect while busy.
    onService = [&] {
        if (acted)
            return;
        acted = true;
        QTest::mouseClick(w->PushButton2, Qt::LeftButton); // Clear List
        QTest::mouseClick(w->PushButton4, Qt::LeftButton); // samples: no question while busy
        QTest::mouseClick(w->PushButton5, Qt::LeftButton); // no rename pass inside the preview
        w->ListView1->selectRow(1);
        QTest::keyClick(w->ListView1, Qt::Key_Delete);
        QTest::mouseClick(w->PushButton6, Qt::LeftButton); // adding stays possible
    };
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    EXPECT_TRUE(acted);
    // Three files plus the one added during the pass: the clear and delete attempts removed
    // nothing.
    EXPECT_EQ(w->ListView1->count(), 4);
    EXPECT_EQ(w->ListView1->at(4), scratch.file(u"added.pdf"_s));
    // The running pass reads the list afresh and meets the added file, which does not exist.
    EXPECT_EQ(w->passHost().previewCount(), 3);
    // No samples question and no "Done.": only the preview's word on the file it could not find.
    EXPECT_EQ(seenTexts(), QStringList({scratch.file(u"added.pdf"_s) + u" not found."_s}));
}

TEST_F(WindowPassTest, AFolderAddedDuringAPassKeepsTheHourglassUntilThePassEnds)
{
    for (int i = 1; i <= 3; ++i)
        w->ListView1->append(MakeTextPdf(scratch, u"p%1.pdf"_s.arg(i), u"T%1"_s.arg(i)));
    scratch.write(u"more/extra.pdf"_s);
    w.dialogs.folder = scratch.file(u"more"_s);
    int services = 0;
    std::optional<Pointer> afterScan;
    // Only the first service point clicks the folder button and records the pointer right after
    // the scan.
    onService = [&] {
        if (++services != 1)
            return;
        QTest::mouseClick(w->PushButton7, Qt::LeftButton); // 1. Add All File(s) In Folder
        afterScan = w->pointer();
    };
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_TRUE(afterScan.has_value());
    // Finishing the folder scan does not restore the normal pointer while the preview is still
    // running.
    EXPECT_EQ(*afterScan, Pointer::Busy);
    EXPECT_EQ(w->ListView1->at(4), scratch.file(u"more/extra.pdf"_s));
    EXPECT_EQ(w->pointer(), Pointer::Default);
}

TEST_F(WindowPassTest, ClosingTheWindowDuringAPassEndsItAtOnceAndSilently)
{
    for (int i = 1; i <= 4; ++i)
        w->ListView1->append(MakeTextPdf(scratch, u"q%1.pdf"_s.arg(i), u"T%1"_s.arg(i)));
    w->ListView1->append(scratch.file(u"missing.pdf"_s));
    w->show();
    int services = 0;
    // Closes the window at the first service point, inside the preview pass.
    onService = [&] {
        if (++services == 1)
            w->close();
    };
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(w.quitCalls, 1);
    EXPECT_FALSE(w->isVisible());
    // Fewer than all five rows were previewed, and no not-found box came for the missing file, so
    // the pass stopped before reaching it.
    EXPECT_LT(w->passHost().previewCount(), 5);
    EXPECT_TRUE(answerer.seen.isEmpty()) << seenTexts().join(u'|').toStdString();
    EXPECT_FALSE(w->busy());
}

TEST_F(WindowPassTest, SampleFilesLoadOnceAndTheFolderOpensOnYes)
{
    ASSERT_TRUE(QFileInfo(SamplesFolder()).isDir());
    const int shipped = int(QDir(SamplesFolder()).entryList(QDir::Files).size());
    ASSERT_GT(shipped, 0);
    // The first question is answered Yes and the second No; only the Yes opens the samples folder
    // through the shell.
    answerer.answers = {QMessageBox::Yes, QMessageBox::No};
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    QTest::mouseClick(w->PushButton4, Qt::LeftButton);
    // The second click asks again but adds nothing, so the list holds each shipped sample once.
    EXPECT_EQ(w->ListView1->count(), shipped);
    ASSERT_EQ(answerer.seen.size(), 2);
    EXPECT_TRUE(answerer.seen[0].text.startsWith(u"Would you like this software to open the folder"_s));
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(w.shell.folders.size(), 1);
}

} // namespace

// Two files with the same title exercise the duplicate-numbering box, which is stored under
// NumberDuplicates.
TEST_F(WindowPassTest, TheNumberingBoxIsStoredAndNumbersThePreview)
{
    const QString a = MakeTextPdf(scratch, u"in/a.pdf"_s, u"Annual Report"_s);
    const QString b = MakeTextPdf(scratch, u"in/b.pdf"_s, u"Annual Report"_s);
    const QString folder = scratch.file(u"in"_s);
    w->ListView1->append(a);
    w->ListView1->append(b);
    w->show();

    // It sits on the frame's top line, clear of every designed control.
    ASSERT_NE(w->Check1, nullptr);
    EXPECT_EQ(w->Check1->parentWidget(), w->Frame1);
    for (QWidget* other : std::initializer_list<QWidget*>{w->Label1, w->Text1, w->Label3, w->Text2, w->Label4,
                                                          w->Text3, w->Combo1, w->PushButton1})
        EXPECT_FALSE(w->Check1->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    EXPECT_FALSE(w->Check1->isChecked());

    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 2);
    // Unchecked, both files preview to the same name, Annual Report.pdf.
    EXPECT_EQ(w->passHost().previewTo(2), folder + u"/Annual Report.pdf"_s);

    QTest::mouseClick(w->Check1, Qt::LeftButton);
    EXPECT_EQ(settings.get(u"NumberDuplicates"_s, {}), u"1"_s);
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 2);
    EXPECT_EQ(w->passHost().previewTo(1), folder + u"/Annual Report.pdf"_s);
    // Checked, the second duplicate gets the suffix (2) and the first keeps the plain name.
    EXPECT_EQ(w->passHost().previewTo(2), folder + u"/Annual Report (2).pdf"_s);
    EXPECT_TRUE(answerer.seen.isEmpty()) << seenTexts().join(u'|').toStdString();

    // The rename pass gives the names the preview shows.
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/Annual Report (2).pdf"_s));
    // b.pdf was renamed, so its old path is gone.
    EXPECT_FALSE(QFileInfo::exists(b));

    // A window opened later finds the box as it was left.
    WindowUnderTest again{settings};
    // A new window on the same store starts with the box checked.
    EXPECT_TRUE(again->Check1->isChecked());
    QTest::mouseClick(again->Check1, Qt::LeftButton);
    EXPECT_EQ(settings.get(u"NumberDuplicates"_s, {}), u"0"_s);
}

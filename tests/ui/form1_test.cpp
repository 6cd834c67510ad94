/*
 * Checks the main window's designed layout, start-up from stored settings, naming controls, help
 * box, pointer shapes and message boxes. Each test builds a WindowUnderTest over an in-memory
 * settings store. Settings saved before construction steer start-up, and settings read back
 * afterwards show what the window wrote. Most tests create a RecordingMessenger, whose captured
 * messages are then asserted on, often as an empty list. The focus and wheel tests instead show
 * the window with BoxMessenger and BoxAnswerer, so real boxes appear and are recorded, and they
 * clear the messenger with SetMessenger(nullptr) at the end.
 */
#include "common/branding.h"
#include "common/events.h"
#include "common/helppages.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/boxmessenger.h"
#include "ui/filelistview.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Location name cited by start-up error reports; the tests match report texts against it with a
// suffix appended.
const QString kLoadTrap = u"Pendrel2021/08/31.Form1.Form_Load"_s;

// True when the template pair (Label1, Text1) is visible and both position and length pairs are
// hidden; a window could satisfy neither this nor ContentModeShown.
bool TemplateModeShown(Form1& form)
{
    return !form.Label1->isHidden() && !form.Text1->isHidden() && form.Label3->isHidden() &&
           form.Text2->isHidden() && form.Label4->isHidden() && form.Text3->isHidden();
}

// Mirror of TemplateModeShown: template pair hidden, Label3/Text2 and Label4/Text3 visible, as
// expected while the picker is on its Content entry.
bool ContentModeShown(Form1& form)
{
    return form.Label1->isHidden() && form.Text1->isHidden() && !form.Label3->isHidden() &&
           !form.Text2->isHidden() && !form.Label4->isHidden() && !form.Text3->isHidden();
}

TEST(Form1Layout, EveryControlSitsAtItsFormPosition)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    // It opens at the designed 558 pixels and the OCR strip under the progress bar, and can be
    // resized and maximized.
    EXPECT_EQ(w->size(), QSize(536, 558 + 28));
    // Different minimum and maximum sizes show the window is not fixed-size.
    EXPECT_NE(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w->windowTitle(), u"Pendrel"_s);
    EXPECT_FALSE(w->windowIcon().isNull());
    EXPECT_TRUE(w->font().bold());
    EXPECT_EQ(w->font().pointSizeF(), 9.0);
    EXPECT_EQ(w->PushButton3->font().pointSizeF(), 11.25);

    // One expected widget: object name for findChild, geometry relative to its parent, and a
    // caption checked only for buttons, labels and group boxes.
    struct Place
    {
        const char* name;
        QRect rect;
        QString caption;
    };
    // Pixels: twips / 15. The frame's controls are placed relative to the frame.
    const std::vector<Place> places = {
        {"PushButton8", {8, 8, 520, 27}, u"Help"_s},
        {"ListView1", {8, 42, 520, 121}, {}},
        {"PushButton6", {8, 170, 256, 27}, u"1. Add File(s)"_s},
        {"PushButton7", {272, 170, 256, 27}, u"1. Add All File(s) In Folder"_s},
        {"PushButton2", {8, 204, 256, 27}, u"Clear List"_s},
        {"PushButton4", {272, 204, 256, 27}, u"Load Sample/Example Files"_s},
        {"Frame1", {8, 236, 520, 82}, u"Filename Options"_s},
        {"PushButton3", {8, 326, 520, 27}, u"3. Start Previewing Renames"_s},
        {"ListView2", {8, 360, 520, 121}, {}},
        {"PushButton5", {8, 488, 520, 27}, u"4. Start Executing Renames"_s},
        {"ProgressBar1", {8, 523, 520, 27}, u"Progress Bar"_s},
        {"OcrControls", {8, 556, 520, 23}, {}},
        {"Label1", {16, 21, 104, 15}, u"Rename Filename:"_s},
        {"Text1", {128, 16, 377, 25}, {}},
        {"Label3", {63, 21, 49, 15}, u"Position:"_s},
        {"Text2", {120, 16, 113, 25}, {}},
        {"Label4", {288, 21, 42, 15}, u"Length:"_s},
        {"Text3", {336, 16, 73, 25}, {}},
        {"Combo1", {16, 48, 377, 23}, {}},
        {"PushButton1", {400, 48, 104, 23}, u"2. Add"_s},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // The lookup goes by objectName, so renaming a control's object name breaks this test even
        // if the member pointer still works.
        auto* widget = w->findChild<QWidget*>(QLatin1StringView(place.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), place.rect);
        // A widget matches at most one of these casts; the lists, text boxes, progress bar and OCR
        // strip only have their geometry compared.
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), place.caption);
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            EXPECT_EQ(label->text(), place.caption);
        }
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(frame->title(), place.caption);
        }
    }
    EXPECT_EQ(w->ProgressBar1->text(), u"Progress Bar"_s);

    // The lists are checked through their models: one column for the file list, and From and To
    // columns of 233 pixels each for the preview list.
    EXPECT_EQ(w->ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"File(s)"_s);
    EXPECT_EQ(w->ListView1->model()->columnCount(), 1);
    EXPECT_EQ(w->ListView1->columnWidth(0), 467);
    EXPECT_EQ(w->ListView2->model()->columnCount(), 2);
    EXPECT_EQ(w->ListView2->model()->headerData(0, Qt::Horizontal).toString(), u"From"_s);
    EXPECT_EQ(w->ListView2->model()->headerData(1, Qt::Horizontal).toString(), u"To"_s);
    EXPECT_EQ(w->ListView2->columnWidth(0), 233);
    EXPECT_EQ(w->ListView2->columnWidth(1), 233);
    EXPECT_EQ(w->ListView1->toolTip(),
              u"Drag and drop files here. Double-click item to remove it. Move | line to "
              u"right and out of window to reveal full names."_s);
    EXPECT_EQ(w->ListView2->toolTip(), u"Move | line to right and out of window to reveal full names."_s);

    // Tab moves through the controls that take the focus in the window's tab order.
    auto nextByTab = [](QWidget* from) {
        // The focus chain is circular, so the walk starts after the given widget and skips every
        // widget whose policy lacks Qt::TabFocus.
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    };
    const QList<QWidget*> order = {w->ListView1,   w->ListView2,   w->PushButton5, w->PushButton6,
                                   w->PushButton7, w->PushButton3, w->Text3,       w->Text2,
                                   w->Text1,       w->Combo1,      w->PushButton1, w->PushButton2,
                                   w->PushButton4, w->PushButton8};
    // Checks consecutive pairs, so ListView1 must tab to ListView2, ListView2 to PushButton5, and
    // so on; the successor of PushButton8 is not checked.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_EQ(nextByTab(order[i - 1]), order[i]) << order[i - 1]->objectName().toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Form1StartUp, EmptyStoreStartsInTemplateModeAndStoresBothChoices)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    // The picker holds 18 fixed entries; index 13, Content, is the one that switches the frame to
    // position and length mode.
    ASSERT_EQ(w->Combo1->count(), 18);
    EXPECT_EQ(w->Combo1->itemText(0), u"%Filename%"_s);
    EXPECT_EQ(w->Combo1->itemText(4), u"%No:000%"_s);
    EXPECT_EQ(w->Combo1->itemText(13), u"Content"_s);
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->Text1->text(), u"%Title%"_s);
    EXPECT_TRUE(TemplateModeShown(*w));
    // With nothing stored, start-up writes both defaults back, index 0 as the string "0" and the
    // template %Title%; the "absent" fallback would show if either were skipped.
    EXPECT_EQ(settings.get(u"Combo1"_s, u"absent"_s), u"0"_s);
    EXPECT_EQ(settings.get(u"Text1"_s, u"absent"_s), u"%Title%"_s);
    EXPECT_TRUE(w->Text2->text().isEmpty());
    // No URL was handed to the shell during this start-up.
    EXPECT_TRUE(w.shell.urls.isEmpty());
    // Once set, Qt appends the display name to every caption; it stays unset.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Form1StartUp, StoredChoicesComeBackAndSurviveTheStart)
{
    MemorySettingsStore settings;
    // Index 13 stored as text restores Content mode, and the half-typed template comes back
    // verbatim.
    settings.save(u"Combo1"_s, u"13"_s);
    settings.save(u"Text1"_s, u"%No:000% - half-typ"_s);
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    EXPECT_EQ(w->Combo1->currentText(), u"Content"_s);
    EXPECT_TRUE(ContentModeShown(*w));
    EXPECT_EQ(w->Text1->text(), u"%No:000% - half-typ"_s);
    // The stored index is unchanged after start-up, so filling the picker does not overwrite it
    // with whatever index Qt selects while items are added.
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), u"13"_s);
    EXPECT_EQ(w->passHost().namingChoice(), u"Content"_s);
    EXPECT_TRUE(messages.messages.isEmpty());

    // A stored first entry is kept too, though Qt had already picked it while filling.
    settings.save(u"Combo1"_s, u"5"_s);
    WindowUnderTest again(settings);
    EXPECT_EQ(again->Combo1->currentText(), u"%Title%"_s);
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), u"5"_s);

    // The entries added after "Content" keep template mode, and "2. Add" appends them.
    settings.save(u"Combo1"_s, u"14"_s);
    settings.save(u"Text1"_s, u"%Created% "_s);
    // Index 14 holds %BestTitle%, an entry listed after Content, and the window opens in template
    // mode for it.
    WindowUnderTest added(settings);
    EXPECT_EQ(added->Combo1->currentText(), u"%BestTitle%"_s);
    EXPECT_TRUE(TemplateModeShown(*added));
    added->PushButton1->click();
    // Add appends the entry right after the existing text, keeping its trailing space: "%Created%
    // " plus "%BestTitle%".
    EXPECT_EQ(added->Text1->text(), u"%Created% %BestTitle%"_s);
    // Index 17 is the last of the 18 entries, %Pages%; choosing it also stores "17" at once.
    added->Combo1->setCurrentIndex(17);
    added->PushButton1->click();
    EXPECT_EQ(added->Text1->text(), u"%Created% %BestTitle%%Pages%"_s);
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), u"17"_s);
}

// Parameterised over stored picker values outside 0 to 17: too large, not a number, exactly the
// entry count, negative, and far out of range.
class Form1InvalidPickerIndex : public ::testing::TestWithParam<const char*>
{
};

TEST_P(Form1InvalidPickerIndex, ReportsOnceAndLeavesThePickerEmpty)
{
    const QString stored = QString::fromLatin1(GetParam());
    MemorySettingsStore settings;
    settings.save(u"Combo1"_s, stored);
    settings.save(u"Text1"_s, u"%Author%"_s);
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    // Exactly one Application Error box is expected, and its text names the load location.
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, u"Application Error"_s);
    EXPECT_TRUE(messages.messages[0].text.contains(kLoadTrap + u" at line 13"_s))
        << messages.texts().join(u'|').toStdString();
    // The bad value leaves no entry selected (-1), yet all 18 entries are present, the template
    // text is restored and template mode is shown.
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_EQ(w->Combo1->count(), 18);
    EXPECT_TRUE(TemplateModeShown(*w));
    EXPECT_EQ(w->Text1->text(), u"%Author%"_s);
    // The invalid value stays in the store instead of being replaced by a default.
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), stored);
}

INSTANTIATE_TEST_SUITE_P(Values, Form1InvalidPickerIndex,
                         ::testing::Values("99", "abc", "18", "-2", "70000"));

TEST(Form1StartUp, OpensTheHelpStartPageOnlyOnTheSeventhOfAHundredDraws)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    // Each pair is a random draw and whether it opens the help start page: only draws from 0.06 up
    // to but excluding 0.07 do, so 0.059 and 0.07 stay silent while 0.06 and 0.0699 visit.
    const std::vector<std::pair<double, bool>> draws = {{0.0, false},   {0.059, false}, {0.06, true},
                                                        {0.0699, true}, {0.07, false},  {0.999, false}};
    for (const auto& [draw, visits] : draws) {
        // A fresh window is built per draw over one shared store, with the draw passed as the
        // value its random source returns.
        WindowUnderTest w(settings, {}, draw);
        EXPECT_EQ(w.shell.urls.size(), visits ? 1 : 0) << draw;
        if (visits) {
            EXPECT_EQ(w.shell.urls.value(0), HelpPageUrl(kHelpStartPage));
            // The URL must point at a file that exists on disk, so the start page has to ship with
            // the program data.
            EXPECT_TRUE(QFileInfo(w.shell.urls.value(0).toLocalFile()).isFile());
        }
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Form1StartUp, AVisitTheDesktopCannotOpenIsReportedAndStartUpGoesOn)
{
    MemorySettingsStore settings;
    settings.save(u"Text1"_s, u"%Author%"_s);
    RecordingMessenger messages;
    // Built by hand instead of through WindowUnderTest so the shell can be set to fail; with opens
    // false, the URL is still recorded.
    Form1Services services;
    services.programFolder = ShippedDataFolder();
    RecordingShell shell;
    shell.opens = false;
    services.shell = &shell;
    // 0.06 is the lowest draw that opens the help page, so start-up always tries a visit here.
    services.random = [] {
        return 0.06;
    };
    // An empty quit callback keeps any quit request from doing anything.
    services.quit = [] {
    };
    Form1 form(settings, services);
    // Start-up runs through Form_Load, after every service above is in place.
    form.Form_Load();
    ASSERT_EQ(shell.urls.size(), 1);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].caption, u"Application Error"_s);
    // The report begins with the URL as displayed, then a newline and the load location.
    EXPECT_TRUE(messages.messages[0].text.startsWith(u"Could not open "_s + shell.urls[0].toDisplayString() +
                                                     u"\nin "_s + kLoadTrap + u" at line 7"_s))
        << messages.messages[0].text.toStdString();
    // Start-up carries on after the report: the picker is filled and the stored template restored.
    EXPECT_EQ(form.Combo1->count(), 18);
    EXPECT_EQ(form.Text1->text(), u"%Author%"_s);
}

TEST(Form1StartUp, SkinAndHandFollowTheFilesBesideTheProgram)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    Scratch bare;
    // An empty scratch folder as program folder supplies no style sheet and no cursor files.
    WindowUnderTest plain(settings, bare.path());
    EXPECT_TRUE(plain->styleSheet().isEmpty());
    for (QWidget* w :
         std::initializer_list<QWidget*>{plain.form.get(), plain->Frame1, plain->Label1, plain->Label4})
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::white)) << w->objectName().toStdString();
    EXPECT_FALSE(plain->hasHandPointer());
    MoveOver(plain->PushButton2);
    // pointer() still reports Hand over a button, but with no cursor file the button's actual
    // cursor stays the arrow.
    EXPECT_EQ(plain->pointer(), Pointer::Hand);
    EXPECT_EQ(plain->PushButton2->cursor().shape(), Qt::ArrowCursor);
    // Without "drag.ico" a dragged row keeps the standard pointer.
    plain->ListView1->append(u"/a.pdf"_s);
    // Centre of the first row, where a press starts a drag on the file list.
    const QPoint row = plain->ListView1->visualRect(plain->ListView1->model()->index(0, 0)).center();
    Press(plain->ListView1->viewport(), row);
    // The press records the dragged row even though the pointer shape does not change.
    EXPECT_TRUE(plain->ListView1->DraggedItem.isValid());
    EXPECT_EQ(plain->ListView1->viewport()->cursor().shape(), Qt::ArrowCursor);
    Release(plain->ListView1->viewport(), row);

    // With the default program folder the style sheet equals the shipped sheet file read as UTF-8.
    WindowUnderTest skinned(settings);
    QFile sheet(ShippedDataFolder() + u"/x/o.cjs"_s);
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    EXPECT_EQ(skinned->styleSheet(), QString::fromUtf8(sheet.readAll()));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Form1NamingControls, ModeSwitchKeepsTheTemplateAndStoresEveryChoice)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    w->Text1->setText(u"%Title% by %Author%"_s);
    // Switching to Content hides the template but keeps its text, and the new index is stored at
    // once.
    w->Combo1->setCurrentIndex(13);
    EXPECT_TRUE(ContentModeShown(*w));
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), u"13"_s);
    EXPECT_EQ(w->Text1->text(), u"%Title% by %Author%"_s);
    w->Combo1->setCurrentIndex(6);
    EXPECT_TRUE(TemplateModeShown(*w));
    EXPECT_EQ(settings.get(u"Combo1"_s, {}), u"6"_s);
    EXPECT_EQ(w->Text1->text(), u"%Title% by %Author%"_s);

    // Every keystroke is stored, so a half-typed template survives.
    w->Text1->clear();
    w->Text1->setFocus();
    // keyClicks types one character at a time, and the store already holds the partial "%No:0"
    // without any focus change.
    QTest::keyClicks(w->Text1, u"%No:0"_s);
    EXPECT_EQ(settings.get(u"Text1"_s, {}), u"%No:0"_s);
    w->Text1->clear();
    // Clearing is stored as well: the stored value becomes an empty string, not the "absent"
    // fallback.
    EXPECT_EQ(settings.get(u"Text1"_s, u"absent"_s), QString());
}

TEST(Form1NamingControls, AddAppendsTheSelectedEntryAtTheEnd)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    w->Text1->setText(u"%Title%"_s);
    // The cursor sits at the start, yet the entry lands after %Title%, so Add ignores the cursor
    // position.
    w->Text1->setCursorPosition(0);
    w->Combo1->setCurrentIndex(6);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(w->Text1->text(), u"%Title%%Author%"_s);
    EXPECT_EQ(settings.get(u"Text1"_s, {}), u"%Title%%Author%"_s);

    // "Content" is appended to the hidden template like any entry.
    w->Combo1->setCurrentIndex(13);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // Back in template mode the text shows that Content was appended as plain text while the
    // template was hidden.
    w->Combo1->setCurrentIndex(0);
    EXPECT_EQ(w->Text1->text(), u"%Title%%Author%Content"_s);

    // With no entry selected, Add leaves the text unchanged and raises no message.
    w->Combo1->setCurrentIndex(-1);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(w->Text1->text(), u"%Title%%Author%Content"_s);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// The numeric check with real message boxes: the box takes the focus from the window, and the
// check hands the focus back; neither may start another check.
TEST(Form1NamingControls, NumericCheckOfTwoInvalidBoxesSaysItOnceForEachMove)
{
    MemorySettingsStore settings;
    settings.save(u"Combo1"_s, u"13"_s);
    WindowUnderTest w(settings);
    // Real boxes parented to the window are installed as the messenger; BoxAnswerer records each
    // box that appears.
    BoxMessenger boxes(w.form.get());
    SetMessenger(&boxes);
    BoxAnswerer answerer;
    w->show();
    // The window has to be active for setFocus to deliver the focus-out events the check reacts
    // to.
    QApplication::setActiveWindow(w.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));

    w->Text2->setText(u"abc"_s);
    w->Text3->setText(u"12x"_s);
    w->Text2->setFocus(Qt::TabFocusReason);
    // Moving from Text2 to Text3 checks the box being left, Text2 with "abc"; Text3's "12x" is not
    // checked because focus never leaves it.
    w->Text3->setFocus(Qt::TabFocusReason);
    // The box appears from the event loop, so the test waits for it to be shown and answered.
    QTest::qWait(300);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_EQ(answerer.seen[0].text, u"Must be a numeric entry."_s);
    EXPECT_EQ(answerer.seen[0].title, ApplicationTitle());
    EXPECT_EQ(answerer.seen[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(answerer.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // Focus goes back to Text2 with its text kept, and returning focus this way does not check
    // Text3.
    EXPECT_EQ(w->focusWidget(), w->Text2);
    EXPECT_EQ(w->Text2->text(), u"abc"_s);

    // The user moves on again: the box is checked again.
    QApplication::setActiveWindow(w.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    // Text2 still holds "abc", so leaving it again raises a second box and focus returns to Text2
    // once more.
    w->Text3->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    EXPECT_EQ(answerer.seen.size(), 2);
    EXPECT_EQ(w->focusWidget(), w->Text2);

    // Blank, whole, negative and fractional entries pass silently.
    const QStringList accepted = {u""_s, u"   "_s, u"12"_s, u"-3"_s, u" 2.5 "_s, u"1e3"_s};
    for (const QString& text : accepted) {
        // Each value goes into both boxes before focus moves between them; besides the cases
        // listed above, surrounding spaces and exponent form such as "1e3" are accepted.
        w->Text2->setText(text);
        w->Text3->setText(text);
        QApplication::setActiveWindow(w.form.get());
        w->Text2->setFocus(Qt::TabFocusReason);
        w->Text3->setFocus(Qt::TabFocusReason);
        QTest::qWait(50);
    }
    // Still two boxes in total: none of the accepted values raised one.
    EXPECT_EQ(answerer.seen.size(), 2);
    // The global messenger is cleared while the window and its boxes still exist.
    SetMessenger(nullptr);
}

// A wheel turned over the picker, as the window system delivers it, while the position box holds
// an invalid entry: the mode switches, and the box that is now hidden is not checked.
TEST(Form1NamingControls, WheelOverThePickerChecksNoHiddenBox)
{
    MemorySettingsStore settings;
    settings.save(u"Combo1"_s, u"13"_s);
    WindowUnderTest w(settings);
    BoxMessenger boxes(w.form.get());
    SetMessenger(&boxes);
    BoxAnswerer answerer;
    w->show();
    QApplication::setActiveWindow(w.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    w->Text2->setText(u"abc"_s);
    w->Text2->setFocus(Qt::TabFocusReason);
    // StrongFocus lacks the extra bit of Qt::WheelFocus, so the wheel changes the entry without
    // taking focus from Text2.
    EXPECT_EQ(w->Combo1->focusPolicy(), Qt::StrongFocus);

    const QPoint at = w->Combo1->rect().center();
    // An upward delta of 120 is one notch, which moves the picker one entry back, from Content at
    // 13 to %Time% at 12.
    QWheelEvent wheel(QPointF(at), QPointF(w->Combo1->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Despite its name, QSpontaneKeyEvent sets the spontaneous flag on any QEvent, so the combo
    // box handles this like a real wheel turn.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(w->Combo1, &wheel);
    QTest::qWait(300);
    EXPECT_EQ(w->Combo1->currentText(), u"%Time%"_s);
    EXPECT_TRUE(TemplateModeShown(*w));
    // Text2 is hidden while it still holds "abc" and the focus, and no box appears for it.
    EXPECT_TRUE(answerer.seen.isEmpty());
    SetMessenger(nullptr);
}

TEST(Form1NamingControls, FocusLeavingForAnotherWindowIsNoMove)
{
    MemorySettingsStore settings;
    settings.save(u"Combo1"_s, u"13"_s);
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    w->show();
    QApplication::setActiveWindow(w.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    w->Text2->setText(u"abc"_s);
    w->Text2->setFocus(Qt::TabFocusReason);
    QWidget other;
    other.show();
    // Activating another top-level window takes focus out of Text2 with "abc", but no box may
    // follow.
    QApplication::setActiveWindow(&other);
    QTest::qWait(100);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(Form1Help, ShowsTheContactAndRelatedProductLines)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    QTest::mouseClick(w->PushButton8, Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    // The help text is the contact line and the content-naming line joined by a blank line, each
    // ending in a path from HelpPagePath.
    EXPECT_EQ(
        messages.messages[0].text,
        u"Questions? Please contact Team Marrowick at "_s + HelpPagePath(kHelpReportingPage) +
            u"\n\nIf you are interested in software to rename PDF files based on contents of the PDF file "
            u"please see: "_s +
            HelpPagePath(kHelpContentNamingPage));
    EXPECT_EQ(messages.messages[0].caption, ApplicationTitle());
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::None);
    // A plain message, not a yes/no question.
    EXPECT_FALSE(messages.messages[0].question);
}

TEST(Form1Pointer, HandOverButtonsArrowOverBackgroundFrameAndLists)
{
    MemorySettingsStore settings;
    RecordingMessenger messages;
    WindowUnderTest w(settings);
    // The default program folder provides the hand cursor file.
    ASSERT_TRUE(w->hasHandPointer());
    MoveOver(w.form.get());
    EXPECT_EQ(w->pointer(), Pointer::Default);
    MoveOver(w->PushButton2);
    EXPECT_EQ(w->pointer(), Pointer::Hand);
    const QCursor hand = w->PushButton2->cursor();
    // Loaded from a file, the hand is a bitmap cursor of 32 by 32 pixels.
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    // The hot spot is the fingertip the cursor file names.
    EXPECT_EQ(hand.hotSpot(), QPoint(10, 0));
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    MoveOver(w.form.get());
    EXPECT_EQ(w->pointer(), Pointer::Default);
    // The hand is taken off the button once the pointer leaves it.
    EXPECT_EQ(w->PushButton2->cursor().shape(), Qt::ArrowCursor);

    // The frame and both list viewports count as background: moving onto each from a button must
    // drop the hand.
    const QList<QWidget*> ordinary = {w->Frame1, w->ListView1->viewport(), w->ListView2->viewport()};
    for (QWidget* place : ordinary) {
        MoveOver(w->PushButton1);
        ASSERT_EQ(w->pointer(), Pointer::Hand);
        MoveOver(place);
        EXPECT_EQ(w->pointer(), Pointer::Default) << place->objectName().toStdString();
    }
    // Text boxes keep their text cursor.
    MoveOver(w->PushButton1);
    // Text1 keeps its I-beam even while the pointer mode is Hand from hovering PushButton1.
    EXPECT_EQ(w->Text1->cursor().shape(), Qt::IBeamCursor);
}

} // namespace

// Message texts carry file names, which may look like markup: every box shows them as typed.
TEST(Form1Boxes, ShowTextAsTyped)
{
    QWidget parent;
    BoxMessenger boxes(&parent);
    BoxAnswerer answerer;
    const QString text = u"File not found\nin Pendrel2021/08/31.Form1.PushButton3_Click at line 0\n"
                         u"/scans/C<sub>2</sub>H<sub>6</sub>O.pdf"_s;
    // A warning, a plain message and a yes/no question; each must report Qt::PlainText, so the sub
    // tags in the file name show as characters.
    boxes.showMessage(text, u"Application Error"_s, MessageIcon::Warning);
    boxes.showMessage(text, ApplicationTitle(), MessageIcon::None);
    boxes.askYesNo(text, ApplicationTitle());
    ASSERT_EQ(answerer.seen.size(), 3);
    for (const auto& seen : answerer.seen) {
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.format, Qt::PlainText);
    }
}

/*
 * Drives the main window's file list with simulated drags, drops, key presses, clicks and mouse
 * movement. The helpers read and fill the list through its 1-based at and append calls, build drop
 * data from paths, and send drag-enter and then drop events to the list's viewport, as a real drag
 * does. Each test gets an in-memory settings store, a RecordingMessenger that catches every
 * message box the window would show, and a Scratch folder; most tests end by checking that no
 * message appeared.
 */
#include "common/events.h"
#include "tests/support/recordingmessenger.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/filelistview.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Rows are numbered from 1 to count(), which is the numbering at() expects.
QStringList Rows(const Form1& form)
{
    QStringList rows;
    for (int i = 1; i <= form.ListView1->count(); ++i)
        rows.append(form.ListView1->at(i));
    return rows;
}

void FillRows(Form1& form, const QStringList& rows)
{
    for (const QString& row : rows)
        form.ListView1->append(row);
}

QMimeData* FileUrls(const QStringList& paths)
{
    // Every path becomes a file URL; the caller owns the returned object, and DragAndDrop takes
    // that ownership over.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Offers the data to the file list as a drag would, then drops it if the list took it.
bool DragAndDrop(Form1& form, QMimeData* data)
{
    // The events only borrow the data, so it is freed here on every return path.
    std::unique_ptr<QMimeData> owned(data);
    QWidget* target = form.ListView1->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused drag-enter ends the attempt, as a real drag would then never reach a drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QPoint RowCentre(Form1& form, int row)
{
    // The list's rows count from 1 while model indexes count from 0, so row 1 is model row 0.
    return form.ListView1->visualRect(form.ListView1->model()->index(row - 1, 0)).center();
}

class FileListTest : public ::testing::Test
{
protected:
    MemorySettingsStore settings;
    // Constructing this member installs it as the messenger, so anything the window reports lands
    // in messages.messages instead of a box.
    RecordingMessenger messages;
    Scratch scratch;
};

TEST_F(FileListTest, DropAddsFilesAsTheyAreAndScansFoldersInDropOrder)
{
    const QString pdf = scratch.write(u"report.pdf"_s, "%PDF-1.4");
    const QString text = scratch.write(u"notes.txt"_s, "hello");
    scratch.write(u"tree/b.pdf"_s);
    scratch.write(u"tree/a.TXT"_s);
    scratch.write(u"tree/~lock.pdf"_s);
    scratch.write(u"tree/sub/c.pdf"_s);
    scratch.write(u"other/d.pdf"_s);
    const QString tree = scratch.file(u"tree"_s);
    const QString other = scratch.file(u"other"_s);
    const QString vanished = scratch.file(u"gone.pdf"_s);

    WindowUnderTest w(settings);
    // The drop order pdf, tree, text, pdf, other, vanished gives: the repeated pdf kept twice, the
    // missing gone.pdf kept as given, and each folder replaced in place by its files in name order
    // with subfolders included. tree's a.TXT is kept even though it is not a PDF, while ~lock.pdf
    // is left out.
    ASSERT_TRUE(DragAndDrop(*w, FileUrls({pdf, tree, text, pdf, other, vanished})));
    EXPECT_EQ(Rows(*w), QStringList({pdf, tree + u"/a.TXT"_s, tree + u"/b.pdf"_s, tree + u"/sub/c.pdf"_s,
                                     text, pdf, other + u"/d.pdf"_s, vanished}));
    // A drop shows no hourglass and does not make the window busy.
    EXPECT_EQ(w->pointer(), Pointer::Default);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A dropped name that is not UTF-8 would come as U+FFFD, which names another file here.
TEST_F(FileListTest, DroppedNamesThatAreNotUtf8AreToldNotAdded)
{
    const QString kept = scratch.write(u"kept.pdf"_s);
    // A real file already exists under the name a lossy conversion would produce, so the test
    // fails if the raw-byte names are turned into that name and added.
    const QString twin = scratch.write(u"twin\uFFFD.pdf"_s);
    const QByteArray raw = QFile::encodeName(scratch.path()) + "/twin\xff.pdf";
    // The name contains a byte that is not valid UTF-8 and cannot pass through QString, so it is
    // made with open(2) and removed with unlink at the end.
    ASSERT_EQ(::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0644)), 0);
    auto* data = new QMimeData;
    // The URLs are built by hand from percent-encoded bytes, since QUrl::fromLocalFile would go
    // through QString; the third one names a file that does not exist.
    data->setUrls({QUrl(u"file://"_s + QString::fromLatin1(raw.toPercentEncoding("/"))),
                   QUrl::fromLocalFile(kept),
                   QUrl(u"file://"_s +
                        QString::fromLatin1(
                            (QFile::encodeName(scratch.path()) + "/gone\xff.pdf").toPercentEncoding("/")))});

    WindowUnderTest w(settings);
    ASSERT_TRUE(DragAndDrop(*w, data));
    // Only kept.pdf is added; the other two are listed together in one message, each shown with
    // U+FFFD in place of the bad byte: the existing file with a hint to rename it, the missing one
    // as not found.
    EXPECT_EQ(Rows(*w), QStringList{kept});
    EXPECT_EQ(messages.texts(),
              QStringList{u"The following files and folders could not be added:\n"_s + twin +
                          u"  - the name is not valid UTF-8 text; rename the file to add it.\n"_s +
                          scratch.file(u"gone\uFFFD.pdf"_s) +
                          u"  - not found, and the name is not valid UTF-8 text."_s});
    ::unlink(raw.constData());
}

TEST_F(FileListTest, DataWithoutLocalFilesIsRefused)
{
    WindowUnderTest w(settings);
    auto* text = new QMimeData;
    // Plain text that happens to be the path of an existing file is not a file URL, so the drag is
    // refused at drag-enter.
    text->setText(scratch.write(u"x.pdf"_s));
    EXPECT_FALSE(DragAndDrop(*w, text));
    auto* web = new QMimeData;
    // A URL that is not a local file is refused as well.
    web->setUrls({QUrl(u"https://example.org/x.pdf"_s)});
    EXPECT_FALSE(DragAndDrop(*w, web));

    // Even a drop that skipped the drag-over test takes nothing that is not a local file.
    QMimeData plain;
    plain.setText(u"/etc/passwd"_s);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->ListView1->viewport(), &drop);
    // The list stays empty even though the drop was delivered straight to the viewport.
    EXPECT_EQ(w->ListView1->count(), 0);
}

TEST_F(FileListTest, DeleteDoubleClickAndClearAreRefusedWhileBusy)
{
    WindowUnderTest w(settings);
    FillRows(*w, {u"/a.pdf"_s, u"/b.pdf"_s, u"/c.pdf"_s, u"/d.pdf"_s});
    w->passHost().addPreviewRow(u"/a.pdf"_s, u"/A.pdf"_s);
    w->ListView1->setFocus();
    {
        // While the guard lives the window is busy: Delete, a double-click on row 3 and
        // PushButton2 all leave the four rows in place.
        BusyState::Guard busy(w->busyState());
        w->ListView1->selectRow(2);
        QTest::keyClick(w->ListView1, Qt::Key_Delete);
        DoubleClick(w->ListView1->viewport(), RowCentre(*w, 3));
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        EXPECT_EQ(w->ListView1->count(), 4);
    }
    // selectRow counts from 1, so row 2 is /b.pdf, which Delete removes once the window is no
    // longer busy.
    w->ListView1->selectRow(2);
    QTest::keyClick(w->ListView1, Qt::Key_Delete);
    EXPECT_EQ(Rows(*w), QStringList({u"/a.pdf"_s, u"/c.pdf"_s, u"/d.pdf"_s}));
    // A double-click removes the row under the pointer: row 3 of a, c, d is /d.pdf.
    DoubleClick(w->ListView1->viewport(), RowCentre(*w, 3));
    EXPECT_EQ(Rows(*w), QStringList({u"/a.pdf"_s, u"/c.pdf"_s}));

    // Nothing selected: nothing removed, nothing broken.
    w->ListView1->clearSelection();
    QTest::keyClick(w->ListView1, Qt::Key_Delete);
    EXPECT_EQ(w->ListView1->count(), 2);

    // PushButton2 empties the file list only; the preview row added at the start is still there,
    // so previewCount stays 1.
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(w->ListView1->count(), 0);
    EXPECT_EQ(w->passHost().previewCount(), 1);
    // Delete on an empty list does nothing and shows no message.
    QTest::keyClick(w->ListView1, Qt::Key_Delete);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FileListTest, DraggingTheFirstRowDownOverThreeRowsMovesItOneSwapAtATime)
{
    WindowUnderTest w(settings);
    w->resize(w->size());
    FillRows(*w, {u"/1.pdf"_s, u"/2.pdf"_s, u"/3.pdf"_s, u"/4.pdf"_s, u"/5.pdf"_s});
    QWidget* viewport = w->ListView1->viewport();
    // Pressing on a row starts a drag: ButtonIsDown is set, DraggedItem holds model row 0, and the
    // pointer becomes a bitmap cursor.
    Press(viewport, RowCentre(*w, 1));
    EXPECT_TRUE(w->ListView1->ButtonIsDown);
    EXPECT_EQ(w->ListView1->DraggedItem.row(), 0);
    EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
    // The screen point 300,330 lies in the band where a drag does not scroll (305 to 364 in the
    // scrolling test), so only the swaps move rows.
    for (int row = 2; row <= 4; ++row)
        MoveOver(viewport, RowCentre(*w, row), Qt::LeftButton, QPoint(300, 330));
    Release(viewport, RowCentre(*w, 4));
    // Each move swaps the dragged row with the one under the pointer: over row 2 gives 2,1,3; over
    // row 3 gives 2,3,1; over row 4 gives 2,3,4,1 with /5.pdf untouched.
    EXPECT_EQ(Rows(*w), QStringList({u"/2.pdf"_s, u"/3.pdf"_s, u"/4.pdf"_s, u"/1.pdf"_s, u"/5.pdf"_s}));
    // selectedRow counts from 1 while DraggedItem is a model index counting from 0, so the same
    // row reads as 4 here and as 3 below.
    EXPECT_EQ(w->ListView1->selectedRow(), 4);
    EXPECT_FALSE(w->ListView1->ButtonIsDown);
    EXPECT_EQ(w->ListView1->DraggedItem.row(), 3);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);

    // Moving without a button held swaps nothing.
    MoveOver(viewport, RowCentre(*w, 1));
    // /2.pdf stays first because no button is held during the move.
    EXPECT_EQ(w->ListView1->at(1), u"/2.pdf"_s);
}

TEST_F(FileListTest, ARowIsNotDraggedOnceTheButtonWasReleasedElsewhere)
{
    WindowUnderTest w(settings);
    FillRows(*w, {u"/1.pdf"_s, u"/2.pdf"_s, u"/3.pdf"_s});
    QWidget* viewport = w->ListView1->viewport();
    // The release goes elsewhere, for instance to a message box that the press brought up (a
    // numeric check of the box that lost the focus); the list only sees the next movement.
    Press(viewport, RowCentre(*w, 1));
    // A move that arrives with no button held is taken as the end of the drag, so nothing is
    // swapped and the pointer returns to the arrow.
    for (int row = 2; row <= 3; ++row)
        MoveOver(viewport, RowCentre(*w, row), Qt::NoButton, QPoint(300, 330));
    EXPECT_EQ(Rows(*w), QStringList({u"/1.pdf"_s, u"/2.pdf"_s, u"/3.pdf"_s}));
    EXPECT_FALSE(w->ListView1->ButtonIsDown);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(FileListTest, ARowDraggedOverTheSameTextSwapsNothing)
{
    WindowUnderTest w(settings);
    FillRows(*w, {u"/same.pdf"_s, u"/same.pdf"_s, u"/other.pdf"_s});
    QWidget* viewport = w->ListView1->viewport();
    Press(viewport, RowCentre(*w, 1));
    // Row 2 holds the same text as the dragged row, so the move swaps nothing and the dragged row
    // and the selection stay on the first row.
    MoveOver(viewport, RowCentre(*w, 2), Qt::LeftButton, QPoint(300, 330));
    EXPECT_EQ(w->ListView1->DraggedItem.row(), 0);
    EXPECT_EQ(w->ListView1->selectedRow(), 1);
    MoveOver(viewport, RowCentre(*w, 3), Qt::LeftButton, QPoint(300, 330));
    Release(viewport, RowCentre(*w, 3));
    // The dragged row is still the first one, so moving over row 3 swaps rows 1 and 3 and gives
    // other, same, same.
    EXPECT_EQ(Rows(*w), QStringList({u"/other.pdf"_s, u"/same.pdf"_s, u"/same.pdf"_s}));

    // While busy no row moves.
    BusyState::Guard busy(w->busyState());
    // A press, move and release with the busy guard held must leave the order unchanged.
    Press(viewport, RowCentre(*w, 1));
    MoveOver(viewport, RowCentre(*w, 2), Qt::LeftButton, QPoint(300, 330));
    Release(viewport, RowCentre(*w, 2));
    EXPECT_EQ(Rows(*w), QStringList({u"/other.pdf"_s, u"/same.pdf"_s, u"/same.pdf"_s}));
}

TEST_F(FileListTest, DraggingScrollsByThePointersScreenPosition)
{
    WindowUnderTest w(settings);
    // Names are padded to two digits, /01.pdf to /60.pdf, so that text order and row order agree.
    for (int i = 1; i <= 60; ++i)
        w->ListView1->append(u"/%1.pdf"_s.arg(i, 2, 10, QChar(u'0')));
    // The window is shown and events are processed briefly, so the rows are laid out and the
    // viewport has its real height.
    w->show();
    QTest::qWait(10);
    QWidget* viewport = w->ListView1->viewport();
    QScrollBar* bar = w->ListView1->verticalScrollBar();
    struct Band
    {
        int screenY;
        int scrolls; // -1 up, 0 not, 1 down
    };
    // A screen y of 365 or more scrolls down, 304 or less scrolls up, and 305 to 364 does not
    // scroll; both sides of each edge are tried.
    for (const Band band :
         {Band{400, 1}, Band{365, 1}, Band{364, 0}, Band{305, 0}, Band{304, -1}, Band{10, -1}}) {
        SCOPED_TRACE(band.screenY);
        // Start from the middle of the list, so both neighbours exist.
        w->ListView1->scrollTo(w->ListView1->model()->index(29, 0), QAbstractItemView::PositionAtCenter);
        const int before = bar->value();
        const int top = w->ListView1->rowAt(QPoint(5, 2));
        const int bottom = w->ListView1->rowAt(QPoint(5, viewport->height() - 2));
        // top above 1 and bottom below 60 ensure a row lies beyond each edge, so a missing scroll
        // is not just the end of the list.
        ASSERT_GT(top, 1);
        ASSERT_LT(bottom, 60);
        // The drag moves one row toward the edge of the tested direction, from top+1 to top or
        // from bottom-1 to bottom, so only the screen y decides whether the list scrolls.
        const int from = band.scrolls < 0 ? top + 1 : bottom - 1;
        const int to = band.scrolls < 0 ? top : bottom;
        Press(viewport, RowCentre(*w, from));
        MoveOver(viewport, RowCentre(*w, to), Qt::LeftButton, QPoint(200, band.screenY));
        Release(viewport, RowCentre(*w, to));
        if (band.scrolls > 0)
            EXPECT_GT(bar->value(), before);
        else if (band.scrolls < 0)
            EXPECT_LT(bar->value(), before);
        else
            EXPECT_EQ(bar->value(), before);
    }
}

TEST_F(FileListTest, AddFilesAppendsTheChosenPathsCleanedWhenSeveral)
{
    WindowUnderTest w(settings);
    w.dialogs.files = {u"/data//one.pdf"_s};
    // With one chosen file the path is added exactly as given, doubled slash included.
    QTest::mouseClick(w->PushButton6, Qt::LeftButton);
    w.dialogs.files = {u"//a.pdf"_s, u"/x//y///b.pdf"_s};
    // With several files each run of slashes loses one slash: //a.pdf becomes /a.pdf and
    // /x//y///b.pdf becomes /x/y//b.pdf.
    QTest::mouseClick(w->PushButton6, Qt::LeftButton);
    w.dialogs.files = {};
    // An empty choice adds nothing, while choosing the same file again appends it a second time.
    QTest::mouseClick(w->PushButton6, Qt::LeftButton);
    w.dialogs.files = {u"/data//one.pdf"_s};
    QTest::mouseClick(w->PushButton6, Qt::LeftButton);
    EXPECT_EQ(Rows(*w),
              QStringList({u"/data//one.pdf"_s, u"/a.pdf"_s, u"/x/y//b.pdf"_s, u"/data//one.pdf"_s}));
    EXPECT_EQ(w.dialogs.fileTitles.value(0), u"Add File(s) - Hold Ctrl to select multiple files"_s);
    // Native dialogs may match case-sensitively; scanners write "SCAN0001.PDF".
    EXPECT_EQ(w.dialogs.filters.value(0), u"PDF Files (*.pdf *.PDF)"_s);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(FileListTest, AddAllInFolderScansForPdfsWhileBusyAndRemembersTheFolder)
{
    scratch.write(u"pick/a.pdf"_s);
    scratch.write(u"pick/notes.txt"_s);
    scratch.write(u"pick/deep/B.PDF"_s);
    const QString folder = scratch.file(u"pick"_s);
    const QString ini = scratch.file(u"config/Marrowick.ini"_s);
    {
        IniSettingsStore store(ini);
        WindowUnderTest w(store);
        w.dialogs.folder.clear();
        // A cancelled folder choice still writes Extension as pdf but leaves LastFolder unwritten,
        // and the dialog opens with no start folder.
        QTest::mouseClick(w->PushButton7, Qt::LeftButton);
        EXPECT_EQ(store.get(u"Extension"_s, {}), u"pdf"_s);
        EXPECT_EQ(store.get(u"LastFolder"_s, u"absent"_s), u"absent"_s);
        EXPECT_EQ(w.dialogs.folderTitles.value(0), u"Please select folder:"_s);
        EXPECT_EQ(w.dialogs.startFolders.value(0), QString());

        w.dialogs.folder = folder;
        bool busyDuringScan = false;
        // The hook runs on each event service during the scan and records whether the window was
        // ever busy with the hourglass shown at once.
        SetEventHook(
            [&] { busyDuringScan = busyDuringScan || (w->busy() && w->pointer() == Pointer::Busy); });
        QTest::mouseClick(w->PushButton7, Qt::LeftButton);
        SetEventHook({});
        EXPECT_TRUE(busyDuringScan);
        EXPECT_FALSE(w->busy());
        EXPECT_EQ(w->pointer(), Pointer::Default);
        // The scan keeps PDFs at any depth whatever the case of their extension and leaves
        // notes.txt out, unlike a dropped folder.
        EXPECT_EQ(Rows(*w), QStringList({folder + u"/a.pdf"_s, folder + u"/deep/B.PDF"_s}));
    }
    // The first store and window are gone at this point, so the start folder can only come from
    // what was written to the ini file.
    IniSettingsStore reopened(ini);
    WindowUnderTest w(reopened);
    w.dialogs.folder.clear();
    QTest::mouseClick(w->PushButton7, Qt::LeftButton);
    EXPECT_EQ(w.dialogs.startFolders.value(0), folder);
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace

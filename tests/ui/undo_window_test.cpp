// The window's marks on preview rows that would keep their names, its kept-files message and
// its undo, through the real widgets and real message boxes answered by the test.

#include "common/branding.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "engine/journal/journal.h"
#include "tests/support/pdffiles.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/boxmessenger.h"
#include "ui/filelistview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Fixture for tests that drive the real window with real message boxes. Before an action that asks
// something, a test puts the replies in answerer.answers. Afterwards it reads every box shown, in
// order, from answerer.seen, so each expected count below includes the boxes of earlier steps.
class WindowUndoTest : public ::testing::Test
{
protected:
    // The quit request is cleared first, because once a quit is requested the window's host says
    // nothing and every box count here would be zero. Messages go to the boxes, and each call of
    // the event hook runs the Qt event loop once.
    void SetUp() override
    {
        ResetQuitRequest();
        SetMessenger(&boxes);
        SetEventHook([] { QCoreApplication::processEvents(); });
    }
    // Undoes SetUp in reverse order. The global messenger stops pointing at boxes before the
    // fixture's members are destroyed, and the next test starts with no quit request.
    void TearDown() override
    {
        SetEventHook({});
        SetMessenger(nullptr);
        ResetQuitRequest();
    }

    Scratch scratch;
    MemorySettingsStore settings;
    // Members are built in declaration order: settings before the window that reads it, and the
    // window before boxes, which is parented to w.form.
    WindowUnderTest w{settings};
    BoxMessenger boxes{w.form.get()};
    BoxAnswerer answerer;
};

// a and b share the title Report, c's title Held meets an existing Held.pdf, and d's title is
// free. So two rows keep their names and two are renamed.
TEST_F(WindowUndoTest, RowsThatKeepTheirNamesAreMarkedAndCtrlZTakesThePassBack)
{
    const QString a = MakeTextPdf(scratch, u"in/a.pdf"_s, u"Report"_s);
    const QString b = MakeTextPdf(scratch, u"in/b.pdf"_s, u"Report"_s);
    const QString c = MakeTextPdf(scratch, u"in/c.pdf"_s, u"Held"_s);
    const QString d = MakeTextPdf(scratch, u"in/d.pdf"_s, u"Other"_s);
    // Written before the preview, so c's target Held.pdf is already taken when the preview is
    // built.
    scratch.write(u"in/Held.pdf"_s, "held");
    for (const QString& f : {a, b, c, d})
        w->ListView1->append(f);
    // With the %Title% template, a and b both aim at Report.pdf and c at Held.pdf, which the tips
    // below rely on.
    w->Combo1->setCurrentIndex(4);
    w->Text1->setText(u"%Title%"_s);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));

    // PushButton3 builds the preview; one row per listed file.
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 4);
    // Indexed by preview row. The row numbers inside the text count from 1, so "row 1" on b's row
    // (index 1) means a's row (index 0).
    const QStringList tips = {
        QString(),
        u"Keeps its name: row 1 takes this name first"_s,
        u"Keeps its name: a file named Held.pdf already exists"_s,
        QString(),
    };
    // Checks each To cell (column 1). Its tooltip is the expected text, it has an icon exactly
    // when it has a tip, and its text uses the disabled text brush exactly when it keeps its name.
    for (int i = 0; i < 4; ++i) {
        const QModelIndex to = w->ListView2->model()->index(i, 1);
        EXPECT_EQ(to.data(Qt::ToolTipRole).toString(), tips.at(i)) << i;
        EXPECT_EQ(to.data(Qt::DecorationRole).value<QIcon>().isNull(), tips.at(i).isEmpty()) << i;
        EXPECT_EQ(to.data(Qt::ForegroundRole).value<QBrush>() ==
                      w->ListView2->palette().brush(QPalette::Disabled, QPalette::Text),
                  !tips.at(i).isEmpty())
            << i;
    }

    // PushButton5 renames. The one report lists each kept file as its path, two spaces, a dash and
    // the reason. Lines are separated by a newline, and the last line has none.
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_EQ(answerer.seen[0].text, u"Done.\n\n2 files kept their names:\n"_s + b +
                                         u"  - row 1 took this name first\n"_s + c +
                                         u"  - a file named Held.pdf already exists"_s);

    // Ctrl+Z asks, No leaves everything; the context menu's entry asks again, Yes undoes.
    const std::optional<JournalRecord> newest = NewestUndoable(w->passHost().journalFolder());
    // The question quotes the record's start time in local time, so it is rebuilt from the newest
    // undoable record and not written out by hand.
    ASSERT_TRUE(newest);
    const JournalRecord& last = *newest;
    const QString question = u"Undo the 2 renames made at "_s +
                             last.start.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"?"_s;
    // Two replies queued: Ctrl+Z gets No, and the context menu entry later gets Yes.
    answerer.answers = {QMessageBox::No, QMessageBox::Yes};
    // The window is made active again and waited for before the key click, after the report box.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.form.get()));
    QTest::keyClick(w->ListView1, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(answerer.seen.size(), 2);
    EXPECT_EQ(answerer.seen[1].text, question);
    EXPECT_EQ(answerer.seen[1].buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    // No took nothing back: a is still under its new name.
    EXPECT_FALSE(QFile::exists(a));

    // The undo entry on ListView2 asks the same question (seen[2]), then reports Done (seen[3]).
    EXPECT_EQ(w->ListView2->undoAction()->text(), u"Undo last renames"_s);
    w->ListView2->undoAction()->trigger();
    ASSERT_EQ(answerer.seen.size(), 4);
    EXPECT_EQ(answerer.seen[2].text, question);
    EXPECT_EQ(answerer.seen[3].text, u"Done."_s);
    for (const QString& f : {a, b, c, d})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    // Five files: a, b, c, d and the Held.pdf written at the start, so no renamed name is left
    // behind.
    EXPECT_EQ(QDir(scratch.file(u"in"_s)).entryList(QDir::Files).size(), 5);
}

TEST_F(WindowUndoTest, LongNamesAreShortenedAndRefusalsAreMarkedThenListedNeverReported)
{
    // The phrase is 64 characters, so five copies make a 320-character title. The file name built
    // from it must be cut.
    const QString title = u"A study of the long-term settlement of embankments on soft clay "_s.repeated(5);
    const QString a = MakeTextPdf(scratch, u"in/a.pdf"_s, title);
    const QString c = MakeTextPdf(scratch, u"in/c.pdf"_s, u"Held"_s);
    // A folder, not a file, holds the name, so the reason says "a folder named".
    scratch.mkdir(u"in/Held.pdf"_s);
    const QString e = MakeTextPdf(scratch, u"in/ro/e.pdf"_s, u"Sealed"_s);
    // Owner may read and enter in/ro but not write there, so e cannot be renamed in place.
    QFile::setPermissions(scratch.file(u"in/ro"_s), QFile::ReadOwner | QFile::ExeOwner);
    // A folder's permissions do not stop root, and the preview knows it.
    const bool readOnly = ::access(QFile::encodeName(scratch.file(u"in/ro"_s)).constData(), W_OK) != 0;
    for (const QString& f : {a, c, e})
        w->ListView1->append(f);
    w->Combo1->setCurrentIndex(4);
    w->Text1->setText(u"%Title%"_s);

    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 3);
    // previewTo counts rows from 1, so previewTo(1) is a's target. The tips below show c on index
    // 1.
    const QString shortened = w->passHost().previewTo(1);
    // The limit applies to the encoded bytes of the name alone, not to the folder part of the
    // path.
    EXPECT_LE(QFile::encodeName(FileNameOfPath(shortened)).size(), 255);
    EXPECT_TRUE(shortened.endsWith(u"embankments on soft.pdf"_s)) << shortened.toStdString();
    const QStringList tips = {
        QString(),
        u"Keeps its name: a folder named Held.pdf already exists"_s,
        readOnly ? u"Keeps its name: the folder is read-only"_s : QString(),
    };
    for (int i = 0; i < 3; ++i) {
        const QModelIndex to = w->ListView2->model()->index(i, 1);
        EXPECT_EQ(to.data(Qt::ToolTipRole).toString(), tips.at(i)) << i;
        EXPECT_EQ(to.data(Qt::DecorationRole).value<QIcon>().isNull(), tips.at(i).isEmpty()) << i;
    }

    // A row whose folder is gone by the time the pass runs is one more kept file.
    w->passHost().addPreviewRow(scratch.write(u"in/f.pdf"_s, "f"), scratch.file(u"gone/F.pdf"_s));
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_EQ(answerer.seen.size(), 1);
    // e's line appears only when the folder really is read-only for this user. That also moves the
    // count between 3 and 2.
    const QString ro = readOnly ? e + u"  - the folder is read-only\n"_s : QString();
    EXPECT_EQ(answerer.seen[0].text,
              u"Done.\n\n"_s +
                  (readOnly ? u"3 files kept their names:\n"_s : u"2 files kept their names:\n"_s) + c +
                  u"  - a folder named Held.pdf already exists\n"_s + ro + scratch.file(u"in/f.pdf"_s) +
                  u"  - no folder "_s + scratch.file(u"gone"_s));
    // The kept files did not stop the rest: a was renamed to the shortened name.
    EXPECT_TRUE(QFile::exists(shortened));
    // Gives the owner write permission on in/ro back once the test is done with it.
    QFile::setPermissions(scratch.file(u"in/ro"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The 23 sources do not exist, so every row keeps its name and the report must name all 23.
TEST_F(WindowUndoTest, TheKeptFilesMessageNamesEveryFile)
{
    // Two-digit padding (gone 01 … gone 23) keeps the file names in the expected text exact.
    for (int i = 1; i <= 23; ++i)
        w->passHost().addPreviewRow(scratch.file(u"gone %1.pdf"_s.arg(i, 2, 10, QChar(u'0'))),
                                    scratch.file(u"x.pdf"_s));
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_EQ(answerer.seen.size(), 1);
    const QStringList lines = answerer.seen[0].text.split(u'\n');
    // "Done.", an empty line, the count line, then one line per file: 3 + 23 = 26.
    ASSERT_EQ(lines.size(), 3 + 23);
    EXPECT_EQ(lines.at(2), u"23 files kept their names:"_s);
    // The file lines start at index 3, so index 22 holds file 20.
    EXPECT_EQ(lines.at(22), scratch.file(u"gone 20.pdf"_s) + u"  - the file is no longer there"_s);
    EXPECT_EQ(lines.last(), scratch.file(u"gone 23.pdf"_s) + u"  - the file is no longer there"_s);
}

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

// Ctrl+Z goes through the same checks and wording as undo from the command line: a record others
// may write, a target that is now another file, and a lock held by another user of the records.
TEST_F(WindowUndoTest, CtrlZSaysWhatTheCommandLineSays)
{
    ScratchState state(scratch);
    // Read after state points at the scratch folder. The lock and the lock message below use this
    // folder.
    const QString folder = w->passHost().journalFolder();
    const QString a = scratch.write(u"a.pdf"_s, "a");
    const QString b = scratch.file(u"b.pdf"_s);
    // One row, a to b, renamed by PushButton5. Its record is the one Ctrl+Z later takes back.
    w->passHost().addPreviewRow(a, b);
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    ASSERT_EQ(answerer.seen.size(), 1);
    ASSERT_TRUE(QFile::exists(b));

    // A newer record someone else could have written: named, and nothing asked or moved.
    const QString planted = scratch.write(u"state/pendrel/journal/29990101-000000-000.tsv"_s,
                                          "# pendrel journal\t2999-01-01T00:00:00.000Z\n");
    // 0666 lets every user write the planted record, which is why it is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0666), 0);
    w->show();
    // The key is sent only once the window is active. If activation fails, no box appears and the
    // size checks after each call fail.
    const auto ctrlZ = [&] {
        w->activateWindow();
        if (QTest::qWaitForWindowActive(w.form.get()))
            QTest::keyClick(w->ListView1, Qt::Key_Z, Qt::ControlModifier);
    };
    ctrlZ();
    // One box only: the refusal. No question was asked and b did not move.
    ASSERT_EQ(answerer.seen.size(), 2);
    EXPECT_EQ(answerer.seen[1].text,
              u"Pendrel cannot use its undo record "_s + planted + u": other users may write it."_s);
    EXPECT_TRUE(QFile::exists(b));
    QFile::remove(planted);

    // Another file under the new name keeps it.
    ASSERT_TRUE(QFile::rename(b, scratch.file(u"aside.pdf"_s)));
    scratch.write(u"b.pdf"_s, "another");
    answerer.answers = {QMessageBox::Yes};
    ctrlZ();
    // seen[2] is the question, answered Yes; seen[3] is the result, with b kept.
    ASSERT_EQ(answerer.seen.size(), 4);
    EXPECT_EQ(answerer.seen[3].text,
              u"Done.\n\n1 file kept its name:\n"_s + b + u"  - b.pdf is another file now"_s);
    EXPECT_EQ(FileContents(b), "another");
    EXPECT_FALSE(QFile::exists(a));

    // While another process writes there, the window waits a while, then says who.
    QFile::remove(b);
    // The renamed file goes back at b, so only the lock below can stop the undo.
    ASSERT_TRUE(QFile::rename(scratch.file(u"aside.pdf"_s), b));
    // Held by this process, so the message names the test's own process id.
    JournalLock held;
    ASSERT_TRUE(held.acquire(folder, JournalLock::Use::Rename, 0));
    answerer.answers = {QMessageBox::Yes};
    ctrlZ();
    // The question (seen[4]) is answered Yes, then the lock message (seen[5]) comes instead of any
    // rename.
    ASSERT_EQ(answerer.seen.size(), 6);
    EXPECT_EQ(answerer.seen[5].text, u"Another Pendrel (process "_s + QString::number(::getpid()) +
                                         u") is renaming files, using the undo records in "_s + folder +
                                         u".\nNothing was changed. Try again when it has finished."_s);
    EXPECT_FALSE(QFile::exists(a));
    // With the lock released, the same undo asks (seen[6]), succeeds (seen[7]), and a has its
    // first content back.
    held.release();
    answerer.answers = {QMessageBox::Yes};
    ctrlZ();
    ASSERT_EQ(answerer.seen.size(), 8);
    EXPECT_EQ(answerer.seen[7].text, u"Done."_s);
    EXPECT_EQ(FileContents(a), "a");
}

// A plain file at state/pendrel blocks making the journal folder under it, so the window offers to
// rename without a record.
TEST_F(WindowUndoTest, AnUnwritableRecordAsksBeforeRenamingWithoutOne)
{
    scratch.write(u"state/pendrel"_s, "in the way");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    // Set by hand and restored right after the click, before the first ASSERT, so a failing check
    // cannot leave the variable changed.
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.file(u"state"_s)));
    const QString a = scratch.write(u"a.pdf"_s, "a");
    w->passHost().addPreviewRow(a, scratch.file(u"b.pdf"_s));
    // No declines, so nothing is renamed and a stays.
    answerer.answers = {QMessageBox::No};
    QTest::mouseClick(w->PushButton5, Qt::LeftButton);
    qputenv("XDG_STATE_HOME", state);
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_EQ(answerer.seen[0].text, u"Pendrel cannot make the folder of its undo records, "_s +
                                         scratch.file(u"state/pendrel/journal"_s) +
                                         u" (Not a directory).\n\nRename without an undo record?"_s);
    EXPECT_TRUE(QFile::exists(a));
}
} // namespace

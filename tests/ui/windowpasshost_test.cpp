// The window's pass host as the passes' messenger: its messages follow the rows before them, reach
// the user through the messenger the program installed, and stop once the user is leaving.

#include "common/branding.h"
#include "common/events.h"
#include "engine/passes/passsteps.h"
#include "tests/support/recordingmessenger.h"
#include "tests/ui/windowtesting.h"

#include <QAbstractItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Notes how many preview rows the list showed when each message came.
class RowsAtMessage : public Messenger
{
public:
    explicit RowsAtMessage(const QAbstractItemModel& list) : m_list(list) {}
    void showMessage(const QString&, const QString&, MessageIcon) override { rows.append(m_list.rowCount()); }
    bool askYesNo(const QString&, const QString&) override { return false; }
    QList<int> rows;

private:
    const QAbstractItemModel& m_list;
};

class WindowPassHostTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetQuitRequest(); }
    void TearDown() override { ResetQuitRequest(); }

    MemorySettingsStore settings;
};

TEST_F(WindowPassHostTest, AMessageComesAfterTheRowsBeforeIt)
{
    WindowUnderTest w(settings);
    RowsAtMessage seen(*w->ListView2->model());
    SetMessenger(&seen);
    WindowPassHost& host = w->passHost();
    host.addPreviewRow(u"/a.pdf"_s, u"/A.pdf"_s);
    host.addPreviewRow(u"/b.pdf"_s, u"/B.pdf"_s);
    host.showMessage(u"first"_s, ApplicationTitle(), MessageIcon::None);
    host.addPreviewRow(u"/c.pdf"_s, u"/C.pdf"_s);
    host.showMessage(u"second"_s, ApplicationTitle(), MessageIcon::Warning);
    SetMessenger(nullptr);
    EXPECT_EQ(seen.rows, QList<int>({2, 3}));
}

// The program installs its message boxes once the window is made, and every pass installs the host
// in their place while it runs.
TEST_F(WindowPassHostTest, MessagesReachTheMessengerInstalledBeforeThePass)
{
    WindowUnderTest w(settings);
    RecordingMessenger user;
    user.answers = {true};
    WindowPassHost& host = w->passHost();
    host.showMessage(u"before"_s, ApplicationTitle(), MessageIcon::None);
    host.passStarting();
    {
        MessengerScope pass(host);
        ShowMessage(u"during"_s);
        EXPECT_TRUE(messenger().askYesNo(u"asked"_s, ApplicationTitle()));
    }
    ASSERT_EQ(user.texts(), QStringList({u"before"_s, u"during"_s, u"asked"_s}));
    EXPECT_TRUE(user.messages[2].question);
}

TEST_F(WindowPassHostTest, NothingIsSaidOnceTheUserIsLeaving)
{
    RecordingMessenger user;
    user.answers = {true};
    WindowUnderTest w(settings);
    WindowPassHost& host = w->passHost();
    host.addPreviewRow(u"/a.pdf"_s, u"/A.pdf"_s);
    RequestQuit();
    host.showMessage(u"gone"_s, ApplicationTitle(), MessageIcon::Warning);
    EXPECT_FALSE(host.askYesNo(u"still there?"_s, ApplicationTitle()));
    EXPECT_TRUE(user.messages.isEmpty());
    // The rows are shown all the same.
    EXPECT_EQ(w->ListView2->rowCount(), 1);
}

TEST_F(WindowPassHostTest, ARowTellsWhereItsTitleCameFrom)
{
    WindowUnderTest w(settings);
    WindowPassHost& host = w->passHost();
    host.addPreviewRow(u"/a.pdf"_s, u"/Annual Report.pdf"_s);
    host.notePreviewTitleSource(TitleSource::Heading);
    host.addPreviewRow(u"/b.pdf"_s, u"/Annual Report.pdf"_s);
    host.notePreviewTitleSource(TitleSource::Info);
    host.addPreviewRow(u"/c.pdf"_s, u"/C.pdf"_s);
    host.setPreviewOutcomes({{}, {Outcome::Taken, 1}, {}});
    const QAbstractItemModel& list = *w->ListView2->model();
    ASSERT_EQ(list.rowCount(), 3);
    const auto tip = [&](int row) { return list.index(row, 1).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(tip(0), u"/Annual Report.pdf\ntitle from the first page's heading"_s);
    EXPECT_EQ(tip(1), u"Keeps its name: row 1 takes this name first\ntitle from the document's information"_s);
    // A row of a template without the best title keeps the list's own tooltip.
    EXPECT_EQ(tip(2), QString());
}

} // namespace

#include "tests/support/recordingmessenger.h"
#include "tests/ui/windowtesting.h"
#include "ui/filelistview.h"
#include "ui/pathdelegate.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

const QChar kEllipsis(0x2026);

QFont ListFont()
{
    QFont font(u"Liberation Sans"_s);
    font.setBold(true);
    font.setPointSizeF(9);
    return font;
}

struct ElideCase
{
    QString path;
    int width;
    QString start; // what the shown text begins with
    QString end;   // and ends with
};

void PrintTo(const ElideCase& c, std::ostream* os)
{
    *os << '"' << c.path.toStdString() << "\" in " << c.width << " pixels";
}

class ElidePathTest : public ::testing::TestWithParam<ElideCase>
{
};

TEST_P(ElidePathTest, KeepsTheNameAndFitsTheWidth)
{
    const ElideCase& c = GetParam();
    const QFontMetrics metrics(ListFont());
    const QString shown = ElidePath(c.path, metrics, c.width);
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(c.start)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.end)) << shown.toStdString();
    EXPECT_EQ(shown.contains(kEllipsis), shown != c.path) << shown.toStdString();
}

const QString kSample = u"/home/user/.local/share/pendrel/Samples/Leaflet about renaming.pdf"_s;
const QString kLongName = u"/data/A very long file name that alone is wider than the whole column.pdf"_s;

INSTANTIATE_TEST_SUITE_P(Paths, ElidePathTest,
                         ::testing::ValuesIn(std::vector<ElideCase>{
                             // Fits: shown whole.
                             {u"/home/a.pdf"_s, 225, u"/home/a.pdf"_s, u"/home/a.pdf"_s},
                             // The folder gives way in its middle; its start and the whole name stay.
                             {kSample, 225, u"/ho"_s, u"/Leaflet about renaming.pdf"_s},
                             // Room for the name and no more than an ellipsis before it.
                             {kSample, 175, QString(kEllipsis), u"/Leaflet about renaming.pdf"_s},
                             // A name wider than the column is itself cut in its middle.
                             {kLongName, 225, u"A very"_s, u"column.pdf"_s},
                             // A text without a folder is cut in its middle too.
                             {u"A very long text without any folder in it at all, wider than the column"_s,
                              150, u"A very"_s, u"column"_s},
                         }));

class PathListsTest : public ::testing::Test
{
protected:
    MemorySettingsStore settings;
    RecordingMessenger messages;
};

QString TipOver(QAbstractItemView* view, QPoint pos)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(view->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Both lists of the real window, at their designed widths: each cell shows its file's name, keeps
// the whole path as its text, and offers the whole path, as typed, in its tooltip.
TEST_F(PathListsTest, CellsShowTheNameAndTipTheWholePath)
{
    WindowUnderTest w(settings);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.form.get()));
    // Deep enough for the file list's one wide column too.
    const QString folder = u"/home/user/Documents/Scans from the office/2021/Invoices of the third quarter"_s;
    const QString marked = folder + u"/Notes <b>draft<b> & more.pdf"_s;
    w->ListView1->append(folder + u"/Leaflet about renaming.pdf"_s);
    w->ListView1->append(marked);
    w->passHost().addPreviewRow(kSample,
                                u"/home/user/.local/share/pendrel/Samples/2019 Annual leaflet.pdf"_s);
    w->passHost().addPreviewRow(marked, folder + u"/Ethanol & friends.pdf"_s);

    for (QTreeView* view : {static_cast<QTreeView*>(w->ListView1), static_cast<QTreeView*>(w->ListView2)}) {
        auto* delegate = qobject_cast<PathItemDelegate*>(view->itemDelegate());
        ASSERT_NE(delegate, nullptr) << view->objectName().toStdString();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                const QString path = view->model()->index(row, column).data().toString();
                SCOPED_TRACE(path.toStdString());
                const QModelIndex index = view->model()->index(row, column);
                QStyleOptionViewItem option;
                option.initFrom(view->viewport());
                option.rect = view->visualRect(index);
                option.font = view->font();
                const QString shown = delegate->shownText(option, index, view);
                EXPECT_NE(shown, path);
                if (view == w->ListView2 && column == 1) {
                    // The To cell leaves the folder to the From cell beside it: the name in full.
                    EXPECT_EQ(shown, path.mid(path.lastIndexOf(u'/') + 1));
                } else {
                    EXPECT_TRUE(shown.endsWith(path.mid(path.lastIndexOf(u'/')))) << shown.toStdString();
                }

                const QString tip = TipOver(view, option.rect.center());
                EXPECT_EQ(tip, u"<p style='white-space:pre'>"_s + path.toHtmlEscaped() + u"</p>"_s);
            }
        }
        // Below the rows the list's own hint shows.
        EXPECT_EQ(TipOver(view, QPoint(10, view->viewport()->height() - 5)), view->toolTip());
    }
    // The passes still read whole paths.
    EXPECT_EQ(w->passHost().fileAt(2), marked);
    EXPECT_EQ(w->passHost().previewFrom(2), marked);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// A cell with a tooltip of its own (an outcome mark, say) keeps it.
TEST_F(PathListsTest, ACellsOwnTooltipWins)
{
    QTreeWidget view;
    PathItemDelegate::install(&view);
    auto* item = new QTreeWidgetItem(QStringList{kSample});
    item->setToolTip(0, u"Keeps its name"_s);
    view.addTopLevelItem(item);
    view.addTopLevelItem(new QTreeWidgetItem(QStringList{kLongName}));
    EXPECT_EQ(PathItemDelegate::toolTipText(view.model()->index(0, 0)), u"Keeps its name"_s);
    EXPECT_EQ(PathItemDelegate::toolTipText(view.model()->index(1, 0)), kLongName);
}

} // namespace

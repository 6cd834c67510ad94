/*
 * Wraps a two-column PathRowsModel in a tree view. It converts callers' row numbers, which start
 * at 1, to the model's, which start at 0. It marks rows from their outcomes and dims every row
 * through the palette while the preview is out of date. It offers one undo action both by shortcut
 * and in the context menu.
 */
#include "ui/previewlistview.h"

#include "engine/plan/outcometext.h"
#include "ui/pathrowsmodel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>

using namespace Qt::StringLiterals;

PreviewListView::PreviewListView(QWidget* parent)
    : QTreeView(parent), m_rows(new PathRowsModel(2, this)), m_undo(new QAction(this))
{
    setModel(m_rows);
    // Rows can carry notes before any outcome marks them.
    m_rows->setMarkLook(1, QIcon(), QBrush());
    m_undo->setText(u"Undo last renames"_s);
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    addAction(m_undo);
}

int PreviewListView::rowCount() const
{
    return m_rows->rowCount();
}

QString PreviewListView::from(int row) const
{
    // Row 1 here is model row 0, and so on.
    return m_rows->text(row - 1, 0);
}

QString PreviewListView::to(int row) const
{
    return m_rows->text(row - 1, 1);
}

void PreviewListView::setTo(int row, const QString& to)
{
    m_rows->setText(row - 1, 1, to);
}

void PreviewListView::setHeaderLabels(const QStringList& labels)
{
    m_rows->setHeaderLabels(labels);
}

void PreviewListView::clear()
{
    m_rows->clear();
}

void PreviewListView::setOutcomes(const QList<RowOutcome>& outcomes)
{
    // The warning icon and dimmed text are set only once outcomes arrive; until then the
    // constructor's empty look applies.
    m_rows->setMarkLook(1, style()->standardIcon(QStyle::SP_MessageBoxWarning),
                        palette().brush(QPalette::Disabled, QPalette::Text));
    // Uses the shorter of the two lengths: 10 rows with 12 outcomes marks at most 10 rows.
    const int rows = std::min(m_rows->rowCount(), int(outcomes.size()));
    for (int i = 0; i < rows; ++i) {
        const RowOutcome& o = outcomes.at(i);
        // Rows that will be renamed stay unmarked; every other outcome gets its reason as the
        // mark, built from the row's To text.
        if (o.outcome == Outcome::Rename)
            continue;
        // The From cell keeps its whole-path tooltip.
        m_rows->setMark(i, OutcomeToolTip(o, m_rows->text(i, 1)));
    }
}

void PreviewListView::setOutOfDate(bool outOfDate)
{
    if (outOfDate == m_outOfDate)
        return;
    m_outOfDate = outOfDate;
    if (outOfDate) {
        // The palette is saved at the moment of dimming so it can be restored as it was; the early
        // return above keeps a second dimming from saving the dimmed palette as the fresh one.
        m_freshLook = palette();
        QPalette look = m_freshLook;
        const QBrush dimmed = look.brush(QPalette::Disabled, QPalette::Text);
        look.setBrush(QPalette::Active, QPalette::Text, dimmed);
        look.setBrush(QPalette::Inactive, QPalette::Text, dimmed);
        setPalette(look);
    } else {
        setPalette(m_freshLook);
    }
}

void PreviewListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is built each time around the same action, so the menu entry and Ctrl+Z share one
    // trigger and one enabled state.
    QMenu menu(this);
    menu.addAction(m_undo);
    menu.exec(event->globalPos());
}

#include "ui/previewlistview.h"

#include "engine/plan/outcometext.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStyle>

using namespace Qt::StringLiterals;

PreviewListView::PreviewListView(QWidget* parent) : QTreeWidget(parent), m_undo(new QAction(this))
{
    m_undo->setText(u"Undo last renames"_s);
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    addAction(m_undo);
}

void PreviewListView::setOutcomes(const QList<RowOutcome>& outcomes)
{
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
    const int rows = std::min(topLevelItemCount(), int(outcomes.size()));
    for (int i = 0; i < rows; ++i) {
        const RowOutcome& o = outcomes.at(i);
        if (o.outcome == Outcome::Rename)
            continue;
        QTreeWidgetItem* item = topLevelItem(i);
        const QString tip = OutcomeToolTip(o, item->text(1));
        item->setIcon(1, warning);
        item->setForeground(1, dimmed);
        // The From cell keeps its whole-path tooltip.
        item->setToolTip(1, tip);
    }
}

void PreviewListView::setOutOfDate(bool outOfDate)
{
    if (outOfDate == m_outOfDate)
        return;
    m_outOfDate = outOfDate;
    if (outOfDate) {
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
    QMenu menu(this);
    menu.addAction(m_undo);
    menu.exec(event->globalPos());
}

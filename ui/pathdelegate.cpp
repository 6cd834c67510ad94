/*
 * Fits path cells into their column width without losing the file name, and gives each cell a
 * tooltip. ElidePath does the cutting. shownText finds the width the style leaves for text and, in
 * the name-only column, drops the folder shared with column 0. paint draws that shorter text in
 * place of the model's. helpEvent shows the cell's own tooltip, or else its full text, escaped so
 * that any markup shows as typed.
 */
#include "ui/pathdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

QString ElidePath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut >= 0) {
        // The name keeps its leading slash: "/a/b/c.txt" gives "/c.txt", so the shortened folder
        // ends right against it.
        const QString name = path.mid(cut);
        const int room = width - metrics.horizontalAdvance(name);
        // The folder's start and end around an ellipsis, or the ellipsis alone when that is all
        // that fits before the name.
        if (room >= metrics.horizontalAdvance(QChar(0x2026)))
            return metrics.elidedText(path.left(cut), Qt::ElideMiddle, room) + name;
        // When there is no room even for an ellipsis before the name, the folder is dropped, and
        // the name without its slash is cut to the full width.
        return metrics.elidedText(path.mid(cut + 1), Qt::ElideMiddle, width);
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

PathItemDelegate::PathItemDelegate(QObject* parent) : QStyledItemDelegate(parent)
{}

PathItemDelegate* PathItemDelegate::install(QAbstractItemView* view)
{
    auto* delegate = new PathItemDelegate(view);
    view->setItemDelegate(delegate);
    view->setTextElideMode(Qt::ElideMiddle);
    return delegate;
}

QString PathItemDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index,
                                    const QWidget* widget) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside the text rectangle less a focus margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QString text = opt.text;
    // Only a column after the first can drop its folder; column 0 always shows the whole path.
    if (index.column() == m_nameOnlyColumn && m_nameOnlyColumn > 0) {
        const QString first = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        const qsizetype cut = text.lastIndexOf(u'/');
        // Both paths must end their folder at the same slash with the same prefix: "/a/y.pdf"
        // beside "/a/x.pdf" shows "y.pdf".
        if (cut >= 0 && first.lastIndexOf(u'/') == cut &&
            QStringView(first).left(cut) == QStringView(text).left(cut))
            text = text.mid(cut + 1);
    }
    return ElidePath(text, QFontMetrics(opt.font), textRect.width() - 2 * margin);
}

void PathItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    opt.text = shownText(option, index, widget);
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QString PathItemDelegate::toolTipText(const QModelIndex& index)
{
    if (!index.isValid())
        return {};
    const QString own = index.data(Qt::ToolTipRole).toString();
    // An empty tooltip role falls back to the display text, so every valid cell shows at least its
    // whole path.
    return own.isEmpty() ? index.data(Qt::DisplayRole).toString() : own;
}

bool PathItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Events other than tooltips, or calls without a view, go to the base class.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = toolTipText(index);
    if (text.isEmpty()) {
        // Outside the rows the list's own hint shows.
        event->ignore();
        return false;
    }
    // A file name may hold markup; the tooltip shows it as typed, on one line.
    QToolTip::showText(event->globalPos(),
                       u"<p style='white-space:pre'>"_s + text.toHtmlEscaped() + u"</p>"_s, view,
                       option.rect);
    return true;
}

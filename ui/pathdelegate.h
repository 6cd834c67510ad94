#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;
class QFontMetrics;

// A path cut to fit a width so that the file's own name stays readable: the folder part gives
// way in its middle first; only a name too long for the width is itself cut in its middle.
QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

// Draws path cells elided by ElidePath and gives every cell a tooltip with the whole path. The
// cell's text stays the whole path, so whatever reads the rows sees no difference. A cell that
// carries a tooltip of its own shows that one instead.
class PathItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PathItemDelegate(QObject* parent = nullptr);

    // Installs a delegate on every column of the view.
    static PathItemDelegate* install(QAbstractItemView* view);
    // The given column shows only the file's name where its folder is that of the first column's
    // path in the row: the folder shows once, and the names have the room.
    void showNameOnlyInColumn(int column) { m_nameOnlyColumn = column; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The text the cell shows in the given option's rectangle.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index,
                      const QWidget* widget) const;
    // The tooltip of a cell, as plain text.
    static QString toolTipText(const QModelIndex& index);

private:
    int m_nameOnlyColumn = -1;
};

/*
 * Holds the table's strings in one flat list, row after row, so cell (row, column) sits at row *
 * columns + column; with 3 columns, cell (2, 1) is index 7. Marks and notes live in hashes keyed
 * by row. Removing a row renumbers both hashes, and clearing empties all three. Only the mark
 * column answers the tooltip, icon and colour roles.
 */
#include "ui/pathrowsmodel.h"

using namespace Qt::StringLiterals;

namespace {
// Rows after a removed one move up by one.
void DropRow(QHash<int, QString>& byRow, int row)
{
    if (byRow.isEmpty())
        return;
    QHash<int, QString> kept;
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it) {
        // The removed row's entry goes and later keys shift down: removing row 2 turns keys 1, 2,
        // 3 into 1 and 2, which hold the old 1 and 3.
        if (it.key() != row)
            kept.insert(it.key() > row ? it.key() - 1 : it.key(), it.value());
    }
    byRow = kept;
}
} // namespace

PathRowsModel::PathRowsModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns)
{}

int PathRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size() / m_columns);
}

int PathRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant PathRowsModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give nothing, so a note kept for a row not yet added stays unseen.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole: {
        if (index.column() != m_markColumn)
            return {};
        const QString mark = m_marks.value(index.row());
        const QString note = m_notes.value(index.row());
        // With no note, the tooltip is the mark's text alone. With a note, the note goes under the
        // mark or, on an unmarked row, under the cell's own text.
        if (note.isEmpty())
            return mark.isEmpty() ? QVariant() : QVariant(mark);
        return (mark.isEmpty() ? text(index.row(), index.column()) : mark) + u'\n' + note;
    }
    case Qt::DecorationRole:
    case Qt::ForegroundRole: {
        if (index.column() != m_markColumn)
            return {};
        const auto mark = m_marks.constFind(index.row());
        // Any row in the mark hash gets the icon and colour, even one whose mark text is empty.
        if (mark == m_marks.cend())
            return {};
        if (role == Qt::DecorationRole)
            return m_markIcon;
        return m_markForeground;
    }
    default:
        return {};
    }
}

QVariant PathRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_labels.size())
        return m_labels.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PathRowsModel::setHeaderLabels(const QStringList& labels)
{
    m_labels = labels;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void PathRowsModel::appendRows(const QList<QString>& cells)
{
    const int added = int(cells.size() / m_columns);
    // Fewer cells than one row inserts nothing.
    if (added == 0)
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + added - 1);
    m_cells.append(cells);
    endInsertRows();
}

void PathRowsModel::setText(int row, int column, const QString& text)
{
    m_cells[row * m_columns + column] = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

void PathRowsModel::removeRow(int row)
{
    beginRemoveRows({}, row, row);
    // The row's cells go first, then marks and notes are renumbered, all before views learn that
    // the row is gone.
    m_cells.remove(qsizetype(row) * m_columns, m_columns);
    DropRow(m_marks, row);
    DropRow(m_notes, row);
    endRemoveRows();
}

void PathRowsModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_marks.clear();
    m_notes.clear();
    endResetModel();
}

void PathRowsModel::setMarkLook(int column, const QIcon& icon, const QBrush& foreground)
{
    m_markColumn = column;
    m_markIcon = icon;
    m_markForeground = foreground;
}

void PathRowsModel::setMark(int row, const QString& toolTip)
{
    m_marks.insert(row, toolTip);
    const QModelIndex changed = index(row, m_markColumn);
    Q_EMIT dataChanged(changed, changed);
}

void PathRowsModel::addNote(int row, const QString& line)
{
    QString& note = m_notes[row];
    note += (note.isEmpty() ? QString() : u"\n"_s) + line;
    // A note for a row not yet added is stored but signals nothing, because no index exists for
    // that row yet.
    if (row < rowCount() && m_markColumn >= 0) {
        const QModelIndex changed = index(row, m_markColumn);
        Q_EMIT dataChanged(changed, changed, {Qt::ToolTipRole});
    }
}

#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

// The rows behind a list of paths: a few texts per row held as plain strings, the header's
// labels, and a mark (icon, dimmed text, tooltip) on one column of the rows that carry one.
// Rows hold no per-cell objects, so a long list costs little memory and adding rows at the end
// costs the same at any length.
class PathRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    PathRowsModel(int columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setHeaderLabels(const QStringList& labels);
    // Rows of `columns` texts each, added at the end in one insertion.
    void appendRows(const QList<QString>& cells);
    QString text(int row, int column) const { return m_cells.at(row * m_columns + column); }
    void setText(int row, int column, const QString& text);
    void removeRow(int row);
    void clear();

    // The mark's look, the same for every marked row, and the rows that carry it.
    void setMarkLook(int column, const QIcon& icon, const QBrush& foreground);
    void setMark(int row, const QString& toolTip);
    // A line more for the marked column's tooltip, under the mark's or the text's; the row may
    // still be on its way.
    void addNote(int row, const QString& line);

private:
    int m_columns;
    QList<QString> m_cells;
    QStringList m_labels;
    int m_markColumn = -1;
    QIcon m_markIcon;
    QBrush m_markForeground;
    QHash<int, QString> m_marks; // row -> tooltip
    QHash<int, QString> m_notes; // row -> line under it
};

#include "ui/filelistview.h"

#include "ui/pathdelegate.h"

#include <QHeaderView>

FileListView::FileListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    PathItemDelegate::install(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
}

void FileListView::append(const QString& text)
{
    addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

int FileListView::count() const
{
    return topLevelItemCount();
}

QString FileListView::at(int i) const
{
    return topLevelItem(i - 1)->text(0);
}

int FileListView::rowAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() + 1 : 0;
}

int FileListView::selectedRow() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? 0 : indexOfTopLevelItem(items.first()) + 1;
}

void FileListView::selectRow(int row)
{
    setCurrentItem(topLevelItem(row - 1));
}

void FileListView::setRowText(int row, const QString& text)
{
    topLevelItem(row - 1)->setText(0, text);
}

void FileListView::removeRow(int row)
{
    delete takeTopLevelItem(row - 1);
}

void FileListView::scrollToRow(int row)
{
    scrollToItem(topLevelItem(row - 1));
}

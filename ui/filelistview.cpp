#include "ui/filelistview.h"

#include "filelist/folderscan.h"
#include "ui/pathdelegate.h"

#include <QHash>
#include <QHeaderView>
#include <QMimeData>
#include <algorithm>

using namespace Qt::StringLiterals;

bool HasLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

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

void FileListView::addDropped(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (IsDroppedFolder(path))
            AddFolderTreeFiles(path, u"*.*"_s, *this);
        else
            append(path);
    }
}

void FileListView::followRenames(const QList<PlanRow>& renames)
{
    if (renames.isEmpty())
        return;
    // Rows by the path they name, so a long list costs one look per rename; a file renamed twice
    // in one pass (from a name another row then took) follows both.
    QHash<QString, QList<QTreeWidgetItem*>> rowsAt;
    const int n = topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        rowsAt[item->text(0)].append(item);
    }
    for (const PlanRow& rename : renames) {
        const auto found = rowsAt.find(rename.from);
        if (found == rowsAt.end())
            continue;
        const QList<QTreeWidgetItem*> moved = std::move(*found);
        rowsAt.erase(found);
        for (QTreeWidgetItem* item : moved)
            item->setText(0, rename.to);
        rowsAt[rename.to] += moved;
    }
}

void FileListView::pickUpRow(const QModelIndex& index, std::optional<QCursor> pointer)
{
    DraggedItem = QPersistentModelIndex(index);
    m_dragPointer = std::move(pointer);
    m_dragPointerShown = true;
    viewport()->setCursor(dragPointer());
}

QCursor FileListView::dragPointer() const
{
    return m_dragPointer ? *m_dragPointer : QCursor(Qt::ArrowCursor);
}

void FileListView::dragOver(QPoint viewportPos, qreal screenY, bool rowsMayMove)
{
    if (!ButtonIsDown)
        return;
    const int under = rowAt(viewportPos);
    ItemUnderCursor = under ? QPersistentModelIndex(model()->index(under - 1, 0)) : QPersistentModelIndex();
    if (rowsMayMove && DraggedItem.isValid() && ItemUnderCursor.isValid()) {
        const int dragged = DraggedItem.row() + 1;
        const QString kept = at(dragged);
        const QString other = at(under);
        if (kept != other) {
            setRowText(dragged, other);
            setRowText(under, kept);
            selectRow(under);
            DraggedItem = ItemUnderCursor;
            // The bands are screen positions, as the pointer sits on the screen.
            if (screenY >= 365) {
                if (under + 1 <= count())
                    scrollToRow(under + 1);
            } else if (screenY < 305) {
                if (under - 1 >= 1)
                    scrollToRow(under - 1);
            }
        }
    }
    ItemUnderCursor = QPersistentModelIndex();
}

void FileListView::releaseButton(bool busy)
{
    ButtonIsDown = false;
    m_dragPointerShown = false;
    viewport()->setCursor(busy ? QCursor(Qt::WaitCursor) : QCursor(Qt::ArrowCursor));
}

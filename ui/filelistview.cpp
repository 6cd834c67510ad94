#include "ui/filelistview.h"

#include "filelist/folderscan.h"
#include "ui/pathdelegate.h"

#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <algorithm>
#include <sys/stat.h>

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
    QList<PassedOver> passedOver;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // A name that is not UTF-8 comes as U+FFFD, which may name another file: it is told instead.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (QFile::encodeName(url.path(QUrl::FullyDecoded)) != bytes) {
            struct stat st
            {
            };
            passedOver.append({path, ::stat(bytes.constData(), &st) == 0
                                         ? NotUtf8Reason(S_ISDIR(st.st_mode))
                                         : u"  - not found, and the name is not "
                                           u"valid UTF-8 text."_s});
        } else if (IsDroppedFolder(path))
            AddFolderTreeFiles(path, u"*.*"_s, *this);
        else
            append(path);
    }
    TellPassedOver(passedOver);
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

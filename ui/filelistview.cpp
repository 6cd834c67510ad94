/*
 * Keeps the file list's rows in a tree view. Text appended while the list is short goes straight
 * to the model; once the list is long, or while rows already wait, it goes to a pending list. A
 * single-shot timer or any row edit hands that list over in one batch. count() and at() read the
 * model rows and then the pending ones, numbered from 1, so readers never wait for a batch. Row
 * dragging keeps persistent indexes for the picked-up row and the row under the pointer, and
 * trades texts as the pointer passes over rows.
 */
#include "ui/filelistview.h"

#include "filelist/folderscan.h"
#include "ui/pathdelegate.h"
#include "ui/pathrowsmodel.h"

#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QMimeData>
#include <algorithm>
#include <sys/stat.h>
#include <utility>

using namespace Qt::StringLiterals;

// False for null data or data without URLs; one local file among other URLs is enough.
bool HasLocalFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

namespace {
// Up to this many rows every row shows at once.
constexpr int kRowsShownAtOnce = 2000;
// Past that, rows reach the view at least this often...
constexpr int kMinIntervalMs = 50;
// ... with one millisecond more between batches for every this many rows already shown.
constexpr int kRowsPerMs = 40;
} // namespace

FileListView::FileListView(QWidget* parent) : QTreeView(parent), m_rows(new PathRowsModel(1, this))
{
    setModel(m_rows);
    m_timer.setSingleShot(true);
    // Each timeout hands over whatever is pending at that moment. Being single-shot, the timer
    // runs again only when append starts it.
    connect(&m_timer, &QTimer::timeout, this, [this] { showAll(); });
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
    const int shown = m_rows->rowCount();
    // Once a row waits, every later row waits too, so rows reach the view in the order they were
    // appended.
    if (m_pending.isEmpty() && shown < kRowsShownAtOnce) {
        m_rows->appendRows({text});
    } else {
        m_pending.append(text);
        // The clock starts at the first row that has to wait; after that, showAll restarts it at
        // every batch.
        if (!m_lastShown.isValid())
            m_lastShown.start();
        // The wait grows with the rows shown. With 4000 rows shown it is max(50, 4000 / 40) = 100
        // ms; if 30 ms have passed since the last batch, the timer is set for 70 ms unless it
        // already runs.
        const qint64 left = std::max(kMinIntervalMs, shown / kRowsPerMs) - m_lastShown.elapsed();
        if (left <= 0)
            showAll();
        else if (!m_timer.isActive())
            m_timer.start(int(left));
    }
    // Emitted for pending rows too, since count() already includes them.
    Q_EMIT rowsChanged();
}

void FileListView::showAll()
{
    m_timer.stop();
    // Restarted even when nothing is pending, so the next interval is measured from this call.
    m_lastShown.start();
    if (m_pending.isEmpty())
        return;
    // std::exchange moves the whole pending list to the model in one insertion and leaves the list
    // empty.
    m_rows->appendRows(std::exchange(m_pending, {}));
}

int FileListView::count() const
{
    return m_rows->rowCount() + int(m_pending.size());
}

QString FileListView::at(int i) const
{
    const int shown = m_rows->rowCount();
    // Rows count from 1 across both parts. With 3 rows shown and 2 pending, at(3) reads model row
    // 2 and at(4) reads pending entry 0.
    return i <= shown ? m_rows->text(i - 1, 0) : m_pending.at(i - 1 - shown);
}

void FileListView::setHeaderLabels(const QStringList& labels)
{
    m_rows->setHeaderLabels(labels);
}

void FileListView::clear()
{
    m_timer.stop();
    m_pending.clear();
    m_rows->clear();
    Q_EMIT rowsChanged();
}

int FileListView::rowAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.row() + 1 : 0;
}

int FileListView::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void FileListView::selectRow(int row)
{
    // Flushing first lets a row number that counts pending rows name a model row; the edit,
    // removal and scroll methods below do the same.
    showAll();
    setCurrentIndex(m_rows->index(row - 1, 0));
}

void FileListView::setRowText(int row, const QString& text)
{
    showAll();
    m_rows->setText(row - 1, 0, text);
    Q_EMIT rowsChanged();
}

void FileListView::removeRow(int row)
{
    showAll();
    m_rows->removeRow(row - 1);
    Q_EMIT rowsChanged();
}

void FileListView::scrollToRow(int row)
{
    showAll();
    scrollTo(m_rows->index(row - 1, 0));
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
        // When the local encoding of the decoded path differs from the URL's raw bytes, the name
        // is not valid UTF-8. The raw bytes are then used for stat, so the entry looked up is the
        // one dropped.
        if (QFile::encodeName(url.path(QUrl::FullyDecoded)) != bytes) {
            struct stat st
            {
            };
            // An existing entry gets a reason that depends on whether it is a folder; a missing
            // one gets the not-found text.
            passedOver.append({path, ::stat(bytes.constData(), &st) == 0
                                         ? NotUtf8Reason(S_ISDIR(st.st_mode))
                                         : u"  - not found, and the name is not "
                                           u"valid UTF-8 text."_s});
        } else if (IsDroppedFolder(path))
            AddFolderTreeFiles(path, u"*.*"_s, *this);
        else
            append(path);
    }
    // Everything passed over is told in one call after the loop, once the files that were taken
    // are already in the list.
    TellPassedOver(passedOver);
}

void FileListView::followRenames(const QList<PlanRow>& renames)
{
    if (renames.isEmpty())
        return;
    // The map below must see every row, pending ones included.
    showAll();
    // Rows by the path they name, so a long list costs one look per rename; a file renamed twice
    // in one pass (from a name another row then took) follows both.
    QHash<QString, QList<int>> rowsAt;
    // Rows naming the same path share one entry, so each rename updates all of them.
    const int n = m_rows->rowCount();
    for (int i = 0; i < n; ++i)
        rowsAt[m_rows->text(i, 0)].append(i);
    bool moved = false;
    for (const PlanRow& rename : renames) {
        const auto found = rowsAt.find(rename.from);
        if (found == rowsAt.end())
            continue;
        // Rows move to the new key rather than being searched for again. With A and B in rows 0
        // and 1, the renames A to B and then B to C leave both rows naming C.
        const QList<int> rows = std::move(*found);
        rowsAt.erase(found);
        for (int row : rows)
            m_rows->setText(row, 0, rename.to);
        rowsAt[rename.to] += rows;
        moved = true;
    }
    // Only a rename that matched some row emits, so a pass that touched none of the listed files
    // leaves the preview as it was.
    if (moved)
        Q_EMIT rowsChanged();
}

void FileListView::pickUpRow(const QModelIndex& index, std::optional<QCursor> pointer)
{
    // A persistent index follows the row when rows are inserted or removed before it.
    DraggedItem = QPersistentModelIndex(index);
    m_dragPointer = std::move(pointer);
    m_dragPointerShown = true;
    viewport()->setCursor(dragPointer());
}

QCursor FileListView::dragPointer() const
{
    // Without a given pointer the standard arrow shows.
    return m_dragPointer ? *m_dragPointer : QCursor(Qt::ArrowCursor);
}

void FileListView::dragOver(QPoint viewportPos, qreal screenY, bool rowsMayMove)
{
    // Movement with no button down changes nothing.
    if (!ButtonIsDown)
        return;
    const int under = rowAt(viewportPos);
    ItemUnderCursor = under ? QPersistentModelIndex(model()->index(under - 1, 0)) : QPersistentModelIndex();
    // Nothing moves without both a picked-up row and a row under the pointer; rows with equal text
    // are not swapped.
    if (rowsMayMove && DraggedItem.isValid() && ItemUnderCursor.isValid()) {
        const int dragged = DraggedItem.row() + 1;
        const QString kept = at(dragged);
        const QString other = at(under);
        if (kept != other) {
            // The texts trade places through setRowText, which emits rowsChanged each time; the
            // selection and the picked-up row then follow to the new place.
            setRowText(dragged, other);
            setRowText(under, kept);
            selectRow(under);
            DraggedItem = ItemUnderCursor;
            // The bands are screen positions, as the pointer sits on the screen.
            if (screenY >= 365) {
                // At a screen y of 365 or more the list scrolls one row down, and below 305 one
                // row up, never past the last or the first row.
                if (under + 1 <= count())
                    scrollToRow(under + 1);
            } else if (screenY < 305) {
                if (under - 1 >= 1)
                    scrollToRow(under - 1);
            }
        }
    }
    // The row under the pointer is kept only for the length of this call.
    ItemUnderCursor = QPersistentModelIndex();
}

void FileListView::releaseButton(bool busy)
{
    ButtonIsDown = false;
    m_dragPointerShown = false;
    // A busy window gets the wait cursor back.
    viewport()->setCursor(busy ? QCursor(Qt::WaitCursor) : QCursor(Qt::ArrowCursor));
}

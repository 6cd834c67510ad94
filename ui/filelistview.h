#pragma once

#include "engine/plan/planformat.h"
#include "filelist/filelist.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <optional>

class PathRowsModel;

class QMimeData;

// Whether dragged data holds local files, the only thing the file list takes.
bool HasLocalFiles(const QMimeData* data);

// A list in report view, one row per text. As the file list it is what the passes read.
// Rows added to a long list reach the view in batches, spaced by the list's length: every
// insertion makes the view lay out all its rows again at its next event service, so with one
// insertion per row a long list would cost more per row the longer it grew. The list's own
// readers see every row at once.
class FileListView : public QTreeView, public FileList
{
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    void append(const QString& text) override;
    int count() const override;
    QString at(int i) const override;
    void setHeaderLabels(const QStringList& labels);
    void clear();
    // Hands the rows added meanwhile to the view.
    void showAll();

    // The row (from 1) at a point of the viewport, or 0.
    int rowAt(const QPoint& viewportPos) const;
    // The selected row (from 1), or 0.
    int selectedRow() const;
    void selectRow(int row);
    void setRowText(int row, const QString& text);
    void removeRow(int row);
    void scrollToRow(int row);
    // Dropped files as they are and the files of dropped folders, in drop order; what is no local
    // file is passed over.
    void addDropped(const QList<QUrl>& urls);
    // Rows follow their files through renames made in this order: every row naming a renamed
    // file names it by its new path.
    void followRenames(const QList<PlanRow>& renames);

    // Row dragging: the button held over the rows, the row it picked up and the row under the
    // pointer.
    bool ButtonIsDown = false;
    QPersistentModelIndex DraggedItem;
    QPersistentModelIndex ItemUnderCursor;

    void pressButton() { ButtonIsDown = true; }
    // Picks up the row; the rows show the given pointer, or the standard one, until the release.
    void pickUpRow(const QModelIndex& index, std::optional<QCursor> pointer);
    // The picked-up row trades places with the one under the pointer, unless rows may not move;
    // near the top or bottom of the screen the list scrolls on, so a row can travel past the
    // rows in view.
    void dragOver(QPoint viewportPos, qreal screenY, bool rowsMayMove);
    // The drag ends; the rows show the window's pointer again.
    void releaseButton(bool busy);
    // While a row is picked up the rows keep the drag pointer over any pointer of the window.
    bool showsDragPointer() const { return m_dragPointerShown; }
    QCursor dragPointer() const;

Q_SIGNALS:
    // A row was added, removed or changed.
    void rowsChanged();

private:
    PathRowsModel* m_rows;
    QList<QString> m_pending;
    QTimer m_timer;
    QElapsedTimer m_lastShown;
    std::optional<QCursor> m_dragPointer;
    bool m_dragPointerShown = false;
};

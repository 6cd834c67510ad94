#pragma once

#include "engine/plan/outcome.h"

#include <QList>
#include <QPalette>
#include <QTreeView>

class PathRowsModel;
class QAction;


// The preview list: From and To per row, with a mark on every row that the rename pass would not
// rename (warning icon in the To cell, the To text dimmed, the reason as the To cell's tooltip), and
// the undo of the last rename pass in its context menu and on Ctrl+Z.
class PreviewListView : public QTreeView
{
    Q_OBJECT

public:
    explicit PreviewListView(QWidget* parent = nullptr);

    PathRowsModel& rows() const { return *m_rows; }
    int rowCount() const;
    QString from(int row) const; // from 1
    QString to(int row) const;
    void setTo(int row, const QString& to); // from 1
    void setHeaderLabels(const QStringList& labels);
    void clear();

    // One outcome per row, in row order; rows beyond the list are ignored.
    void setOutcomes(const QList<RowOutcome>& outcomes);
    // "Undo last renames", with Ctrl+Z anywhere in the window.
    QAction* undoAction() const { return m_undo; }
    // An out-of-date preview shows its rows dimmed, beside the status line's word for it.
    void setOutOfDate(bool outOfDate);
    bool outOfDate() const { return m_outOfDate; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PathRowsModel* m_rows;
    QAction* m_undo;
    bool m_outOfDate = false;
    QPalette m_freshLook;
};

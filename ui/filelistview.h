#pragma once

#include "filelist/filelist.h"

#include <QTreeWidget>

// A list in report view, one row per text. As the file list it is what the passes read.
class FileListView : public QTreeWidget, public FileList
{
    Q_OBJECT

public:
    explicit FileListView(QWidget* parent = nullptr);

    void append(const QString& text) override;
    int count() const override;
    QString at(int i) const override;

    // The row (from 1) at a point of the viewport, or 0.
    int rowAt(const QPoint& viewportPos) const;
    // The selected row (from 1), or 0.
    int selectedRow() const;
    void selectRow(int row);
    void setRowText(int row, const QString& text);
    void removeRow(int row);
    void scrollToRow(int row);
};

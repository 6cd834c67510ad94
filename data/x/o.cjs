/* Pendrel's skin: a Qt style sheet applied to the main window when this file is present. */

QWidget#Form1 {
    background-color: #eef2f7;
}

QGroupBox#Frame1 {
    background-color: #f7f9fc;
    border: 1px solid #b8c4d4;
    border-radius: 6px;
    margin-top: 7px;
    padding-top: 4px;
}

QGroupBox#Frame1::title {
    subcontrol-origin: margin;
    left: 10px;
    padding: 0 4px;
    color: #24476f;
}

QLabel {
    color: #24476f;
    background: transparent;
}

QPushButton {
    color: #1d2b3a;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dfe6ef);
    border: 1px solid #98a8bd;
    border-radius: 4px;
    padding: 2px 8px;
}

QPushButton:hover {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f3f8fe, stop:1 #cadcf2);
    border-color: #4f82c0;
}

QPushButton:pressed {
    background-color: #b7cdea;
}

QPushButton:focus {
    border-color: #2f65a8;
}

FileListView, PreviewListView {
    background-color: #ffffff;
    alternate-background-color: #f4f7fb;
    border: 1px solid #b8c4d4;
    selection-background-color: #3c6ea8;
    selection-color: #ffffff;
}

QHeaderView::section {
    color: #24476f;
    background-color: #e2e8f0;
    border: none;
    border-right: 1px solid #c4cedb;
    border-bottom: 1px solid #c4cedb;
    padding: 3px 6px;
}

QLineEdit {
    background-color: #ffffff;
    border: 1px solid #98a8bd;
    border-radius: 3px;
    padding: 1px 4px;
}

QLineEdit:focus {
    border-color: #2f65a8;
}

QComboBox {
    selection-background-color: #3c6ea8;
}

QProgressBar {
    color: #1d2b3a;
    background-color: #ffffff;
    border: 1px solid #98a8bd;
    border-radius: 4px;
    text-align: center;
}

QProgressBar::chunk {
    background-color: #9cc0e8;
    border-radius: 3px;
}

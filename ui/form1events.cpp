// How the window system's events reach the window's handlers.

#include "common/events.h"
#include "ui/filelistview.h"
#include "ui/form1.h"
#include "ui/form1guard.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ListView1->viewport()) {
        switch (type) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            ListView1_OLEDragOver(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::Drop:
            Guarded("ListView1_OLEDragDrop", [&] { ListView1_OLEDragDrop(static_cast<QDropEvent*>(event)); });
            return true;
        case QEvent::MouseButtonPress:
            ListView1_MouseDown();
            return false;
        case QEvent::MouseMove:
            // A release the list never saw (a message box took it) still ends the drag, or the
            // rows would follow a pointer that holds no button.
            if (ListView1->ButtonIsDown && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                ListView1_MouseUp();
            Guarded("ListView1_MouseMove", [&] { ListView1_MouseMove(static_cast<QMouseEvent*>(event)); });
            // While a button is down the list would otherwise drag its selection along.
            return ListView1->ButtonIsDown;
        case QEvent::MouseButtonRelease:
            ListView1_MouseUp();
            return false;
        case QEvent::MouseButtonDblClick:
            Guarded("ListView1_DblClick", [&] { ListView1_DblClick(); });
            return true;
        default:
            return false;
        }
    }
    if (watched == ListView1 && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            Guarded("ListView1_KeyDown", [&] { ListView1_KeyDown(key); });
            return true;
        }
        return false;
    }
    if (watched == ListView2->viewport() && type == QEvent::MouseMove) {
        ListView2_MouseMove();
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (watched == Frame1)
            Frame1_MouseMove();
        else if (qobject_cast<QPushButton*>(watched))
            PushButton_MouseMove();
        return false;
    }
    if (type == QEvent::FocusOut && (watched == Text2 || watched == Text3)) {
        TextBox_LostFocus(static_cast<QLineEdit*>(watched), static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Ends the program at once: a running pass stops at its next event service and says nothing.
    RequestQuit();
    event->accept();
    m_quit();
}

/*
 * Stores one pointer setting and, when it changes, applies it to the window and each of its child
 * widgets. Text boxes and the file list's viewport are exceptions unless the window is busy.
 */
#include "ui/windowpointer.h"

#include "ui/filelistview.h"

#include <QLineEdit>
#include <QWidget>

void WindowPointer::set(Pointer pointer)
{
    if (pointer == m_setting)
        return;
    m_setting = pointer;
    apply();
}

QCursor WindowPointer::cursorFor(Pointer pointer) const
{
    switch (pointer) {
    case Pointer::Busy:
        return QCursor(Qt::WaitCursor);
    case Pointer::Hand:
        // Without a loaded hand pointer, the arrow is used.
        return m_hand ? *m_hand : QCursor(Qt::ArrowCursor);
    case Pointer::Default:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

void WindowPointer::apply()
{
    const bool busy = m_setting == Pointer::Busy;
    const QCursor shown = cursorFor(m_setting);
    m_window.setCursor(shown);
    // Children are visited only when the setting changes, so widgets created later keep their own
    // pointer until the next change.
    for (QWidget* w : m_window.findChildren<QWidget*>()) {
        if (!busy && qobject_cast<QLineEdit*>(w))
            w->setCursor(Qt::IBeamCursor);
        else if (!busy && m_files.showsDragPointer() && w == m_files.viewport())
            w->setCursor(m_files.dragPointer());
        else
            w->setCursor(shown);
    }
}

/*
 * Records each control's designed geometry once. On every resize it offsets and stretches each
 * control by the window's difference from the designed size. The lists take up the height,
 * controls that span the window take up the width, and controls below a list move down by that
 * list's share. The status line and Cancel button are placed from the list's and bar's final
 * geometry, so their visibility must be set before apply is called.
 */
#include "ui/windowlayout.h"

#include "ui/filelistview.h"
#include "ui/form1.h"
#include "ui/ocrcontrols.h"
#include "ui/statusline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

WindowLayout::WindowLayout(Form1& form) : m_form(form), m_designed(form.size())
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             form.PushButton8, form.ListView1, form.PushButton6, form.PushButton7, form.PushButton2,
             form.PushButton4, form.Frame1, form.PushButton3, form.ListView2, form.PushButton5,
             form.ProgressBar1, form.Ocr, form.Text1, form.Combo1, form.PushButton1, form.Check1})
        m_places.insert(w, w->geometry());
}

QSize WindowLayout::minimumSize() const
{
    // Each list can shrink down to kListMinimumHeight, and the preview list also gives up the
    // status line's room. With lists of 200 and 150 pixels, the window can shrink by
    // (200-44)+(150-44)-18 = 244 pixels.
    const int listShrink = m_places.value(m_form.ListView1).height() - kListMinimumHeight +
                           m_places.value(m_form.ListView2).height() - kListMinimumHeight - kStatusLineHeight;
    return {m_designed.width(), m_designed.height() - listShrink};
}

void WindowLayout::place(QWidget* widget, int dx, int dy, int dw, int dh)
{
    const QRect r = m_places.value(widget);
    widget->setGeometry(r.x() + dx, r.y() + dy, r.width() + dw, r.height() + dh);
}

void WindowLayout::apply(QSize size)
{
    const int dw = size.width() - m_designed.width();
    const int dh = size.height() - m_designed.height();
    // The lists share the change of height, the file list the smaller half.
    const int list1 = dh / 2;
    const int list2 = dh - list1;
    // Both halves of a row of two buttons widen alike.
    const int half = dw / 2;

    place(m_form.PushButton8, 0, 0, dw, 0);
    place(m_form.ListView1, 0, 0, dw, list1);
    place(m_form.PushButton6, 0, list1, half, 0);
    // The right button moves by half the width change and widens by the rest. An odd dw of 5 gives
    // 2 and 3, so the pair still spans the full width.
    place(m_form.PushButton7, half, list1, dw - half, 0);
    place(m_form.PushButton2, 0, list1, half, 0);
    place(m_form.PushButton4, half, list1, dw - half, 0);
    place(m_form.Frame1, 0, list1, dw, 0);
    place(m_form.Text1, 0, 0, dw, 0);
    place(m_form.Combo1, 0, 0, dw, 0);
    // These keep their size and follow the right edge.
    place(m_form.PushButton1, dw, 0, 0, 0);
    place(m_form.Check1, dw, 0, 0, 0);
    place(m_form.PushButton3, 0, list1, dw, 0);

    const bool status = !m_form.StatusLine1->isHidden();
    // While the status line shows, it takes its height plus a 2-pixel gap from the bottom of the
    // list.
    place(m_form.ListView2, 0, list1, dw, list2 - (status ? kStatusLineHeight + 2 : 0));
    const QRect list = m_form.ListView2->geometry();
    m_form.StatusLine1->setGeometry(list.x(), list.bottom() + 3, list.width(), kStatusLineHeight);

    place(m_form.PushButton5, 0, dh, dw, 0);
    const bool cancel = !m_form.CancelButton->isHidden();
    place(m_form.ProgressBar1, 0, dh, dw - (cancel ? kCancelButtonWidth + 8 : 0), 0);
    const QRect bar = m_form.ProgressBar1->geometry();
    // The right edge is the last pixel inside the bar, so adding 9 leaves the bar's 8-pixel gap.
    // The button then ends where the full-width bar would.
    m_form.CancelButton->setGeometry(bar.right() + 9, bar.y(), kCancelButtonWidth, bar.height());
    place(m_form.Ocr, 0, dh, dw, 0);
}

#pragma once

#include <QHash>
#include <QRect>
#include <QSize>

class Form1;
class QWidget;

// Where the window's controls go at any size. At the designed size everything sits at its
// designed place; a larger window gives the extra height to the two lists, half each, and the
// extra width to the controls that span the window, so every control keeps its place beside the
// list above it. A smaller window (a large display scale on a small screen) takes the height from
// the lists, down to a few rows each. The status line under the preview list and the Cancel
// button beside the progress bar take their room from the list and the bar while they show.
class WindowLayout
{
public:
    // Reads the designed places; the controls must stand at them.
    explicit WindowLayout(Form1& form);

    void apply(QSize size);
    QSize designedSize() const { return m_designed; }
    // The smallest window in which every control is whole.
    QSize minimumSize() const;

private:
    void place(QWidget* widget, int dx, int dy, int dw, int dh);

    Form1& m_form;
    QSize m_designed;
    QHash<QWidget*, QRect> m_places;
};

// Each list's rows keep at least this much height.
inline constexpr int kListMinimumHeight = 44;
inline constexpr int kStatusLineHeight = 18;
inline constexpr int kCancelButtonWidth = 96;

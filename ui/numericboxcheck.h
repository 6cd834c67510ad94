#pragma once

#include <Qt>

class QLineEdit;
class QObject;

// The check of a number box the user leaves: an entry that is no number is said so, and the box
// takes the focus back. Blank entries and hidden boxes pass.
class NumericBoxCheck
{
public:
    // The check waits on `window`'s event queue, and goes with it.
    explicit NumericBoxCheck(QObject& window) : m_window(window) {}
    void focusLeft(QLineEdit* box, Qt::FocusReason reason);

private:
    QObject& m_window;
    bool m_givingFocusBack = false;
};

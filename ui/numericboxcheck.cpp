#include "ui/numericboxcheck.h"

#include "common/messenger.h"
#include "common/numeric.h"
#include "common/textutil.h"

#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

void NumericBoxCheck::focusLeft(QLineEdit* box, Qt::FocusReason reason)
{
    // Focus taken by a message box or another window, or handed back by the check itself, is no
    // move of the user's: checking then would make two invalid boxes trade messages forever.
    if (m_givingFocusBack || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // The check runs once the focus has settled, so the message cannot disturb the move.
    QTimer::singleShot(0, &m_window, [this, box] {
        if (box->isHidden() || TrimSpaces(box->text()).isEmpty() || IsNumeric(box->text()))
            return;
        ShowMessage(u"Must be a numeric entry."_s);
        m_givingFocusBack = true;
        box->setFocus(Qt::OtherFocusReason);
        m_givingFocusBack = false;
    });
}

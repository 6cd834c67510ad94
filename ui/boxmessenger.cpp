#include "ui/boxmessenger.h"

#include "common/events.h"

#include <QMessageBox>

void BoxMessenger::showMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    // Once the user has closed the window, nothing more is said.
    if (QuitRequested())
        return;
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, m_parent);
    box.exec();
}

bool BoxMessenger::askYesNo(const QString& text, const QString& caption)
{
    if (QuitRequested())
        return false;
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}

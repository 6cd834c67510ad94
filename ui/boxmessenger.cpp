#include "ui/boxmessenger.h"

#include "common/events.h"

#include <QMessageBox>

namespace {

// Texts carry file names, which may look like markup: a box shows them as typed. The text can be
// selected, so a report or a path can be copied out.
void Prepare(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace

void BoxMessenger::showMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    // Once the user has closed the window, nothing more is said.
    if (QuitRequested())
        return;
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, m_parent);
    Prepare(box);
    box.exec();
}

bool BoxMessenger::askYesNo(const QString& text, const QString& caption)
{
    if (QuitRequested())
        return false;
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    Prepare(box);
    return box.exec() == QMessageBox::Yes;
}

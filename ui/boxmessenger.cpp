#include "ui/boxmessenger.h"

#include "common/events.h"
#include "ui/reportbox.h"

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
    if (NeedsReportBox(text, m_parent)) {
        ReportBox report(caption, text, icon == MessageIcon::Warning, m_parent);
        report.exec();
        return;
    }
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok, m_parent);
    Prepare(box);
    box.exec();
}

bool BoxMessenger::askYesNo(const QString& text, const QString& caption)
{
    return ask(text, caption, true);
}

bool BoxMessenger::askYesNoDefaultNo(const QString& text, const QString& caption)
{
    return ask(text, caption, false);
}

bool BoxMessenger::ask(const QString& text, const QString& caption, bool yesFirst)
{
    if (QuitRequested())
        return false;
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    Prepare(box);
    if (!yesFirst)
        box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

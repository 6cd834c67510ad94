/*
 * Implements the pass host over the window's widgets and serves as the messenger during passes.
 * Preview rows go through a PreviewRows buffer, which is flushed before every read, every outcome
 * and every message, so a message always follows the rows before it. Messages reach whichever
 * messenger was installed before the pass, as remembered by passStarting. They can also be held
 * and merged into one report. While the program is quitting, messages are dropped and questions
 * are answered no.
 */
#include "ui/windowpasshost.h"

#include "common/branding.h"
#include "common/events.h"
#include "ui/filelistview.h"
#include "ui/form1.h"
#include "ui/statusline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <utility>

WindowPassHost::WindowPassHost(Form1& form)
    : m_form(form), m_installedBeforePass(&messenger()), m_rows(form.ListView2->rows()),
      m_progress(*form.ProgressBar1)
{}

void WindowPassHost::passStarting()
{
    // When this host is already installed, the earlier messenger stays remembered, so the host
    // never records itself as the user's messenger.
    if (Messenger* installed = &messenger(); installed != this)
        m_installedBeforePass = installed;
}

Messenger& WindowPassHost::user()
{
    Messenger& installed = messenger();
    // If this host is installed, forwarding to messenger() would loop back into showMessage.
    return &installed == this ? *m_installedBeforePass : installed;
}

void WindowPassHost::holdMessages()
{
    m_holding = true;
    // Clearing here discards messages left over from an earlier hold that was never shown.
    m_held.clear();
}

// One message stays as it was; several become one report, a line each, with an empty line
// around those of several lines.
void WindowPassHost::showHeldMessages()
{
    m_holding = false;
    const QList<Held> held = std::exchange(m_held, {});
    // Held messages are dropped when the user is quitting.
    if (held.isEmpty() || QuitRequested())
        return;
    if (held.size() == 1) {
        showMessage(held.first().text, held.first().caption, held.first().icon);
        return;
    }
    QString text;
    bool warning = false;
    bool lastWasBlock = false;
    for (const Held& h : held) {
        const bool block = h.text.contains(u'\n');
        // For example, "a", "b", "c\nd" and "e" join as "a\nb\n\nc\nd\n\ne": a block gets an empty
        // line before and after it.
        if (!text.isEmpty())
            text += (block || lastWasBlock) ? QStringLiteral("\n\n") : QStringLiteral("\n");
        text += h.text;
        lastWasBlock = block;
        warning = warning || h.icon == MessageIcon::Warning;
    }
    // A merged report carries the application title, and the warning icon if any held message had
    // one.
    showMessage(text, ApplicationTitle(), warning ? MessageIcon::Warning : MessageIcon::None);
}

void WindowPassHost::showMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    // Flushing first puts every row added so far into the list before the user sees the message.
    m_rows.flush();
    if (QuitRequested())
        return;
    if (m_holding)
        m_held.append({text, caption, icon});
    else
        user().showMessage(text, caption, icon);
}

bool WindowPassHost::askYesNo(const QString& text, const QString& caption)
{
    // While quitting, the answer is no and the user is not asked.
    return !QuitRequested() && user().askYesNo(text, caption);
}

bool WindowPassHost::askYesNoDefaultNo(const QString& text, const QString& caption)
{
    return !QuitRequested() && user().askYesNoDefaultNo(text, caption);
}

int WindowPassHost::fileCount()
{
    return m_form.ListView1->count();
}

QString WindowPassHost::fileAt(int i)
{
    return m_form.ListView1->at(i);
}

QString WindowPassHost::namingChoice()
{
    return m_form.Combo1->currentText();
}

QString WindowPassHost::templateText()
{
    return m_form.Text1->text();
}

QString WindowPassHost::positionText()
{
    return m_form.Text2->text();
}

QString WindowPassHost::lengthText()
{
    return m_form.Text3->text();
}

void WindowPassHost::clearPreview()
{
    m_rows.clear();
    m_form.previewStarting();
}

void WindowPassHost::addPreviewRow(const QString& from, const QString& to)
{
    m_rows.add(from, to);
}

void WindowPassHost::notePreviewTitleSource(TitleSource source)
{
    m_rows.noteTitleSource(TitleSourceWords(source));
}

void WindowPassHost::notePreviewTextFromOcr()
{
    m_rows.noteTextSource(QStringLiteral("text read from the page pictures (OCR)"));
}

void WindowPassHost::setPreviewOutcomes(const QList<RowOutcome>& outcomes)
{
    m_rows.flush();
    m_form.ListView2->setOutcomes(outcomes);
    // Only Rename outcomes are counted; the summary derives the kept count from the row count.
    const int renamed = int(std::count_if(outcomes.begin(), outcomes.end(),
                                          [](const RowOutcome& o) { return o.outcome == Outcome::Rename; }));
    m_form.StatusLine1->setSummary(PreviewSummary(m_form.ListView2->rowCount(), renamed));
}

void WindowPassHost::passAt(int i, int n)
{
    m_form.ProgressBar1->setCount(i, n);
}

int WindowPassHost::previewCount()
{
    // Every read flushes first, so pending rows count and can be read; row numbers start at 1, as
    // the list view takes them.
    m_rows.flush();
    return m_form.ListView2->rowCount();
}

QString WindowPassHost::previewFrom(int i)
{
    m_rows.flush();
    return m_form.ListView2->from(i);
}

QString WindowPassHost::previewTo(int i)
{
    m_rows.flush();
    return m_form.ListView2->to(i);
}

void WindowPassHost::setPreviewTo(int i, const QString& to)
{
    m_rows.flush();
    m_form.ListView2->setTo(i, to);
}

bool WindowPassHost::numbersDuplicates()
{
    return m_form.Check1->isChecked();
}

void WindowPassHost::setBusy(bool busy)
{
    m_form.setPointer(busy ? Pointer::Busy : Pointer::Default);
}

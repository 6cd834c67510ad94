#include "ui/windowpasshost.h"

#include "common/events.h"
#include "ui/filelistview.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

WindowPassHost::WindowPassHost(Form1& form)
    : m_form(form), m_installedBeforePass(&messenger()), m_rows(*form.ListView2),
      m_progress(*form.ProgressBar1)
{}

void WindowPassHost::passStarting()
{
    if (Messenger* installed = &messenger(); installed != this)
        m_installedBeforePass = installed;
}

Messenger& WindowPassHost::user()
{
    Messenger& installed = messenger();
    return &installed == this ? *m_installedBeforePass : installed;
}

void WindowPassHost::showMessage(const QString& text, const QString& caption, MessageIcon icon)
{
    m_rows.flush();
    if (!QuitRequested())
        user().showMessage(text, caption, icon);
}

bool WindowPassHost::askYesNo(const QString& text, const QString& caption)
{
    return !QuitRequested() && user().askYesNo(text, caption);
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
}

void WindowPassHost::addPreviewRow(const QString& from, const QString& to)
{
    m_rows.add(from, to);
}

void WindowPassHost::notePreviewTitleSource(TitleSource source)
{
    m_rows.noteTitleSource(TitleSourceWords(source));
}

void WindowPassHost::setPreviewOutcomes(const QList<RowOutcome>& outcomes)
{
    m_rows.flush();
    m_form.ListView2->setOutcomes(outcomes);
}

int WindowPassHost::previewCount()
{
    m_rows.flush();
    return m_form.ListView2->topLevelItemCount();
}

QString WindowPassHost::previewFrom(int i)
{
    m_rows.flush();
    return m_form.ListView2->topLevelItem(i - 1)->text(0);
}

QString WindowPassHost::previewTo(int i)
{
    m_rows.flush();
    return m_form.ListView2->topLevelItem(i - 1)->text(1);
}

void WindowPassHost::setPreviewTo(int i, const QString& to)
{
    m_rows.flush();
    m_form.ListView2->topLevelItem(i - 1)->setText(1, to);
}

bool WindowPassHost::numbersDuplicates()
{
    return m_form.Check1->isChecked();
}

void WindowPassHost::setBusy(bool busy)
{
    m_form.setPointer(busy ? Pointer::Busy : Pointer::Default);
}

/*
 * A plain-text label that joins the latest summary with the out-of-date notice. It hides itself
 * when both are empty and signals the window whenever it appears or disappears.
 */
#include "ui/statusline.h"

using namespace Qt::StringLiterals;

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    hide();
}

void StatusLine::setSummary(const QString& summary)
{
    m_summary = summary;
    refresh();
}

void StatusLine::setOutOfDate(bool outOfDate)
{
    m_outOfDate = outOfDate;
    refresh();
}

void StatusLine::refresh()
{
    QString shown = m_summary;
    if (m_outOfDate)
        shown = shown.isEmpty() ? kOutOfDateText : shown + u"  —  "_s + kOutOfDateText;
    setText(shown);
    const bool wanted = !shown.isEmpty();
    // The signal fires only when visibility changes, so new text on a line already shown does not
    // make the window lay out again.
    if (wanted == !isHidden())
        return;
    setVisible(wanted);
    Q_EMIT shownChanged();
}

QString PreviewSummary(int rows, int renamed)
{
    // For example, 5 rows with 3 renamed gives "5 rows: 3 will be renamed, 2 keep their names".
    const int kept = rows - renamed;
    return (rows == 1 ? u"1 row"_s : u"%1 rows"_s.arg(rows)) + u": %1 will be renamed, "_s.arg(renamed) +
           (kept == 1 ? u"1 keeps its name"_s : u"%1 keep their names"_s.arg(kept));
}

QString PassSummary(int renamed, int kept, int notReached)
{
    QString text = u"%1 renamed, %2 kept"_s.arg(renamed).arg(kept);
    if (notReached > 0)
        text += u", stopped before %1 more"_s.arg(notReached);
    return text;
}

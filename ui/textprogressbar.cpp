#include "ui/textprogressbar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

using namespace Qt::StringLiterals;

TextProgressBar::TextProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void TextProgressBar::setShownText(const QString& text)
{
    // Passes put the same text back after every tool run; a repaint for it would cost a frame.
    if (text == m_text)
        return;
    m_text = text;
    // The format keeps the text too, though painting asks text(), which does no "%p" expansion.
    setFormat(text);
    update();
}

void TextProgressBar::setCount(int n, int total)
{
    if (n == m_count && total == m_total)
        return;
    m_count = n;
    m_total = total;
    update();
}

QString TextProgressBar::countText() const
{
    return m_count > 0 ? u"%1 of %2"_s.arg(m_count).arg(m_total) : QString();
}

// The bar's own painting, with the count after the text: the text stays what the passes set.
void TextProgressBar::paintEvent(QPaintEvent* event)
{
    if (m_count <= 0) {
        QProgressBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.text = m_text.isEmpty() ? countText() : m_text + u"   ("_s + countText() + u')';
    painter.drawControl(QStyle::CE_ProgressBar, option);
}

#include "ui/textprogressbar.h"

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

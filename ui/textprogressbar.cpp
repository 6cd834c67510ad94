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
    m_text = text;
    // The format keeps the text too, though painting asks text(), which does no "%p" expansion.
    setFormat(text);
    update();
}

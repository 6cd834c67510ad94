#pragma once

#include "common/progress.h"

#include <QProgressBar>

// A progress bar that shows its text exactly as given: a file name holding "%p" stays as it is.
class TextProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit TextProgressBar(QWidget* parent = nullptr);
    QString text() const override { return m_text; }
    void setShownText(const QString& text);
    // "n of N" beside the text while a pass runs; n = 0 takes it away.
    void setCount(int n, int total);
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_count = 0;
    int m_total = 0;
};

// The passes' view of the bar.
class ProgressBarAdapter : public ProgressBar
{
public:
    explicit ProgressBarAdapter(TextProgressBar& bar) : m_bar(bar) {}
    int value() const override { return m_bar.value(); }
    void setValue(int value) override { m_bar.setValue(value); }
    QString text() const override { return m_bar.text(); }
    void setText(const QString& text) override { m_bar.setShownText(text); }

private:
    TextProgressBar& m_bar;
};

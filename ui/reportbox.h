#pragma once

#include <QDialog>

class QPlainTextEdit;

// A message too long for a message box: its lines in a read-only text that scrolls, an OK
// button always in view, and never larger than the screen it opens on.
class ReportBox : public QDialog
{
    Q_OBJECT

public:
    ReportBox(const QString& caption, const QString& text, bool warning, QWidget* parent = nullptr);
    QString text() const;
    bool warning() const { return m_warning; }

private:
    QPlainTextEdit* m_text;
    bool m_warning;
};

// Whether a message box would be too tall for comfort on the screen it would open on.
bool NeedsReportBox(const QString& text, const QWidget* parent);

#pragma once

#include <QLabel>

// One line under the preview list: what the last preview or pass came to, and whether the preview
// still shows what the files would get. Hidden while it has nothing to say.
class StatusLine : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    void setOutOfDate(bool outOfDate);
    QString summary() const { return m_summary; }
    bool outOfDate() const { return m_outOfDate; }

Q_SIGNALS:
    // The line appeared or went away; the window makes room for it.
    void shownChanged();

private:
    void refresh();

    QString m_summary;
    bool m_outOfDate = false;
};

// "N rows: R will be renamed, K keep their names".
QString PreviewSummary(int rows, int renamed);
// "R renamed, K kept", and the rows a stopped pass did not reach.
QString PassSummary(int renamed, int kept, int notReached);
inline const QString kOutOfDateText = QStringLiteral("The preview is out of date.");

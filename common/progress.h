#pragma once

#include <QString>

// A progress bar that shows a value from 0 to 100 and one line of text.
class ProgressBar
{
public:
    virtual ~ProgressBar() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

inline const QString kProgressRestText = QStringLiteral("Progress Bar");

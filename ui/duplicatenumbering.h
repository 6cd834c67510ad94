#pragma once

#include <QObject>

class QCheckBox;
class QWidget;
class SettingsStore;

// The check box that has the preview give a row whose new name is held, or taken by an earlier
// row, the first free " (2)", " (3)" … instead of its old name. Its state lives in the settings
// store and is restored when it is made.
class DuplicateNumbering : public QObject
{
    Q_OBJECT

public:
    DuplicateNumbering(QWidget* parent, SettingsStore& settings);

    QCheckBox* box() const { return m_box; }
    bool enabled() const;

private:
    QCheckBox* m_box;
    SettingsStore& m_settings;
};

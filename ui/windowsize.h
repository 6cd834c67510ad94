#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class SettingsStore;
class QWidget;

// The window's size as the user left it, kept under "WindowSize" ("WIDTHxHEIGHT") and
// "WindowMaximized" ("1" or "0"). Written a moment after a resize settles, as every setting is
// written when it changes, not at exit.
class WindowSizeMemory : public QObject
{
    Q_OBJECT

public:
    WindowSizeMemory(QWidget& window, SettingsStore& settings);

    // Gives the window the stored size, within the screen and no smaller than its minimum; with
    // nothing stored, the designed size where the screen has room for it.
    void restore();
    // The window was resized or its state changed.
    void changed();

private:
    void save();

    QWidget& m_window;
    SettingsStore& m_settings;
    QTimer m_timer;
    bool m_restoring = false;
    QString m_knownSize;
};

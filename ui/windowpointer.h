#pragma once

#include "ui/pointer.h"

#include <QCursor>
#include <optional>

class FileListView;
class QWidget;

// The window's one pointer setting, shown over every control. Text boxes keep their text cursor
// unless busy, and the file list keeps its drag pointer while a row is picked up.
class WindowPointer
{
public:
    WindowPointer(QWidget& window, const FileListView& files) : m_window(window), m_files(files) {}

    Pointer setting() const { return m_setting; }
    void set(Pointer pointer);
    // The pointer shown over buttons; without one they show the standard pointer.
    void setHand(std::optional<QCursor> hand) { m_hand = std::move(hand); }
    bool hasHand() const { return m_hand.has_value(); }

private:
    QCursor cursorFor(Pointer pointer) const;
    void apply();

    QWidget& m_window;
    const FileListView& m_files;
    Pointer m_setting = Pointer::Default;
    std::optional<QCursor> m_hand;
};

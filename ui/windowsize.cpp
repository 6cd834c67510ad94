/*
 * Remembers the window's size and maximized state in the settings store. restore() applies the
 * stored size, clamped to the screen, centres the window, then reapplies maximized. changed()
 * restarts a single-shot timer, so a burst of resize events ends in one save(); calls made while
 * restore() runs are ignored. save() writes each value only when it differs from what is kept.
 */
#include "ui/windowsize.h"

#include "common/settings.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kSizeKey = u"WindowSize"_s;
const QString kMaximizedKey = u"WindowMaximized"_s;
constexpr int kSaveDelayMs = 400;
// Room for the window's title bar and frame, which the screen's free area must also hold.
constexpr int kFrameAllowance = 40;
} // namespace

WindowSizeMemory::WindowSizeMemory(QWidget& window, SettingsStore& settings)
    : m_window(window), m_settings(settings)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSaveDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { save(); });
}

void WindowSizeMemory::restore()
{
    m_restoring = true;
    QSize size = m_window.size();
    // Only one to five digits per side match; e.g. "1200x800" gives 1200 by 800, and anything else
    // leaves the window's current size.
    static const QRegularExpression form(u"^(\\d{1,5})x(\\d{1,5})$"_s);
    if (const QRegularExpressionMatch m = form.match(m_settings.get(kSizeKey, QString())); m.hasMatch())
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    if (const QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // With a free area of 1920x1040, the size is capped at 1920x1000.
        size = size.boundedTo(QSize(area.width(), area.height() - kFrameAllowance));
        size = size.expandedTo(m_window.minimumSize());
        m_window.resize(size);
        m_window.move(area.center() - m_window.rect().center());
    } else {
        m_window.resize(size.expandedTo(m_window.minimumSize()));
    }
    // Taken after clamping, so a window that stays as opened never writes its size.
    m_knownSize = u"%1x%2"_s.arg(m_window.width()).arg(m_window.height());
    if (m_settings.get(kMaximizedKey, QString()) == u"1"_s)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    m_restoring = false;
}

void WindowSizeMemory::changed()
{
    if (!m_restoring)
        m_timer.start();
}

void WindowSizeMemory::save()
{
    const bool maximized = m_window.isMaximized();
    // A maximized or minimized size is not the user's normal size, so only the flag is saved then.
    if (!maximized && !m_window.isMinimized()) {
        const QString size = u"%1x%2"_s.arg(m_window.width()).arg(m_window.height());
        // A window left at the size it opened with has nothing new to keep.
        if (size != m_knownSize && m_settings.save(kSizeKey, size))
            m_knownSize = size;
    }
    const QString flag = maximized ? u"1"_s : u"0"_s;
    if (m_settings.get(kMaximizedKey, u"0"_s) != flag)
        m_settings.save(kMaximizedKey, flag);
}

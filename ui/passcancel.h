#pragma once

#include "common/events.h"

// The window's passes service the program's own events through this pump, which also carries the
// user's wish to stop the pass in hand (Escape or the Cancel button): the passes stop between two
// files, the program goes on.
class CancellableEvents : public EventPump
{
public:
    explicit CancellableEvents(EventPump& inner) : m_inner(inner) {}

    void service() override { m_inner.service(); }
    void serviceWhileWaiting() override { m_inner.serviceWhileWaiting(); }
    bool quitRequested() override { return m_inner.quitRequested(); }
    bool cancelRequested() override { return m_cancel; }

    void requestCancel() { m_cancel = true; }
    void reset() { m_cancel = false; }

private:
    EventPump& m_inner;
    bool m_cancel = false;
};

/*
 * Holds the process-wide event hook and quit flag, and exposes them through a single shared pump.
 */
#include "common/events.h"

namespace {
std::function<void()>& hook()
{
    static std::function<void()> h;
    return h;
}
bool g_quit = false;
} // namespace

void ServiceEvents()
{
    // With no hook installed, servicing does nothing.
    if (hook())
        hook()();
}

void SetEventHook(std::function<void()> h)
{
    hook() = std::move(h);
}

bool QuitRequested()
{
    return g_quit;
}

void RequestQuit()
{
    // The flag stays set until ResetQuitRequest clears it.
    g_quit = true;
}

void ResetQuitRequest()
{
    g_quit = false;
}

namespace {
class ProcessEventPump : public EventPump
{
public:
    void service() override { ServiceEvents(); }
    bool quitRequested() override { return QuitRequested(); }
};
} // namespace

EventPump& ProcessEvents()
{
    static ProcessEventPump pump;
    return pump;
}

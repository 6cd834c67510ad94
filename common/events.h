#pragma once

#include <functional>

// Long work keeps the program alive by servicing its event queue, and stops when the user is
// leaving. A pass asks the pump it was handed; the tests hand it one that records.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void service() = 0;
    // The services of a wait for an outside program, every tick; the same as any other in the
    // programs, told apart by tests that record only the pass's own.
    virtual void serviceWhileWaiting() { service(); }
    virtual bool quitRequested() = 0;
    // The user asked to stop the pass (not the program): passes stop between two files.
    virtual bool cancelRequested() { return false; }
};

// The program's own queue, as the small file helpers and the folder scan service it:
// QCoreApplication::processEvents in the programs, a counter in tests.
void ServiceEvents();
void SetEventHook(std::function<void()> hook);

// Set when the user closes the window; passes stop at their next event service.
bool QuitRequested();
void RequestQuit();
void ResetQuitRequest();

// The pump over the program's own queue and quit flag.
EventPump& ProcessEvents();

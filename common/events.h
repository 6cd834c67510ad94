#pragma once

#include <functional>

// Long work keeps the program alive by servicing its event queue through this one hook:
// QCoreApplication::processEvents in the programs, a counter in tests.
void ServiceEvents();
void SetEventHook(std::function<void()> hook);

// Set when the user closes the window; passes stop at their next event service.
bool QuitRequested();
void RequestQuit();
void ResetQuitRequest();

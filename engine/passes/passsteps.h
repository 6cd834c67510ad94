#pragma once

#include "common/messenger.h"

#include <QString>

class PassHost;
struct PassContext;

// What the preview, rename and undo passes do alike.

// Error reports raised anywhere during a pass (the tools' own traps included) reach the pass's
// messenger, like its own messages: the report is the one process-wide service.
class MessengerScope
{
public:
    explicit MessengerScope(Messenger& m) : m_previous(&messenger()) { SetMessenger(&m); }
    ~MessengerScope() { SetMessenger(m_previous); }
    MessengerScope(const MessengerScope&) = delete;
    MessengerScope& operator=(const MessengerScope&) = delete;

private:
    Messenger* m_previous;
};

// A message with an OK button and no icon, captioned with the application title.
void Tell(const PassContext& context, const QString& text);
// i / m x 100 rounded down.
int Percent(int i, int m);
// The pointer, the bar's value and its text as a pass leaves them.
void RestHost(PassHost& host);

#pragma once

#include <QString>

enum class MessageIcon
{
    None,
    Warning,
};

// Whatever shows messages to the user: message boxes in the window, standard error on the
// command line, a recorder in tests.
class Messenger
{
public:
    virtual ~Messenger() = default;
    virtual void showMessage(const QString& text, const QString& caption, MessageIcon icon) = 0;
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // The same question where Yes does harm on a hasty Enter: No is the answer offered first.
    virtual bool askYesNoDefaultNo(const QString& text, const QString& caption)
    {
        return askYesNo(text, caption);
    }
};

// The process-wide messenger; by default it prints to standard error and answers No.
Messenger& messenger();
void SetMessenger(Messenger* m);

// A message with an OK button and no icon, captioned with the application title.
void ShowMessage(const QString& text);

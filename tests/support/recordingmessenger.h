/*
 * Replaces the program's messenger for as long as a test object lives: the constructor installs it
 * with SetMessenger and the destructor clears it. Each shown message and each question is kept in
 * messages, in the order they were asked; questions are marked by the question flag and take no
 * icon.
 */
#pragma once

#include "common/messenger.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records every message instead of showing it; answers questions from a queue (No when empty).
class RecordingMessenger : public Messenger
{
public:
    struct Message
    {
        QString text;
        QString caption;
        MessageIcon icon;
        bool question;
    };

    RecordingMessenger() { SetMessenger(this); }
    ~RecordingMessenger() override { SetMessenger(nullptr); }

    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override
    {
        messages.append({text, caption, icon, false});
    }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        messages.append({text, caption, MessageIcon::None, true});
        // Each question uses up the front answer; with answers {true} the first question gets Yes
        // and every later one No.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Message& m : messages)
            out.append(m.text);
        return out;
    }

    QList<Message> messages;
    QList<bool> answers;
};

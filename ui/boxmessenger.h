#pragma once

#include "common/messenger.h"

class QWidget;

// Shows messages as modal message boxes over the given window; a message too long for a box
// comes in a report that scrolls.
class BoxMessenger : public Messenger
{
public:
    explicit BoxMessenger(QWidget* parent = nullptr) : m_parent(parent) {}
    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askYesNoDefaultNo(const QString& text, const QString& caption) override;

private:
    bool ask(const QString& text, const QString& caption, bool yesFirst);

    QWidget* m_parent;
};

#pragma once

#include "common/messenger.h"

class QWidget;

// Shows messages as modal message boxes over the given window.
class BoxMessenger : public Messenger
{
public:
    explicit BoxMessenger(QWidget* parent = nullptr) : m_parent(parent) {}
    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    bool askYesNo(const QString& text, const QString& caption) override;

private:
    QWidget* m_parent;
};

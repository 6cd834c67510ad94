/*
 * Routes messages to the one process-wide Messenger that SetMessenger installs; while none is set,
 * or after nullptr is passed, a static stderr printer answers. The pointer is not owned, so an
 * installed messenger must outlive its use.
 */
#include "common/messenger.h"

#include "common/branding.h"

#include <cstdio>

namespace {
class FallbackStderrMessenger : public Messenger
{
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        showMessage(text, caption, MessageIcon::None);
        // No one can answer on standard error, so the answer is No.
        return false;
    }
};

Messenger* g_messenger = nullptr;
} // namespace

Messenger& messenger()
{
    static FallbackStderrMessenger fallback;
    return g_messenger ? *g_messenger : fallback;
}

void SetMessenger(Messenger* m)
{
    g_messenger = m;
}

void ShowMessage(const QString& text)
{
    messenger().showMessage(text, ApplicationTitle(), MessageIcon::None);
}

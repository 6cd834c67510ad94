#include "engine/tools/jobs.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <mutex>

using namespace Qt::StringLiterals;

std::optional<int> ParseJobs(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxJobs)
        return std::nullopt;
    return n;
}

QString IgnoredJobsNote(const QString& value)
{
    // Only printable ASCII reaches the terminal as it is: a jobs count needs nothing else.
    QString shown;
    for (const QChar c : value)
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7F ? c : u'?';
    QString program = QCoreApplication::applicationName();
    return (program.isEmpty() ? QString() : program + u": "_s) + u"PENDREL_JOBS="_s + shown +
           u" is ignored: it takes a whole number from 1 to "_s + QString::number(kMaxJobs) + u"."_s;
}

int DefaultJobs()
{
    // Set but empty, as "PENDREL_JOBS= cmd" leaves it, is the same as unset.
    const QString value = qEnvironmentVariable("PENDREL_JOBS");
    if (!value.isEmpty()) {
        if (const auto fromEnv = ParseJobs(value))
            return *fromEnv;
        static std::once_flag told;
        std::call_once(told, [&value] {
            const QByteArray note = (IgnoredJobsNote(value) + u'\n').toUtf8();
            std::fwrite(note.constData(), 1, size_t(note.size()), stderr);
            std::fflush(stderr);
        });
    }
    return std::clamp(QThread::idealThreadCount(), 1, kDefaultJobsCap);
}

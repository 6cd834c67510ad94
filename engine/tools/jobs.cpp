#include "engine/tools/jobs.h"

#include <QThread>
#include <algorithm>

std::optional<int> ParseJobs(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > kMaxJobs)
        return std::nullopt;
    return n;
}

int DefaultJobs()
{
    if (const auto fromEnv = ParseJobs(qEnvironmentVariable("PENDREL_JOBS")))
        return *fromEnv;
    return std::clamp(QThread::idealThreadCount(), 1, kDefaultJobsCap);
}

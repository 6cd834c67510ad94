#pragma once

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <vector>

// Starts a program and waits for it; standard output to the given file (or the null device),
// standard error to the null device. Returns the wait status, -1 when it cannot start.
int SpawnAndWait(const QList<QByteArray>& args, const QByteArray& stdoutPath = "/dev/null",
                 const QByteArray& stdinPath = "/dev/null");

// Milliseconds the started program took, from start to reaped.
double TimedRun(const QList<QByteArray>& args, const QByteArray& stdoutPath = "/dev/null",
                const QByteArray& stdinPath = "/dev/null", int* status = nullptr);

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

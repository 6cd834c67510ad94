#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

// Writes the file whole, or ends the benchmark: a half-made input would time nothing real.
void WriteFileOrExit(const QString& path, const QByteArray& bytes);

// Makes the folder, readable and writable by this user alone, as the temporary folder must be.
QString PrivateFolder(const QString& path);

// Writes count PDFs "doc NNNN.pdf" into the folder, each titled "Report number N", with an
// author, a modification date and two pages of text; returns their paths.
QStringList WriteReportPdfs(const QString& folder, int count);

// What a user would write, run as "sh SCRIPT LIST T": for every path in LIST, a one-line script
// that runs pdfinfo into T/result.txt, run with sh, its result read back with $(cat ...).
extern const char kShellLoopScript[];
// The same loop reading the result with the shell's own read: no process for the reading.
extern const char kShellLoopReadScript[];

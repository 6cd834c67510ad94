#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct CliRun
{
    int code = -1; // -1 when the program did not exit normally
    QString out;
    QString err;
};

// pendrel-cli from the build tree, started in cwd with env (the test's own environment when empty).
QProcess* StartCli(const QStringList& args, const QString& cwd, const QProcessEnvironment& env = {});
// Waits for a started program, fails the test when it hangs, and deletes it.
CliRun FinishCli(QProcess* p);
// A null input leaves standard input open; any other is written and then closed.
CliRun RunCli(const QStringList& args, const QString& cwd, const QByteArray& input = {},
              const QProcessEnvironment& env = {});

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class Scratch;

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

// The program run in a scratch folder, with its undo records kept there too.
class ScratchCli
{
public:
    explicit ScratchCli(const Scratch& s);
    QString journal() const;
    QProcess* start(const QStringList& args) const;
    CliRun run(const QStringList& args, const QByteArray& input = {}) const;

private:
    const Scratch& m_s;
    QProcessEnvironment m_env;
};

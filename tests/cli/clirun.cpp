/*
 * Runs the built pendrel-cli as a child process: StartCli launches it, FinishCli waits and
 * collects the exit code and output, and RunCli joins the two with optional standard input.
 * ScratchCli ties these to a scratch folder whose state and cache directories replace the user's.
 */
#include "tests/cli/clirun.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

QProcess* StartCli(const QStringList& args, const QString& cwd, const QProcessEnvironment& env)
{
    auto* p = new QProcess;
    p->setWorkingDirectory(cwd);
    // An empty environment means the child inherits this process's own.
    if (!env.isEmpty())
        p->setProcessEnvironment(env);
    p->start(BuildBinDir() + u"/pendrel-cli"_s, args);
    return p;
}

CliRun FinishCli(QProcess* p)
{
    CliRun r;
    if (!p->waitForFinished(120000))
        ADD_FAILURE() << "pendrel-cli did not finish";
    // A crash or kill yields -1, so a signal never reads as an exit code.
    r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    r.out = QString::fromUtf8(p->readAllStandardOutput());
    r.err = QString::fromUtf8(p->readAllStandardError());
    delete p;
    return r;
}

CliRun RunCli(const QStringList& args, const QString& cwd, const QByteArray& input,
              const QProcessEnvironment& env)
{
    QProcess* p = StartCli(args, cwd, env);
    // Only a null array keeps standard input open; an empty but non-null one still closes it at
    // once.
    if (!input.isNull()) {
        p->write(input);
        p->closeWriteChannel();
    }
    return FinishCli(p);
}

ScratchCli::ScratchCli(const Scratch& s) : m_s(s), m_env(QProcessEnvironment::systemEnvironment())
{
    // Both XDG variables point into the scratch folder, so undo records and caches stay there;
    // journal() relies on the same state path.
    m_env.insert(QStringLiteral("XDG_STATE_HOME"), s.file(QStringLiteral("state")));
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), s.file(QStringLiteral("cache")));
}

QString ScratchCli::journal() const
{
    return m_s.file(QStringLiteral("state/pendrel/journal"));
}

QProcess* ScratchCli::start(const QStringList& args) const
{
    return StartCli(args, m_s.path(), m_env);
}

CliRun ScratchCli::run(const QStringList& args, const QByteArray& input) const
{
    return RunCli(args, m_s.path(), input, m_env);
}

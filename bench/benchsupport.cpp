#include "bench/benchsupport.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int SpawnAndWait(const QList<QByteArray>& args, const QByteArray& stdoutPath, const QByteArray& stdinPath)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdinPath.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

double TimedRun(const QList<QByteArray>& args, const QByteArray& stdoutPath, const QByteArray& stdinPath,
                int* status)
{
    QElapsedTimer timer;
    timer.start();
    const int s = SpawnAndWait(args, stdoutPath, stdinPath);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (status)
        *status = s;
    return ms;
}

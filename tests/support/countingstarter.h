#pragma once

#include "common/runner.h"

// Counts the tool runs a pass starts, and starts them through the shell as usual.
class CountingStarter : public ProcessStarter
{
public:
    int starts = 0;
    std::unique_ptr<ChildProcess> start(const QString& command, int& error) override
    {
        ++starts;
        return ShellStarter().start(command, error);
    }
};

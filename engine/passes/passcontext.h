#pragma once

#include "common/events.h"
#include "common/messenger.h"
#include "common/runner.h"
#include "engine/journal/journal.h"
#include "engine/tools/ocr.h"
#include "engine/tools/pdftools.h"

#include <QDateTime>
#include <functional>

class ResultCache;

// What every pass needs from the program that runs it, built once by each front end's main (and
// by tests) and handed to every preview, rename and undo: where messages and error reports go,
// the event pump and its quit flag, how tool runs start and how long they may take, the results
// kept between passes, how many runs go at once, and the clock.
struct PassContext
{
    Messenger* messenger = &::messenger();
    EventPump* events = &ProcessEvents();
    ProcessStarter* starter = &ShellStarter();
    ResultCache* cache = nullptr; // null keeps no results between passes
    int jobs = 1;
    int runTimeLimitMs = kDefaultRunTimeLimitMs;
    int journalLockWaitMs = kJournalLockWaitMs;
    FreeSpaceProbe freeSpace; // empty: the file system is asked
    OcrOptions ocr;           // off unless the user switched it on
    std::function<QDateTime()> clock = [] {
        return QDateTime::currentDateTimeUtc();
    };

    RunSettings runSettings() const { return {starter, runTimeLimitMs, events}; }
    // Events are served while a lock is waited for; false once the user asked to quit.
    bool serviceWhileWaiting() const
    {
        events->service();
        return !events->quitRequested();
    }
};

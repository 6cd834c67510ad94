#pragma once

#include "common/runner.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
#include "engine/tools/toolslots.h"

#include <exception>
#include <map>
#include <memory>
#include <optional>

// The runs the best title takes after the first, one after another in the entry's folder.
enum class TitleStage
{
    None,
    Xmp,     // the packet, and page 1 in the same run
    XmpOnly, // the packet, page 1 having been read already
    Page,
    Info, // the Info run alone, after page 1 read first ran out of time
};

// The fetcher's state, shared by its scheduling (toolfetch.cpp) and its runs (fetchruns.cpp).
struct ToolFetcher::Impl
{
    struct Entry
    {
        QString path;
        Tool tool = Tool::Info;
        enum class State
        {
            Pending,
            Running,
            Done,
        } state = State::Pending;
        int slot = -1;
        std::unique_ptr<ChildProcess> child;
        std::optional<FileStamp> stamp;
        // Left to its turn, and then read one at a time: the file could not be looked at ahead,
        // or its copy does not fit into the slot.
        bool deferred = false;
        // Run at its turn in the temporary folder itself, as one job runs every file; such a run
        // shows itself on the window as it goes.
        bool inTemp = false;
        bool shown = false; // it did so

        // The best title is asked for: after the Info run, the XMP packet when the Info title fails,
        // and page 1 always (to bear a metadata title out), in the same folder, one run after another.
        bool wantTitle = false;
        // The best title is the only fact of the document the name needs: page 1 is read first,
        // and the information tool only where the title needs it or the text tool fails.
        bool titleOnly = false;
        bool fromLayout = false; // the information came from page 1's head, not the information tool
        bool noPacket = false;   // for titleOnly: the file's bytes show it holds no XMP packet
        bool pageTimedOut = false; // for titleOnly: page 1 ran out of time, the Info run follows
        bool titleFailed = false; // one of those runs did not reach its end: nothing is kept
        bool ran = false; // a tool was started for it
        std::optional<Failure> failure;
        RunEnd end = RunEnd::Exited;
        DocumentInfo info;
        TextResult text;
        std::exception_ptr error;
    };

    Impl(FileSource f, ResultCache* c, int j) : files(std::move(f)), cache(c), jobs(std::max(1, j)) {}

    FileSource files;
    ResultCache* cache;
    const int jobs;
    // How the runs of the file in turn start and wait; those started ahead go the same way.
    RunSettings settings;
    const ToolRun* turnRun = nullptr;
    std::optional<ToolIdentity> identities[2];

    bool wantTitle = false; // what the file in turn asks for, and so those read ahead
    bool titleOnly = false;

    std::map<int, Entry> entries;
    FreeSpaceProbe freeSpace;
    SlotFolders slots{jobs > 1 ? jobs : 0};
    ChildWaiter waiter;
    bool quit = false;
    const ToolIdentity& identity(Tool t);
    void release(Entry& e);
    void drop(std::map<int, Entry>::iterator it);

    // The one look-up of the cache: true when it held the file's result.
    bool lookUp(Entry& e);

    // The one store into the cache: only a run that reached its end tells what the file holds,
    // and a file that changed while the tool read it keeps no result.
    void keep(const Entry& e, RunEnd end);
    void start(Entry& e);
    void complete(Entry& e, RunEnd end, int startError = 0);
    void startPending();
    void scheduleAhead(int i, Tool tool);

    // A run at the file's turn in the temporary folder, the one-off run's steps: the window
    // shows the hourglass once the copy is in place and gets its bar back when the wait ends.
    void startInTemp(Entry& e);
    void completeInTemp(Entry& e, const TempRun& prepared, RunEnd end, int startError = 0);
    void endEverything();

    // Starts the next run the best title needs, if any; false when none is needed or none could
    // start, the entry then as complete as it can be.
    bool continueTitle(Entry& e);
    void completeTitle(Entry& e, TitleStage stage, RunEnd end);
    // The Info run of an entry that wants the best title goes on, in the same run, to page 1 and,
    // for an empty Info title, the packet (InfoAheadCommand); what it read is taken before any
    // later run.
    static bool readsAhead(const Entry& e);
    static InfoRead infoRead(const Entry& e);
    // What a title-first run read, when it did not go on to the information tool: the
    // information from page 1's head, the packet, the page. False for any other run.
    // Page 1 out of time is no failure yet: end becomes Exited, and the Info run follows.
    static bool takeTitleFirst(Entry& e, const QString& folder, RunEnd& end, int startError);
    // A run killed for time after its information tool ended well keeps that tool's result:
    // end becomes Exited and the best title is marked as failed.
    static bool endedPastInfo(Entry& e, const QString& folder, RunEnd& end);
    static void takeAhead(Entry& e, const QString& folder, RunEnd end);
    // The entry is done: kept in the cache when every run reached its end, its slot given back.
    void finishEntry(Entry& e, RunEnd end);

    // Waits, servicing the event queue every tick, until file i's result is in; false when the
    // user asked to quit meanwhile.
    bool waitFor(int i, const ToolRun& run);

    // What the window shows of a run that one file at a time would have made at this turn: the
    // hourglass before a text run, the bar's text put back after it.
    static void asIfRun(Tool tool, const ToolRun& run, const QString& label);

    // Lets go of file i's finished entry, raising its error.
    void release(int i, Entry* e);

    // File i's entry, fetched for this path with this tool, or null when the user quit.
    Entry* turn(int i, const QString& path, Tool tool, const ToolRun& run);
};

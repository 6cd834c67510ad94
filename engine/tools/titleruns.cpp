#include "common/filehelpers.h"
#include "engine/naming/besttitle.h"
#include "engine/tools/fetchimpl.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/titletools.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"

// The runs the best title takes after the Info run, one after another in the entry's folder.

namespace {

TitleStage NextTitleStage(const DocumentInfo& d)
{
    const bool pageRead = d.titleRead == DocumentInfo::TitleRead::Page;
    // Without a packet the XMP run could only print nothing.
    if (!d.xmpRead && d.metadataStream && !InfoTitlePasses(d))
        return pageRead ? TitleStage::XmpOnly : TitleStage::Xmp;
    // Page 1 is read even behind a title that passes: it must bear that title out.
    return pageRead ? TitleStage::None : TitleStage::Page;
}

} // namespace

void ToolFetcher::Impl::takeAhead(Entry& e, const QString& folder, RunEnd end)
{
    if (!readsAhead(e))
        return;
    // The packet before page 1: the page bears out the title the packet may give.
    if (end == RunEnd::Exited && !e.titleFailed && !e.failure) {
        if (ListingFindsFile(SlotXmpFile(folder)))
            TakeXmpResult(SlotXmpFile(folder), e.info);
        if (ListingFindsFile(SlotLayoutFile(folder)))
            TakeLayoutResult(SlotLayoutFile(folder), e.info);
    }
    DeleteFile(SlotXmpFile(folder));
    DeleteFile(SlotLayoutFile(folder));
}

bool ToolFetcher::Impl::takeTitleFirst(Entry& e, const QString& folder, RunEnd& end, int startError)
{
    // The result file is the information tool's, written only when the text tool failed.
    const InfoRead read = infoRead(e);
    if ((read != InfoRead::TitleFirst && read != InfoRead::TitleFirstNoPacket) ||
        ListingFindsFile(SlotResultFile(folder)))
        return false;
    e.fromLayout = true;
    e.end = end;
    const QString layout = SlotLayoutFile(folder);
    const QString xmp = SlotXmpFile(folder);
    // The packet's file is made only once page 1 was read whole: a run out of time after that
    // costs the title its packet, as the Info run's reading ahead does.
    const bool pastPage = end == RunEnd::TimedOut && ListingFindsFile(xmp);
    if (pastPage)
        e.titleFailed = true;
    if (end == RunEnd::Exited || pastPage) {
        const QString xhtml = ListingFindsFile(layout) ? ReadFileToStringFSO(layout).join(QString()) : QString();
        e.info = InfoFromLayoutHead(xhtml);
        e.info.metadataStream = read == InfoRead::TitleFirst;
        // The packet before page 1: the page bears out the title the packet may give.
        if (!pastPage && ListingFindsFile(xmp))
            TakeXmpResult(xmp, e.info);
        TakePageLayout(xhtml, e.info);
    } else if (end == RunEnd::TimedOut) {
        // Page 1 did not end in time: the Info run follows alone, so that the title the file
        // carries still names it, as it would had the name asked for another fact too.
        e.info = DocumentInfo{};
        e.pageTimedOut = true;
        end = RunEnd::Exited;
    } else {
        e.info = DocumentInfo{};
        e.failure = Failure{RunFailure(Tool::Text, end, startError), startError};
    }
    DeleteFile(xmp);
    DeleteFile(layout);
    return true;
}

bool ToolFetcher::Impl::continueTitle(Entry& e)
{
    if (e.titleFailed)
        return false;
    const TitleStage stage = e.pageTimedOut ? TitleStage::Info : NextTitleStage(e.info);
    if (stage == TitleStage::None)
        return false;
    const bool layout = stage == TitleStage::Page;
    try {
        const QString folder = e.inTemp ? TempFolderPath() : slots.folder(e.slot);
        DeleteFile(SlotResultFile(folder));
        DeleteFile(SlotLayoutFile(folder));
        EnsureToolIn(Tool::Text, folder);
        if (!layout)
            EnsureToolIn(Tool::Info, folder);
        const QString batch = SlotBatchFile(folder);
        QString command = XmpCommand(folder, e.path, stage == TitleStage::Xmp);
        if (layout)
            command = LayoutCommand(folder, e.path, SlotResultFile(folder));
        else if (stage == TitleStage::Info)
            command = ToolCommand(Tool::Info, folder, e.path);
        WriteTextFile(command, batch, 0600);
        int error = 0;
        std::unique_ptr<ChildProcess> child =
            ListingFindsFile(batch) ? settings.starter->start(batch, error) : nullptr;
        if (!child) {
            DeleteFile(batch);
            e.titleFailed = true;
            if (stage == TitleStage::Info)
                e.failure = Failure{RunFailure(Tool::Info, RunEnd::StartFailed, error), error};
            return false;
        }
        e.child = std::move(child);
        e.ran = true;
        ProgressBar* bar = e.inTemp && turnRun ? turnRun->bar : nullptr;
        const QString label = bar ? bar->text() : QString();
        waiter.watch(*e.child, [this, &e, stage, bar, label](RunEnd end) {
            if (bar)
                bar->setText(label.isEmpty() ? kProgressRestText : label);
            completeTitle(e, stage, end);
        });
        e.state = Entry::State::Running;
        return true;
    } catch (...) {
        // A tool that cannot run for this costs the best title its later sources, not the row.
        e.titleFailed = true;
        return false;
    }
}

void ToolFetcher::Impl::completeTitle(Entry& e, TitleStage stage, RunEnd end)
{
    try {
        const QString folder = e.inTemp ? TempFolderPath() : slots.folder(e.slot);
        const QString result = SlotResultFile(folder);
        DeleteFile(SlotBatchFile(folder));
        if (stage == TitleStage::Info) {
            // What the Info run alone tells after page 1 ran out of time; the title read no page,
            // so nothing is kept.
            e.fromLayout = false;
            e.titleFailed = true;
            e.info = InfoFromRun(end, result);
            if (end != RunEnd::Exited)
                e.failure = Failure{RunFailure(Tool::Info, end, 0)};
            else if (const QString failed = InfoExitFailure(e.child ? e.child->exitCode() : 0); !failed.isEmpty())
                e.failure = Failure{failed};
        } else if (end == RunEnd::Exited) {
            if (stage == TitleStage::Page) {
                TakeLayoutResult(result, e.info);
            } else {
                TakeXmpResult(result, e.info);
                if (ListingFindsFile(SlotLayoutFile(folder)))
                    TakeLayoutResult(SlotLayoutFile(folder), e.info);
            }
        } else {
            e.titleFailed = true;
        }
        DeleteFile(result);
        DeleteFile(SlotLayoutFile(folder));
        if (!e.inTemp)
            slots.clean(e.slot);
        if (end == RunEnd::Exited && continueTitle(e))
            return;
        // The temporary folder keeps only what the designed runs leave there.
        if (e.inTemp)
            DeleteFile(JoinPath(folder, ToolCopyName(Tool::Text)));
        keep(e, e.titleFailed ? RunEnd::StartFailed : end);
    } catch (...) {
        e.error = std::current_exception();
    }
    e.state = Entry::State::Done;
    if (e.inTemp)
        e.child.reset();
    else
        release(e);
}

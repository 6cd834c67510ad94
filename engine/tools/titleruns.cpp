#include "common/filehelpers.h"
#include "engine/naming/besttitle.h"
#include "engine/tools/fetchimpl.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/titletools.h"
#include "engine/tools/toolcopy.h"
#include "engine/tools/tooloutput.h"

// The runs the best title takes after the Info run, one after another in the entry's folder.

namespace {

enum class TitleStage
{
    None,
    Xmp,     // the packet, and page 1 in the same run
    XmpOnly, // the packet, page 1 having been read already
    Page,
};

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

bool ToolFetcher::Impl::takeTitleFirst(Entry& e, const QString& folder, RunEnd end, int startError)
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
    if (end == RunEnd::Exited) {
        const QString xhtml = ListingFindsFile(layout) ? ReadFileToStringFSO(layout).join(QString()) : QString();
        e.info = InfoFromLayoutHead(xhtml);
        e.info.metadataStream = read == InfoRead::TitleFirst;
        // The packet before page 1: the page bears out the title the packet may give.
        if (ListingFindsFile(xmp))
            TakeXmpResult(xmp, e.info);
        TakePageLayout(xhtml, e.info);
    } else {
        // Page 1 is what this run reads first: a run that did not end is the text tool's failure.
        e.info = DocumentInfo{};
        e.failure = Failure{RunFailure(Tool::Text, end, startError), startError};
    }
    DeleteFile(xmp);
    DeleteFile(layout);
    return true;
}

bool ToolFetcher::Impl::continueTitle(Entry& e)
{
    const TitleStage stage = NextTitleStage(e.info);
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
        WriteTextFile(layout ? LayoutCommand(folder, e.path, SlotResultFile(folder))
                             : XmpCommand(folder, e.path, stage == TitleStage::Xmp),
                      batch, 0600);
        int error = 0;
        std::unique_ptr<ChildProcess> child =
            ListingFindsFile(batch) ? settings.starter->start(batch, error) : nullptr;
        if (!child) {
            DeleteFile(batch);
            e.titleFailed = true;
            return false;
        }
        e.child = std::move(child);
        e.ran = true;
        ProgressBar* bar = e.inTemp && turnRun ? turnRun->bar : nullptr;
        const QString label = bar ? bar->text() : QString();
        waiter.watch(*e.child, [this, &e, layout, bar, label](RunEnd end) {
            if (bar)
                bar->setText(label.isEmpty() ? kProgressRestText : label);
            completeTitle(e, layout, end);
        });
        e.state = Entry::State::Running;
        return true;
    } catch (...) {
        // A tool that cannot run for this costs the best title its later sources, not the row.
        e.titleFailed = true;
        return false;
    }
}

void ToolFetcher::Impl::completeTitle(Entry& e, bool layout, RunEnd end)
{
    try {
        const QString folder = e.inTemp ? TempFolderPath() : slots.folder(e.slot);
        const QString result = SlotResultFile(folder);
        DeleteFile(SlotBatchFile(folder));
        if (end == RunEnd::Exited) {
            if (layout) {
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

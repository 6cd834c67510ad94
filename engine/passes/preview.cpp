#include "engine/passes/preview.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/folderlock.h"
#include "common/numeric.h"
#include "common/renamecheck.h"
#include "common/textutil.h"
#include "engine/naming/besttitle.h"
#include "engine/naming/contentname.h"
#include "engine/naming/namefit.h"
#include "engine/naming/nametemplate.h"
#include "engine/passes/ocrstep.h"
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"
#include "engine/passes/passsteps.h"
#include "engine/plan/numbering.h"
#include "engine/plan/outcome.h"
#include "engine/tools/pdftools.h"
#include "engine/tools/toolfetch.h"

#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QString kPreviewProcedure = u"Pendrel2021/08/31.Form1.PushButton3_Click"_s;
const QString kLockFileName = u"pendrel.lock"_s;

const QString kReasonNoText = u"  - password protected or text is protected."_s;
const QString kReasonUnreadable =
    u"  - text unreadable. Please view the file yourself to see if it is really a scanned image of text and "
    u"not proper PDF text."_s;

class PreviewPass
{
public:
    PreviewPass(PassHost& host, const PassContext& context)
        : m_host(host), m_context(context), m_trap(kPreviewProcedure),
          m_tools(FileSource{[&host] { return host.fileCount(); },
                             [&host](int i) {
                                 return host.fileAt(i);
                             }},
                  context.cache, context.jobs),
          m_ocr(context, host.progressBar())
    {}

    PreviewResult run()
    {
        if (m_host.fileCount() == 0) {
            Tell(m_context, u"No files added."_s);
            m_result.inputMissing = true;
            return m_result;
        }
        const bool content = m_host.namingChoice() == u"Content"_s;
        if (content &&
            (TrimSpaces(m_host.positionText()).isEmpty() || TrimSpaces(m_host.lengthText()).isEmpty())) {
            Tell(m_context, u"You forgot to input location/length."_s);
            m_result.inputMissing = true;
            return m_result;
        }
        if (!claimTempFolder(content ? Tool::Text : Tool::Info))
            return m_result;

        m_result.ran = true;
        m_host.setBusy(true);
        m_host.clearPreview();
        m_failureList.clear();

        const int n = m_host.fileCount();
        for (int i = 1; i <= n; ++i) {
            m_host.passAt(i, n);
            if (!previewFile(i))
                ++m_result.filesWithoutRow;
            if (m_result.quit || m_result.toolsFailed)
                break;
            m_trap.step(0, [&] { m_host.progressBar().setValue(Percent(i, m_host.fileCount())); });
            if (serviceAndCheckQuit())
                break;
            if (i < n && m_context.events->cancelRequested()) {
                m_result.cancelled = true;
                break;
            }
        }
        RestHost(m_host);
        if (m_result.quit) {
            // The user is leaving: nothing more is said.
            m_result.filesWithoutRow = 0;
            return m_result;
        }
        predict();
        if (!TrimSpaces(m_failureList).isEmpty())
            Tell(m_context, u"The following files could not be read:"_s + m_failureList);
        if (!m_checkMessage.isEmpty())
            Tell(m_context, m_checkMessage);
        if (const QString ocrMessage = m_ocr.takeMessage(); !ocrMessage.isEmpty())
            Tell(m_context, ocrMessage);
        return m_result;
    }

private:
    void predict()
    {
        m_trap.step(0, [&] {
            QList<PlanRow> rows;
            const int n = m_host.previewCount();
            rows.reserve(n);
            for (int i = 1; i <= n; ++i)
                rows.append({m_host.previewFrom(i), m_host.previewTo(i)});
            if (!m_host.numbersDuplicates()) {
                m_host.setPreviewOutcomes(PredictOutcomes(rows));
                return;
            }
            // The numbers are decided here, so the rows show the names the rename pass will give.
            const QList<RowOutcome> outcomes = PredictNumbered(rows, [this](const QString& target, int k) {
                return NumberedInFolder(target, k, m_nameLimits);
            });
            for (int i = 1; i <= n; ++i) {
                if (rows.at(i - 1).to != m_host.previewTo(i))
                    m_host.setPreviewTo(i, rows.at(i - 1).to);
            }
            m_host.setPreviewOutcomes(outcomes);
        });
    }

    // Two runs sharing the fixed file names of the temporary folder would read each other's
    // results: one preview at a time holds it. The tool the mode needs is checked before the
    // preview list is touched, so a missing tool costs the user nothing.
    bool claimTempFolder(Tool tool)
    {
        QString temp;
        if (!m_trap.step(0, [&] { temp = TempFolderPath(); })) {
            m_result.toolsFailed = true;
            return false;
        }
        const auto waiting = [this] {
            return !serviceAndCheckQuit();
        };
        switch (m_lock.acquire(JoinPath(temp, kLockFileName), kTempFolderWaitMs, waiting)) {
        case FolderLock::Result::Acquired:
            break;
        case FolderLock::Result::Busy:
            if (m_result.quit)
                return false;
            Tell(m_context, u"Another preview is running and using the temporary folder "_s + temp +
                                u".\nNothing was changed. Try again when it has finished."_s);
            m_result.otherPassRunning = true;
            return false;
        case FolderLock::Result::CannotOpen:
            Tell(m_context, u"Pendrel cannot create its lock file in the temporary folder "_s + temp +
                                u" ("_s + QString::fromLocal8Bit(std::strerror(m_lock.error())) +
                                u").\nSet TEMP to a folder that only you can write, and try again."_s);
            m_result.toolsFailed = true;
            return false;
        }
        if (!checkTool(tool)) {
            if (!m_checkMessage.isEmpty())
                Tell(m_context, m_checkMessage);
            return false;
        }
        return true;
    }

    // A failed check leaves its one message in m_checkMessage (none when the user is leaving).
    bool checkTool(Tool tool)
    {
        // A check that raised an error fails without a message of its own.
        Result<void> check = Failure{};
        m_trap.step(0, [&] { check = CheckTool(tool, m_context.runSettings()); });
        m_checkedTool = tool;
        if (check)
            return true;
        m_result.toolsFailed = !checkQuit();
        m_checkMessage = m_result.quit ? QString() : check.failure().reason;
        return false;
    }

    bool serviceAndCheckQuit()
    {
        m_context.events->service();
        return checkQuit();
    }

    bool checkQuit()
    {
        if (m_context.events->quitRequested())
            m_result.quit = true;
        return m_result.quit;
    }

    ToolRun toolRun()
    {
        ToolRun run;
        run.bar = &m_host.progressBar();
        run.total = m_host.fileCount();
        run.markBusy = [this] {
            m_host.setBusy(true);
        };
        run.settings = m_context.runSettings();
        run.freeSpace = m_context.freeSpace;
        return run;
    }

    // Whether the file got a row.
    bool previewFile(int i)
    {
        QString path;
        if (!m_trap.step(0, [&] { path = m_host.fileAt(i); }))
            return false;
        bool found = false;
        m_trap.step(0, [&] { found = ListingFindsFile(path); });
        if (!found) {
            Tell(m_context, path + u" not found."_s);
            return false;
        }
        QString choice;
        m_trap.step(0, [&] { choice = m_host.namingChoice(); });
        const bool content = choice == u"Content"_s;
        // The user may switch the mode meanwhile; the other tool gets its own check, and a
        // missing one ends the pass with its one message instead of a report per file.
        if ((content ? Tool::Text : Tool::Info) != m_checkedTool &&
            !checkTool(content ? Tool::Text : Tool::Info))
            return false;
        return content ? contentBranch(path, i) : templateBranch(path, i);
    }

    bool templateBranch(const QString& path, int number)
    {
        NameFields fields;
        fields.number = number;
        m_trap.step(0, [&] {
            fields.path = PathFields(path);
            if (!fields.path.filenameError.isEmpty())
                throw AppError(fields.path.filenameError);
        });
        QString failure;
        bool best = false;
        m_trap.step(0, [&] {
            const QString nameTemplate = m_host.templateText();
            best = HoldsBestTitle(nameTemplate);
            const Result<DocumentInfo> info =
                m_tools.info(number, path, toolRun(), best,
                             // A path field's value is expanded too: a "%" in it may bring in any fact.
                             AsksOnlyBestTitle(nameTemplate) &&
                                 !(fields.path.filename + fields.path.filefullname + fields.path.foldername)
                                      .contains(u'%'));
            // A run that failed still makes a row, from whatever else was learnt.
            fields.info = info ? *info : DocumentInfo{};
            failure = info ? QString() : info.failure().reason;
        });
        bool ocr = false;
        if (best && m_ocr.enabled() && !checkQuit())
            m_trap.step(0, [&] { ocr = m_ocr.readForTitle(path, fields.info); });
        if (checkQuit() || m_ocr.quit()) {
            m_result.quit = true;
            RemoveToolFiles(ToolFiles::TemplateRowAdded);
            return false;
        }
        // The row is still made from whatever was learnt, but the user hears why it may be poor.
        if (!failure.isEmpty()) {
            m_failureList += u'\n' + path + failure;
            ++m_result.filesUnread;
        }
        QString target;
        bool named = m_trap.step(0, [&] {
            target = TargetPath(fields.path.folderPath, ExpandTemplate(m_host.templateText(), fields));
        });
        // A row needs a target that was really formed; an empty To would rename into nowhere.
        bool added = named && m_trap.step(0, [&] { addRow(path, target); });
        if (added && best)
            m_trap.step(0, [&] { m_host.notePreviewTitleSource(ChooseBestTitle(fields.info).source); });
        if (added && ocr)
            m_trap.step(0, [&] { m_host.notePreviewTextFromOcr(); });
        m_trap.step(0, [&] { RemoveToolFiles(ToolFiles::TemplateRowAdded); });
        return added;
    }

    bool contentBranch(const QString& path, int i)
    {
        const QString folderPath = FolderOfPath(path);
        TextResult fetched;
        const bool extracted = m_trap.step(0, [&] { fetched = m_tools.text(i, path, toolRun()); });
        if (checkQuit() || !extracted) {
            RemoveToolFiles(ToolFiles::ContentNoText);
            return false;
        }
        bool ocr = false;
        if (m_ocr.enabled())
            m_trap.step(0, [&] {
                ocr = m_ocr.readForCut(path, m_host.positionText(), m_host.lengthText(), fetched);
            });
        if (checkQuit() || m_ocr.quit()) {
            m_result.quit = true;
            RemoveToolFiles(ToolFiles::ContentNoText);
            return false;
        }
        const QString failure = fetched.failure ? fetched.failure->reason : QString();
        switch (fetched.outcome) {
        case TextOutcome::CopyFailed:
            m_failureList += u'\n' + path + failure;
            m_trap.step(0, [&] { RemoveToolFiles(ToolFiles::ContentCopyFailed); });
            return false;
        case TextOutcome::NoText:
            return unreadable(path, kReasonNoText);
        case TextOutcome::Unreadable:
            return unreadable(path, kReasonUnreadable);
        case TextOutcome::TimedOut:
        case TextOutcome::StartFailed:
            return unreadable(path, failure);
        case TextOutcome::TextReady:
            break;
        }
        // A cut that raises an error (a position that is no number, below 1, a negative length)
        // is reported and the file gets no row: a made-up "No_Name.pdf" is not what the user asked.
        QString target;
        const bool named = m_trap.step(0, [&] {
            const QString& text = fetched.text;
            const qint32 position = ToInt32(m_host.positionText());
            const qint32 length = ToInt32(m_host.lengthText());
            target = TargetPath(folderPath, ContentName(text, position, length));
        });
        const bool added = named && m_trap.step(0, [&] { addRow(path, target); });
        if (added && ocr)
            m_trap.step(0, [&] { m_host.notePreviewTextFromOcr(); });
        m_trap.step(0, [&] { RemoveToolFiles(ToolFiles::ContentTextReady); });
        return added;
    }

    // A name longer than its folder takes is shortened before the row is shown or judged.
    void addRow(const QString& path, const QString& target)
    {
        m_host.addPreviewRow(path, FitToFolder(target, m_nameLimits));
    }

    bool unreadable(const QString& path, const QString& reason)
    {
        m_failureList += u'\n' + path + reason;
        m_trap.step(0, [&] { RemoveToolFiles(ToolFiles::ContentNoText); });
        return false;
    }

    PassHost& m_host;
    const PassContext& m_context;
    Trap m_trap;
    FolderLock m_lock;
    QString m_failureList;
    std::optional<Tool> m_checkedTool;
    QString m_checkMessage;
    PreviewResult m_result;
    NameLimits m_nameLimits;
    // Declared last: its runs and slot folders are gone before the lock is let go.
    ToolFetcher m_tools;
    OcrStep m_ocr;
};
} // namespace
PreviewResult RunPreview(PassHost& host, const PassContext& context)
{
    MessengerScope scope(*context.messenger);
    return PreviewPass(host, context).run();
}

// pendrel-cli: the preview and rename passes without a window, for scripts and terminals.

#include "cli/checkedoutput.h"
#include "cli/undocommands.h"
#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "common/messenger.h"
#include "common/platform.h"
#include "common/progress.h"
#include "engine/plan/outcome.h"
#include "engine/plan/outcometext.h"
#include "engine/passes/passes.h"
#include "engine/passes/passhost.h"
#include "engine/plan/planformat.h"
#include "engine/tools/ocr.h"
#include "engine/tools/ocrcache.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
#include "filelist/filelist.h"
#include "filelist/folderscan.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// These are the process exit statuses; 130 and 143 come from interrupted instead.
enum Exit
{
    kExitOk = 0,
    kExitSomeFailed = 1,
    kExitUsage = 2,
    kExitTools = 3,
};

// Printed after every usage error and at the head of the --help text.
const char kSynopsis[] = "Usage: pendrel-cli [--template TEXT | --content POSITION LENGTH] [--jobs N] "
                         "[--ocr [--ocr-lang LANGS]] [--number-duplicates] [--execute] [--json] PATH...\n"
                         "   or: pendrel-cli --apply PLAN [--no-journal]\n"
                         "   or: pendrel-cli --undo [ID] [--json] [--no-journal]\n"
                         "   or: pendrel-cli --history\n";

const char kHelp[] =
    "\n"
    "Previews new names for PDF files and, if asked, renames them. Never overwrites a file.\n"
    "\n"
    "Each PATH is a PDF file or a folder; a folder adds its *.pdf files and those of its subfolders.\n"
    "Files are numbered by their place in this list.\n"
    "\n"
    "  --template TEXT            form each name from TEXT (default \"%Title%\"). Placeholders:\n"
    "                             %Filename% %Filesize% %Filefullname% %Foldername% %Title% %Author%\n"
    "                             %Subject% %Keywords% %Creator% %Producer% %Date% %Time% %No:000%\n"
    "                             %BestTitle% (Info or XMP title unless junk, else page 1's heading\n"
    "                             or first line) %Created% %Modified% (yyyy-mm-dd) %Pages%\n"
    "  --content POSITION LENGTH  cut each name from the PDF's text: LENGTH characters from POSITION\n"
    "  --jobs N                   run up to N tools at once (1 to 64; default: PENDREL_JOBS, else the\n"
    "                             number of processors, at most 8); the output is the same for every N\n"
    "  --ocr                      read the page pictures of scanned PDFs (no readable text) with\n"
    "                             Tesseract; what it reads is kept in $XDG_CACHE_HOME/pendrel/ocr\n"
    "  --ocr-lang LANGS           Tesseract languages for --ocr, such as eng+deu (default: English\n"
    "                             and the locale's language when its pack is installed)\n"
    "  --number-duplicates        give a row whose new name is held already, or taken by an earlier\n"
    "                             row, the first free name with \" (2)\", \" (3)\" ... before \".pdf\"\n"
    "  --execute                  rename the files after the preview\n"
    "  --json                     print the preview as a JSON array of {\"from\", \"to\"} objects\n"
    "  --apply PLAN               rename the rows of PLAN, a file in the preview's own form (\"-\" reads\n"
    "                             standard input): edit a saved preview, then apply it\n"
    "  --undo [ID]                rename back the renames of the newest pass not yet undone, or of\n"
    "                             pass ID, moving only the files it renamed; prints the renames it made\n"
    "  --history                  list the recorded passes, newest first: ID, time, renames, folder\n"
    "  --no-journal               rename even when no undo record can be written\n"
    "  --help, --version          show this help, or the version, and exit\n"
    "\n"
    "Standard output: one row a line, the old path, a TAB, the new path. Backslash, TAB, LF, CR and\n"
    "other control characters in paths are written as \\\\, \\t, \\n, \\r and \\xHH.\n"
    "--json rows carry \"outcome\": rename, same, exists, taken or gone, as the rename pass would\n"
    "find them now, or what the file system would refuse: no-folder, other-disk, read-only, too-long\n"
    "or denied. A new name longer than its folder takes is shortened first. With %BestTitle% in the\n"
    "template rows also carry \"title_source\": info, xmp, heading, line or none; rows named from\n"
    "text that --ocr read carry \"text_source\": \"ocr\".\n"
    "Standard error: every message the window would show, and after renames \"Done.\" and every file\n"
    "that kept its name. Each pass is recorded for --undo in $XDG_STATE_HOME/pendrel/journal.\n"
    "\n"
    "Exit status: 0 every file got a new name and no rename failed; 1 some file got no name, its\n"
    "information could not be read in time, an error was reported, some rename failed, no undo record\n"
    "could be written or marked, another pass holds the undo records, or standard output could not be\n"
    "written; 2 usage error; 3 pdfinfo or pdftotext cannot run, or with --ocr Tesseract or a\n"
    "language pack is missing; 130 and 143 stopped by SIGINT or SIGTERM. Files that keep their names\n"
    "because they are gone or their new name is held are no failure, except to --undo; a rename the\n"
    "file system refuses (no-folder ... denied) is.\n";

// One wrapper serves the whole process. main marks it missing when descriptor 1 was absent, and
// finishOutput closes it last, so a lost write changes the status.
CheckedOutput g_stdout(stdout);

// Standard error has nowhere to report its own failures.
void writeErr(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Messages go to standard error in the window's words, one a line; control characters of file
// names are made visible so that a name cannot drive the terminal.
class CliStderrMessenger : public Messenger
{
public:
    // An error report says something went wrong, even where the pass goes on and adds the row.
    bool errorReported = false;

    // Only the error-report caption sets errorReported; main later turns a status of 0 into 1
    // because of it.
    void showMessage(const QString& text, const QString& caption, MessageIcon) override
    {
        if (caption == QStringView(kErrorReportCaption))
            errorReported = true;
        writeErr(EscapeForTerminal(text) + u'\n');
    }
    // Each question is printed and answered no, so a pass never waits for a reply that cannot
    // come.
    bool askYesNo(const QString& text, const QString& caption) override
    {
        showMessage(text, caption, MessageIcon::None);
        return false;
    }
};

// Keeps the value and text that a pass sets and shows nothing; the text starts as
// kProgressRestText.
class SilentBar : public ProgressBar
{
public:
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    int m_value = 0;
    QString m_text = kProgressRestText;
};

// Hands the passes the file list and the naming options, and collects the preview rows, outcomes
// and sources that preview prints. apply fills rows itself before the renames.
class CliHost : public PassHost
{
public:
    CliHost(Messenger& out, const VectorFileList& files) : m_out(out), m_files(files) {}

    QString choice;
    QString nameTemplate;
    QString position;
    QString length;
    QList<PlanRow> rows;
    QList<RowOutcome> outcomes;
    QStringList titleSources; // "title_source" per row, empty where none is told
    QStringList textSources;  // "text_source" per row, "ocr" where OCR read the text
    bool journal = true;
    bool numberDuplicates = false;

    int fileCount() override { return m_files.count(); }
    QString fileAt(int i) override { return m_files.at(i); }
    QString namingChoice() override { return choice; }
    QString templateText() override { return nameTemplate; }
    QString positionText() override { return position; }
    QString lengthText() override { return length; }

    void clearPreview() override
    {
        rows.clear();
        titleSources.clear();
        textSources.clear();
        outcomes.clear();
    }
    void setPreviewOutcomes(const QList<RowOutcome>& predicted) override { outcomes = predicted; }
    bool keepsUndoRecord() override { return journal; }
    // Always tells why and how --no-journal gets past it, then returns false so that the pass
    // renames nothing.
    bool renameWithoutUndoRecord(const QString& why, Messenger&) override
    {
        m_out.showMessage(
            why + u".\nNothing was renamed. Give --no-journal to rename without an undo record."_s, {},
            MessageIcon::None);
        return false;
    }
    // Both source lists are resized with each row so that index n still matches row n; new entries
    // stay empty until a note fills them.
    void addPreviewRow(const QString& from, const QString& to) override
    {
        rows.append({from, to});
        titleSources.resize(rows.size());
        textSources.resize(rows.size());
    }
    // The note belongs to the latest row. With no rows yet, the resize leaves the list empty and
    // nothing is marked.
    void notePreviewTextFromOcr() override
    {
        textSources.resize(rows.size());
        if (!textSources.isEmpty())
            textSources.last() = u"ocr"_s;
    }
    void notePreviewTitleSource(TitleSource source) override
    {
        titleSources.resize(rows.size());
        if (!titleSources.isEmpty())
            titleSources.last() = TitleSourceKey(source);
    }
    int previewCount() override { return int(rows.size()); }
    // Preview indexes start at 1, so row 1 is rows[0].
    QString previewFrom(int i) override { return rows.at(i - 1).from; }
    QString previewTo(int i) override { return rows.at(i - 1).to; }
    void setPreviewTo(int i, const QString& to) override { rows[i - 1].to = to; }
    bool numbersDuplicates() override { return numberDuplicates; }

    ProgressBar& progressBar() override { return m_bar; }
    void setBusy(bool) override {}

private:
    Messenger& m_out;
    const VectorFileList& m_files;
    SilentBar m_bar;
};

// The folder the user is in, as the shell names it: $PWD when it is the current folder, so that
// paths keep the links the user went through; the physical path otherwise. Nothing when the
// folder has no name any more (deleted under the process).
std::optional<QString> currentFolder()
{
    // getcwd with a null buffer allocates the result, which is freed once it has been decoded. A
    // null return means the lookup failed.
    char* physical = ::getcwd(nullptr, 0);
    if (!physical)
        return std::nullopt;
    const QString named = QFile::decodeName(physical);
    std::free(physical);
    // A result that does not start with the separator is not an absolute name and is treated as
    // none.
    if (!named.startsWith(kSep))
        return std::nullopt;
    const QByteArray pwd = qgetenv("PWD");
    struct stat a
    {
    };
    struct stat b
    {
    };
    // $PWD is used only when it is absolute and has the same device and inode as "."; a stale $PWD
    // falls back to the physical path.
    if (pwd.startsWith('/') && ::stat(pwd.constData(), &a) == 0 && ::stat(".", &b) == 0 &&
        a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return QFile::decodeName(pwd);
    return named;
}

// Absolute against the current folder, links left alone; only "." components go, since dropping
// a ".." would change the meaning of a path through a link.
QString absolutePath(const QString& path, const QString& cwd)
{
    // Example: "/a/./b//c" splits into "", "a", ".", "b", "", "c"; the inner "." and the inner
    // empty part are dropped, giving "/a/b/c". For "/a/.", the last "." becomes empty, giving
    // "/a/".
    const QString joined = path.startsWith(kSep) ? path : JoinPath(cwd, path);
    QStringList parts = joined.split(kSep);
    QStringList kept;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (parts.at(i) == u"."_s && !last)
            continue;
        if (parts.at(i).isEmpty() && i > 0 && !last)
            continue;
        kept.append(parts.at(i) == u"."_s ? QString() : parts.at(i));
    }
    return kept.join(kSep);
}

// An optional field that is set means the option was given, even with its default value; the
// combination checks in parseArguments rely on this.
struct Options
{
    std::optional<QString> nameTemplate;
    std::optional<std::pair<QString, QString>> content;
    std::optional<int> jobs;
    bool execute = false;
    bool numberDuplicates = false;
    bool json = false;
    std::optional<QString> plan;
    std::optional<QString> undo; // the ID, empty for the newest pass
    bool history = false;
    bool noJournal = false;
    bool ocr = false;
    std::optional<QString> ocrLanguages;
    QStringList paths;
    // The bytes of the paths whose names are not UTF-8, by their index in paths: no QString
    // holds them, so they are told, never looked for under the name Qt made of them.
    QHash<qsizetype, QByteArray> unholdable;
    bool help = false;
    bool version = false;
};

struct UsageError
{
    QString problem;
};

// Index 0, the program's own name, is skipped. value advances i past the option's argument and
// throws a UsageError when the list runs out.
Options parseArguments(const QStringList& args, const QHash<qsizetype, QByteArray>& unholdable)
{
    Options o;
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const auto value = [&](const QString& what) {
            if (++i >= args.size())
                throw UsageError{a + u" needs "_s + what};
            return args.at(i);
        };
        // After "--" every argument is a path, and a bare "-" is always a path.
        if (optionsEnded || !a.startsWith(u'-') || a == u"-"_s) {
            // An unset variable in a script must not turn into the current folder.
            if (a.isEmpty())
                throw UsageError{u"an empty PATH names no file or folder"_s};
            // unholdable arrives keyed by argument index and is re-keyed here by the path's index
            // in o.paths.
            if (unholdable.contains(i))
                o.unholdable.insert(o.paths.size(), unholdable.value(i));
            o.paths.append(a);
        } else if (a == u"--"_s) {
            optionsEnded = true;
        } else if (a == u"--help"_s || a == u"-h"_s) {
            o.help = true;
        } else if (a == u"--version"_s) {
            o.version = true;
        } else if (a == u"--template"_s) {
            // --template and --content exclude each other, and giving either one twice is also
            // refused.
            if (o.nameTemplate || o.content)
                throw UsageError{u"give one --template or one --content"_s};
            o.nameTemplate = value(u"a template"_s);
        } else if (a == u"--content"_s) {
            if (o.nameTemplate || o.content)
                throw UsageError{u"give one --template or one --content"_s};
            const QString position = value(u"a position and a length"_s);
            const QString length = value(u"a position and a length"_s);
            o.content = std::pair{position, length};
        } else if (a == u"--jobs"_s) {
            o.jobs = ParseJobs(value(u"a number of jobs"_s));
            if (!o.jobs)
                throw UsageError{u"--jobs needs a whole number from 1 to "_s + QString::number(kMaxJobs)};
        } else if (a == u"--ocr"_s) {
            o.ocr = true;
        } else if (a == u"--ocr-lang"_s) {
            o.ocrLanguages = value(u"languages such as eng+deu"_s);
            if (const Result<void> ok = ParseOcrLanguages(*o.ocrLanguages); !ok)
                throw UsageError{ok.failure().reason};
        } else if (a == u"--execute"_s) {
            o.execute = true;
        } else if (a == u"--number-duplicates"_s) {
            o.numberDuplicates = true;
        } else if (a == u"--json"_s) {
            o.json = true;
        } else if (a == u"--undo"_s) {
            if (o.undo)
                throw UsageError{u"give one --undo"_s};
            // The next argument is taken as the ID only when it does not start with '-'. So
            // "--undo --json" undoes the newest pass.
            const bool hasId = i + 1 < args.size() && !args.at(i + 1).startsWith(u'-');
            o.undo = hasId ? args.at(++i) : QString();
            // An unset variable in a script must not mean "the newest pass".
            if (hasId && o.undo->isEmpty())
                throw UsageError{u"--undo got an empty ID"_s};
        } else if (a == u"--history"_s) {
            o.history = true;
        } else if (a == u"--no-journal"_s) {
            o.noJournal = true;
        } else if (a == u"--apply"_s) {
            if (o.plan)
                throw UsageError{u"give one --apply"_s};
            o.plan = value(u"a plan file or -"_s);
        } else {
            throw UsageError{u"unknown option "_s + a};
        }
    }
    // --help and --version return before the combination checks, so they need no PATH.
    if (o.help || o.version)
        return o;
    if (o.ocrLanguages && !o.ocr)
        throw UsageError{u"--ocr-lang needs --ocr"_s};
    // Each mode below accepts only its own options: --history takes none, --undo allows --json and
    // --no-journal, and --apply allows --no-journal. Only a preview needs PATH.
    if ((o.ocr || o.ocrLanguages) && (o.history || o.undo || o.plan))
        throw UsageError{u"--ocr goes with a preview only"_s};
    if (o.history) {
        if (o.undo || o.plan || o.nameTemplate || o.content || o.jobs || o.execute || o.json || o.noJournal ||
            o.numberDuplicates ||
            !o.paths.isEmpty())
            throw UsageError{u"--history takes nothing more"_s};
    } else if (o.undo) {
        if (o.plan || o.nameTemplate || o.content || o.jobs || o.execute || o.numberDuplicates ||
            !o.paths.isEmpty())
            throw UsageError{u"--undo takes only an ID, --json and --no-journal"_s};
    } else if (o.plan) {
        if (o.nameTemplate || o.content || o.jobs || o.execute || o.json || o.numberDuplicates ||
            !o.paths.isEmpty())
            throw UsageError{u"--apply takes only the plan and --no-journal"_s};
    } else if (o.paths.isEmpty()) {
        throw UsageError{u"no PATH given"_s};
    }
    return o;
}

// Always returns status 2. The problem is escaped because it can contain a path the user gave.
int usageError(const QString& problem)
{
    writeErr(u"pendrel-cli: "_s + EscapeForTerminal(problem) + u'\n');
    std::fputs(kSynopsis, stderr);
    std::fputs("Try 'pendrel-cli --help' for more.\n", stderr);
    return kExitUsage;
}

// Ctrl-C and a polite kill ask the pass to stop at its next event service, as closing the window
// does; a second one ends the program at once. A signal the program was started with ignored
// stays ignored: a non-interactive shell starts its background jobs so.
int g_signalPipe[2] = {-1, -1};
// Holds the first signal only, as a volatile sig_atomic_t so that the handler may write it.
volatile std::sig_atomic_t g_signal = 0;
constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
// Marks which entries of kQuitSignals got the handler; onSignal resets only those, so an inherited
// ignore is never undone.
bool g_caught[2] = {false, false};

// Writing one byte to the pipe is all the handler does toward quitting; the event loop does the
// rest. Both caught signals are set back to their default action, so a second one ends the
// process.
void onSignal(int sig)
{
    if (g_signal == 0)
        g_signal = sig;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    for (int i = 0; i < 2; ++i) {
        if (g_caught[i])
            ::sigaction(kQuitSignals[i], &dfl, nullptr);
    }
}

void installQuitOnSignal(QCoreApplication& app)
{
    // When the pipe cannot be made, no handler is installed and both signals keep their usual
    // action, so onSignal never writes to an unopened pipe.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    // The notifier drains the pipe and then disables itself, so a burst of signals asks to quit
    // once.
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte;
        while (::read(g_signalPipe[0], &byte, 1) > 0) {
        }
        notifier->setEnabled(false);
        RequestQuit();
    });
    struct sigaction handler
    {
    };
    handler.sa_handler = onSignal;
    sigemptyset(&handler.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them with
    // EINTR.
    handler.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        struct sigaction old
        {
        };
        if (::sigaction(kQuitSignals[i], nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        g_caught[i] = true;
        ::sigaction(kQuitSignals[i], &handler, nullptr);
    }
}

// 128 + the signal that stopped the pass, as a shell reports a job ended by it.
int interrupted()
{
    // SIGINT gives 130 and SIGTERM gives 143; with no signal recorded the result is 130.
    return 128 + (g_signal != 0 ? int(g_signal) : SIGINT);
}

// The absolute form of a path the user gave; a relative one needs a current folder with a name.
std::optional<QString> resolved(const QString& path, const std::optional<QString>& cwd)
{
    // An absolute path needs no current folder; a relative one with no current folder gives
    // nothing.
    if (!path.startsWith(kSep) && !cwd)
        return std::nullopt;
    return absolutePath(path, cwd.value_or(QString()));
}

int noCurrentFolder(const QString& path)
{
    return usageError(
        u"the current folder has no name (it may have been deleted), so the relative path \""_s + path +
        u"\" names nothing; give absolute paths"_s);
}

// The plan's text, or a problem: it cannot be read whole, or it is not UTF-8 (decoding would
// change the names it holds).
std::optional<QString> readPlan(const QString& name, QString& problem)
{
    // "-" opens the already open standard input through QFile instead of a named file.
    QFile file;
    const bool opened = name == u"-"_s ? file.open(stdin, QIODevice::ReadOnly)
                                       : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        problem = u"cannot read the plan "_s + name;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // An error that shows only after readAll catches a plan read part way.
    if (file.error() != QFileDevice::NoError) {
        problem = u"cannot read the plan "_s + name + u": "_s + file.errorString();
        return std::nullopt;
    }
    // A stateless decoder reports any invalid byte in the whole buffer through hasError, so one
    // bad byte rejects the plan.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        problem = u"the plan "_s + name + u" is not UTF-8 text"_s;
        return std::nullopt;
    }
    return text;
}

// Every row is resolved before any rename. One relative path without a current folder ends with
// status 2, and nothing is renamed.
int apply(const Options& o, CliHost& host, const PassContext& context, const std::optional<QString>& cwd)
{
    QString problem;
    const std::optional<QString> text = readPlan(*o.plan, problem);
    if (!text)
        return usageError(problem);
    const PlanParse plan = ParsePlan(*text);
    if (plan.errorLine > 0)
        return usageError(u"plan line "_s + QString::number(plan.errorLine) + u": "_s + plan.error);
    for (const PlanRow& row : plan.rows) {
        const std::optional<QString> from = resolved(row.from, cwd);
        const std::optional<QString> to = resolved(row.to, cwd);
        // The message names whichever of the two paths could not be resolved.
        if (!from || !to)
            return noCurrentFolder(from ? row.to : row.from);
        host.rows.append({*from, *to});
    }
    const RenameResult renames = RunRenames(host, context);
    if (renames.quit)
        return interrupted();
    // Failed or refused renames, a pass that never started and a journal failure each give status
    // 1.
    return renames.failed > 0 || renames.refused > 0 || renames.notStarted || renames.journalFailed
               ? kExitSomeFailed
               : kExitOk;
}

// With --ocr, a missing Tesseract or language pack is told before any file is read.
int readyOcr(PassContext& context)
{
    // Without --ocr-lang, the languages come from the installed packs.
    if (context.ocr.languages.isEmpty())
        context.ocr.languages = DefaultOcrLanguages(InstalledOcrLanguages(context.runSettings()));
    if (const Result<void> ready = CheckOcr(context.ocr.languages, context.runSettings()); !ready) {
        // A quit asked for while the check ran is reported as an interruption, not as missing
        // tools.
        if (ProcessEvents().quitRequested())
            return interrupted();
        writeErr(u"pendrel-cli: "_s + ready.failure().reason + u'\n');
        return kExitTools;
    }
    // OCR progress lines go to standard error only when it is a terminal.
    if (::isatty(STDERR_FILENO))
        context.ocr.progress = [](const QString& what) { writeErr(what + u'\n'); };
    return kExitOk;
}

int preview(const Options& o, CliHost& host, const PassContext& context, VectorFileList& files,
            const std::optional<QString>& cwd)
{
    // All paths are checked before any folder is scanned, so a bad relative path fails before any
    // work is done.
    for (const QString& given : o.paths) {
        if (!resolved(given, cwd))
            return noCurrentFolder(given);
    }
    QList<PassedOver> passedOver;
    int scanPassedOver = 0;
    for (qsizetype k = 0; k < o.paths.size(); ++k) {
        const QString path = *resolved(o.paths.at(k), cwd);
        // A path Qt cannot hold is never scanned. stat on its original bytes decides whether the
        // message calls it a folder, a file or not found.
        if (o.unholdable.contains(k)) {
            struct stat st
            {
            };
            const bool found = ::stat(o.unholdable.value(k).constData(), &st) == 0;
            passedOver.append({path, found ? NotUtf8Reason(S_ISDIR(st.st_mode))
                                           : u"  - not found, and the name is not valid UTF-8 text."_s});
        } else if (IsFolderTrue(path)) {
            // As "1. Add All File(s) In Folder" scans the folder the user picked.
            scanPassedOver += AddFolderTreeFiles(WithoutTrailingSeparators(path), u"*.pdf"_s, files);
        } else
            files.append(path);
    }
    // --content sets the choice to "Content"; otherwise the choice stays empty and the template
    // defaults to %Title%.
    if (o.content) {
        host.choice = u"Content"_s;
        host.position = o.content->first;
        host.length = o.content->second;
    } else {
        host.nameTemplate = o.nameTemplate.value_or(u"%Title%"_s);
    }
    host.numberDuplicates = o.numberDuplicates;

    const PreviewResult result = RunPreview(host, context);
    if (result.quit)
        return interrupted();
    TellPassedOver(passedOver);
    const bool someNotAdded = !passedOver.isEmpty() || scanPassedOver > 0;
    // Renames that the printed plan does not record are not carried out.
    if (!g_stdout.write(
            (o.json ? FormatOutcomeJson(host.rows, host.outcomes, host.titleSources, host.textSources) : FormatPlan(host.rows)).toUtf8()))
        return kExitSomeFailed;
    if (!o.execute) {
        // The predicted counts go to standard error only for a preview without renames.
        if (const QString counts = PredictedCountsLine(host.outcomes); !counts.isEmpty())
            writeErr(counts + u'\n');
    }
    // The order sets priority: missing tools give 3 before anything else is weighed.
    if (result.toolsFailed)
        return kExitTools;
    if (result.otherPassRunning)
        return kExitSomeFailed;
    // With no files at all, the status is 1 if some path was passed over and 0 otherwise; with
    // files present, a missing input is a usage error.
    if (result.inputMissing)
        return files.count() == 0 ? (someNotAdded ? kExitSomeFailed : kExitOk) : kExitUsage;

    int code =
        result.filesWithoutRow > 0 || result.filesUnread > 0 || someNotAdded ? kExitSomeFailed : kExitOk;
    if (o.execute) {
        // Renames run only after the plan was printed, and they can only raise the status to 1.
        const RenameResult renames = RunRenames(host, context);
        if (renames.quit)
            return interrupted();
        if (renames.failed > 0 || renames.refused > 0 || renames.notStarted || renames.journalFailed)
            code = kExitSomeFailed;
    }
    return code;
}

// Everything written to standard output reached it, or the user is told and the status says so.
int finishOutput(int code)
{
    // A close failure turns 0 into 1 and leaves any other status as it is.
    if (g_stdout.close())
        return code;
    writeErr(u"pendrel-cli: cannot write to standard output: "_s + g_stdout.problem() + u'\n');
    return code == kExitOk ? kExitSomeFailed : code;
}
} // namespace

int main(int argc, char** argv)
{
    // This runs before QCoreApplication, so no descriptor that Qt opens can take the place of 0, 1
    // or 2.
    if (FillMissingStandardDescriptors())
        g_stdout.setMissing();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"pendrel-cli"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(PENDREL_VERSION));

    // Arguments whose bytes Qt cannot hold: decoding put U+FFFD for their stray bytes.
    const QStringList arguments = QCoreApplication::arguments();
    QHash<qsizetype, QByteArray> unholdable;
    // Compared only when Qt's argument count equals argc; otherwise nothing is marked. An argument
    // with a byte that is not UTF-8 decodes to U+FFFD, encodes back to different bytes, and is
    // recorded.
    for (int i = 0; i < argc && arguments.size() == argc; ++i) {
        if (QFile::encodeName(arguments.at(i)) != QByteArray(argv[i]))
            unholdable.insert(i, QByteArray(argv[i]));
    }
    Options options;
    try {
        options = parseArguments(arguments, unholdable);
    } catch (const UsageError& e) {
        return usageError(e.problem);
    }
    if (options.help) {
        // Help and version go through g_stdout, so a failed write still gives status 1.
        g_stdout.write(QByteArray(kSynopsis) + kHelp);
        return finishOutput(kExitOk);
    }
    if (options.version) {
        g_stdout.write("pendrel-cli " PENDREL_VERSION "\n");
        return finishOutput(kExitOk);
    }

    CliStderrMessenger out;
    SetMessenger(&out);
    // Each event service runs Qt's events, which gives the signal notifier its chance during a
    // pass.
    SetEventHook([] { QCoreApplication::processEvents(); });
    installQuitOnSignal(app);

    const std::optional<QString> cwd = currentFolder();
    VectorFileList files;
    CliHost host(out, files);
    host.journal = !options.noJournal;
    ResultCache cache;
    PassContext context;
    context.messenger = &out;
    context.cache = &cache;
    // PENDREL_JOBS is not even looked at when --jobs names a number.
    context.jobs = options.jobs ? *options.jobs : DefaultJobs();
    OcrCache ocrCache;
    context.ocr.enabled = options.ocr;
    context.ocr.languages = options.ocrLanguages.value_or(QString());
    context.ocr.cache = &ocrCache;
    // OCR readiness is checked first; any nonzero status skips every mode.
    int code = options.ocr ? readyOcr(context) : kExitOk;
    if (code != kExitOk)
        ; // the reason was told
    else if (options.history)
        code = PrintHistory(host.journalFolder(), g_stdout);
    else if (options.undo)
        code = UndoPass(host, context, *options.undo, options.json, g_stdout, interrupted());
    else
        code = options.plan ? apply(options, host, context, cwd) : preview(options, host, context, files, cwd);
    // The messenger is unset before out is destroyed at the end of main.
    SetMessenger(nullptr);
    // An error report raises only a status of 0; any other nonzero status stays.
    if (code == kExitOk && out.errorReported)
        code = kExitSomeFailed;
    // A stop asked for after the pass's last look still ends the program as stopped.
    if (g_signal != 0 && code != interrupted())
        code = interrupted();
    return finishOutput(code);
}

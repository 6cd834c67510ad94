// The window under the offscreen platform: (1) a warm re-preview of unchanged PDFs, against
// exiftool -Title on the same files; (2) a cold preview of many PDFs, against the whole
// pendrel-cli process on the same files with the same number of jobs; (3) the cost of loading
// rows into the file list, first rows against last. See README.md.

#include "bench/benchsupport.h"
#include "common/events.h"
#include "common/messenger.h"
#include "common/settings.h"
#include "engine/passes/passcontext.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
#include "ui/eventpacing.h"
#include "ui/filelistview.h"
#include "ui/form1.h"
#include "ui/previewlistview.h"
#include "ui/windowseams.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class Quiet : public Messenger
{
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text.left(200)));
    }
    bool askYesNo(const QString&, const QString&) override { return false; }
};

class NoShell : public DesktopShell
{
public:
    void openFolder(const QString&) override {}
    bool openUrl(const QUrl&) override { return true; }
};

class NoDialogs : public FileDialogs
{
public:
    QStringList chooseFiles(QWidget*, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
};

// The memory the process holds now, in bytes (resident set, as the kernel counts it).
qint64 ResidentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// One for the whole run, as the program keeps one: the third part re-previews files the first read.
PassContext& Passes()
{
    static ResultCache cache;
    static PassContext passes = [] {
        PassContext p;
        p.cache = &cache;
        p.jobs = DefaultJobs();
        return p;
    }();
    return passes;
}

struct Window
{
    Window()
    {
        Form1Services services;
        services.passes = Passes();
        services.programFolder = QCoreApplication::applicationDirPath() + u"/../bin"_s;
        services.dialogs = &dialogs;
        services.shell = &shell;
        services.random = [] {
            return 0.5;
        };
        services.quit = [] {
        };
        SetMessenger(&quiet);
        form = std::make_unique<Form1>(settings, services);
        form->Form_Load();
        form->show();
        QCoreApplication::processEvents();
        form->Text1->setText(u"%Title%"_s);
    }
    ~Window() { SetMessenger(nullptr); }
    // Milliseconds the preview button took; exits when a row is missing.
    double preview(int expected)
    {
        QElapsedTimer timer;
        timer.start();
        form->PushButton3->click();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (form->ListView2->rowCount() != expected) {
            std::fprintf(stderr, "the window made %d of %d rows\n", form->ListView2->rowCount(), expected);
            std::exit(1);
        }
        return ms;
    }
    Quiet quiet;
    NoShell shell;
    NoDialogs dialogs;
    MemorySettingsStore settings;
    std::unique_ptr<Form1> form;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int warmCount = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const int rowsToLoad = argc > 4 ? std::atoi(argv[4]) : 100000;
    const int jobs = DefaultJobs();
    // As the program does.
    SetEventHook(ServiceWindowEvents);

    QTemporaryDir scratch;
    qputenv("TEMP", QFile::encodeName(PrivateFolder(scratch.path() + u"/temp"_s)));
    const QByteArray exiftool = QFile::encodeName(QStandardPaths::findExecutable(u"exiftool"_s));

    // (1) Warm re-preview.
    QStringList warmFiles;
    if (warmCount > 0) {
        const QString docs = scratch.path() + u"/warm"_s;
        QDir().mkpath(docs);
        const QStringList files = WriteReportPdfs(docs, warmCount);
        warmFiles = files;
        const QString list = scratch.path() + u"/warm-list"_s;
        WriteFileOrExit(list, files.join(u'\n').toUtf8() + '\n');
        Window w;
        for (const QString& f : files)
            w.form->ListView1->append(f);
        const double cold = w.preview(warmCount);
        std::vector<double> warm, c;
        for (int r = 0; r < rounds; ++r) {
            warm.push_back(w.preview(warmCount));
            if (!exiftool.isEmpty())
                c.push_back(TimedRun({exiftool, "-q", "-Title", "-@", QFile::encodeName(list)}));
        }
        std::printf("re-preview of %d unchanged PDFs in the window, J = %d, median of %d rounds\n", warmCount,
                    jobs, rounds);
        std::printf("first preview (cold)      %8.1f ms  %6.3f ms/file\n", cold, cold / warmCount);
        std::printf("re-preview (warm)         %8.1f ms  %6.3f ms/file\n", Median(warm),
                    Median(warm) / warmCount);
        if (exiftool.isEmpty()) {
            std::printf("exiftool is not installed (Debian package libimage-exiftool-perl): no ratio\n\n");
        } else {
            std::printf("(c) exiftool -Title       %8.1f ms  %6.3f ms/file\n", Median(c),
                        Median(c) / warmCount);
            std::printf("warm / (c) = %.3f   (aim <= 0.10)\n\n", Median(warm) / Median(c));
        }
    }

    // (2) Cold preview through the window against pendrel-cli.
    if (count > 0) {
        const QString docs = scratch.path() + u"/cold"_s;
        QDir().mkpath(docs);
        const QStringList files = WriteReportPdfs(docs, count);
        Window w;
        for (const QString& f : files)
            w.form->ListView1->append(f);
        // The window goes first: the files are as cold (or as warm in the page cache) for both.
        const double window = w.preview(count);
        const QByteArray cli = QByteArray(PENDREL_CLI_PATH);
        const double cliMs = TimedRun(
            {cli, "--jobs", QByteArray::number(jobs), "--template", "%Title%", QFile::encodeName(docs)});
        std::printf("cold preview of %d PDFs, J = %d, one round\n", count, jobs);
        std::printf("window (offscreen)        %8.1f ms  %6.3f ms/file\n", window, window / count);
        std::printf("pendrel-cli               %8.1f ms  %6.3f ms/file\n", cliMs, cliMs / count);
        std::printf("window / pendrel-cli = %.2f   (aim <= 1.20)\n\n", window / cliMs);
    }

    // (3) Many rows: loading them and re-previewing them (the warm files again and again, so that
    // only the window's own work is timed); the last rows must cost what the first did.
    if (rowsToLoad > 0 && !warmFiles.isEmpty()) {
        Window w;
        const int block = std::max(1, rowsToLoad / 10);
        std::vector<double> loading;
        QElapsedTimer timer;
        const qint64 memoryBefore = ResidentBytes();
        timer.start();
        for (int i = 1; i <= rowsToLoad; ++i) {
            w.form->ListView1->append(warmFiles.at((i - 1) % warmFiles.size()));
            if (i % block == 0) {
                QCoreApplication::processEvents();
                loading.push_back(double(timer.nsecsElapsed()) / 1e6);
                timer.restart();
            }
        }
        const qint64 memoryLoaded = ResidentBytes();
        // The bar passes every tenth of the list in turn.
        std::vector<double> previewing;
        int nextStep = 10;
        QObject::connect(w.form->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
            if (value >= nextStep) {
                previewing.push_back(double(timer.nsecsElapsed()) / 1e6);
                timer.restart();
                nextStep += 10;
            }
        });
        timer.restart();
        const double whole = w.preview(rowsToLoad);
        std::printf("%d rows (%d distinct files, already read), tenths of the list\n", rowsToLoad,
                    int(warmFiles.size()));
        std::printf("loading:    first tenth %8.1f ms, last tenth %8.1f ms, last / first = %.2f\n",
                    loading.front(), loading.back(), loading.back() / loading.front());
        const qint64 memoryPreviewed = ResidentBytes();
        if (memoryBefore > 0 && memoryLoaded > 0 && memoryPreviewed > 0)
            std::printf("memory:     %.0f bytes a row in the file list, %.0f bytes a row of the preview\n",
                        double(memoryLoaded - memoryBefore) / rowsToLoad,
                        double(memoryPreviewed - memoryLoaded) / rowsToLoad);
        std::printf("previewing, every tenth (ms):");
        for (double t : previewing)
            std::printf(" %.0f", t);
        std::printf("\n");
        if (previewing.size() >= 2)
            std::printf(
                "previewing: first tenth %8.1f ms, last tenth %8.1f ms, last / first = %.2f (whole %.1f ms, "
                "%.3f ms/row)\n",
                previewing.front(), previewing.back(), previewing.back() / previewing.front(), whole,
                whole / rowsToLoad);
    }
    return 0;
}

#include "engine/tools/toolcopy.h"

#include "common/errorreport.h"
#include "common/filehelpers.h"
#include "common/filestat.h"
#include "engine/tools/tempfolder.h"
#include "engine/tools/tooloutput.h"
#include "probes/addresswidth.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Where the tool's bytes come from: next to the program first, then on PATH.
QString FindTool(Tool tool)
{
    const QString name = ToolProgramName(tool);
    if (QCoreApplication::instance()) {
        const QString beside = JoinPath(QCoreApplication::applicationDirPath(), name);
        if (::access(QFile::encodeName(beside).constData(), X_OK) == 0 && IsExistingFile(beside))
            return beside;
    }
    return QStandardPaths::findExecutable(name);
}

struct CachedTool
{
    QString path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    qint64 mtimeNs = 0;
    QByteArray bytes;
};

// Read once and kept for the whole process, as a resource would be, until the file on disk
// changes: every copy into every folder of every pass takes them from here.
QByteArray ToolBytes(Tool tool)
{
    static CachedTool cache[2];
    CachedTool& c = cache[tool == Tool::Info ? 0 : 1];
    const QString path = FindTool(tool);
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        throw AppError(u"The program \"%1\" was not found. Please install the package poppler-utils."_s.arg(
            ToolProgramName(tool)));
    const qint64 mtimeNs = Nanoseconds(st.st_mtim);
    if (c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
        c.mtimeNs == mtimeNs)
        return c.bytes;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Permission denied"_s);
    c = {path, st.st_dev, st.st_ino, st.st_size, mtimeNs, file.readAll()};
    return c.bytes;
}

} // namespace

int ToolResourceId(Tool tool)
{
    const bool wide = GetAddressWidth() == u"64";
    if (tool == Tool::Text)
        return wide ? 102 : 101;
    return wide ? 104 : 103;
}

void EnsureTool(Tool tool)
{
    EnsureToolIn(tool, TempFolderPath());
}

void EnsureToolIn(Tool tool, const QString& folder)
{
    ToolResourceId(tool); // one build serves both widths, yet the width is asked before every copy
    const QByteArray bytes = ToolBytes(tool);
    const QString copy = JoinPath(folder, ToolCopyName(tool));
    WriteBytesIfAbsent(bytes, copy, 0700);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

Result<void> CheckTool(Tool tool, const RunSettings& settings)
{
    const QString program = ToolProgramName(tool);
    const QString found = FindTool(tool);
    if (found.isEmpty())
        return Failure{u"The program \"%1\" was not found next to %2 or on PATH. Please install the package "
                       "poppler-utils."_s.arg(program, QCoreApplication::applicationName())};
    QString temp;
    QString copy;
    try {
        temp = TempFolderPath();
        copy = JoinPath(temp, ToolCopyName(tool));
        // A copy left by an earlier run may be damaged; the check starts from a fresh one.
        DeleteFile(copy);
        EnsureTool(tool);
    } catch (const AppError& e) {
        return Failure{e.description()};
    }
    // Started directly, as the batch file would start it, to learn why it cannot run; waited for
    // as every tool is, since a copy that hangs must not freeze the window.
    RunEnd end = RunEnd::Exited;
    const qint32 code = RunProgramAndWait(copy, {u"-v"_s}, &end, settings);
    DeleteFile(copy);
    const int error = end == RunEnd::StartFailed ? int(code - kStartErrorBase) : 0;
    if (end == RunEnd::QuitRequested)
        return Failure{};
    if (end == RunEnd::TimedOut)
        return Failure{u"The program \"%1\" (%2) did not answer in time when asked for its version. Please "
                       "check that it runs, or reinstall the package poppler-utils."_s.arg(program, found)};
    if (error == EACCES || error == EPERM)
        return Failure{
            u"Programs cannot run in the temporary folder \"%1\" (its file system may be mounted "
            "noexec). Please set TEMP to a folder of your own, writable only by you, where programs "
            "may run, for example:\nmkdir -m 700 ~/.pendrel-temp && TEMP=~/.pendrel-temp pendrel"_s.arg(temp),
            error};
    if (error != 0 || code != 0)
        return Failure{
            u"The program \"%1\" (%2) could not be run. Please reinstall the package poppler-utils."_s.arg(
                program, found),
            error};
    return {};
}

ToolIdentity IdentifyTool(Tool tool)
{
    ToolIdentity id;
    id.path = FindTool(tool);
    struct stat st
    {
    };
    if (!id.path.isEmpty() && ::stat(QFile::encodeName(id.path).constData(), &st) == 0) {
        id.size = st.st_size;
        id.mtimeNs = Nanoseconds(st.st_mtim);
    }
    return id;
}

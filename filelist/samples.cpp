#include "filelist/samples.h"

#include "common/branding.h"
#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "common/messenger.h"
#include "common/platform.h"
#include "common/programfolder.h"
#include "common/settings.h"
#include "filelist/filelist.h"
#include "filelist/folderscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
const QString kSnapshotKey = u"Snapshot"_s;
const QString kOpenQuestion =
    u"Would you like this software to open the folder where these sample files are stored (so that you "
    "can view them before working with them)?"_s;

int KeyByte(const QByteArray& key, qsizetype position)
{
    return key.isEmpty() ? 0 : uchar(key.at(position % key.size()));
}
} // namespace

// The record may hold any path, so the walk goes over UTF-8 bytes (1 to 255), each kept as the
// character with that code.
QString ScrambleText(const QString& text, const QString& key)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        ServiceEvents();
        int v = uchar(bytes.at(i)) + KeyByte(keyBytes, i);
        if (v > 255)
            v -= 255;
        out.append(QChar(char16_t(v)));
    }
    return out;
}

QString UnscrambleText(const QString& text, const QString& key)
{
    const QByteArray keyBytes = key.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        ServiceEvents();
        // A character beyond U+00FF cannot come from scrambling; it reads as "?", as a character
        // outside the code page would.
        const int c = text.at(i).unicode() > 255 ? int('?') : int(text.at(i).unicode());
        int v = c - KeyByte(keyBytes, i);
        if (v < 1)
            v += 255;
        bytes.append(char(v));
    }
    return QString::fromUtf8(bytes);
}

QString SamplesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/pendrel/Samples"_s;
}

void EnsureUserSamples()
{
    const QString target = SamplesFolder();
    const QString shipped = ProgramFolder() + u"/Samples"_s;
    if (QFileInfo::exists(target) || !QFileInfo(shipped).isDir())
        return;

    // Copied into a folder beside the target and renamed into place, so that an interrupted copy
    // is never taken for the user's samples.
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        throw AppError(u"Path not found: "_s + parent);
    QTemporaryDir staging(parent + u"/.Samples-XXXXXX"_s);
    if (!staging.isValid())
        throw AppError(u"Permission denied: "_s + parent);
    const QStringList names = QDir(shipped).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString copy = staging.filePath(name);
        if (!QFile::copy(JoinPath(shipped, name), copy))
            throw AppError(u"Cannot copy the sample file "_s + name + u" to "_s + parent);
        QFile::setPermissions(copy,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // The staging folder is private while it fills; the user's folder is an ordinary one.
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                              QFile::ExeOther);
    // Another start may have made the copy meanwhile; its copy is as good as this one.
    if (!QDir().rename(staging.path(), target) && !QFileInfo(target).isDir())
        throw AppError(u"Cannot create the folder "_s + target);
}

void RecordSampleFiles(SettingsStore& settings)
{
    const QString folder = SamplesFolder();
    QString record;
    for (const QString& name : GetFilesInFolder(folder, u"*.*"_s))
        record += JoinPath(folder, name) + u'|';
    if (!record.isEmpty())
        record.chop(1);
    settings.save(kSnapshotKey, ScrambleText(record, kSampleKey));
}

bool IsInList(const FileList& list, const QString& text)
{
    for (int i = 1; i <= list.count(); ++i) {
        if (list.at(i) == text)
            return true;
    }
    return false;
}

void LoadSampleFiles(FileList& list, SettingsStore& settings, Messenger& messenger, DesktopOpener& opener)
{
    const QString record = UnscrambleText(settings.get(kSnapshotKey, QString()), kSampleKey);
    for (const QString& path : record.split(u'|')) {
        if (FileExists(path) && !IsInList(list, path))
            list.append(path);
    }
    if (messenger.askYesNo(kOpenQuestion, ApplicationTitle()))
        opener.openFolder(SamplesFolder() + kSep);
}

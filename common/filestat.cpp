#include "common/filestat.h"

#include <QFile>

bool EncodePath(const QString& path, QByteArray& out)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return false;
    out = QFile::encodeName(path);
    return QFile::decodeName(out) == path;
}

std::optional<struct stat> StatOf(const QString& path)
{
    QByteArray native;
    struct stat st
    {
    };
    if (!EncodePath(path, native) || ::stat(native.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool NameHeld(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    QByteArray native;
    struct stat st
    {
    };
    if (!EncodePath(path, native) || ::lstat(native.constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), Nanoseconds(st.st_mtim)};
}

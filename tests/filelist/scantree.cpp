/*
 * Helpers for building awkward folder trees in the scan tests. RawNames creates files and folders
 * from raw byte names through POSIX calls and removes them in reverse order when destroyed.
 * MakeLink makes symbolic links. RefusingLister wraps the real lister and turns the listing of
 * chosen folders into a failure or a thrown error.
 */
#include "tests/filelist/scantree.h"

#include "common/errorreport.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

RawNames::~RawNames()
{
    // Reverse order removes a folder's contents before the folder itself, which rmdir needs
    // because it only removes empty folders.
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it) {
        if (it->second)
            ::rmdir(it->first.constData());
        else
            ::unlink(it->first.constData());
    }
}

void RawNames::make(const QString& parent, const QByteArray& name, bool folder)
{
    // Only the parent is encoded; name is appended as bytes, so names that are not UTF-8 reach the
    // disk unchanged.
    const QByteArray path = QFile::encodeName(parent) + '/' + name;
    if (folder) {
        ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
    } else {
        // O_EXCL makes the call fail if the name already exists.
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // Recorded only after success, because a failed ASSERT returns before this line.
    m_made.append({path, folder});
}

void MakeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

FolderListing RefusingLister::list(const QString& folder)
{
    const auto it = m_refusals.find(folder);
    if (it == m_refusals.end())
        return m_real.list(folder);
    const Refusal how = it.value();
    // A first-only refusal is removed, so the folder's next listing goes through.
    if (how.firstOnly)
        m_refusals.erase(it);
    if (how.throwInstead)
        throw AppError(QStringLiteral("Device unavailable"));
    // The real listing still runs and is cut to keepEntries, so the entries found before the
    // failure survive.
    FolderListing out = m_real.list(folder);
    out.entries = out.entries.mid(0, how.keepEntries);
    out.error = how.error;
    out.errorText = QStringLiteral("Input/output error");
    return out;
}

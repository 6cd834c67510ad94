#include "common/folderlock.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The lock leaves nothing behind, and a waiter that opened the file before the holder left still
// excludes everyone who comes after it.
TEST(FolderLock, LeavesNoFileAndHandsOverToAWaiter)
{
    Scratch scratch;
    const QString path = scratch.file(u"pendrel.lock"_s);
    FolderLock first;
    ASSERT_EQ(first.acquire(path, 0), FolderLock::Result::Acquired);
    EXPECT_TRUE(QFile::exists(path));

    FolderLock waiter;
    int idles = 0;
    const auto releaseFirst = [&] {
        if (++idles == 1)
            first.release();
        return true;
    };
    ASSERT_EQ(waiter.acquire(path, 5000, releaseFirst), FolderLock::Result::Acquired);
    EXPECT_EQ(idles, 1);

    FolderLock latecomer;
    EXPECT_EQ(latecomer.acquire(path, 0), FolderLock::Result::Busy);

    waiter.release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(latecomer.acquire(path, 0), FolderLock::Result::Acquired);
    latecomer.release();
    EXPECT_FALSE(QFile::exists(path));
}

/*
 * Checks that SafeRename, in each of its three RenameMethod ways, moves a file only to a name no
 * entry holds, and that RenameErrorText turns errno values into fixed messages. The parameterised
 * test runs one sequence per way: a taken name, a dangling link, a missing folder, then a free
 * name.
 */
#include "common/saferename.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Every way of renaming keeps the one promise: an existing name is never replaced.
void PrintTo(RenameMethod m, std::ostream* os)
{
    *os << (m == RenameMethod::NoReplace        ? "no-replace"
            : m == RenameMethod::LinkThenUnlink ? "link-unlink"
                                                : "test-rename");
}

class SafeRenameWay : public ::testing::TestWithParam<RenameMethod>
{
};

TEST_P(SafeRenameWay, MovesToAFreeNameAndRefusesEveryTakenOne)
{
    Scratch s;
    const QString source = s.write(u"source.pdf"_s, "source");

    const QString taken = s.write(u"taken.pdf"_s, "taken");
    // Refused with EEXIST, and the target's content is left as it was.
    RenameOutcome out = SafeRename(source, taken, GetParam());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, EEXIST);
    EXPECT_EQ(FileContents(taken), "taken");

    // A link that points nowhere still holds its name.
    const QString dangling = s.file(u"dangling.pdf"_s);
    // The link points to a name that does not exist, so only the link itself holds dangling.pdf.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dangling).constData()), 0);
    out = SafeRename(source, dangling, GetParam());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, EEXIST);
    EXPECT_EQ(QFile::symLinkTarget(dangling), s.file(u"nowhere"_s));

    // A missing parent folder gives ENOENT, and the source survives every refusal.
    out = SafeRename(source, s.file(u"missing-folder/new.pdf"_s), GetParam());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, ENOENT);
    EXPECT_EQ(FileContents(source), "source");

    out = SafeRename(source, s.file(u"new.pdf"_s), GetParam());
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.method, GetParam()); // a local file system can do every way
    EXPECT_EQ(FileContents(s.file(u"new.pdf"_s)), "source");
    EXPECT_FALSE(QFile::exists(source));
}

INSTANTIATE_TEST_SUITE_P(Ways, SafeRenameWay,
                         ::testing::Values(RenameMethod::NoReplace, RenameMethod::LinkThenUnlink,
                                           RenameMethod::TestThenRename));

TEST(SafeRename, RefusalsReadAsTheClassicMessages)
{
    EXPECT_EQ(RenameErrorText(EEXIST), u"File already exists"_s);
    EXPECT_EQ(RenameErrorText(ENOENT), u"Path not found"_s);
    EXPECT_EQ(RenameErrorText(EACCES), u"Permission denied"_s);
    // EXDEV gets only the general access-error text, so just its start is checked.
    EXPECT_TRUE(RenameErrorText(EXDEV).startsWith(u"Path/File access error ("_s));
}

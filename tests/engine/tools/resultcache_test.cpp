#include "common/runner.h"
#include "engine/passes/passes.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"
#include "tests/support/countingstarter.h"
#include "tests/support/fakehost.h"
#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct CacheCase
{
    const char* name;
    int jobs;
    bool content;
};

void PrintTo(const CacheCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResultCacheInPreview : public ::testing::TestWithParam<CacheCase>
{
protected:
    void SetUp() override { TestResultCache().clear(); }

    // Previews the files and returns how many tools it started.
    int preview(FakeHost& host)
    {
        host.log.clear();
        host.messages.clear();
        host.starter = &m_counter;
        host.jobs = GetParam().jobs;
        const int before = m_counter.starts;
        RunPreview(host, host.context());
        return m_counter.starts - before;
    }

    CountingStarter m_counter;
};

timespec mtimeOf(const QString& path)
{
    struct stat st
    {
    };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

} // namespace

TEST_P(ResultCacheInPreview, KeepsResultsOfUnchangedFilesOnly)
{
    const CacheCase& c = GetParam();
    Scratch scratch;
    // Same length of title and text: the rewrite below keeps the size.
    const QString a = MakeTextPdf(scratch, u"a.pdf"_s, u"Alpha"_s, {u"Alpha page"_s});
    const QString b = MakeTextPdf(scratch, u"b.pdf"_s, u"Bravo"_s, {u"Bravo page"_s});
    const QString gone = MakeTextPdf(scratch, u"c.pdf"_s, u"Gamma"_s, {u"Gamma page"_s});
    FakeHost host;
    host.files = {a, b, gone};
    host.choice = c.content ? u"Content"_s : u"Title"_s;
    host.nameTemplate = u"%Title%"_s;
    host.position = u"1"_s;
    host.length = u"5"_s;

    EXPECT_EQ(preview(host), 3);
    const auto first = host.rows;
    EXPECT_EQ(first.size(), 3);

    // Unchanged: no tool at all, the same rows.
    EXPECT_EQ(preview(host), 0);
    EXPECT_EQ(host.rows, first);

    // Rewritten with the same size and touched back to its old modification time: only the
    // change time tells, and it is read again.
    const timespec old = mtimeOf(b);
    const qint64 size = QFileInfo(b).size();
    MakeTextPdf(scratch, u"b.pdf"_s, u"Delta"_s, {u"Delta page"_s});
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(b).constData(), times, 0), 0);
    ASSERT_EQ(QFileInfo(b).size(), size);
    ASSERT_EQ(mtimeOf(b).tv_nsec, old.tv_nsec);

    // A removed file is "not found." whatever was kept for it.
    QFile::remove(gone);

    EXPECT_EQ(preview(host), 1);
    EXPECT_EQ(host.rows, (QList<std::pair<QString, QString>>{first[0], {b, scratch.file(u"Delta.pdf"_s)}}));
    EXPECT_EQ(host.messages, QStringList{gone + u" not found."_s});
}

INSTANTIATE_TEST_SUITE_P(Modes, ResultCacheInPreview,
                         ::testing::ValuesIn(std::vector<CacheCase>{
                             {"TemplateOneJob", 1, false},
                             {"TemplateFourJobs", 4, false},
                             {"ContentOneJob", 1, true},
                             {"ContentFourJobs", 4, true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultCache, TextsStayWithinTheirBudgetLeastRecentlyUsedOutFirst)
{
    ResultCache cache;
    const ToolIdentity tool{u"/usr/bin/pdftotext"_s, 100, 5};
    const auto stamp = [](quint64 ino) {
        FileStamp s;
        s.ino = ino;
        return s;
    };
    const auto text = [](char c) {
        TextResult r;
        r.outcome = TextOutcome::TextReady;
        r.text = QString(100, QLatin1Char(c));
        return r;
    };
    cache.setTextBudget(250 * 2); // two texts of 100 characters, not three
    cache.putText(stamp(1), tool, text('a'));
    cache.putText(stamp(2), tool, text('b'));
    ASSERT_TRUE(cache.text(stamp(1), tool)); // 1 is now the more recently used
    cache.putText(stamp(3), tool, text('c'));

    EXPECT_EQ(cache.text(stamp(1), tool)->text, QString(100, u'a'));
    EXPECT_FALSE(cache.text(stamp(2), tool));
    EXPECT_EQ(cache.text(stamp(3), tool)->text, QString(100, u'c'));
    EXPECT_LE(cache.textBytes(), 500);
    // Another build of the tool knows nothing of these.
    EXPECT_FALSE(cache.text(stamp(1), ToolIdentity{tool.path, 101, 5}));

    // Document information is kept whatever the texts take.
    DocumentInfo info;
    info.title = u"T"_s;
    for (quint64 i = 10; i < 20; ++i)
        cache.putInfo(stamp(i), tool, info);
    EXPECT_EQ((*cache.info(stamp(10), tool))->title, u"T"_s);
}

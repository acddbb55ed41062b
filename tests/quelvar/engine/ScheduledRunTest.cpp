/*
 * Tests ScheduledRun, which prepares and crawls one project on its own worker and reports only its
 * result. Beside it, an InteractiveRun crawls another site on a crawler the test owns. The fixture
 * serves a five-page site under /s/ for the quick runs and a 40-page slow site under /i/ for runs
 * that must still be going when checked or stopped. After wait(), takeRun() hands over the run
 * record, and the tests inspect that record's database and tag file.
 */
#include "CrawlerFixture.h"
#include "ReportRecorders.h"

#include "quelvar/engine/InteractiveRun.h"
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/ScheduledRun.h"
#include "quelvar/engine/TagFile.h"

#include "tests/support/QtPrinters.h"

namespace {

// A scheduled run on its worker, watched through its signal only, beside an interactive run
// on a crawler of the test's (as g_Crawler is the program's).
class ScheduledRunTest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        // Both projects are project nodes crawling to depth 3 with a count of 100, and each writes
        // its runs into its own folder under m_dir.
        for (CMyObject* project : {&m_scheduled, &m_interactive}) {
            project->Kind = CMyObject::ProjectNode;
            project->Deepth = QStringLiteral("3");
            project->Count = QStringLiteral("100");
        }
        m_scheduled.FolderPath = m_dir.filePath(QStringLiteral("scheduled"));
        m_interactive.FolderPath = m_dir.filePath(QStringLiteral("interactive"));
        // A 5-page site under /s/ and a slow one under /i/.
        SiteBuilder site;
        QByteArray links;
        for (int i = 1; i < 5; ++i) {
            site.page(QStringLiteral("/s/p%1.html").arg(i), "<title>p</title>");
            links += "<a href=p" + QByteArray::number(i) + ".html>p</a>";
        }
        site.page(QStringLiteral("/s/"), links);
        links.clear();
        for (int i = 1; i < 40; ++i) {
            site.page(QStringLiteral("/i/p%1.html").arg(i), "<title>p</title>", 200, {}, 200);
            links += "<a href=p" + QByteArray::number(i) + ".html>p</a>";
        }
        site.page(QStringLiteral("/i/"), links);
        ASSERT_TRUE(startServer(site));
        m_scheduled.URL = url(QStringLiteral("/s/"));
        m_interactive.URL = url(QStringLiteral("/i/"));
    }

    CMyObject m_scheduled;
    CMyObject m_interactive;
};

TEST_F(ScheduledRunTest, CrawlsOnACrawlerOfItsOwnBesideAnInteractiveRun)
{
    SiteCrawler crawler;
    MemoryLog log;
    InteractiveRun interactive;
    ASSERT_TRUE(interactive.start(MakeRunRecord(&m_interactive, RunOrigin::Interactive), templateDatabasePath(), crawler, &log));
    ScheduledRun scheduled;
    ScheduledRunRecorder report(scheduled);
    ASSERT_TRUE(scheduled.start(MakeRunRecord(&m_scheduled, RunOrigin::Scheduled), templateDatabasePath()));
    // A second start while a run is under way is refused.
    EXPECT_FALSE(scheduled.start(MakeRunRecord(&m_scheduled, RunOrigin::Scheduled), templateDatabasePath()))
        << "one at a time";
    scheduled.wait();
    // The scheduled run finished while the interactive one was still crawling, so the two ran side
    // by side.
    EXPECT_TRUE(interactive.isRunning()) << "the slow site is still being crawled";
    interactive.stop();
    interactive.wait();

    EXPECT_EQ(report.finishedWith, QList<int>{0});
    const std::unique_ptr<CMyObject> run = scheduled.takeRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->RunResult, 0);
    EXPECT_TRUE(run->RunDbPath.startsWith(m_scheduled.FolderPath + u'/'));
    // The five checked rows in Deep1 are the /s/ index and its four pages.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT count(*) FROM Deep1 WHERE fd_IsCheck = 1"), QStringList{"5"});
    CNFileDat dat;
    ASSERT_TRUE(dat.Open(run->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(dat.GetValue(tags::kUrl), m_scheduled.URL);
    // Only the interactive run writes to the test's log.
    EXPECT_TRUE(log.lines().filter(QStringLiteral("/s/")).isEmpty()) << "the scheduled crawler writes no log";
    EXPECT_FALSE(log.lines().filter(QStringLiteral("/i/")).isEmpty());
    EXPECT_EQ(interactive.takeRun()->RunResult, 0);
}

// A failed preparation is its code and records nothing; a stop at program exit ends the crawl
// after the page under way, and the run is recorded as far as it went.
TEST_F(ScheduledRunTest, AFailedPreparationRecordsNothingAndAStopEndsTheCrawl)
{
    ScheduledRun scheduled;
    ScheduledRunRecorder report(scheduled);
    // A template path that does not exist fails the copy step. The run record still comes back,
    // but no tag file is written.
    ASSERT_TRUE(scheduled.start(MakeRunRecord(&m_scheduled, RunOrigin::Scheduled), m_dir.filePath(QStringLiteral("none.mdb"))));
    scheduled.wait();
    EXPECT_EQ(report.finishedWith, QList<int>{runcode::kCopyFailed});
    const std::unique_ptr<CMyObject> failed = scheduled.takeRun();
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(QFile::exists(failed->DatPath));

    // The same object is reused once the earlier run has been joined. The slow site makes the stop
    // land mid-crawl.
    ASSERT_TRUE(scheduled.start(MakeRunRecord(&m_interactive, RunOrigin::Scheduled), templateDatabasePath()));
    scheduled.stop();
    scheduled.wait();
    EXPECT_EQ(report.finishedWith, (QList<int>{runcode::kCopyFailed, 0}));
    const std::unique_ptr<CMyObject> stopped = scheduled.takeRun();
    // At most two pages are checked because the crawl ends after the page under way, yet the tag
    // file is still written.
    EXPECT_LE(queryRows(stopped->RunDbPath, "SELECT fd_URL FROM Deep1 WHERE fd_IsCheck = 1").size(), 2);
    EXPECT_TRUE(QFile::exists(stopped->DatPath));

    // The destructor stops and joins a run still going.
    auto going = std::make_unique<ScheduledRun>();
    ASSERT_TRUE(going->start(MakeRunRecord(&m_interactive, RunOrigin::Scheduled), templateDatabasePath()));
    going.reset();
}

} // namespace

/*
 * Tests that start an InteractiveRun on its worker and check it through the reports its
 * InteractiveRunRecorder collected, the run record handed back by takeRun, and the files that
 * record points to. The fixture puts a project node in the test folder with depth 3 and count 100.
 * runToEnd starts a run, joins the worker and requires exactly one finish report. The cases cover
 * a whole crawl against the local server, preparation failures reported with their code and no
 * crawl, and a stop right after the start together with a second start that is refused.
 */
#include "CrawlerFixture.h"
#include "ReportRecorders.h"

#include "quelvar/engine/InteractiveRun.h"
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/TagFile.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"

namespace {

// The interactive run on its worker, watched through its reports only.
class InteractiveRunTest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        m_project.Kind = CMyObject::ProjectNode;
        m_project.FolderPath = m_dir.filePath(QStringLiteral("project"));
        m_project.Deepth = QStringLiteral("3");
        m_project.Count = QStringLiteral("100");
    }
    // Starts a run of the project and waits for its last report.
    void runToEnd(const QString& templatePath)
    {
        ASSERT_TRUE(m_job.start(MakeRunRecord(&m_project, RunOrigin::Interactive), templatePath, m_crawler, &m_log));
        // Joined: every report has been made, and read after the worker wrote.
        m_job.wait();
        // One finish report means the run ended once, whether it crawled or failed to prepare.
        ASSERT_EQ(m_report.finishedWith.size(), 1);
    }
    // A start page linking to pages that each answer late.
    static SiteBuilder slowSite(int pages)
    {
        SiteBuilder site;
        QByteArray links;
        for (int i = 0; i < pages; ++i) {
            const QString path = QStringLiteral("/p%1.html").arg(i);
            links += "<a href=" + path.toUtf8() + ">p</a>";
            site.page(path, "<title>p</title>", 200, {}, 200);
        }
        // The start page is added after the loop so that it links every page; with pages = 2 its
        // body is "<a href=/p0.html>p</a><a href=/p1.html>p</a>".
        site.page(QStringLiteral("/"), links);
        return site;
    }

    CMyObject m_project;
    SiteCrawler m_crawler;
    MemoryLog m_log;
    InteractiveRun m_job;
    // Declared after m_job, so it is built after the run it watches and destroyed before it.
    InteractiveRunRecorder m_report{m_job};
};

TEST_F(InteractiveRunTest, PreparesCrawlsAndRecordsTheRunThenHandsItBack)
{
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Home</title><a href=a.html>").page("/a.html", "<title>A</title>")));
    m_project.URL = url(QStringLiteral("/"));
    runToEnd(templateDatabasePath());

    EXPECT_EQ(m_report.crawlsStarted, 1);
    EXPECT_TRUE(m_report.prepareFailedWith.isEmpty());
    EXPECT_EQ(m_report.finishedWith.constFirst(), 0);
    EXPECT_FALSE(m_job.isRunning());
    // takeRun moves ownership of the finished run record to the caller.
    const std::unique_ptr<CMyObject> run = m_job.takeRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->RunResult, 0);
    EXPECT_EQ(run->Parent, &m_project);
    CNFileDat dat;
    ASSERT_TRUE(dat.Open(run->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(dat.GetValue(tags::kUrl), m_project.URL);
    // Both served pages, / and /a.html, are expected as checked rows of Deep1.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT count(*) FROM Deep1 WHERE fd_IsCheck = 1"), QStringList{"2"});
    EXPECT_FALSE(m_log.lines().isEmpty());
    // The run is handed back only once; a second take finds nothing.
    EXPECT_EQ(m_job.takeRun(), nullptr);
}

TEST_F(InteractiveRunTest, AFailedPreparationIsReportedAndNothingIsCrawled)
{
    struct Case {
        const char* name;
        QString projectFolder;
        QString templatePath;
        int code;
    };
    // A plain file, so a project folder below it cannot be made.
    QFile blocker(m_dir.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Case cases[] = {
        {"folder under a file", blocker.fileName() + QStringLiteral("/project"), templateDatabasePath(), runcode::kFolderFailed},
        {"missing template", m_dir.filePath(QStringLiteral("p2")), m_dir.filePath(QStringLiteral("none.mdb")), runcode::kCopyFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps adding reports across runs, and runToEnd needs exactly one finish per
        // case, so both lists are emptied first.
        m_report.finishedWith.clear();
        m_report.prepareFailedWith.clear();
        m_project.FolderPath = c.projectFolder;
        runToEnd(c.templatePath);
        ASSERT_EQ(m_report.prepareFailedWith.size(), 1);
        EXPECT_EQ(m_report.prepareFailedWith.constFirst(), c.code);
        EXPECT_EQ(m_report.finishedWith.constFirst(), c.code);
        // crawlsStarted is never cleared, so 0 here after both cases means neither case crawled.
        EXPECT_EQ(m_report.crawlsStarted, 0);
    }
}

TEST_F(InteractiveRunTest, AStopAskedAsTheRunStartsEndsItsCrawlAndASecondStartWaitsForTheFirst)
{
    ASSERT_TRUE(startServer(slowSite(40)));
    m_project.URL = url(QStringLiteral("/"));
    ASSERT_TRUE(m_job.start(MakeRunRecord(&m_project, RunOrigin::Interactive), templateDatabasePath(), m_crawler, &m_log));
    // Asked while the run is starting; the crawl must still end and report.
    m_job.stop();
    // The first run is still running, so this start is refused.
    EXPECT_FALSE(m_job.start(MakeRunRecord(&m_project, RunOrigin::Interactive), templateDatabasePath(), m_crawler, &m_log));
    m_job.wait();
    ASSERT_EQ(m_report.finishedWith.size(), 1);
    // A stopped run still finishes with code 0.
    EXPECT_EQ(m_report.finishedWith.constFirst(), 0);
    const std::unique_ptr<CMyObject> run = m_job.takeRun();
    ASSERT_NE(run, nullptr);
    // With 41 pages served, at most two checked rows shows the stop cut the crawl short.
    EXPECT_LE(queryRows(run->RunDbPath, "SELECT fd_URL FROM Deep1 WHERE fd_IsCheck = 1").size(), 2);
    EXPECT_TRUE(QFile::exists(run->DatPath));
}

} // namespace

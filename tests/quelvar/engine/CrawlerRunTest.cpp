#include "CrawlerFixture.h"

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/TagFile.h"

#include "tests/support/ManualClock.h"

namespace {

class CrawlerRunTest : public CrawlerTest {
protected:
    void SetUp() override
    {
        CrawlerTest::SetUp();
        m_project.Kind = CMyObject::ProjectNode;
        m_project.FolderPath = m_dir.filePath(QStringLiteral("project"));
        m_project.Name = QStringLiteral("Site");
        m_project.Deepth = QStringLiteral("3");
        m_project.Count = QStringLiteral("100");
        m_project.Type = QStringLiteral("3");
        m_project.Level1 = QStringLiteral("0.9");
        m_project.Freq = QStringLiteral("Daily");
        m_project.Ftp_Username = QStringLiteral("me");
        m_project.Ftp_Port = 2121;
        ASSERT_TRUE(QDir().mkpath(m_project.FolderPath));
    }
    CMyObject m_project;
};

} // namespace

TEST_F(CrawlerRunTest, RunIsPreparedCrawledAndRecorded)
{
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Home</title><a href=a.html>").page("/a.html", "<title>A</title>")));
    m_project.URL = url(QStringLiteral("/"));

    const auto interactive = MakeRunRecord(&m_project, RunOrigin::Interactive);
    EXPECT_EQ(interactive->Kind, CMyObject::RunNode);
    EXPECT_EQ(interactive->Parent, &m_project);
    EXPECT_EQ(interactive->Name.size(), 17);
    EXPECT_EQ(interactive->FolderPath, m_project.FolderPath + QLatin1Char('/') + interactive->Name);
    EXPECT_EQ(interactive->DatPath, interactive->FolderPath + QStringLiteral("/Log.dat"));
    EXPECT_EQ(interactive->RunDbPath, interactive->FolderPath + QLatin1Char('/') + interactive->Name + QStringLiteral(".mdb"));
    EXPECT_EQ(interactive->Ftp_Username, QStringLiteral("me"));
    EXPECT_EQ(interactive->Ftp_Port, 2121);
    const auto scheduled = MakeRunRecord(&m_project, RunOrigin::Scheduled);
    EXPECT_TRUE(scheduled->Ftp_Username.isEmpty()) << "a scheduled run copies no FTP account";
    EXPECT_EQ(scheduled->Ftp_Port, 21);

    SiteCrawler crawler;
    ASSERT_EQ(ExecuteRun(crawler, *interactive, templateDatabasePath()), 0);
    EXPECT_EQ(interactive->RunResult, 0);
    EXPECT_TRUE(crawler.StopRequested()) << "the stop event is signalled at the end";
    EXPECT_DOUBLE_EQ(crawler.Priority(1), 0.9);
    EXPECT_EQ(crawler.ChangeFrequency(), QStringLiteral("Daily"));

    // The results page reads through the crawler's open connection.
    QList<RunPageRow> pages;
    ASSERT_EQ(crawler.Database().readCheckedPages(1, &pages), 0);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].title, QStringLiteral("A"));

    CNFileDat log;
    ASSERT_EQ(log.Open(interactive->DatPath, CNFileDat::OpenExisting), 1);
    const auto& all = ProductTags();
    for (int i = 0; i < kProductTagCount; ++i) {
        const RecordTag& t = all[size_t(i)];
        if (i < 16)
            EXPECT_EQ(log.GetValue(t.tag), (*interactive).*(t.text)) << t.tag.toStdString();
        else
            EXPECT_EQ(log.GetInt(t.tag), -1) << t.tag.toStdString() << " is not part of Log.dat";
    }
    log.Close();
}

TEST_F(CrawlerRunTest, FailuresComeBackAsCodesAndRecordNothing)
{
    const testsupport::ClosedPort closed;
    m_project.URL = closed.url();
    QFile notADatabase(m_dir.filePath(QStringLiteral("words.mdb")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write(QByteArray(4096, 'w'));
    notADatabase.close();
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char* why;
        QString projectFolder;
        QString templatePath;
        int code;
        bool databaseLeft;
    };
    const Case cases[] = {
        {"folder under a file", m_dir.filePath(QStringLiteral("file/project")), templateDatabasePath(),
         runcode::kFolderFailed, false},
        {"missing template", m_project.FolderPath, m_dir.filePath(QStringLiteral("none.mdb")), runcode::kCopyFailed, false},
        {"template that is no database", m_project.FolderPath, notADatabase.fileName(), crawlcode::kDatabaseError, true},
    };
    testsupport::ManualClock clock;
    for (const Case& c : cases) {
        clock.advance(std::chrono::milliseconds(1)); // a new time-stamp id per run
        m_project.FolderPath = c.projectFolder;
        const auto run = MakeRunRecord(&m_project, RunOrigin::Scheduled);
        SiteCrawler crawler;
        EXPECT_EQ(ExecuteRun(crawler, *run, c.templatePath), c.code) << c.why;
        EXPECT_FALSE(QFile::exists(run->DatPath)) << c.why << ": no Log.dat for a failed run";
        EXPECT_EQ(QFile::exists(run->RunDbPath), c.databaseLeft) << c.why;
        if (c.code == crawlcode::kDatabaseError) {
            EXPECT_EQ(run->RunResult, crawlcode::kDatabaseError) << c.why;
        }
    }
}

// The scheduler's walk with the clock of the test and the scheduled run against a site on the
// local HTTP server: the run folder, its database and Log.dat, the group page and the tree;
// beside an interactive crawl, and at program exit.
#include "ShellFixture.h"

#include "quelvar/gui/dialogs/DlgMainSch.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

// A start page under the folder linking to pages beside it, each answering after delayMs.
QByteArray sitePages(const QByteArray& folder, int pages, int delayMs)
{
    QByteArray links;
    QByteArray site;
    for (int i = 1; i < pages; ++i) {
        const QByteArray page = folder + "p" + QByteArray::number(i) + ".html";
        links += "<a href=" + page + ">p</a>";
        site += ", \"" + page + R"(": {"body": "<title>p</title>", "delay_ms": )" + QByteArray::number(delayMs) + "}";
    }
    return "\"" + folder + R"(": {"body": "<title>Home</title>)" + links + R"(", "headers": {"Content-Type": "text/html"}})"
           + site;
}

int countRows(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

// Two projects of one group on the local server: "site" (a 5-page site under /s/) and
// "shop" (a slow site under /i/), the template in the program folder, the clock the test's.
class ScheduledRuns : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Template")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), path(files::kTemplateDatabase)));
        m_server = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::Options{
            QString::fromUtf8("{" + sitePages("/s/", 5, m_siteDelayMs) + ", " + sitePages("/i/", 40, 200) + "}")});
        ASSERT_TRUE(m_server->start());
        const QString group = addGroup("1", "Customer sites");
        const auto settings = [](const QString& url) {
            return [url](CMyObject& p) {
                p.URL = url;
                p.Count = QStringLiteral("100");
            };
        };
        m_siteFolder = addProject(group, "11", "site", settings(m_server->url("/s/")));
        addRun(m_siteFolder, "20260105093500001");
        addProject(group, "12", "shop", settings(m_server->url("/i/")));
        load();
        m_site = find(g_ProjectList, "site");
        m_shop = find(g_ProjectList, "shop");
        m_window = std::make_unique<CDlgMain>();
    }
    void TearDown() override
    {
        m_window.reset();
        ShellFixture::TearDown();
    }

    // Daily at the clock's minute, stored as the scheduler dialog stores it.
    void scheduleDailyNow(CMyObject* project)
    {
        project->Sch_Type = kScheduleDaily;
        project->Sch_Time = ScheduleTimeValue(m_clock.wallNow());
    }
    void tick() { m_window->SchedulerTick(CDlgMain::kTimerScheduler); }
    QTreeWidgetItem* itemOf(const CMyObject* record) const { return static_cast<QTreeWidgetItem*>(record->TreeItem); }
    QStringList listed(const QListWidget* list) const
    {
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }
    int runsOf(const CMyObject* project) const
    {
        int runs = 0;
        for (const CMyObject* run = g_RunList; run; run = run->Next)
            runs += run->Parent == project;
        return runs;
    }
    CMyObject* lastRun() const
    {
        CMyObject* run = g_RunList;
        while (run && run->Next)
            run = run->Next;
        return run;
    }

    testsupport::ManualClock m_clock; // before the window: the workers read it until joined
    int m_siteDelayMs = 0;
    std::unique_ptr<testsupport::HttpTestServer> m_server;
    std::unique_ptr<CDlgMain> m_window;
    QString m_siteFolder;
    CMyObject* m_site = nullptr;
    CMyObject* m_shop = nullptr;
};

// The schedule saved in the scheduler dialog for this minute is picked by the next tick; the
// run shows on the group page while it lasts and is recorded in the folder, the run list and
// the tree after. A tick in the same minute starts it no second time; the next day does.
TEST_F(ScheduledRuns, SchedulerTickRunsTheProjectSavedDailyForThisMinute)
{
    scheduleDailyNow(m_shop); // due too, but after "site" in list order
    m_window->SelectRecord(m_site);
    ASSERT_EQ(whatOpens([&] { m_window->commandAction(CDlgMain::IDC_SCHEDULER)->trigger(); }, [](QWidget& shown) {
        auto& dialog = static_cast<CDlgMainSch&>(shown);
        dialog.tree()->setCurrentItem(dialog.tree()->findItems("site", Qt::MatchExactly | Qt::MatchRecursive).value(0));
        dialog.jobTypeBox()->setCurrentIndex(CDlgMainSch::JobDaily);
        dialog.OnSave();
        dialog.OnClose(); }),
              "CDlgMainSch");
    ASSERT_EQ(m_site->Sch_Type, kScheduleDaily);
    m_window->SelectRecord(m_site->Parent);

    tick();
    EXPECT_EQ(m_window->scheduledJob(), m_site);
    EXPECT_EQ(g_ScheduledRunActive.load(), 1);
    EXPECT_EQ(m_site->ScheduledRunActive, 1);
    EXPECT_EQ(listed(m_window->groupPage()->runningList()), QStringList{"site"});
    EXPECT_EQ(listed(m_window->groupPage()->scheduledList()), QStringList{"shop"});
    m_window->OnTreeCommand(CDlgMain::ID_TREE_PROJECT_DELETE, m_site);
    EXPECT_TRUE(requests.empty()) << "Delete waits for the scheduled run";
    tick();
    EXPECT_EQ(m_window->scheduledJob(), m_site) << "one scheduled run at a time";

    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
    EXPECT_EQ(runsOf(m_site), 2);
    const CMyObject* run = lastRun();
    ASSERT_EQ(run->Parent, m_site);
    EXPECT_EQ(run->RunResult, 0);
    EXPECT_EQ(run->FolderPath, m_siteFolder + "/" + run->Name);
    EXPECT_EQ(run->RunDbPath, run->FolderPath + "/" + run->Name + ".mdb");
    EXPECT_EQ(countRows(run->RunDbPath, "SELECT count(*) FROM Deep1 WHERE fd_IsCheck = 1"), 5);
    CNFileDat dat;
    ASSERT_TRUE(dat.Open(run->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(dat.GetValue(tags::kName), run->Name);
    EXPECT_EQ(dat.GetValue(tags::kUrl), m_server->url("/s/"));
    EXPECT_EQ(dat.GetValue(tags::kLevel5), m_site->Level5);
    EXPECT_EQ(dat.GetInt(tags::kSchType), -1) << "sixteen tags only";
    ASSERT_EQ(itemOf(m_site)->childCount(), 2);
    EXPECT_EQ(itemOf(m_site)->child(1)->text(0), run->Name);
    EXPECT_EQ(m_window->currentRun(), nullptr) << "the interactive run's results stay where they are";
    EXPECT_EQ(m_site->ScheduledRunActive, 0);
    EXPECT_TRUE(listed(m_window->groupPage()->runningList()).isEmpty());
    EXPECT_EQ(listed(m_window->groupPage()->scheduledList()), (QStringList{"shop", "site"}));

    tick();
    EXPECT_EQ(g_ScheduledRunActive.load(), 0) << "not again in the minute it started";
    m_clock.advance(std::chrono::hours(24));
    tick();
    EXPECT_EQ(m_window->scheduledJob(), m_site);
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
    EXPECT_EQ(runsOf(m_site), 3);
    EXPECT_EQ(runsOf(m_shop), 0);
}

// Without the template the run records nothing and leaves Delete and the next walk free.
TEST_F(ScheduledRuns, AMissingTemplateRecordsNothingAndLeavesNothingLocked)
{
    ASSERT_TRUE(QFile::remove(path(files::kTemplateDatabase)));
    scheduleDailyNow(m_site);
    tick();
    EXPECT_EQ(g_ScheduledRunActive.load(), 1);
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
    EXPECT_EQ(runsOf(m_site), 1) << "only the stored one";
    EXPECT_EQ(itemOf(m_site)->childCount(), 1);
    EXPECT_EQ(m_site->ScheduledRunActive, 0);
    EXPECT_TRUE(listed(m_window->groupPage()->runningList()).isEmpty());
    EXPECT_TRUE(requests.empty()) << "a scheduled run shows no message";

    answer = platform::MessageAnswer::No;
    m_window->OnTreeCommand(CDlgMain::ID_TREE_PROJECT_DELETE, m_site);
    EXPECT_EQ(requests.size(), 1u);
    m_clock.advance(std::chrono::hours(24));
    tick();
    EXPECT_EQ(g_ScheduledRunActive.load(), 1);
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
}

// The start-up update tick checks for a newer version (the server has no update.ini: nothing
// is said) and then walks the schedule like the minute's tick.
TEST_F(ScheduledRuns, TheStartUpUpdateTickChecksThenWalks)
{
    CAutoUpdater::SetUpdateFolderOverride(m_server->url("/update/"));
    scheduleDailyNow(m_site);
    m_window->SchedulerTick(CDlgMain::kTimerAutoUpdate);
    EXPECT_EQ(m_server->requests().filter("/update/update.ini").size(), 1);
    EXPECT_EQ(g_UpdateResult, CAutoUpdater::NoStatusOrNotFound);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(m_window->scheduledJob(), m_site);
    EXPECT_FALSE(m_window->isTimerActive(CDlgMain::kTimerAutoUpdate));
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
    EXPECT_EQ(runsOf(m_site), 2);
}

// The scheduled run has a crawler and a folder of its own: the interactive run beside it is
// recorded as its own, and its Next still shows its own results.
TEST_F(ScheduledRuns, ARunBesideAnInteractiveCrawlKeepsToItsOwn)
{
    m_window->SelectRecord(m_shop);
    m_window->CrawlNow();
    CDlgMainCRun* page = m_window->runPage();
    ASSERT_EQ(m_window->currentPage(), static_cast<QWidget*>(page));
    scheduleDailyNow(m_site);
    tick();
    EXPECT_EQ(g_ScheduledRunActive.load(), 1);
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
    EXPECT_TRUE(page->isRunning()) << "the slow site is still being crawled";
    EXPECT_EQ(countRows(lastRun()->RunDbPath, "SELECT count(*) FROM Deep1 WHERE fd_IsCheck = 1"), 5);
    EXPECT_EQ(m_window->currentRun(), nullptr);

    page->OnStop();
    ASSERT_EVENTUALLY(!page->isRunning() && page->nextButton()->isEnabled());
    ASSERT_EQ(runsOf(m_shop), 1);
    EXPECT_EQ(runsOf(m_site), 2);
    CMyObject* interactive = lastRun();
    ASSERT_EQ(interactive->Parent, m_shop);
    EXPECT_EQ(m_window->currentRun(), interactive);
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->resultPage()));
    EXPECT_EQ(m_window->resultPage()->record(), interactive);
}

// Closing the program during both runs stops and joins both crawlers before the window goes.
TEST_F(ScheduledRuns, ProgramExitStopsAndJoinsBothCrawlers)
{
    m_window->SelectRecord(m_shop);
    m_window->CrawlNow();
    ASSERT_TRUE(m_window->runPage()->isRunning());
    m_clock.advance(std::chrono::milliseconds(1)); // a run folder of its own
    scheduleDailyNow(m_shop);
    tick();
    ASSERT_EQ(m_window->scheduledJob(), m_shop);
    EXPECT_EVENTUALLY(m_server->requests().filter("/i/p").size() >= 2);
    QTimer::singleShot(0, m_window.get(), [this] { m_window->EndProgram(0); });
    EXPECT_EQ(m_window->RunModal(), 0);
    EXPECT_FALSE(m_window->scheduledRun().isRunning());
    EXPECT_FALSE(m_window->runPage()->isRunning());
    EXPECT_LT(m_server->requests().filter("/i/p").size(), 2 * 39) << "both crawls ended early";
}

TEST_F(ScheduledRuns, TreeDuringAScheduledRunScreenshot)
{
    g_CurrentVersion = QStringLiteral("1.0.0");
    m_window->ApplyAllTexts();
    m_window->resize(1020, 686);
    m_window->SelectRecord(m_site->Parent);
    static_cast<QTreeWidgetItem*>(m_site->TreeItem)->setExpanded(true);
    scheduleDailyNow(m_shop);
    tick();
    ASSERT_EQ(g_ScheduledRunActive.load(), 1);
    testsupport::showAndShoot(*m_window, "quelvar-scheduled-run");
    m_window->scheduledRun().stop();
    ASSERT_EVENTUALLY(g_ScheduledRunActive.load() == 0);
}

} // namespace

#include "tests/quelvar/gui/shell/ShellFixture.h"
#include "tests/quelvar/RunDatabaseRows.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

// A site of three pages, a 404 and a 301 to a folder.
const char* const kSite = R"({
    "/": {"body": "<title>Home</title><a href=a.html>a</a> <a href=gone.html>gone</a> <a href=docs>docs</a>",
          "headers": {"Content-Type": "text/html"}},
    "/a.html": {"body": "<title>A</title><a href=/>home</a>", "headers": {"Content-Type": "text/html"}},
    "/docs": {"status": 301, "headers": {"Location": "/docs/"}},
    "/docs/": {"body": "<title>Docs</title>", "headers": {"Content-Type": "text/html"}}
})";

// The main window over one project of a site on the local server, the template in the
// program folder.
class CrawlRunPage : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        ShellFixture::TearDown();
    }

    void open(const char* siteJson, const QString& templateSource = QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"))
    {
        m_server = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::Options{siteJson});
        ASSERT_TRUE(m_server->start());
        ASSERT_TRUE(QDir().mkpath(path("Template")));
        if (!templateSource.isEmpty()) {
            ASSERT_TRUE(QFile::copy(templateSource, path(files::kTemplateDatabase)));
        }
        const QString group = addGroup("1", "Customer sites");
        const QString start = m_server->url("/");
        addProject(group, "11", "site", [&start](CMyObject& project) {
            project.URL = start;
            project.Deepth = "3";
            project.Count = "100";
            project.Level1 = "0.8";
            project.Level2 = "0.85";
        });
        load();
        m_project = find(g_ProjectList, "site");
        ASSERT_NE(m_project, nullptr);
        m_window = std::make_unique<CDlgMain>();
        m_window->SelectRecord(m_project);
        page()->resize(700, 500);
    }

    CDlgMainCRun* page() const { return m_window->runPage(); }
    // The run's last report has reached the page.
    bool finished() const
    {
        return !page()->isRunning() && !page()->stopButton()->isEnabled() && page()->nextButton()->isEnabled();
    }
    QStringList logLines() const
    {
        QStringList lines;
        for (int i = 0; i < page()->logList()->count(); ++i)
            lines << page()->logList()->item(i)->text();
        return lines;
    }
    int runNodes() const
    {
        auto* item = static_cast<QTreeWidgetItem*>(m_project->TreeItem);
        return item ? item->childCount() : -1;
    }

    std::unique_ptr<testsupport::HttpTestServer> m_server;
    std::unique_ptr<CDlgMain> m_window;
    CMyObject* m_project = nullptr;
};

TEST_F(CrawlRunPage, CrawlOfASiteIsRecordedInTheFolderTheListAndTheTree)
{
    open(kSite);
    EXPECT_EQ(page()->Start(m_project), 1);
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    EXPECT_EVENTUALLY(finished());

    ASSERT_NE(g_RunList, nullptr);
    const CMyObject* run = g_RunList;
    EXPECT_EQ(run->Next, nullptr);
    EXPECT_EQ(run->Parent, m_project);
    EXPECT_EQ(run->RunResult, 0);
    EXPECT_EQ(run->FolderPath, m_project->FolderPath + "/" + run->Name);
    EXPECT_EQ(run->RunDbPath, run->FolderPath + "/" + run->Name + ".mdb");
    EXPECT_EQ(page()->record(), run);

    // Log.dat holds the run's sixteen tags as the tree loader reads them back.
    CNFileDat dat;
    ASSERT_TRUE(dat.Open(run->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(dat.GetValue(tags::kUrl), m_server->url("/"));
    QFile raw(run->DatPath);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\xFF\xFE"));

    const QString base = m_server->url("/");
    // A page's depth is its folder's: the redirect's target lands one folder down.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(fd_URL) FROM Deep1 WHERE fd_IsCheck = 1 ORDER BY fd_URL"),
              (QStringList{base, base + "a.html"}));
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(fd_URL) FROM Deep2 WHERE fd_IsCheck = 1"), QStringList{base + "docs/"});
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(DL_Http) FROM DeadLink"), QStringList{base + "gone.html"});

    EXPECT_EQ(runNodes(), 1);
    EXPECT_EQ(m_window->tree()->GetSelectedRecord(), m_project);
    EXPECT_FALSE(page()->stopButton()->isEnabled());
    EXPECT_TRUE(page()->nextButton()->isEnabled());
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    EXPECT_FALSE(logLines().isEmpty());
    EXPECT_TRUE(requests.empty());

    // Next shows the results of the run, loaded through the crawler's open database.
    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    CDlgMainCRes* results = m_window->resultPage();
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(results));
    EXPECT_EVENTUALLY_EQ(results->totalLabel()->text(), QStringLiteral("Total: 3"));
    const CNListCtrlEx* added = results->addedList();
    ASSERT_EQ(added->GetItemCount(), 3);
    const QStringList expected[] = {{base, "1.0"}, {base + "a.html", "0.8"}, {base + "docs/", "0.9"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((QStringList{added->GetItemText(i, 0), added->GetItemText(i, 1)}), expected[i]) << i;
    EXPECT_EQ(results->deadLinkList()->GetItemCount(), 1);
}

// A start page linking to pages that each answer late.
QByteArray slowSite(int pages, int delayMs)
{
    QByteArray site = R"({"/": {"body": ")";
    for (int i = 0; i < pages; ++i)
        site += "<a href=p" + QByteArray::number(i) + ".html>p</a>";
    site += R"(", "headers": {"Content-Type": "text/html"}})";
    for (int i = 0; i < pages; ++i)
        site += ", \"/p" + QByteArray::number(i) + R"(.html": {"body": "<title>p</title>", "delay_ms": )"
                + QByteArray::number(delayMs) + "}";
    return site + "}";
}

TEST_F(CrawlRunPage, StopEndsACrawlOfASlowSiteWhichIsRecordedAsUsual)
{
    open(slowSite(40, 200).constData());
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(page()->stopButton()->isEnabled() && page()->logList()->count() >= 2);
    QTest::mouseClick(page()->stopButton(), Qt::LeftButton);
    EXPECT_EVENTUALLY(finished());

    ASSERT_NE(g_RunList, nullptr);
    EXPECT_LT(queryRows(g_RunList->RunDbPath, "SELECT fd_URL FROM Deep2 WHERE fd_IsCheck = 1").size(), 40);
    EXPECT_TRUE(QFile::exists(g_RunList->DatPath));
    EXPECT_EQ(runNodes(), 1);
}

TEST_F(CrawlRunPage, AMissingTemplateIsSaidAndLeavesNothingLocked)
{
    open(kSite, QString());
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(!page()->isRunning() && g_CrawlRunning.load() == 0);
    EXPECT_EVENTUALLY_EQ(requests.size(), size_t(1));
    EXPECT_EQ(requests.front().text, "Copy file failed!");
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(runNodes(), 0);
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));
}

TEST_F(CrawlRunPage, ARunWhoseDatabaseWillNotOpenIsNotRecordedAndNextReturnsToTheProject)
{
    const QString garbage = path("garbage.mdb");
    writeFile("garbage.mdb", QByteArray(4096, 'x'));
    open(kSite, garbage);
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(finished());
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(runNodes(), 0);
    EXPECT_FALSE(page()->stopButton()->isEnabled());
    EXPECT_EQ(g_CrawlRunning.load(), 1);

    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(g_CrawlRunning.load(), 0);
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));
}

TEST_F(CrawlRunPage, Screenshot)
{
    open(slowSite(400, 20).constData());
    m_project->Count = QStringLiteral("5000");
    CDlgMainCRun page;
    page.resize(701, 504);
    (void)page.Start(m_project); // always 1
    EXPECT_EVENTUALLY(m_server->requests().size() >= 30);
    testsupport::showAndShoot(page, "quelvar-crawl-run");
    page.OnStop();
    EXPECT_EVENTUALLY(!page.isRunning() && page.nextButton()->isEnabled());
}

} // namespace

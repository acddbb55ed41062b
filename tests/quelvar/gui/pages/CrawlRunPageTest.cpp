/*
 * Tests of the crawl-run page in the main window. The fixture serves a site described in JSON from
 * a local HTTP test server, adds one project pointing at it, and opens the window on that project.
 * Each test starts a crawl and waits until the page shows the run as finished. It then checks the
 * run record at the head of g_RunList, its Log.dat bytes, the run database's rows, the log list,
 * the project's tree node, and the results page that Next opens. Separate cases cover the log's
 * line limit, Stop on a slow site, a missing template, a gone start page, and a database that will
 * not open.
 */
#include "tests/quelvar/gui/shell/ShellFixture.h"
#include "tests/quelvar/RunDatabaseRows.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TagFile.h"

#include "skin/ItemData.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "tests/quelvar/engine/TagFileTestBytes.h"
#include "tests/support/GeneratedSite.h"
#include "tests/support/ManualClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTreeWidgetItem>

#include <clocale>

namespace {

// A site of three pages, a 404 and a 301 to a folder.
const char* const kSite = R"({
    "/": {"body": "<title>Home</title><a href=a.html>a</a> <a href=gone.html>gone</a> <a href=moved.html>docs</a>",
          "headers": {"Content-Type": "text/html"}},
    "/a.html": {"body": "<title>A</title><a href=/>home</a>", "headers": {"Content-Type": "text/html"}},
    "/moved.html": {"status": 301, "headers": {"Location": "/docs/"}},
    "/docs/": {"body": "<title>Docs</title>", "headers": {"Content-Type": "text/html"}}
})";

// The main window over one project of a site on the local server, the template in the
// program folder.
class CrawlRunPage : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture's own teardown, so no part of the window
        // is still alive while that teardown runs.
        m_window.reset();
        ShellFixture::TearDown();
    }

    // rootDir: static files for the paths the site does not name.
    void open(const char* siteJson, const QString& templateSource = QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"),
              const QString& rootDir = QString())
    {
        // The site JSON names paths, and rootDir serves static files for every other path; the
        // screenshot test relies on this by passing "{}" with a folder.
        m_server = std::make_unique<testsupport::HttpTestServer>(
            testsupport::HttpTestServer::Options{.siteJson = siteJson, .rootDir = rootDir});
        ASSERT_TRUE(m_server->start());
        ASSERT_TRUE(QDir().mkpath(path("Template")));
        // An empty templateSource skips the copy, so the folder holds no template database; the
        // missing-template test opens this way.
        if (!templateSource.isEmpty()) {
            ASSERT_TRUE(QFile::copy(templateSource, path(files::kTemplateDatabase)));
        }
        const QString group = addGroup("1", "Customer sites");
        const QString start = m_server->url("/");
        // These settings come back verbatim as the run's Log.dat tags; Deepth 3 gives the crawl
        // room for the redirect's target one folder down.
        addProject(group, "11", "site", [&start](CMyObject& project) {
            project.URL = start;
            project.Deepth = "3";
            project.Timeout = "20 S";
            project.Count = "400";
            project.FileType = "5";
            project.Style = "3";
            project.Max = "500";
            project.LastTime = "Current";
            project.Freq = "Daily";
            project.Level1 = "0.8";
            project.Level2 = "0.85";
            project.Level3 = "0.5";
            project.Level4 = "0.3";
            project.Level5 = "0.2";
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
        // All three must hold, so a wait on this returns only once both buttons have changed as
        // well, not merely when running stops.
        return !page()->isRunning() && !page()->stopButton()->isEnabled() && page()->nextButton()->isEnabled();
    }
    QStringList logLines() const
    {
        // Read through the view's own model, so the lines are exactly what the list shows.
        const QAbstractItemModel* model = page()->logList()->model();
        QStringList lines;
        for (int i = 0; i < model->rowCount(); ++i)
            lines << model->index(i, 0).data().toString();
        return lines;
    }
    int runNodes() const
    {
        auto* item = static_cast<QTreeWidgetItem*>(m_project->TreeItem);
        // -1 when the project has no tree item, so a missing node is not mistaken for zero run
        // nodes.
        return item ? item->childCount() : -1;
    }

    std::unique_ptr<testsupport::HttpTestServer> m_server;
    std::unique_ptr<CDlgMain> m_window;
    CMyObject* m_project = nullptr;
};

// A log line of the crawler as the page shows it, at the time of the manual clock.
QString logLine(const testsupport::ManualClock& clock, const QString& text)
{
    // Time, two spaces, date, one space, then five more spaces before the text, e.g. "09:05:07
    // 12/08/2026      Page answered".
    return clock.wallNow().toString(QStringLiteral("hh:mm:ss  MM/dd/yyyy ")) + QStringLiteral("     ") + text;
}

// A row's item data: the entry the lists own.
const ValueTextEntry* itemEntry(const CNListCtrlEx* list, int row)
{
    return skin::itemRecord<ValueTextEntry>(list->GetItemData(row));
}

// Forty-five "- " pairs and a closing dash: a 91-character line that opens each page's block.
const QString kSeparator = QStringLiteral("- ").repeated(45) + u'-';

// A comma-decimal C locale while it lives.
class CommaLocale {
public:
    // setlocale's returned string may be overwritten by the next call, so its name is copied into
    // the QByteArray before the locale changes.
    CommaLocale()
        : m_before(std::setlocale(LC_ALL, nullptr))
    {
        // EXPECT rather than ASSERT: without the locale the test still runs, only without comma
        // decimals.
        EXPECT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh generates de_DE.UTF-8";
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_before.constData()); }

private:
    QByteArray m_before;
};

TEST_F(CrawlRunPage, CrawlOfASiteIsRecordedInTheFolderTheListAndTheTree)
{
    // Under this locale a printf-style number would read "0,8"; the Log.dat and result checks
    // below expect "0.8", "0.85" and "1.0".
    const CommaLocale locale; // changes none of the numbers the run writes or shows
    open(kSite);
    // The frozen clock makes the run id and every expected log line computable from one wallNow
    // value.
    const testsupport::ManualClock clock; // one time for the run's id and every log line
    EXPECT_EQ(page()->Start(m_project), 1);
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    EXPECT_EVENTUALLY(finished());

    ASSERT_NE(g_RunList, nullptr);
    const CMyObject* run = g_RunList;
    // The id is 17 digits, year down to milliseconds, with no separators.
    const QString id = clock.wallNow().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    EXPECT_EQ(run->Name, id);
    EXPECT_EQ(run->Next, nullptr);
    EXPECT_EQ(run->Parent, m_project);
    EXPECT_EQ(run->RunResult, 0);
    EXPECT_EQ(run->FolderPath, m_project->FolderPath + "/" + id);
    EXPECT_EQ(run->RunDbPath, run->FolderPath + "/" + id + ".mdb");
    EXPECT_EQ(run->DatPath, run->FolderPath + "/Log.dat");
    EXPECT_EQ(page()->record(), run);

    // Log.dat: the run's sixteen tags in order, UTF-16LE behind its mark.
    const QString base = m_server->url("/");
    // Every line of the raw string gets CRLF through replace(), matching the explicit "\r\n" after
    // the name tag; no trailing line break follows the last tag.
    EXPECT_EQ(fileBytes(run->DatPath),
              markedUtf16Le(QStringLiteral("<Sitemap_Name>") + id + QStringLiteral("</Sitemap_Name>\r\n<Sitemap_URL>")
                            + base + QStringLiteral(R"(</Sitemap_URL>
<Sitemap_Deepth>3</Sitemap_Deepth>
<Sitemap_Timeout>20 S</Sitemap_Timeout>
<Sitemap_Count>400</Sitemap_Count>
<Sitemap_Type>1023</Sitemap_Type>
<Sitemap_FileType>5</Sitemap_FileType>
<Sitemap_Style>3</Sitemap_Style>
<Sitemap_Max>500</Sitemap_Max>
<Sitemap_LastTime>Current</Sitemap_LastTime>
<Sitemap_Freq>Daily</Sitemap_Freq>
<Sitemap_Level1>0.8</Sitemap_Level1>
<Sitemap_Level2>0.85</Sitemap_Level2>
<Sitemap_Level3>0.5</Sitemap_Level3>
<Sitemap_Level4>0.3</Sitemap_Level4>
<Sitemap_Level5>0.2</Sitemap_Level5>)")
                                         .replace(u'\n', QStringLiteral("\r\n"))));

    // A page's depth is its folder's: the redirect's target lands one folder down, and the
    // redirect itself is handled but is no page.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(fd_URL) FROM Deep1 WHERE fd_IsCheck = 1 ORDER BY fd_URL"),
              (QStringList{base, base + "a.html"}));
    // fd_IsCheck 2 marks the handled redirect, 1 a checked page.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(fd_URL) FROM Deep1 WHERE fd_IsCheck = 2"), QStringList{base + "moved.html"});
    // docs/ is one folder below the start, so it lands in Deep2 and not in Deep1.
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(fd_URL) FROM Deep2 WHERE fd_IsCheck = 1"), QStringList{base + "docs/"});
    EXPECT_EQ(queryRows(run->RunDbPath, "SELECT TRIM(DL_Http) FROM DeadLink"), QStringList{base + "gone.html"});

    // Each page's block of lines on top of the one before, each block in time order.
    const QStringList pageBlocks[] = {
        {kSeparator, logLine(clock, "Fetching " + base + "docs/"), logLine(clock, "Page answered"),
         logLine(clock, "0 new links found")},
        {kSeparator, logLine(clock, "Fetching " + base + "moved.html"), logLine(clock, "Page answered"),
         logLine(clock, "0 new links found")},
        {kSeparator, logLine(clock, "Fetching " + base + "gone.html"), logLine(clock, "Failed: object not found")},
        {kSeparator, logLine(clock, "Fetching " + base + "a.html"), logLine(clock, "Page answered"),
         logLine(clock, "0 new links found")},
        {kSeparator, logLine(clock, "Fetching " + base), logLine(clock, "Page answered"),
         logLine(clock, "3 new links found")},
    };
    // Blocks run newest first: docs/, fetched last, is on top, and the start page, fetched first,
    // is at the bottom.
    QStringList expectedLog;
    for (const QStringList& block : pageBlocks)
        expectedLog << block;
    // Joined strings give a readable line-by-line diff when the log differs.
    EXPECT_EQ(logLines().join(u'\n').toStdString(), expectedLog.join(u'\n').toStdString());

    EXPECT_EQ(runNodes(), 1);
    EXPECT_EQ(m_window->tree()->GetSelectedRecord(), m_project);
    EXPECT_FALSE(page()->stopButton()->isEnabled());
    EXPECT_TRUE(page()->nextButton()->isEnabled());
    // The running count stays at 1 after the run finishes; the unreadable-database test shows Next
    // is what drops it to 0.
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    // No message was raised, unlike the "Copy file failed!" one in the missing-template case.
    EXPECT_TRUE(requests.empty());

    // Next shows the results of the run, loaded through the crawler's open database; each
    // row carries its index at loading and the page's title, a dead link its reason.
    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    CDlgMainCRes* results = m_window->resultPage();
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(results));
    EXPECT_EVENTUALLY(!results->isLoading());
    EXPECT_EQ(results->totalLabel()->text(), QStringLiteral("Total: 3"));
    const CNListCtrlEx* added = results->addedList();
    ASSERT_EQ(added->GetItemCount(), 3);
    const QStringList expected[] = {{base, "1.0", "Home"}, {base + "a.html", "0.8", "A"}, {base + "docs/", "0.9", "Docs"}};
    for (int i = 0; i < 3; ++i) {
        // Value is the row's index at loading, and Text is the page title; for a dead link, Text
        // holds the reason.
        const ValueTextEntry* entry = itemEntry(added, i);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->Value, i);
        EXPECT_EQ((QStringList{added->GetItemText(i, 0), added->GetItemText(i, 1), entry->Text}), expected[i]) << i;
    }
    const CNListCtrlEx* dead = results->deadLinkList();
    ASSERT_EQ(dead->GetItemCount(), 1);
    EXPECT_EQ((QStringList{dead->GetItemText(0, 0), dead->GetItemText(0, 1)}),
              (QStringList{base + "gone.html", "object not found"}));
    ASSERT_NE(itemEntry(dead, 0), nullptr);
    EXPECT_EQ(itemEntry(dead, 0)->Value, 0);
    EXPECT_EQ(itemEntry(dead, 0)->Text, "object not found");
}

// A start page linking to as many pages of its folder.
QByteArray flatSite(int pages)
{
    // flatSite(2), for example, gives "/" linking to p0.html and p1.html, plus one entry for each
    // of those pages.
    QByteArray site = R"({"/": {"body": ")";
    for (int i = 0; i < pages; ++i)
        site += "<a href=p" + QByteArray::number(i) + ".html>p</a>";
    site += R"(", "headers": {"Content-Type": "text/html"}})";
    for (int i = 0; i < pages; ++i)
        site += ", \"/p" + QByteArray::number(i) + R"(.html": {"body": "<title>p</title>", "headers": {"Content-Type": "text/html"}})";
    return site + "}";
}

// 261 pages of four lines each make 1044 lines; keeping 1000 drops 44, which is the start page's
// block and those of p0 to p9.
TEST_F(CrawlRunPage, TheLogKeepsTheNewestThousandLines)
{
    // 261 pages of four lines each: the start page's block and the first ten pages' go.
    open(flatSite(260).constData());
    const testsupport::ManualClock clock;
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(finished());
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), SiteCrawler::kMaxLogLines);
    for (int block = 0; block < 250; ++block) {
        // Newest first: block 0 is p259 and block 249 is p10, giving 250 blocks of 4 lines, which
        // is exactly the limit.
        const QString url = m_server->url("/p" + QString::number(259 - block) + ".html");
        EXPECT_EQ(lines.mid(block * 4, 4).join(u'\n'),
                  (QStringList{kSeparator, logLine(clock, "Fetching " + url), logLine(clock, "Page answered"),
                               logLine(clock, "0 new links found")})
                      .join(u'\n'));
    }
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
    // Forty pages, each answering 200 ms late, keep the crawl going long enough for Stop to land
    // mid-run.
    open(slowSite(40, 200).constData());
    (void)page()->Start(m_project); // always 1
    // Two log lines mean at least one fetch has begun, so Stop interrupts a crawl that is really
    // running.
    EXPECT_EVENTUALLY(page()->stopButton()->isEnabled() && page()->logList()->model()->rowCount() >= 2);
    QTest::mouseClick(page()->stopButton(), Qt::LeftButton);
    EXPECT_EVENTUALLY(finished());

    ASSERT_NE(g_RunList, nullptr);
    // A stopped run is still recorded like any other: its database, its Log.dat and one tree node.
    EXPECT_LT(queryRows(g_RunList->RunDbPath, "SELECT fd_URL FROM Deep2 WHERE fd_IsCheck = 1").size(), 40);
    EXPECT_TRUE(QFile::exists(g_RunList->DatPath));
    EXPECT_EQ(runNodes(), 1);
}

TEST_F(CrawlRunPage, AMissingTemplateIsSaidAndLeavesNothingLocked)
{
    open(kSite, QString());
    (void)page()->Start(m_project); // always 1
    // finished() would not do here, since the page ends this run itself, dropping the running
    // count without waiting for Next.
    EXPECT_EVENTUALLY(!page()->isRunning() && g_CrawlRunning.load() == 0);
    EXPECT_EVENTUALLY_EQ(requests.size(), size_t(1));
    EXPECT_EQ(requests.front().text, "Copy file failed!");
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(runNodes(), 0);
    // The window goes back to the project editor page.
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));
}

TEST_F(CrawlRunPage, AStartPageThatIsGoneLoadsNoPagesATotalOfZeroAndItsDeadLink)
{
    open(R"({"/": {"status": 404}})");
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(finished());
    ASSERT_NE(g_RunList, nullptr);
    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    CDlgMainCRes* results = m_window->resultPage();
    EXPECT_EVENTUALLY(!results->isLoading());
    EXPECT_EQ(results->totalLabel()->text(), QStringLiteral("Total: 0"));
    EXPECT_EQ(results->addedList()->GetItemCount(), 0);
    const CNListCtrlEx* dead = results->deadLinkList();
    ASSERT_EQ(dead->GetItemCount(), 1);
    // The start URL itself becomes the only dead link, and the total stays at zero.
    EXPECT_EQ((QStringList{dead->GetItemText(0, 0), dead->GetItemText(0, 1)}),
              (QStringList{m_server->url("/"), "object not found"}));
}

TEST_F(CrawlRunPage, ARunWhoseDatabaseWillNotOpenIsNotRecordedAndNextReturnsToTheProject)
{
    const QString garbage = path("garbage.mdb");
    // 4096 bytes of 'x' copy fine as a template but cannot be opened as a database.
    writeFile("garbage.mdb", QByteArray(4096, 'x'));
    open(kSite, garbage);
    (void)page()->Start(m_project); // always 1
    EXPECT_EVENTUALLY(finished());
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(runNodes(), 0);
    EXPECT_FALSE(page()->stopButton()->isEnabled());
    // Stop is disabled, yet the count stays 1 until Next; the check after the click shows Next
    // drops it to 0.
    EXPECT_EQ(g_CrawlRunning.load(), 1);

    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(g_CrawlRunning.load(), 0);
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));
}

TEST_F(CrawlRunPage, Screenshot)
{
    // The benchmark site of 5,000 pages, crawled to its end.
    QTemporaryDir site;
    // With "{}" as the site JSON, every path is served from the generated files.
    ASSERT_TRUE(testsupport::writeGeneratedSite(site.path(), testsupport::makeGeneratedSite()));
    open("{}", QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), site.path());
    // Count and depth are raised so the crawl can reach the end of the generated site.
    m_project->Count = QStringLiteral("40000");
    m_project->Deepth = QStringLiteral("5");
    m_window->resize(960, 640);
    testsupport::showExposed(*m_window);
    (void)page()->Start(m_project); // always 1
    // The first shot waits for at least 60 requests, so it shows a crawl in progress.
    EXPECT_EVENTUALLY(m_server->requests().size() >= 60);
    testsupport::showAndShoot(*page(), "quelvar-crawl-run");
    // This crawl gets 240 seconds, far longer than a plain eventual wait.
    EXPECT_TRUE(testsupport::waitUntil([this] { return finished(); }, 240000));
    testsupport::showAndShoot(*page(), "quelvar-crawl-run-finished");

    QTest::mouseClick(page()->nextButton(), Qt::LeftButton);
    CDlgMainCRes* results = m_window->resultPage();
    EXPECT_EVENTUALLY(!results->isLoading());
    // The added list holds one more row than the count of generated pages.
    EXPECT_EQ(results->addedList()->GetItemCount(), testsupport::kGeneratedSitePages + 1);
    testsupport::showAndShoot(*results, "quelvar-crawl-results-loaded");
}

} // namespace

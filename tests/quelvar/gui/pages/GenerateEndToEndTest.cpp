/*
 * Drives the main window through a whole crawl of a small site on a local HTTP server, reviews the
 * results page, and leaves it by Generate, Prev or Close. Each test then checks the files written
 * to the run folder, what reached an FTP test server, the SitemapInfo rows in the run database,
 * and whether the crawl's state was released. EndToEnd::crawl builds the group, the project and
 * the run, and stops once the results page holds the eight pages and the one dead link. Any dialog
 * opened by a click is answered by a zero-delay timer queued before that click, because the click
 * does not return while the dialog is shown. `messages`, `requests` and `answer` come from the
 * shell fixture: they record each message box and set the reply it gets.
 */
#include "tests/quelvar/gui/shell/ShellFixture.h"
#include "tests/quelvar/engine/SitemapFixture.h"
#include "tests/quelvar/RunDatabaseRows.h"

#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCLog.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/pages/EntryLists.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"

#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/SitemapStyles.h"

#include "platform/SafeFormat.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::FtpTestServer;

// Eight pages over two depths, one titled with an apostrophe, and a dead link.
const char* const kSite = R"({
    "/": {"body": "<title>Home</title><a href=a.html>a</a> <a href=b.html>b</a> <a href=c.html>c</a> <a href=gone.html>x</a> <a href=docs/>d</a>",
          "headers": {"Content-Type": "text/html"}},
    "/a.html": {"body": "<title>Tom's page</title><a href=/>home</a>", "headers": {"Content-Type": "text/html"}},
    "/b.html": {"body": "<title>B &amp; more</title>", "headers": {"Content-Type": "text/html"}},
    "/c.html": {"body": "<title>C</title>", "headers": {"Content-Type": "text/html"}},
    "/docs/": {"body": "<title>Docs</title><a href=one.html>1</a> <a href=two.html>2</a> <a href=three.html>3</a>",
               "headers": {"Content-Type": "text/html"}},
    "/docs/one.html": {"body": "<title>One</title>", "headers": {"Content-Type": "text/html"}},
    "/docs/two.html": {"body": "<title>Two</title>", "headers": {"Content-Type": "text/html"}},
    "/docs/three.html": {"body": "<title>Three</title>", "headers": {"Content-Type": "text/html"}}
})";

// A project of the site on the local HTTP server, crawled through the main window as a
// person does it, its results page loaded; the FTP account points at `ftp` when given.
class EndToEnd : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down, while the record lists and
        // crawler it refers to still exist.
        m_window.reset();
        ShellFixture::TearDown();
    }

    // A null `ftp` leaves the project's FTP settings empty. Fatal assertions here end only this
    // method, so every caller wraps it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void crawl(const FtpTestServer* ftp)
    {
        // Each crawl gets a fresh server serving kSite, kept in m_http so it lives as long as the
        // fixture.
        m_http = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::Options{kSite});
        ASSERT_TRUE(m_http->start());
        ASSERT_TRUE(QDir().mkpath(path("Template")));
        // The program's template database is copied into the test folder before load() reads
        // anything.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), path(files::kTemplateDatabase)));
        const QString group = addGroup("1", "Customer sites");
        const QString start = m_http->url("/");
        addProject(group, "11", "site", [&](CMyObject& project) {
            project.URL = start;
            // Depth 3 reaches /docs/one.html and its siblings, which sit two links below the home
            // page.
            project.Deepth = "3";
            project.Max = "3"; // an index over part files
            // The robots text names the sitemap at the server's root; robots.txt is one of the
            // files the upload test later compares.
            project.Rot_Robots = "User-agent: *\r\nSitemap: " + start + "sitemap.xml\r\n";
            if (ftp) {
                project.Ftp_Path = ftp->host();
                project.Ftp_Port = ftp->port();
                project.Ftp_Username = ftp->user();
                project.Ftp_Password = ftp->password();
                // Passive mode is set alongside the other FTP fields, and only when a server is
                // given.
                project.Ftp_Passive = 1;
            }
        });
        load();
        // The project is found by name in the lists rebuilt by load().
        m_project = find(g_ProjectList, "site");
        ASSERT_NE(m_project, nullptr);
        // The window is built after load() so that it starts on the loaded lists.
        m_window = std::make_unique<CDlgMain>();
        m_window->SelectRecord(m_project);
        (void)m_window->runPage()->Start(m_project); // always 1
        // Both conditions are needed: the run must have stopped, and Next must have become usable,
        // before the crawl can be taken as finished.
        EXPECT_EVENTUALLY(!m_window->runPage()->isRunning() && m_window->runPage()->nextButton()->isEnabled());
        ASSERT_NE(g_RunList, nullptr);
        // The head of g_RunList is taken to be the run just made; the fixture keeps only a
        // borrowed pointer to it.
        m_run = g_RunList;
        // Next moves to the results page, which starts loading the run on its own; the next lines
        // wait for that load to finish.
        QTest::mouseClick(m_window->runPage()->nextButton(), Qt::LeftButton);
        ASSERT_EQ(m_window->currentPage(), static_cast<QWidget*>(results()));
        EXPECT_EVENTUALLY(!results()->isLoading());
        // Eight pages are home, a, b, c, docs/ and docs' three pages; gone.html is the single dead
        // link.
        ASSERT_EQ(results()->addedList()->GetItemCount(), 8);
        ASSERT_EQ(results()->deadLinkList()->GetItemCount(), 1);
    }

    // The pages belong to the window, so this accessor is only valid while m_window is set.
    CDlgMainCRes* results() const { return m_window->resultPage(); }
    // The selection is cleared first, so the listed rows are the only ones selected afterwards.
    void select(const QList<int>& rowsToSelect)
    {
        results()->addedList()->clearSelection();
        for (int r : rowsToSelect)
            results()->addedList()->SelectItem(r);
    }
    // The buttons are looked up by their command id in the page's lists and pressed by mouse, as a
    // person would.
    void click(int id) { QTest::mouseClick(results()->lists()->button(id), Qt::LeftButton); }
    // Generated files go into the run's own folder, so their paths are built from FolderPath.
    QString runFile(const QString& name) const { return QDir(m_run->FolderPath).filePath(name); }

    // The run is over and the window is the person's again.
    void expectNothingLocked()
    {
        // A crawl that is counted as running, or a database left open, would keep the run in use
        // after the window has finished with it.
        EXPECT_EQ(g_CrawlRunning.load(), 0);
        EXPECT_FALSE(g_Crawler.Database().isOpen());
        EXPECT_EQ(results()->addedList()->GetItemCount(), 0);
        EXPECT_EQ(results()->deadLinkList()->GetItemCount(), 0);
        // The crawl's working tables, named Deep-something, must be dropped once the results are
        // stored.
        EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT name FROM sqlite_master WHERE name LIKE 'Deep%'"), QStringList());
        // The tree answers again.
        CMyObject* group = find(g_GroupList, "Customer sites");
        // Selecting the group must switch pages, which it cannot do while the run is still held.
        m_window->SelectRecord(group);
        EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->groupPage()));
    }

    // Owned here; each call to crawl() replaces it.
    std::unique_ptr<testsupport::HttpTestServer> m_http;
    std::unique_ptr<CDlgMain> m_window;
    CMyObject* m_project = nullptr;
    // Points into g_RunList and is not owned; it must be cleared before load() rebuilds the lists.
    CMyObject* m_run = nullptr;
};

// Runs the whole flow once against each FTP server kind.
class GenerateEndToEnd : public EndToEnd, public testing::WithParamInterface<FtpTestServer::Kind> {};

TEST_P(GenerateEndToEnd, CrawlReviewGenerateAndUploadLeaveValidFilesOnTheServerAndTheRowsInTheRun)
{
    // vsftpd needs system logins that some machines lack, so that variant is skipped rather than
    // failed.
    if (GetParam() == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
        GTEST_SKIP() << "vsftpd cannot log on users here";
    QTemporaryDir remote;
    ASSERT_TRUE(remote.isValid());
    // The server's root is a temporary folder, so the test can read back exactly what was
    // uploaded.
    FtpTestServer ftp(GetParam(), FtpTestServer::Options{.rootFolder = remote.path()});
    ASSERT_TRUE(ftp.start());
    ASSERT_NO_FATAL_FAILURE(crawl(&ftp));

    // Review: the last page to the top, two pages out.
    select({7});
    // Row 7 goes to the top; rows 2 and 5, counted in the new order, then go to the deleted list,
    // leaving 8 − 2 = 6.
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_BOF);
    select({2, 5});
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_DEL);
    const QList<SitemapRow> kept = results()->lists()->addedRows();
    ASSERT_EQ(kept.size(), 6);

    // Queued before the Generate click, this runs inside the files page's event loop. It waits
    // until the page is shown and finished, expects no failure and an empty detail line, then
    // closes the page with OK.
    QTimer::singleShot(0, results(), [this] {
        CDlgMainCResFile* files = results()->filesPage();
        EXPECT_EVENTUALLY(files->isVisible() && files->finished());
        EXPECT_FALSE(files->failed());
        EXPECT_EQ(files->detailLine()->text(), QString());
        QTest::mouseClick(files->okButton(), Qt::LeftButton);
    });
    // The click returns only after the timer's OK has closed the files page.
    QTest::mouseClick(results()->generateButton(), Qt::LeftButton);
    // A successful generation leaves the results for the editor page.
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));

    // Every generated file is on the server as written.
    const QStringList names = {kSitemapXml, "sitemap1.xml", "sitemap2.xml", kSitemapHtml, kSitemapTxt,
                               kRobotsTxt, kSitemapGz, kSitemapXsl};
    // With six kept rows and Max 3, the index sitemap.xml points to two part files, sitemap1.xml
    // and sitemap2.xml; each listed file must arrive on the server byte for byte.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile local(runFile(name));
        QFile served(QDir(remote.path()).filePath(name));
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        ASSERT_TRUE(served.open(QIODevice::ReadOnly));
        EXPECT_EQ(served.readAll(), local.readAll());
    }
    const QDir served(remote.path());
    // The index is checked against the sitemap index schema and the part files against the sitemap
    // schema.
    expectValidXml({served.filePath(kSitemapXml)}, "siteindex.xsd");
    expectValidXml({served.filePath("sitemap1.xml"), served.filePath("sitemap2.xml")}, "sitemap.xsd");
    // `gzip -t` tests the archive's integrity without unpacking it.
    const ToolRun gzip = runTool("gzip", {"-t", served.filePath(kSitemapGz)});
    EXPECT_EQ(gzip.exitCode, 0) << gzip.err.toStdString();
    QFile text(served.filePath(kSitemapTxt));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QByteArray expectedText;
    // sitemap.txt holds one address per kept row, each ending in CRLF, in the reviewed order.
    for (const SitemapRow& row : kept)
        expectedText += row.address.toUtf8() + "\r\n";
    EXPECT_EQ(text.readAll(), expectedText);

    // SitemapInfo holds the reviewed rows, titles whole; the crawl's tables are gone.
    const QStringList info = queryRows(m_run->RunDbPath, "SELECT TRIM(INFO_URL), TRIM(INFO_Title), INFO_Del FROM SitemapInfo "
                                                         "ORDER BY INFO_Index");
    // Eight rows in INFO_Index order: the six kept rows with INFO_Del 0, then the two deleted ones
    // with 1.
    ASSERT_EQ(info.size(), 8);
    // TRIM is needed because the stored fields carry trailing blanks.
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_EQ(info[i], kept[i].address + "|" + kept[i].title + "|0");
    // The title with an apostrophe must be stored whole, not cut at the quote.
    EXPECT_TRUE(info.join(u'\n').contains("Tom's page")) << info.join(u'\n').toStdString();
    EXPECT_TRUE(info[6].endsWith("|1") && info[7].endsWith("|1"));
    expectNothingLocked();
}

// The name generator gives each server kind a readable test name.
INSTANTIATE_TEST_SUITE_P(Servers, GenerateEndToEnd, testing::Values(FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Kind::Vsftpd),
                         [](const testing::TestParamInfo<FtpTestServer::Kind>& server) {
                             return server.param == FtpTestServer::Kind::Vsftpd ? "Vsftpd" : "Pyftpdlib";
                         });

using SaveEndToEnd = EndToEnd;

// Row 3 goes to the end and then row 0 is deleted, leaving seven kept rows and one removed.
TEST_F(SaveEndToEnd, PrevStoresTheReviewedRowsInTheirOrderAndOpensTheStoredRun)
{
    ASSERT_NO_FATAL_FAILURE(crawl(nullptr));
    select({3});
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_EOF);
    select({0});
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_DEL);
    const QList<SitemapRow> kept = results()->lists()->addedRows();
    const QList<SitemapRow> removed = results()->lists()->deletedRows();

    // Prev stores the rows and opens the stored-run page for this same run, with no message box
    // along the way.
    QTest::mouseClick(results()->prevButton(), Qt::LeftButton);
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->storedRunPage()));
    EXPECT_EQ(m_window->storedRunPage()->record(), m_run);
    EXPECT_TRUE(messages.isEmpty() && requests.empty());

    QStringList expected;
    // Kept rows get INFO_Del 0 and a one-based INFO_Order in list order; deleted rows get INFO_Del
    // 1 and an empty order.
    for (int i = 0; i < kept.size(); ++i)
        expected << QStringList{kept[i].address, kept[i].title, kept[i].priority, kept[i].lastModified,
                                kept[i].changeFrequency, "0", QString::number(i + 1)}
                        .join(u'|');
    for (const SitemapRow& row : removed)
        expected << QStringList{row.address, row.title, row.priority, row.lastModified, row.changeFrequency, "1", ""}
                        .join(u'|');
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT TRIM(INFO_URL), TRIM(INFO_Title), TRIM(INFO_Weight), TRIM(INFO_LastTime),"
                                          " TRIM(INFO_Freq), INFO_Del, INFO_Order FROM SitemapInfo ORDER BY INFO_Index"),
              expected);
    // Nothing was generated.
    EXPECT_FALSE(QFile::exists(runFile(kSitemapXml)));
    // Prev must release the crawl just as a successful Generate does.
    expectNothingLocked();
}

TEST_F(SaveEndToEnd, AGenerationThatCannotWriteItsFilesSaysWhyAndKeepsTheCrawl)
{
    ASSERT_NO_FATAL_FAILURE(crawl(nullptr));
    // A folder where sitemap.xml should go: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(runFile(kSitemapXml)));
    // A file inside keeps the directory from being empty.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/README.md"), runFile(kSitemapXml) + "/keep"));
    QTimer::singleShot(0, results(), [this] {
        CDlgMainCResFile* files = results()->filesPage();
        EXPECT_EVENTUALLY(files->isVisible() && files->finished());
        EXPECT_TRUE(files->failed());
        EXPECT_TRUE(files->detailLine()->text().contains(kSitemapXml)) << files->detailLine()->text().toStdString();
        QTest::mouseClick(files->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(results()->generateButton(), Qt::LeftButton);
    // Still on the results, the crawl intact and the database open for another try.
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(results()));
    // After a failed generation the crawl still counts as running, so another attempt remains
    // possible.
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    EXPECT_EQ(results()->addedList()->GetItemCount(), 8);
    EXPECT_TRUE(g_Crawler.Database().isOpen());
    // Nothing is stored in SitemapInfo when generation fails, and Deep1 still holds the crawl's
    // checked pages.
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM SitemapInfo"), QStringList{"0"});
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM Deep1 WHERE fd_IsCheck = 1"), QStringList{"4"});

    // Put right, Prev saves as usual.
    ASSERT_TRUE(QDir(runFile(kSitemapXml)).removeRecursively());
    QTest::mouseClick(results()->prevButton(), Qt::LeftButton);
    // Prev now stores all eight rows.
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM SitemapInfo"), QStringList{"8"});
    expectNothingLocked();
}

TEST_F(SaveEndToEnd, APrevThatCannotStoreARowSaysWhyAndKeepsTheCrawl)
{
    // The trigger aborts any insert titled C, so Prev fails partway through its rows.
    ASSERT_NO_FATAL_FAILURE(crawl(nullptr));
    // The database refuses one title: nothing may be stored and no table dropped.
    EXPECT_EQ(queryRows(m_run->RunDbPath, "CREATE TRIGGER refuse BEFORE INSERT ON SitemapInfo WHEN TRIM(NEW.INFO_Title) = 'C'"
                                          " BEGIN SELECT RAISE(ABORT, 'no room for C'); END"),
              QStringList());
    // Prev reports the database's own message in one request box and stays on the results page.
    QTest::mouseClick(results()->prevButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), size_t(1));
    EXPECT_TRUE(requests.front().text.contains("no room for C")) << requests.front().text.toStdString();
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(results()));
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    EXPECT_EQ(results()->addedList()->GetItemCount(), 8);
    // The rows stored before the refused one are not left behind: SitemapInfo stays empty.
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM SitemapInfo"), QStringList{"0"});
    // All five Deep tables are still there, so the crawl can be saved later.
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'Deep%'"), QStringList{"5"});
}

// The parameter chooses the failed way out: true for Generate, false for Prev.
class FailedSaveEndToEnd : public EndToEnd, public testing::WithParamInterface<bool> {};

// Neither way out can store the results while no file may be written (a full disk: the run's
// database and folder alike); Close then asks whether to end without them and ends, the run's
// database as the crawl left it.
TEST_P(FailedSaveEndToEnd, CloseAsksAndEndsLeavingTheRunAsItIs)
{
    // Both ways out are tried under the same full disk, then Close is checked the same way for
    // each.
    const bool generate = GetParam();
    ASSERT_NO_FATAL_FAILURE(crawl(nullptr));
    const char* const tables = "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Deep%' ORDER BY name";
    const char* const pages = "SELECT TRIM(fd_URL), fd_IsCheck FROM Deep1 ORDER BY fd_Index";
    // The crawl's tables and pages are taken down before anything fails, to compare with what is
    // left at the end.
    const QStringList crawledTables = queryRows(m_run->RunDbPath, tables);
    const QStringList crawledPages = queryRows(m_run->RunDbPath, pages);
    ASSERT_EQ(crawledTables.size(), 5);
    // Counts the window's finished signal, so the test can tell whether Close really ended the
    // dialog.
    QSignalSpy ended(m_window.get(), &QDialog::finished);
    CNButtonEx* close = m_window->button(CDlgMain::IDC_CLOSE);
    // Nothing has failed yet: Close does nothing, as during the crawl.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(requests.empty());
    {
        // A file size limit of zero stands for a full disk until the end of this block; it is
        // lifted once `full` goes out of scope.
        const testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(full.isSet());
        if (generate) {
            QTimer::singleShot(0, results(), [this] {
                CDlgMainCResFile* files = results()->filesPage();
                EXPECT_EVENTUALLY(files->isVisible() && files->finished());
                EXPECT_TRUE(files->failed());
                QTest::mouseClick(files->okButton(), Qt::LeftButton);
            });
            QTest::mouseClick(results()->generateButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(results()->prevButton(), Qt::LeftButton);
            // A Prev that fails says so in one box; the list is cleared so the Close boxes below
            // are counted from zero.
            ASSERT_EQ(requests.size(), size_t(1)) << "the results not saved";
            requests.clear();
        }
        ASSERT_EQ(m_window->currentPage(), static_cast<QWidget*>(results()));
        // The failed save leaves the crawl counted as running.
        ASSERT_EQ(g_CrawlRunning.load(), 1);

        // Answering No to the end-without-saving question keeps the window open with the results
        // still listed.
        answer = platform::MessageAnswer::No;
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_EQ(requests.size(), size_t(1));
        EXPECT_EQ(requests.front().caption, "Quelvar");
        EXPECT_EQ(requests.front().text, LangText("ID_MSG_END_WITHOUT_SAVING"));
        EXPECT_EQ(requests.front().buttons, platform::MessageButtons::YesNo);
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_EQ(results()->addedList()->GetItemCount(), 8);

        // Answering Yes asks a second time and ends the window once, with kCloseResult.
        answer = platform::MessageAnswer::Yes;
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_EQ(requests.size(), size_t(2));
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.front().front().toInt(), CDlgMain::kCloseResult);
    }
    // Outside the limit's scope, the crawl is over and its database closed, even though nothing
    // was saved.
    EXPECT_EQ(g_CrawlRunning.load(), 0);
    EXPECT_FALSE(g_Crawler.Database().isOpen());
    // The crawl is still there, nothing saved in its place.
    EXPECT_EQ(queryRows(m_run->RunDbPath, tables), crawledTables);
    EXPECT_EQ(queryRows(m_run->RunDbPath, pages), crawledPages);
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM SitemapInfo"), QStringList{"0"});
    EXPECT_FALSE(QFile::exists(runFile(kSitemapXml)));
}

INSTANTIATE_TEST_SUITE_P(WaysOut, FailedSaveEndToEnd, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& generate) { return generate.param ? "Generate" : "Prev"; });

struct FailedUploadCase {
    const char* name;
    bool writable; // the server takes files
    const char* password; // the run's password; the server's is "right"
    const char* file; // the file the page names, "" for a failed log-on
    // The server's reply code, which both the detail line and the error box must start with.
    const char* reply;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const FailedUploadCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedUploadEndToEnd : public EndToEnd, public testing::WithParamInterface<FailedUploadCase> {};

// The page names the file the upload stopped at and says the server still holds the earlier
// files; its end does not read as done.
TEST_P(FailedUploadEndToEnd, IsSaidOnTheGeneratedFilesPage)
{
    const FailedUploadCase& c = GetParam();
    // The server accepts only the password "right", and takes uploads only when the case says it
    // is writable.
    FtpTestServer ftp(FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Options{.password = "right", .writeEnabled = c.writable});
    ASSERT_TRUE(ftp.start());
    ASSERT_NO_FATAL_FAILURE(crawl(&ftp));
    // The run's password is changed after the crawl, so a wrong one takes effect only for the
    // upload.
    m_run->Ftp_Password = c.password;
    QString info;
    QString said;
    // `info` and `said` are captured by reference and set inside the files page's loop, before the
    // click below returns.
    QTimer::singleShot(0, results(), [this, &info, &said] {
        CDlgMainCResFile* files = results()->filesPage();
        EXPECT_EVENTUALLY(files->isVisible() && files->finished());
        info = files->infoLine()->text();
        said = files->detailLine()->text();
        QTest::mouseClick(files->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(results()->generateButton(), Qt::LeftButton);
    EXPECT_EQ(info, LangText("IDC_STC_INFO_NOT_UPLOADED"));
    // A case that names a file expects the per-file failure text with that file and the reply; an
    // empty name means the log-on failed and the general failure text is expected.
    const QString failed = *c.file ? platform::safeFormat(LangText("IDC_STC_INFO_UPLOAD_FILE_FAILED"), {QString::fromUtf8(c.file), QString::fromUtf8(c.reply)})
                                   : platform::safeFormat(LangText("IDC_STC_INFO_UPLOAD_FAILED"), {QString::fromUtf8(c.reply)});
    EXPECT_TRUE(said.startsWith(failed)) << said.toStdString();
    // The detail line ends by telling the person that the server keeps the files it already had.
    EXPECT_TRUE(said.endsWith(u'\n' + LangText("IDC_STC_INFO_SERVER_KEPT"))) << said.toStdString();
    // In both cases no file reaches the server's root.
    EXPECT_EQ(QDir(ftp.rootFolder()).entryList(QDir::Files), QStringList());
    // And in a box of its own, in the server's words.
    ASSERT_EQ(requests.size(), size_t(1));
    EXPECT_EQ(requests.front().caption, "Quelvar");
    EXPECT_EQ(requests.front().icon, platform::MessageIcon::Error);
    // The error box repeats the server's reply, and its text also appears inside the detail line.
    EXPECT_TRUE(requests.front().text.startsWith(QString::fromUtf8(c.reply))) << requests.front().text.toStdString();
    EXPECT_TRUE(said.contains(requests.front().text)) << said.toStdString();
    // The files and the rows are kept; the run is over.
    EXPECT_TRUE(QFile::exists(runFile(kSitemapXml)));
    EXPECT_EQ(queryRows(m_run->RunDbPath, "SELECT COUNT(*) FROM SitemapInfo"), QStringList{"8"});
    expectNothingLocked();
}

// One case fails at log-on with 530; the other logs on but has sitemap1.xml refused with 550.
INSTANTIATE_TEST_SUITE_P(Failures, FailedUploadEndToEnd,
                         testing::Values(FailedUploadCase{"WrongPassword", true, "wrong", "", "530"},
                                         FailedUploadCase{"ServerTakesNoFiles", false, "right", "sitemap1.xml", "550"}),
                         [](const testing::TestParamInfo<FailedUploadCase>& test) { return std::string(test.param.name); });

TEST_F(SaveEndToEnd, AStoredRunIsReviewedAgainAndRegeneratedIntoItsFolderWithoutUpload)
{
    QTemporaryDir remote;
    ASSERT_TRUE(remote.isValid());
    FtpTestServer ftp(FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Options{.rootFolder = remote.path()});
    ASSERT_TRUE(ftp.start());
    ASSERT_NO_FATAL_FAILURE(crawl(&ftp));
    const QList<SitemapRow> crawled = results()->lists()->addedRows();
    // The crawl is saved by Prev, and the stored run is then reviewed again.
    QTest::mouseClick(results()->prevButton(), Qt::LeftButton);

    // The stored run comes up with the rows Prev saved, read back without their blanks.
    CDlgMainCLog* page = m_window->storedRunPage();
    ASSERT_EQ(m_window->currentPage(), static_cast<QWidget*>(page));
    // The stored page may still be waiting to start its load, so both flags are checked.
    EXPECT_EVENTUALLY(!page->isLoadPending() && !page->isLoading());
    ASSERT_EQ(page->lists()->addedRows().size(), crawled.size());
    for (int i = 0; i < crawled.size(); ++i)
        EXPECT_EQ(page->lists()->addedRows()[i].title, crawled[i].title);
    // The dead link is read back from the run as well.
    EXPECT_EQ(page->lists()->deadLinkList()->GetItemCount(), 1);

    // The last page to the top, sitemap.xml and sitemap.txt only, style 4.
    page->lists()->addedList()->clearSelection();
    page->lists()->addedList()->SelectItem(7);
    // MoveFirstSelected(0) puts the first selected row at index 0.
    page->lists()->MoveFirstSelected(0);
    // Boxes 0 and 3 are checked and the other two cleared.
    for (int bit = 0; bit < 4; ++bit)
        page->fileTypeCheck(bit)->setChecked(bit == 0 || bit == 3);
    // Radio 3 picks the fourth style, which is stored as "4".
    page->styleRadio(3)->setChecked(true);
    const QList<SitemapRow> kept = page->lists()->addedRows();
    EXPECT_EQ(kept.first().title, crawled.last().title);
    // Generation from the stored page runs only into the run folder, so the files page is just
    // waited on and closed.
    QTimer::singleShot(0, page, [page] {
        CDlgMainCResFile* files = page->filesPage();
        EXPECT_EVENTUALLY(files->isVisible() && files->finished());
        EXPECT_FALSE(files->failed());
        QTest::mouseClick(files->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
    // Unlike the results page, the stored page stays shown after generating.
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(page));

    // Into the run folder, as the list now stands; nothing went to the server.
    const QDir folder(m_run->FolderPath);
    expectValidXml({folder.filePath(kSitemapXml)}, "siteindex.xsd");
    QFile text(runFile(kSitemapTxt));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QByteArray expectedText;
    for (const SitemapRow& row : kept)
        expectedText += row.address.toUtf8() + "\r\n";
    EXPECT_EQ(text.readAll(), expectedText);
    // sitemap.html was not chosen, so it is not written.
    EXPECT_FALSE(QFile::exists(runFile(kSitemapHtml)));
    // sitemap.xsl is still written, although only sitemap.xml and sitemap.txt were checked.
    EXPECT_TRUE(QFile(runFile(kSitemapXsl)).open(QIODevice::ReadOnly));
    // The stored run is generated without an upload, so the server's folder stays empty.
    EXPECT_EQ(QDir(remote.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    const QStringList info = queryRows(m_run->RunDbPath, "SELECT INFO_URL, INFO_Del FROM SitemapInfo ORDER BY INFO_Index");
    ASSERT_EQ(info.size(), kept.size());
    // The untrimmed INFO_URL ends in a blank, hence " |0" after the address.
    EXPECT_EQ(info.first(), kept.first().address + " |0");

    // A fresh start of the program reads the run as it was left.
    const QString name = m_run->Name;
    // The window goes first, and m_run is cleared, before load() rebuilds the lists; the run is
    // then found again by its name.
    m_window.reset();
    m_run = nullptr;
    load();
    CMyObject* run = find(g_RunList, name);
    ASSERT_NE(run, nullptr);
    // FileType is expected as 9, that is 1 << 0 plus 1 << 3 for the two checked boxes, and Style
    // as 4.
    EXPECT_EQ(run->FileType, "9");
    EXPECT_EQ(run->Style, "4");
}

} // namespace

#include "CrawlerFixture.h"

#include "quelvar/engine/CrawlCodes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Wait.h"

#include <QDateTime>
#include <QRegularExpression>

#include <thread>

namespace {

const QString kLastModified = QStringLiteral("Last-Modified");

} // namespace

TEST_F(CrawlerTest, CrawlsAFixtureSiteIntoDepthTablesAndDeadLinks)
{
    QByteArray home = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                      "<TITLE>Home's page</TITLE></head><body>\n";
    for (const char* link : {"utf8.html", "gb.html", "sj.html", "plain.html", "r301.html", "r302.html",
                             "r303.html", "r301n.html", "r302n.html", "r304.html", "r307.html", "missing.html",
                             "error.php", "sub/deep.html",
                             "javascript:go()", "mailto:me@x.org", "http://elsewhere.example/x.html", "#top",
                             "utf8.html#again", "nul.html"})
        home += "<a href=\"" + QByteArray(link) + "\">x</a>\n";
    home += "</body></html>";

    SiteBuilder site;
    site.page("/", home)
        .page("/utf8.html", QStringLiteral("<meta charset=\"UTF-8\"><title>Grüße</title>").toUtf8(), 200,
              {{kLastModified, QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")}})
        .page("/gb.html", "<meta content=\"text/html; charset=gb2312\"><title>\xd6\xd0\xce\xc4</title>")
        .page("/sj.html", "<meta charset=shift_jis><title>\x93\xfa\x96\x7b\x8c\xea</title>", 200,
              {{kLastModified, QStringLiteral("Thu, 01 Jan 1970 00:00:10 GMT")}})
        .page("/plain.html", "<title>Caf\xe9</title>")
        .page("/r301.html", "", 301, {{QStringLiteral("Location"), QStringLiteral("/target301.html")}})
        .page("/target301.html", "<title>T301</title>")
        .page("/r302.html", "", 302, {{QStringLiteral("Location"), QStringLiteral("sub/t302.html")}})
        .page("/sub/t302.html", "<title>T302</title>")
        .page("/r303.html", "", 303)
        .page("/r301n.html", "", 301)
        .page("/r302n.html", "", 302)
        .page("/r304.html", "", 304)
        .page("/r307.html", "", 307, {{QStringLiteral("Location"), QStringLiteral("/target301.html")}})
        .page("/error.php", "oops", 500)
        .page("/sub/deep.html", "<title>Deep</title><a href=\"../utf8.html\"><a href=\"more/d3.html\"><a href=\"/sub/\">")
        .page("/sub/", "<title>Sub</title>")
        .page("/nul.html", QByteArray("<title>N</title>abc\0def<a href=afternul.html>", 46))
        .page("/afternul.html", "<title>After</title>");
    ASSERT_TRUE(startServer(site));

    m_run.URL = url(QStringLiteral("/"));
    m_run.Deepth = QStringLiteral("2");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_EQ(crawlToEnd(crawler), 20);
    EXPECT_EQ(crawler.Step(), 0) << "nothing left: the crawl stays finished";

    const QString root = url(QStringLiteral("/"));
    EXPECT_EQ(depthRows(1), withPrefix(root, {
                                                 QStringLiteral(" |1|Home's page"),
                                                 QStringLiteral("utf8.html |1|Grüße"),
                                                 QStringLiteral("gb.html |1|中文"),
                                                 QStringLiteral("sj.html |1|日本語"),
                                                 QStringLiteral("plain.html |1|Café"),
                                                 QStringLiteral("r301.html |2|"),
                                                 QStringLiteral("r302.html |2|"),
                                                 QStringLiteral("r303.html |2|"),
                                                 QStringLiteral("r301n.html |2|"),
                                                 QStringLiteral("r302n.html |2|"),
                                                 QStringLiteral("nul.html |1|N"),
                                                 QStringLiteral("target301.html |1|T301"),
                                                 QStringLiteral("afternul.html |1|After"),
                                             }));
    EXPECT_EQ(depthRows(2), withPrefix(root, {
                                                 QStringLiteral("sub/deep.html |1|Deep"),
                                                 QStringLiteral("sub/t302.html |1|T302"),
                                                 QStringLiteral("sub/ |1|Sub"),
                                             }))
        << "sub/more/d3.html is below the depth limit";
    EXPECT_EQ(deadRows(), withPrefix(root, {
                                               QStringLiteral("r304.html |if-modified-since was not modified "),
                                               QStringLiteral("r307.html |HTTP/1.1: keep same verb "),
                                               QStringLiteral("missing.html |object not found "),
                                               QStringLiteral("error.php |internal server error "),
                                           }));
    EXPECT_EQ(crawler.AddedCount(), 19);

    const QStringList times = queryRows(m_run.RunDbPath, "SELECT fd_URL, fd_Time FROM Deep1 ORDER BY fd_Index");
    EXPECT_EQ(times[1], root + QStringLiteral("utf8.html |1994-11-06T08:49:37+00:00"));
    const QRegularExpression w3c(QStringLiteral("\\|(\\d{4})-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00$"));
    for (int row : {0, 3, 5, 7}) {
        const auto m = w3c.match(times[row]);
        ASSERT_TRUE(m.hasMatch()) << times[row].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), QDate::currentDate().year())
            << "no Last-Modified, a 1970 one and a redirect take the time of the fetch";
    }

    const QStringList paths = fetchedPaths();
    EXPECT_EQ(paths.count(QStringLiteral("/target301.html")), 1) << "307 is not followed";
    EXPECT_FALSE(paths.contains(QStringLiteral("/sub/more/d3.html")));
    for (const QString& line : m_server->requests())
        EXPECT_TRUE(line.endsWith(QLatin1Char('\t'))) << "no agent text of our own: " << line.toStdString();
}

TEST_F(CrawlerTest, NetworkFailuresBecomeDeadLinksWithTheirReasons)
{
    const testsupport::ClosedPort closed;
    struct Case {
        QString startUrl;
        QString reason;
    };
    const Case cases[] = {
        {closed.url(), QStringLiteral("The attempt to connect to the server failed")},
        {QStringLiteral("http://no-such-host.invalid/"), QStringLiteral("The server name could not be resolved")},
        {QStringLiteral("gopher://127.0.0.1/"), QStringLiteral("The URL is invalid")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
        m_run.URL = c.startUrl;
        SiteCrawler crawler;
        crawler.Configure(m_run);
        ASSERT_EQ(crawler.Open(), 0);
        EXPECT_EQ(crawlToEnd(crawler), 1) << c.startUrl.toStdString();
        crawler.Database().close();
        EXPECT_TRUE(depthRows(1).isEmpty()) << c.startUrl.toStdString();
        EXPECT_EQ(deadRows(), QStringList{c.startUrl + QStringLiteral(" |") + c.reason + QLatin1Char(' ')});
    }
}

TEST(CrawlerReasons, DescribeErrorAndNetworkNumbers)
{
    const QPair<int, const char*> table[] = {
        {300, "server couldn't decide what to return"},
        {305, "redirection to proxy, location header specifies proxy to use"},
        {411, "the server refused to accept request w/o a length"},
        {449, "retry after doing the appropriate action."},
        {505, "HTTP version not supported"},
        {12002, "The request has timed out"},
        {12152, "The server response could not be parsed"},
        {418, "Exception error: 418"},
        {12031, "Exception error: 12031"},
    };
    for (const auto& [status, text] : table)
        EXPECT_EQ(SiteCrawler::DescribeError(status), QString::fromUtf8(text)) << status;
    EXPECT_EQ(SiteCrawler::NetworkErrorNumber(28), 12002) << "libcurl's time-out";
    EXPECT_EQ(SiteCrawler::NetworkErrorNumber(8), 12152) << "a reply libcurl cannot read";
}

TEST(CrawlerDecoding, CharsetDetectionAndTitle)
{
    const QPair<QByteArray, unsigned> table[] = {
        {"<meta charset=\"UTF-8\">", 65001},
        {"<meta content=\"text/html; charset=gb2312\" />", 936},
        {"<meta http-equiv=content-type content=\"text/html; CHARSET = Shift_JIS\">", 932},
        {"<meta charset='utf-8'>", 0},
        {"<meta charset=\"iso-8859-1\">", 0},
        {"charset=utf-8>", 0},
        {"<meta charset=utf-8", 0},
        {"no charset here", 0},
        {"x charset=big5\n>", 950},
    };
    for (const auto& [page, codePage] : table)
        EXPECT_EQ(SiteCrawler::DetectCodePage(page), codePage) << page.constData();

    EXPECT_EQ(SiteCrawler::DecodePage("<meta charset=utf-8>caf\xe9"), QStringLiteral("<meta charset=utf-8>café"))
        << "bytes the declared code page refuses are read as ANSI";
    EXPECT_EQ(SiteCrawler::DecodePage(QByteArray("a\0b", 3)), QStringView(u"a\0b", 3).toString());

    QString title;
    EXPECT_EQ(SiteCrawler::ExtractTitle(QStringLiteral("<TiTle> It's Here </TITLE>"), &title), 0);
    EXPECT_EQ(title, QStringLiteral(" It's Here "));
    EXPECT_EQ(SiteCrawler::ExtractTitle(QStringLiteral("<title>open"), &title), crawlcode::kNoMoreLinks);
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(CrawlerTest, UrlLimitAddsAtMostNPlusOneLinksAndKeepsThePageItStopsIn)
{
    QByteArray home = "<title>Home</title>";
    for (int i = 0; i < 6; ++i)
        home += "<a href=p" + QByteArray::number(i) + ".html>";
    ASSERT_TRUE(startServer(SiteBuilder().page("/", home)));
    m_run.URL = url(QStringLiteral("/"));
    m_run.Count = QStringLiteral("2 URLs");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_EQ(crawler.Step(), 0) << "the limit ends the crawl";
    const QString root = url(QStringLiteral("/"));
    // The start page was fetched whole: it is kept, or the run would have nothing to review.
    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |1|Home"), QStringLiteral("p0.html |0|"),
                                              QStringLiteral("p1.html |0|"), QStringLiteral("p2.html |0|")}));
}

TEST_F(CrawlerTest, StopFromAnotherThreadDuringAFetchLeavesThePageUnchecked)
{
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Slow</title><a href=next.html>", 200, {}, 1500).page("/next.html", "<title>Next</title>")));
    m_run.URL = url(QStringLiteral("/"));
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);

    int result = -9;
    std::thread crawl([&] { result = crawler.Step(); });
    EXPECT_EVENTUALLY(fetchedPaths().contains(QStringLiteral("/")));
    crawler.SetStopEvent();
    crawl.join();
    EXPECT_EQ(result, 0);
    const QString root = url(QStringLiteral("/"));
    EXPECT_EQ(depthRows(1), QStringList{root + QStringLiteral(" |0|")}) << "no link read, page unchecked";

    // The next run's Open clears the request.
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_FALSE(crawler.StopRequested());
    EXPECT_EQ(crawlToEnd(crawler), 2);
    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |1|Slow"), QStringLiteral("next.html |1|Next")}));
}

TEST_F(CrawlerTest, FailingDatabaseWritesNeverMakeThePageBeFetchedAgain)
{
    QByteArray home = "<title>Home</title><a href=ok.html><a href=bad1.html><a href=bad2.html><a href=gone.html>";
    ASSERT_TRUE(startServer(SiteBuilder()
                                .page("/", home)
                                .page("/ok.html", "<title>Ok</title>")
                                .page("/bad1.html", "<title>Bad</title>")
                                .page("/bad2.html", "", 302, {{QStringLiteral("Location"), QStringLiteral("ok.html")}})));
    m_run.URL = url(QStringLiteral("/"));
    {
        // The disk refuses some of the run's writes from the middle of the crawl on.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_run.RunDbPath.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TRIGGER refuse_update BEFORE UPDATE ON Deep1 WHEN OLD.fd_URL LIKE '%bad%' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                               "CREATE TRIGGER refuse_dead BEFORE INSERT ON DeadLink "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_EQ(crawlToEnd(crawler), 5) << "each page is taken up once";
    const QStringList paths = fetchedPaths();
    for (const char* path : {"/", "/ok.html", "/bad1.html", "/bad2.html", "/gone.html"})
        EXPECT_EQ(paths.count(QString::fromLatin1(path)), 1) << path;
    const QString root = url(QStringLiteral("/"));
    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |1|Home"), QStringLiteral("ok.html |1|Ok"),
                                              QStringLiteral("bad1.html |0|"), QStringLiteral("bad2.html |0|"),
                                              QStringLiteral("gone.html |0|")}));
    EXPECT_TRUE(deadRows().isEmpty());
}

TEST_F(CrawlerTest, AFailedCommitPassesOverItsPagesAndForgetsTheirLinks)
{
    ASSERT_TRUE(startServer(SiteBuilder()
                                .page("/", "<title>Home</title><a href=a.html><a href=b.html>")
                                .page("/x.html", "<title>X</title><a href=a.html>")
                                .page("/a.html", "<title>A</title>")
                                .page("/b.html", "<title>B</title>")));
    const QString root = url(QStringLiteral("/"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_run.RunDbPath.toUtf8().constData(), &db), SQLITE_OK);
        const QByteArray seed = "INSERT INTO Deep1 (fd_URL) VALUES ('" + root.toUtf8() + " '), ('" + root.toUtf8()
                                + "x.html ')";
        ASSERT_EQ(sqlite3_exec(db, seed.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    m_run.URL = root;
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    ASSERT_EQ(crawler.Step(), -1) << "the home page, its links waiting for the commit";
    {
        // The log cannot grow, so handing the database over cannot commit the home page.
        const testsupport::FileSizeLimit full(rlim_t(QFileInfo(m_run.RunDbPath + QStringLiteral("-wal")).size()));
        (void)crawler.Database();
    }
    EXPECT_EQ(crawlToEnd(crawler), 2) << "x.html, then a.html: the home page is not taken up again";
    crawler.Database().close();

    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |0|"), QStringLiteral("x.html |1|X"),
                                              QStringLiteral("a.html |1|A")}))
        << "a.html, stored again from x.html; b.html went with the failed commit";
    EXPECT_EQ(fetchedPaths(), (QStringList{QStringLiteral("/"), QStringLiteral("/x.html"), QStringLiteral("/a.html")}));
}

TEST_F(CrawlerTest, PagesReachTheDiskInBatchesWhileTheCrawlGoesOn)
{
    // A chain of pages, each linking the next.
    constexpr int kPages = 2 * SiteCrawler::kPagesPerCommit + 10;
    SiteBuilder site;
    for (int i = 0; i < kPages; ++i)
        site.page(i ? QStringLiteral("/p%1.html").arg(i) : QStringLiteral("/"),
                  "<title>P</title><a href=p" + QByteArray::number(i + 1) + ".html>");
    ASSERT_TRUE(startServer(site));
    m_run.URL = url(QStringLiteral("/"));
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    const auto checkedOnDisk = [this] {
        return queryRows(m_run.RunDbPath, "SELECT count(*) FROM Deep1 WHERE fd_IsCheck = 1").value(0).toInt();
    };
    for (int step = 1; step <= kPages; ++step) {
        ASSERT_EQ(crawler.Step(), -1);
        const int onDisk = checkedOnDisk();
        EXPECT_GE(onDisk, step - SiteCrawler::kPagesPerCommit + 1) << "a killed crawl loses one batch at most";
        EXPECT_LE(onDisk, step);
    }
    EXPECT_EQ(crawler.Step(), -1) << "the dead link after the last page";
    EXPECT_EQ(crawler.Step(), 0);
    EXPECT_EQ(checkedOnDisk(), kPages) << "every row is on disk when the crawl ends";
}

TEST_F(CrawlerTest, LogWritesEachStepOnTopAndKeepsAtMostAThousandLines)
{
    ASSERT_TRUE(startServer(SiteBuilder()
                                .page("/", "<title>Home</title><a href=a.html><a href=gone.html>")
                                .page("/a.html", "<title>A</title>")));
    m_run.URL = url(QStringLiteral("/"));
    MemoryLog log;
    for (int i = 0; i < 1000; ++i)
        log.insertLine(i, QStringLiteral("old %1").arg(i));
    SiteCrawler crawler;
    crawler.SetLogList(&log);
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_EQ(crawlToEnd(crawler), 3);
    EXPECT_EQ(log.lineCount(), 1000);
    EXPECT_EQ(log.largest(), 1001) << "one line over, then the last one goes";

    const QStringList lines = log.lines();
    const QString separator = QStringLiteral("- ").repeated(45) + QLatin1Char('-');
    const QString stamp = QStringLiteral("\\d\\d:\\d\\d:\\d\\d  \\d\\d/\\d\\d/\\d{4}      ");
    const QString root = QRegularExpression::escape(url(QStringLiteral("/")));
    // The newest step's block stands on top: the dead link, then a.html, then the home page.
    const QStringList expected = {
        QStringLiteral("^") + QRegularExpression::escape(separator) + QStringLiteral("$"),
        QStringLiteral("^") + stamp + QStringLiteral("Start ") + root + QStringLiteral("gone\\.html$"),
        QStringLiteral("^") + stamp + QStringLiteral("Failed: object not found$"),
        QStringLiteral("^") + QRegularExpression::escape(separator) + QStringLiteral("$"),
        QStringLiteral("^") + stamp + QStringLiteral("Start ") + root + QStringLiteral("a\\.html$"),
        QStringLiteral("^") + stamp + QStringLiteral("Answered$"),
        QStringLiteral("^") + stamp + QStringLiteral("0 links added$"),
        QStringLiteral("^") + QRegularExpression::escape(separator) + QStringLiteral("$"),
        QStringLiteral("^") + stamp + QStringLiteral("Start ") + root + QStringLiteral("$"),
        QStringLiteral("^") + stamp + QStringLiteral("Answered$"),
        QStringLiteral("^") + stamp + QStringLiteral("2 links added$"),
        QStringLiteral("^old 0$"),
    };
    EXPECT_EQ(separator.size(), 91);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(lines[i]).hasMatch())
            << i << ": " << lines[i].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("old 988")) << "the oldest lines went first";
}

TEST_F(CrawlerTest, OpenFailsWithoutItsDatabaseAndAcceptsAStartUrlAlreadyStored)
{
    m_run.URL = QStringLiteral("http://example.com/");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    ASSERT_EQ(crawler.Open(), 0) << "the start URL is already in Deep1";
    crawler.Database().close();
    EXPECT_EQ(depthRows(1), QStringList{QStringLiteral("http://example.com/ |0|")});

    m_run.RunDbPath = m_dir.filePath(QStringLiteral("absent.mdb"));
    crawler.Configure(m_run);
    EXPECT_EQ(crawler.Open(), crawlcode::kOpenFailed);
    EXPECT_EQ(crawler.Step(), 0) << "a crawler without its database has nothing to do";
}

TEST_F(CrawlerTest, LongBodiesAreCutAndTwoCrawlersRunSideBySide)
{
    // A body past the cap: its title is read, a link beyond the cut is not.
    QTemporaryDir static_;
    QFile big(static_.filePath(QStringLiteral("big.html")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("<title>Big</title>");
    big.write(QByteArray(SiteCrawler::kMaxPageBytes, 'x'));
    big.write("<a href=beyond.html>");
    big.close();
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Home</title><a href=big.html>"), static_.path()));

    CMyObject second;
    second.Kind = CMyObject::RunNode;
    second.RunDbPath = m_dir.filePath(QStringLiteral("second.mdb"));
    second.URL = url(QStringLiteral("/"));
    ASSERT_TRUE(copyTemplate(second.RunDbPath));
    m_run.URL = url(QStringLiteral("/"));

    SiteCrawler first, other;
    first.Configure(m_run);
    other.Configure(second);
    ASSERT_EQ(first.Open(), 0);
    ASSERT_EQ(other.Open(), 0);
    int firstSteps = 0, otherSteps = 0;
    std::thread a([&] { firstSteps = crawlToEnd(first); });
    std::thread b([&] { otherSteps = crawlToEnd(other); });
    a.join();
    b.join();
    EXPECT_EQ(firstSteps, 2);
    EXPECT_EQ(otherSteps, 2);
    const QString root = url(QStringLiteral("/"));
    const QStringList expected = withPrefix(root, {QStringLiteral(" |1|Home"), QStringLiteral("big.html |1|Big")});
    EXPECT_EQ(depthRows(1), expected);
    EXPECT_EQ(queryRows(second.RunDbPath, "SELECT fd_URL, fd_IsCheck, fd_Title FROM Deep1 ORDER BY fd_Index"),
              expected);
}

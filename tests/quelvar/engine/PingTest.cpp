/*
 * Tests the search-engine ping run against a local HTTP server that stands in for every engine's
 * ping path. PingEngineServer redirects the engine table for the life of the fixture and restores
 * it afterwards. Each run reports through three callbacks (clear, line, error), which the tests
 * collect into a Recorded. Only requests logged after a per-case mark count, because the server's
 * request log is shared across the cases of one test. The tests cover which mask bits ping which
 * engines and in what order, how the status and connection failures decide each line, how the
 * sitemap address is put into the query, and the threaded PingRun that refuses a second start
 * while one is running.
 */
#include "quelvar/engine/PingRun.h"
#include "quelvar/engine/SearchEnginePing.h"

#include "tests/quelvar/engine/PingServerFixture.h"
#include "tests/quelvar/engine/ReportRecorders.h"

#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <future>

namespace {

// What one ping run reported.
struct Recorded {
    QStringList lines;
    QStringList errors;
    int clears = 0;
};

// The lambdas hold a raw pointer, so the Recorded must outlive the PingAll call that uses this
// report. The argument order is clear, line, error.
PingReport recorder(Recorded* out)
{
    return {[out] { ++out->clears; },
            [out](const QString& line) { out->lines << line; },
            [out](const QString& error) { out->errors << error; }};
}

// Used only for failure messages.
std::string joined(const QStringList& list)
{
    return list.join(u" | ").toStdString();
}

class PingServer : public testing::Test {
protected:
    static constexpr char kSitemap[] = "http://www.example.com/sitemap.xml";

    // start() points the engine table at the local server. A failure stops the test before any
    // ping goes out.
    void SetUp() override { ASSERT_TRUE(m_pings.start()); }

    static QString& rowOf(int bit) { return PingEngineServer::rowOf(bit); }
    QStringList targets(qsizetype from = 0) const { return m_pings.targets(from); }

    PingEngineServer m_pings;
    // This is initialized after m_pings because it is declared after it; swapping the two
    // declarations would bind a reference into an unconstructed object.
    testsupport::HttpTestServer& m_server = m_pings.server();
};

TEST_F(PingServer, EnginesOfTheMaskInOrder)
{
    // The sitemap address percent-encoded as a single query value.
    const QString q = "http%3A%2F%2Fwww.example.com%2Fsitemap.xml";
    const QString google = "/webmasters/sitemaps/ping?sitemap=" + q;
    const QString yahoo = "/SiteExplorerService/V1/updateNotification?appid=Kelmodrav&url=" + q;
    const QString bing = "/webmaster/ping.aspx?sitemap=" + q;
    const QString live = "/ping.aspx?siteMap=" + q;
    const QString ask = "/ping?sitemap=" + q;
    const QString over = "All the operation is over!";
    struct Case {
        int mask;
        QStringList requests;
        QStringList lines;
    };
    // Lines follow the engine table, not bit order: 0xD is bits 0x1, 0x4 and 0x8, reported as
    // Google, Yahoo, Bing. Engines whose lines fail here, such as Baidu or Lycos, send no request.
    // In 0x1FF Inktomi's request is the one to "/ping.aspx".
    const Case cases[] = {
        {0xD, {google, yahoo, bing}, {"Ping Google Success!", "Ping Yahoo Success!", "Ping Bing Success!", over}},
        {0x1FF,
         {google, yahoo, bing, live, ask},
         {"Ping Google Success!", "Ping Yahoo Success!", "Ping Bing Success!", "Ping Baidu Failed!",
          "Ping Alexa Failed!", "Ping Altavista Failed!", "Ping Lycos Failed!", "Ping Inktomi Success!",
          "Ping Ask Success!", over}},
        {0x61, {google}, {"Ping Google Success!", "Ping Altavista Failed!", "Ping Lycos Failed!", over}},
        {0, {}, {over}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Marks where this case's requests start in the shared log.
        const qsizetype before = m_server.requests().size();
        CPingInfo info; // 0xD unless set
        if (c.mask != 0xD)
            info.SetMask(c.mask);
        Recorded got;
        info.PingAll(recorder(&got), kSitemap);
        EXPECT_EQ(got.lines, c.lines) << joined(got.lines);
        // Each PingAll clears exactly once, whatever the mask.
        EXPECT_EQ(got.clears, 1);
        EXPECT_TRUE(got.errors.isEmpty()) << joined(got.errors);
        EXPECT_EQ(targets(before), c.requests) << joined(targets(before));
    }
    // Every request of every case carries "SiteMap" after the tab in the logged line.
    for (const QString& line : m_server.requests())
        EXPECT_EQ(line.section(u'\t', 1), "SiteMap");
}

TEST_F(PingServer, StatusDecidesTheLine)
{
    const struct {
        int status;
        const char* line;
    } cases[] = {
        {200, "Ping Google Success!"},
        {204, "Ping Google Success!"},
        {301, "Ping Google Failed!"},
        {404, "Ping Google Failed!"},
        {500, "Ping Google Failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // The "/status/<code>" path answers with that code. The sitemap is appended after
        // "sitemap=", as with the real rows.
        rowOf(0x1) = m_server.url(QStringLiteral("/status/%1?sitemap=").arg(c.status));
        CPingInfo info;
        info.SetMask(0x1);
        Recorded got;
        info.PingAll(recorder(&got), kSitemap);
        // 200 and 204 count as success, while 301, 404 and 500 fail without an error report.
        EXPECT_EQ(got.lines, QStringList({c.line, "All the operation is over!"})) << joined(got.lines);
        EXPECT_TRUE(got.errors.isEmpty()) << joined(got.errors);
    }
}

// A ping that gets no answer is reported as an error, its line fails, and the next engine
// is still pinged.
TEST_F(PingServer, NoAnswerIsReportedAndLaterEnginesStillPinged)
{
    const testsupport::ClosedPort closed;
    const struct {
        const char* name;
        QString googleRow;
        const char* why; // in libcurl's words
    } cases[] = {
        {"closed port", closed.url("/ping?sitemap="), "connect"},
        // The stalled server never answers: only the ping's own time-out ends the wait.
        {"stalled server", m_server.url("/stall?sitemap="), "too slow.* the last 3 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rowOf(0x1) = c.googleRow;
        CPingInfo info;
        // Yahoo (0x8) follows the broken Google row, to show that one failure does not stop the
        // run.
        info.SetMask(0x1 | 0x8);
        Recorded got;
        info.PingAll(recorder(&got), kSitemap);
        EXPECT_EQ(got.lines, QStringList({"Ping Google Failed!", "Ping Yahoo Success!", "All the operation is over!"}))
            << joined(got.lines);
        ASSERT_EQ(got.errors.size(), 1) << joined(got.errors);
        // Matched without letter case, since the wording comes from the HTTP library.
        EXPECT_TRUE(got.errors[0].contains(QRegularExpression(QString::fromLatin1(c.why),
                                                              QRegularExpression::CaseInsensitiveOption)))
            << got.errors[0].toStdString();
    }
}

TEST_F(PingServer, SitemapAddressIsOneQueryValue)
{
    // Spaces, "&", "#" and non-ASCII characters must all end up inside the single "url" value.
    const QString addresses[] = {
        "http://www.example.com/sitemap.xml",
        "http://www.example.com/a b/site map.xml?x=1&url=evil#frag",
        "http://例え.jp/サイト%20地図.xml",
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const qsizetype before = m_server.requests().size();
        CPingInfo info;
        info.SetMask(0x8);
        Recorded got;
        info.PingAll(recorder(&got), address);
        ASSERT_EQ(got.lines.value(0), "Ping Yahoo Success!");
        const QStringList seen = targets(before);
        ASSERT_EQ(seen.size(), 1);
        // No raw blank may reach the request line.
        EXPECT_FALSE(seen[0].contains(u' '));
        const QUrlQuery query(seen[0].section(u'?', 1));
        // Decoding must yield exactly the two items, so a "&url=" inside the address was encoded
        // rather than splitting the query.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
                  (QList<QPair<QString, QString>>{{"appid", "Kelmodrav"}, {"url", address}}));
    }
}

TEST_F(PingServer, UnusableAddressFailsWithoutRequest)
{
    // Empty text, no scheme, a non-HTTP scheme and an empty host are each refused before
    // connecting, with a failed line and no error.
    const QString prefixes[] = {"", "not an address", "ftp://127.0.0.1/ping?sitemap=", "http:///ping?sitemap="};
    for (const QString& prefix : prefixes) {
        SCOPED_TRACE(prefix.toStdString());
        rowOf(0x1) = prefix;
        CPingInfo info;
        info.SetMask(0x1);
        Recorded got;
        info.PingAll(recorder(&got), kSitemap);
        EXPECT_EQ(got.lines.value(0), "Ping Google Failed!");
        EXPECT_TRUE(got.errors.isEmpty()) << joined(got.errors);
    }
    // The log covers every case of this test, so zero proves that none of them sent anything.
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// The worker's reports come from its own thread, in the order the lines were made;
// a second start while one runs is refused, and the next run after the end is taken.
TEST_F(PingServer, RunOnItsThreadRefusesASecondStartUntilFinished)
{
    PingRun run;
    PingRunRecorder report(run);
    // Holds the worker at its first report until the second start has been tried.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The clear is the worker's first report, so blocking here keeps the run alive while the
    // second start is tried.
    report.onCleared = [&] { released.wait(); };

    ASSERT_TRUE(run.start(0x1 | 0x8 | 0x100, kSitemap));
    EXPECT_TRUE(run.isRunning());
    // Refused while the first run is still working. Mask 0x4 would add a Bing request, which the
    // count of three below would catch.
    EXPECT_FALSE(run.start(0x4, kSitemap));
    release.set_value();
    run.wait();

    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(report.cleared, 1);
    EXPECT_EQ(report.finishedWith.size(), 1);
    EXPECT_EQ(report.failures.size(), 0);
    const QStringList got = report.lines;
    EXPECT_EQ(got, QStringList({"Ping Google Success!", "Ping Yahoo Success!", "Ping Ask Success!",
                                "All the operation is over!"}))
        << joined(got);
    EXPECT_EQ(targets().size(), 3) << "the refused start sent nothing: " << joined(targets());
    // Each recorded report, the clear and the four lines, must come from a thread other than the
    // test's.
    ASSERT_EQ(report.threads.size(), 5);
    for (QThread* thread : std::as_const(report.threads))
        EXPECT_NE(thread, QThread::currentThread());

    // Mask 0 pings nothing but still finishes with the closing line, so the request count stays at
    // three.
    ASSERT_TRUE(run.start(0, kSitemap)) << "taken again after the end";
    run.wait();
    EXPECT_EQ(report.finishedWith.size(), 2);
    EXPECT_EQ(report.lines.last(), "All the operation is over!");
    EXPECT_EQ(targets().size(), 3) << "no engine, no request";
}

} // namespace

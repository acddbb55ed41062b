// A real crawl and a real generation on worker threads, reporting to receivers on the main
// (window) thread through the queued adapters.

#include "quelvar/gui/bridge/QueuedCrawlerLog.h"
#include "quelvar/gui/bridge/QueuedSitemapProgress.h"

#include "quelvar/engine/RunDatabase.h"
#include "tests/quelvar/engine/CrawlerFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// A receiver on the main thread: it counts the calls that arrive on any other thread.
class MainThreadReceiver : public QObject {
public:
    // Counts calls that reach the receiver on any thread other than the application's; each test
    // expects 0, which shows the queued adapters deliver on the receiver's thread.
    int offThreadCalls = 0;

protected:
    // Adds the comparison's bool as 0 or 1, so only off-thread calls raise the count.
    void arrived() { offThreadCalls += QThread::currentThread() != qApp->thread(); }
};

// The crawl-run page's list.
class LogList : public MainThreadReceiver, public quelvar::CrawlerLogView {
public:
    // Applies one delivered batch in order, the way the crawler's list calls would have. A removal
    // takes out its position; an insert past the end is clamped to an append, the same rule TeeLog
    // uses for its `meant` copy, so the two lists can be compared line for line.
    void applyEdits(const std::vector<quelvar::CrawlerLogEdit>& edits) override
    {
        arrived();
        for (const quelvar::CrawlerLogEdit& edit : edits) {
            if (edit.removal)
                lines.removeAt(edit.position);
            else
                lines.insert(qMin<qsizetype>(edit.position, lines.size()), edit.line);
        }
        // `calls` counts single edits, so the test can wait until it equals the number of edits
        // made through TeeLog; `bursts` counts batches.
        calls += int(edits.size());
        ++bursts;
    }
    QStringList lines;
    int calls = 0; // changes taken in
    int bursts = 0;
};

// Writes to the log under test and keeps, on the worker, the list as the crawler meant it.
class TeeLog : public CrawlerLog {
public:
    // Starts `meant` as a copy of the page's lines, so it tracks what the list should hold after
    // each edit.
    TeeLog(CrawlerLog& log, QStringList lines)
        : m_log(log), meant(std::move(lines)) {}
    // Answers from the log under test, so the crawler trims against the queued log's own count and
    // not against the page's list, which has not been touched yet.
    int lineCount() const override { return m_log.lineCount(); }
    void insertLine(int position, const QString& line) override
    {
        m_log.insertLine(position, line);
        // Same clamp as LogList::applyEdits: for example, position 5 in a 2-line list appends.
        meant.insert(qMin<qsizetype>(position, meant.size()), line);
        ++calls;
    }
    void removeLine(int position) override
    {
        m_log.removeLine(position);
        meant.removeAt(position);
        ++calls;
    }

private:
    CrawlerLog& m_log;

public:
    QStringList meant;
    int calls = 0;
};

// Ends the test with a failure instead of a hang when the worker waits for the main thread.
void expectEndsWithoutServingEvents(std::future<void>& worker)
{
    // Waits without serving the main thread's events. A worker that blocks on the main thread
    // cannot finish here, so the test fails after 60 s instead of hanging; the wait that follows
    // serves events until the worker ends, so the worker does not outlive the test.
    EXPECT_EQ(worker.wait_for(60s), std::future_status::ready) << "the worker waits for the main thread";
    (void)QTest::qWaitFor([&] { return worker.wait_for(0s) == std::future_status::ready; }, 60000);
}

// The crawler's own fixture: a run on a fresh database, the log texts, a site server.
class QueuedCrawlerLogTest : public CrawlerTest {};

TEST_F(QueuedCrawlerLogTest, CrawlOnAWorkerFillsThePagesListInOrderWithoutWaitingForIt)
{
    // `gone.html` is linked but has no page on the server.
    ASSERT_TRUE(startServer(SiteBuilder()
                                .page("/", "<title>Home</title><a href=a.html><a href=b.html><a href=gone.html>")
                                .page("/a.html", "<title>A</title><a href=b.html>")
                                .page("/b.html", "<title>B</title>")));
    m_run.URL = url(QStringLiteral("/"));

    // The list is nearly full, so the crawl's lines push old ones out at the bottom.
    LogList list;
    // Two lines short of the maximum, so a few crawl lines are enough to force old lines out.
    for (int i = 0; i < SiteCrawler::kMaxLogLines - 2; ++i)
        list.lines << QStringLiteral("old %1").arg(i);
    // Gets the list's current size as its starting count.
    quelvar::QueuedCrawlerLog log(&list, list, int(list.lines.size()));
    TeeLog tee(log, list.lines);
    // `std::launch::async` runs the crawl on a thread of its own, not on the main thread.
    std::future<void> crawl = std::async(std::launch::async, [&] {
        SiteCrawler crawler;
        crawler.SetLogList(&tee);
        crawler.Configure(m_run);
        if (crawler.Open() == 0)
            crawlToEnd(crawler);
    });
    expectEndsWithoutServingEvents(crawl);
    // The queued log already counts the full list, yet nothing has reached the page.
    EXPECT_EQ(log.lineCount(), SiteCrawler::kMaxLogLines);
    // Nothing reaches the page while the main thread is blocked in the wait above.
    EXPECT_EQ(list.calls, 0) << "every line waits for the page's thread";

    // `qWaitFor` serves the main thread's events until every edit made through TeeLog has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.calls == tee.calls; }));
    EXPECT_EQ(list.bursts, 1) << "what the crawler wrote while the page was busy comes in one burst";
    EXPECT_EQ(list.lines, tee.meant);
    // "old 0" was the first line; an index above 0 shows crawl lines went in above it. The last
    // old line being gone shows trimming happens at the bottom.
    EXPECT_GT(list.lines.indexOf(QStringLiteral("old 0")), 0);
    EXPECT_FALSE(list.lines.contains(QStringLiteral("old %1").arg(SiteCrawler::kMaxLogLines - 3)));
    EXPECT_EQ(list.offThreadCalls, 0);
}

TEST(QueuedCrawlerLog, FlushTakesEveryChangeInNowAndTheBurstOnItsWayFindsNothing)
{
    LogList list;
    // Starts from an empty list, so the count begins at 0.
    quelvar::QueuedCrawlerLog log(&list, list, 0);
    log.insertLine(0, QStringLiteral("b"));
    log.insertLine(0, QStringLiteral("a"));
    // Traced: [b], then [a, b], then c clamped to the end gives [a, b, c]; removing 1 gives [a,
    // c]; position 2 no longer exists, so the count stays 2.
    log.insertLine(5, QStringLiteral("c")); // past the end: at the end
    log.removeLine(1);
    log.removeLine(2); // not in the list: nothing
    EXPECT_EQ(log.lineCount(), 2);
    EXPECT_EQ(list.calls, 0);

    // Delivers every pending edit in one call, on this thread, without waiting for events.
    log.flush();
    EXPECT_EQ(list.lines, (QStringList{"a", "c"}));
    EXPECT_EQ(list.bursts, 1);
    // Delivers the event already posted for these edits; `bursts` stays 1 because flush left it
    // nothing to apply.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(list.bursts, 1);
}

// The generated-files panel.
class Panel : public MainThreadReceiver, public quelvar::SitemapProgressView {
public:
    void showStage(SitemapStage stage) override
    {
        arrived();
        // Indexed by the stage's integer value, so the array has to follow the enum's order.
        static const char* const names[] = {"files written", "database updated", "finished"};
        shown << QString::fromLatin1(names[int(stage)]);
    }
    void showUploadError(const FtpUploadFailure& failure) override
    {
        arrived();
        // Keeps only the first three characters, the FTP reply code; a refused login gives 530.
        shown << QStringLiteral("upload error ") + failure.text.left(3);
    }
    void showFailure(const SitemapFailure& failure) override
    {
        arrived();
        // The text is appended straight after the file names; the FolderMissing case expects
        // nothing after them.
        shown << QStringLiteral("failed: ") + failure.files.join(u' ') + failure.text;
    }
    void showOmission(const SitemapOmission& omission) override
    {
        arrived();
        // A whole-run omission shows as "nothing to write", otherwise the left-out addresses
        // joined by spaces.
        shown << (omission.nothingToWrite ? QStringLiteral("nothing to write") : QStringLiteral("left out: ") + omission.addresses.join(u' '));
    }
    QStringList shown;
};

// One generation scenario plus the panel lines it must produce, in order.
struct GenerationCase {
    const char* name;
    bool folderMissing;
    bool wrongPassword; // against a real FTP server
    bool tooLong; // the address no url set can hold
    QStringList expected;
};

class QueuedSitemapProgressTest : public testing::TestWithParam<GenerationCase> {};

TEST_P(QueuedSitemapProgressTest, WriterOnAWorkerReportsToThePanelInOrder)
{
    const GenerationCase& c = GetParam();
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("run.mdb"));
    // A fresh run database copied from the template, so every case starts from the same data.
    ASSERT_TRUE(copyTemplate(dbPath));
    RunDatabase database;
    ASSERT_EQ(database.open(dbPath), 0);
    SitemapSnapshot snapshot;
    // A subfolder that is never made, so writing the files fails.
    snapshot.folderPath = c.folderMissing ? dir.filePath(QStringLiteral("gone")) : dir.path();
    snapshot.url = QStringLiteral("http://example.com/");
    snapshot.fileType = c.tooLong ? QStringLiteral("9") : QStringLiteral("8");
    snapshot.added << SitemapRow{QStringLiteral("http://example.com/a.html"), QStringLiteral("0.5"), QString(),
                                 QStringLiteral("Daily"), QString()};
    if (c.tooLong)
        snapshot.added << SitemapRow{QStringLiteral("http://example.com/") + QString(2048, u'x'), {}, {}, {}, {}};
    std::unique_ptr<testsupport::FtpTestServer> ftp;
    // Only this case starts an FTP server; the wrong password makes the upload fail after the
    // files and database are done.
    if (c.wrongPassword) {
        ftp = std::make_unique<testsupport::FtpTestServer>(testsupport::FtpTestServer::Kind::Pyftpdlib);
        ASSERT_TRUE(ftp->start());
        snapshot.ftp.server = ftp->host();
        snapshot.ftp.port = ftp->port();
        snapshot.ftp.user = ftp->user();
        snapshot.ftp.password = QStringLiteral("wrong");
    }

    Panel panel;
    {
        // The adapter's block ends only after every report has arrived, so it is destroyed while
        // nothing is pending.
        quelvar::QueuedSitemapProgress progress(&panel, panel);
        std::future<void> writer = std::async(std::launch::async, [&] {
            // The writer runs on its own thread and reports only through the adapter's reporter.
            RunSitemapWriter(snapshot, database, progress.progress());
        });
        expectEndsWithoutServingEvents(writer);
        // Reports are queued for the main thread, which was blocked in the wait, so the panel is
        // still empty.
        EXPECT_TRUE(panel.shown.isEmpty()) << "the reports wait for the panel's thread";
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.shown.size() == c.expected.size(); }));
    }
    EXPECT_EQ(panel.shown, c.expected);
    EXPECT_EQ(panel.offThreadCalls, 0);
}

// In AddressLeftOut the omission comes first, before the files are written; UploadRefused reports
// its error between "database updated" and "finished".
INSTANTIATE_TEST_SUITE_P(Generations, QueuedSitemapProgressTest, testing::Values(GenerationCase{"Written", false, false, false, {"files written", "database updated", "finished"}}, GenerationCase{"FolderMissing", true, false, false, {"failed: sitemap.txt robots.txt"}}, GenerationCase{"UploadRefused", false, true, false, {"files written", "database updated", "upload error 530", "finished"}}, GenerationCase{"AddressLeftOut", false, false, true, {"left out: http://example.com/" + QString(2048, u'x'), "files written", "database updated", "finished"}}),
                         [](const testing::TestParamInfo<GenerationCase>& test) { return std::string(test.param.name); });

} // namespace

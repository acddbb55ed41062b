/*
 * Tests the result loader against a run database filled the way a crawl leaves it. fill() opens
 * the crawler's database and inserts six addresses over three depths. It then walks each depth's
 * unchecked rows, marking each one as a page or redirect with its title and stored time, or
 * recording it as a dead link. load() runs one loader to completion and returns its rows and first
 * result. describe() flattens rows to pipe-joined strings so that whole lists compare at once.
 */
#include "CrawlerFixture.h"
#include "ReportRecorders.h"

#include "quelvar/engine/ResultLoader.h"

#include "tests/support/QtPrinters.h"

#include <clocale>

namespace {

// A crawled run's database, filled through the crawler's own connection as a crawl leaves
// it: pages at several depths, an address that redirected (handled, but no page), stored
// times with and without a value, and dead links.
class ResultLoaderTest : public CrawlerTest {
protected:
    // These are the depth priorities and the change frequency the loaded rows are expected to
    // carry; the start page is expected at 1.0 instead.
    void SetUp() override
    {
        CrawlerTest::SetUp();
        m_run.URL = QStringLiteral("http://site.test/");
        m_run.Level1 = QStringLiteral("0.8");
        m_run.Level2 = QStringLiteral("0.85");
        m_run.Level3 = QStringLiteral("0.5");
        m_run.Freq = QStringLiteral("weekly");
    }
    void fill()
    {
        m_crawler.Configure(m_run);
        ASSERT_EQ(m_crawler.Open(), crawlcode::kOk);
        RunDatabase& db = m_crawler.Database();
        struct Page {
            int depth;
            const char* url;
            const char* title;
            const char* time;
            RunDatabase::CheckState check;
        };
        // b is inserted before a, so the expected address order cannot come from insertion order.
        // The trailing blanks in K's title and in the dead-link reason check that the loader trims
        // them.
        const Page pages[] = {
            {1, "http://site.test/b.html", "B", "2026-01-02T03:04:05+00:00", RunDatabase::kCheckedPage},
            {1, "http://site.test/a.html", "A", "", RunDatabase::kCheckedPage},
            {1, "http://site.test/moved.html", "", "2026-01-02T03:04:05+00:00", RunDatabase::kCheckedRedirect},
            {3, "http://site.test/x/y/z.html", "Z", "", RunDatabase::kCheckedPage},
            {2, "http://site.test/x/k.html", "K ", "2025-12-31T00:00:00+00:00", RunDatabase::kCheckedPage},
            {1, "http://site.test/gone.html", "", "", RunDatabase::kCheckedPage},
        };
        for (const Page& p : pages)
            ASSERT_EQ(db.insertUrl(QString::fromLatin1(p.url), p.depth), crawlcode::kOk);
        for (int depth = 1; depth <= 3; ++depth) {
            QString u;
            qint64 index = 0;
            // Takes rows until a depth table is exhausted, which it reports with code 0 and an
            // empty URL, or until a non-zero code.
            while (db.selectUnchecked(depth, &u, &index) == crawlcode::kOk && !u.isEmpty()) {
                const Page* found = nullptr;
                for (const Page& p : pages)
                    if (u == QLatin1String(p.url))
                        found = &p;
                // The start address comes up among unchecked rows though it is not in pages. Its
                // test is made before found is read, because found stays null for it.
                const bool start = u == m_run.URL;
                // Recording a dead link deletes its depth-table row, so the next select moves on
                // without a markChecked.
                if (u.endsWith(QLatin1String("gone.html"))) {
                    ASSERT_EQ(db.recordDeadLink(u, QStringLiteral("404 Not Found "), depth, index), crawlcode::kOk);
                    continue;
                }
                ASSERT_EQ(db.markChecked(depth, index, start ? QStringLiteral("Home") : QString::fromUtf8(found->title),
                                         start ? RunDatabase::kCheckedPage : found->check,
                                         start ? QString() : QString::fromLatin1(found->time)),
                          crawlcode::kOk);
            }
        }
    }
    // Loads and waits: every page row in order, the dead links, the result.
    int load(QList<ResultPageRow>* pages, QList<RunDeadLinkRow>* dead)
    {
        ResultLoader loader;
        // Declared after the loader, so it is destroyed first and unregisters while the loader
        // still exists.
        ResultLoaderRecorder report(loader);
        EXPECT_TRUE(loader.start(m_crawler, m_run.URL, m_run.LastTime));
        // Joined: every batch has been handed over, and is read after the worker wrote.
        loader.wait();
        *pages += report.pages;
        *dead += report.deadLinks;
        return report.finishedWith.isEmpty() ? 0 : report.finishedWith.constFirst();
    }
    static QStringList describe(const QList<ResultPageRow>& rows)
    {
        QStringList out;
        for (const ResultPageRow& r : rows)
            out << QStringList{r.url, r.priority, r.lastModified, r.changeFrequency, r.title}.join(QLatin1Char('|'));
        return out;
    }

    SiteCrawler m_crawler;
};

TEST_F(ResultLoaderTest, CheckedPagesComeDepthByDepthInAddressOrderWithTheirPriorityAndTime)
{
    // A comma-decimal locale must change nothing.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh generates de_DE.UTF-8";
    for (const char* lastTime : {"None", "Auto"}) {
        SCOPED_TRACE(lastTime);
        m_run.LastTime = QString::fromLatin1(lastTime);
        fill();
        QList<ResultPageRow> pages;
        QList<RunDeadLinkRow> dead;
        EXPECT_EQ(load(&pages, &dead), -1);
        QStringList rows = describe(pages);
        if (m_run.LastTime != "None") {
            // A page without a stored time gets the time of its loading.
            for (QString& row : rows) {
                QStringList cols = row.split(QLatin1Char('|'));
                // 25 is the length of a full time such as 2026-01-02T03:04:05+00:00. Any such time
                // other than the two stored ones was filled in at loading and is masked.
                if (cols[2].size() == 25 && cols[2] != "2026-01-02T03:04:05+00:00" && cols[2] != "2025-12-31T00:00:00+00:00")
                    cols[2] = "(now)";
                row = cols.join(QLatin1Char('|'));
            }
        }
        const QString none = m_run.LastTime == "None" ? QString() : QStringLiteral("(now)");
        // moved.html is absent because a redirect row is not loaded. k.html's 0.85 appears as 0.9,
        // and K loses its trailing blank.
        EXPECT_EQ(rows, (QStringList{
                            "http://site.test/|1.0|" + none + "|weekly|Home",
                            "http://site.test/a.html|0.8|" + none + "|weekly|A",
                            "http://site.test/b.html|0.8|2026-01-02T03:04:05+00:00|weekly|B",
                            "http://site.test/x/k.html|0.9|2025-12-31T00:00:00+00:00|weekly|K",
                            "http://site.test/x/y/z.html|0.5|" + none + "|weekly|Z",
                        }));
        ASSERT_EQ(dead.size(), 1);
        EXPECT_EQ(dead[0].url, "http://site.test/gone.html");
        EXPECT_EQ(dead[0].reason, "404 Not Found");
        // The second pass needs a fresh copy: on the filled database, fill()'s insertUrl calls
        // would meet addresses already present.
        m_crawler.Database().close();
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
    }
    std::setlocale(LC_ALL, before.constData());
}

TEST_F(ResultLoaderTest, AClosedDatabaseEndsTheLoadWithQueryNotOpened)
{
    QList<ResultPageRow> pages;
    QList<RunDeadLinkRow> dead;
    // fill() is never called, so the crawler's database was never opened.
    EXPECT_EQ(load(&pages, &dead), crawlcode::kQueryNotOpened);
    EXPECT_TRUE(pages.isEmpty());
}

} // namespace

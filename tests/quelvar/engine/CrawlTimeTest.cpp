/*
 * Checks that in "Current" and "Auto" modes a crawl stamps pages with the test clock's date and
 * not the real date. The clock is moved far ahead, a two-page site without Last-Modified headers
 * is crawled, its results are loaded, and sitemap.xml is written. The test then expects one
 * lastmod per page carrying that day.
 */
#include "CrawlerFixture.h"
#include "ReportRecorders.h"

#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/SitemapWriter.h"

#include "tests/support/ManualClock.h"

namespace {

// The times a crawl stamps on its pages come from the programs' clock, so a sitemap's lastmod
// is the date the crawl ran on: "Current" stamps the step, "Auto" a page sent without a
// Last-Modified header.
TEST_F(CrawlerTest, PagesWithoutTheirOwnTimeAreStampedWithTheClocksDate)
{
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Home</title><a href=a.html>").page("/a.html", "<title>A</title>")));
    testsupport::ManualClock clock;
    // 24 * 1000 hours moves the clock 1000 days ahead. The next assertion makes sure this day is
    // not today's date, since otherwise a crawl reading the real clock would pass unnoticed.
    clock.advance(std::chrono::hours(24 * 1000));
    const QString day = clock.wallNow().toUTC().date().toString(Qt::ISODate);
    ASSERT_NE(day, QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
    for (const char* mode : {"Current", "Auto"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
        m_run.URL = url(QStringLiteral("/"));
        m_run.LastTime = QString::fromLatin1(mode);
        SiteCrawler crawler;
        crawler.Configure(m_run);
        ASSERT_EQ(crawler.Open(), 0);
        // Two steps, one for "/" and one for a.html; the Step that returns 0 is not counted.
        EXPECT_EQ(crawlToEnd(crawler), 2);

        ResultLoader loader;
        ResultLoaderRecorder report(loader);
        // start runs the load in the background, so wait has to return before report.pages is
        // read.
        ASSERT_TRUE(loader.start(crawler, m_run.URL, m_run.LastTime));
        loader.wait();
        SitemapSnapshot snapshot;
        snapshot.folderPath = m_dir.path();
        snapshot.url = m_run.URL;
        snapshot.fileType = QStringLiteral("1"); // sitemap.xml
        snapshot.max = QStringLiteral("50000");
        for (const ResultPageRow& row : std::as_const(report.pages))
            snapshot.added.append({row.url, row.priority, row.lastModified, row.changeFrequency, row.title});
        ASSERT_TRUE(WriteSitemapFiles(snapshot).isEmpty());
        QFile xml(m_dir.filePath(QStringLiteral("sitemap.xml")));
        ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(xml.readAll());
        // 2 is one lastmod per page. Neither page sends Last-Modified, so in both modes each date
        // comes from the clock.
        EXPECT_EQ(written.count(QStringLiteral("<lastmod>") + day), 2) << written.toStdString();
        // The crawler's database is closed before the next mode copies the template over the run
        // file.
        crawler.Database().close();
    }
}

} // namespace

/*
 * Tests edge cases of the crawler. First, the static DecodePage and ExtractTitle functions are
 * checked over several declared code pages with no server involved. Then three crawls are run
 * against the test server: an endless redirect chain that must stop at the URL limit, a stop
 * request arriving while a slow redirect is being answered, and URL limit texts that are too large
 * or zero.
 */
#include "CrawlerFixture.h"

#include "tests/support/Wait.h"

#include <thread>

#include <gtest/gtest.h>

TEST(CrawlerReviewDecoding, EveryDeclaredCodePageDecodesThePage)
{
    struct Case {
        const char* charset;
        QByteArray word; // in that code page
        QString expected;
    };
    const Case cases[] = {
        {"asmo-708", "\xe5\xd1\xcd\xc8\xc7", QStringLiteral("مرحبا")},
        {"windows-874", "\xca\xc7\xd1\xca\xb4\xd5", QStringLiteral("สวัสดี")},
        {"ks_c_5601-1987", "\xc7\xd1\xb1\xb9\xbe\xee", QStringLiteral("한국어")},
        {"big5", "\xa4\xa4\xa4\xe5", QStringLiteral("中文")},
        {"johab", "\xd0\x65\x8a\x82\xb4\xe1", QStringLiteral("한국어")},
        {"x-mac-japanese", "~/\x93\xfa\x96\x7b\x8c\xea", QStringLiteral("~/日本語")},
    };
    for (const Case& c : cases) {
        // The charset value is written unquoted in a meta tag, and the title holds raw bytes in
        // that code page.
        const QByteArray head = QByteArray("<meta charset=") + c.charset + "><title>";
        const QString page = SiteCrawler::DecodePage(head + c.word + "</title>");
        QString title;
        // ExtractTitle returns 0 when it finds a title; the charset is streamed so a failure names
        // the case.
        ASSERT_EQ(SiteCrawler::ExtractTitle(page, &title), 0) << c.charset;
        EXPECT_EQ(title, c.expected) << c.charset;
    }
}

TEST_F(CrawlerTest, RedirectTargetsStopBeingAddedPastTheUrlLimit)
{
    // Every hop answers with a new address, as a server that puts a fresh token into each
    // redirect does: past the limit the chain must end instead of growing the run for ever.
    SiteBuilder site;
    site.page("/", "<title>Home</title><a href=r0.html>");
    // Hop i redirects to hop i + 1, so every answer is a new address; the last one points at
    // r30.html, which has no page.
    const int hops = 30;
    for (int i = 0; i < hops; ++i)
        site.page(QStringLiteral("/r%1.html").arg(i), "", 302,
                  {{QStringLiteral("Location"), QStringLiteral("r%1.html").arg(i + 1)}});
    ASSERT_TRUE(startServer(site));
    m_run.URL = url(QStringLiteral("/"));
    m_run.Count = QStringLiteral("3");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_LT(crawlToEnd(crawler), 10);
    // With a limit of 3 the count stops at 3 + 1 = 4, so r5.html, six links down the chain, is
    // never requested.
    EXPECT_EQ(crawler.AddedCount(), 4) << "N + 1 at the most, redirect targets included";
    EXPECT_FALSE(fetchedPaths().contains(QStringLiteral("/r5.html")));
}

TEST_F(CrawlerTest, StopDuringARedirectEndsTheCrawlAfterIt)
{
    SiteBuilder site;
    QByteArray home = "<title>Home</title>";
    for (int i = 0; i < 5; ++i) {
        home += "<a href=r" + QByteArray::number(i) + ".html>";
        // Every redirect is answered after 400 ms and leads back to "/", which is already known.
        // This leaves time to call SetStopEvent while r0.html is being answered.
        site.page(QStringLiteral("/r%1.html").arg(i), "", 301, {{QStringLiteral("Location"), QStringLiteral("/")}},
                  400);
    }
    site.page("/", home);
    ASSERT_TRUE(startServer(site));
    m_run.URL = url(QStringLiteral("/"));
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);

    // The crawl runs on its own thread. Meanwhile the test thread only polls the server's requests
    // and calls SetStopEvent, and it reads the database only after join.
    std::thread crawl([&] { crawlToEnd(crawler); });
    EXPECT_EVENTUALLY(fetchedPaths().contains(QStringLiteral("/r0.html")));
    crawler.SetStopEvent();
    crawl.join();
    const QString root = url(QStringLiteral("/"));
    // The redirect being answered when the stop came is still recorded as 2, while r1 to r4 stay
    // at 0 and are never fetched.
    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |1|Home"), QStringLiteral("r0.html |2|"),
                                              QStringLiteral("r1.html |0|"), QStringLiteral("r2.html |0|"),
                                              QStringLiteral("r3.html |0|"), QStringLiteral("r4.html |0|")}));
}

TEST_F(CrawlerTest, UrlLimitTextTooLargeForAnIntegerMeansNoPracticalLimit)
{
    ASSERT_TRUE(startServer(SiteBuilder().page("/", "<title>Home</title><a href=a.html><a href=b.html><a href=c.html>")));
    m_run.URL = url(QStringLiteral("/"));
    struct Case {
        QString count;
        int added;
        int stepResult; // 0: the limit ended the crawl
    };
    // A single Step handles "/". With the oversized text, all three links are added and Step
    // returns -1 to go on. With "0", the count stops at 0 + 1 = 1 and Step returns 0.
    const Case cases[] = {
        {QStringLiteral("99999999999"), 3, -1},
        {QStringLiteral("0"), 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh template so the first case's rows do not affect the
        // second.
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
        m_run.Count = c.count;
        SiteCrawler crawler;
        crawler.Configure(m_run);
        ASSERT_EQ(crawler.Open(), 0);
        EXPECT_EQ(crawler.Step(), c.stepResult) << c.count.toStdString();
        EXPECT_EQ(crawler.AddedCount(), c.added) << c.count.toStdString();
    }
}

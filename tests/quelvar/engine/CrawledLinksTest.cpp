#include "CrawlerFixture.h"

namespace {

// A link means what the page's markup says: "&amp;" is "&", and a link that is only a query
// is the page with that query.
TEST_F(CrawlerTest, LinksAreFetchedAndStoredAsTheAddressesTheyMean)
{
    SiteBuilder site;
    site.page("/dir/page.html", "<title>P</title><a href=\"list.php?x=1&amp;y=&#50;\"><a href=\"?page=2\">")
        .page("/dir/list.php", "<title>L</title><a href=\"?page=3#top\">");
    ASSERT_TRUE(startServer(site));
    m_run.URL = url(QStringLiteral("/dir/page.html"));
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    EXPECT_EQ(crawlToEnd(crawler), 4);
    EXPECT_EQ(fetchedPaths(), QStringList({QStringLiteral("/dir/page.html"), QStringLiteral("/dir/list.php?x=1&y=2"),
                                           QStringLiteral("/dir/page.html?page=2"), QStringLiteral("/dir/list.php?page=3")}));
    EXPECT_EQ(depthRows(1), withPrefix(url(QStringLiteral("/dir/")),
                                       {QStringLiteral("page.html |1|P"), QStringLiteral("list.php?x=1&y=2 |1|L"),
                                        QStringLiteral("page.html?page=2 |1|P"), QStringLiteral("list.php?page=3 |1|L")}));
}

} // namespace

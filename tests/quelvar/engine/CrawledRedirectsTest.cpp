/*
 * Crawls a site whose links go through 301 and 302 redirects, one of them to another host. It
 * checks that redirecting addresses are stored as handled but never reach the loaded results or
 * any of the three sitemap formats. Afterwards a second SiteCrawler is opened on the same run to
 * show that resuming requests none of the redirecting addresses again. Both new.html and
 * sub/here.html link back to a redirect, so each redirect is met twice.
 */
#include "CrawlerFixture.h"
#include "ReportRecorders.h"

#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/SitemapWriter.h"

namespace {

const QString kLocation = QStringLiteral("Location");

// Reads a whole file; an unreadable or missing file gives an empty array, so the later comparison
// fails instead of the test stopping.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An address that answers with a redirect is handled once and is no page: the results and the
// sitemap files list the page it leads to, never the address itself (search engines report a
// sitemap address that redirects as an error).
TEST_F(CrawlerTest, RedirectingAddressesAreFetchedOnceAndNeitherListedNorPublished)
{
    SiteBuilder site;
    site.page("/", "<title>Home</title><a href=moved.html><a href=found.html><a href=away.html>")
        .page("/moved.html", "", 301, {{kLocation, QStringLiteral("/new.html")}})
        .page("/found.html", "", 302, {{kLocation, QStringLiteral("sub/here.html")}})
        .page("/away.html", "", 301, {{kLocation, QStringLiteral("http://elsewhere.example/x.html")}})
        .page("/new.html", "<title>New</title><a href=moved.html>")
        .page("/sub/here.html", "<title>Here</title><a href=../found.html>");
    ASSERT_TRUE(startServer(site));
    m_run.URL = url(QStringLiteral("/"));
    m_run.LastTime = QStringLiteral("None");
    m_run.Freq = QStringLiteral("Daily");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    // Six steps: "/", the three redirecting addresses, new.html and sub/here.html. The off-site
    // target of away.html is never fetched.
    EXPECT_EQ(crawlToEnd(crawler), 6);

    const QString root = url(QStringLiteral("/"));
    // Redirecting addresses keep fd_IsCheck 2 and no title, and fetched pages get 1 and their
    // title. new.html is stored in Deep1 and sub/here.html in Deep2, and the other host has no row
    // at all.
    EXPECT_EQ(depthRows(1), withPrefix(root, {QStringLiteral(" |1|Home"), QStringLiteral("moved.html |2|"),
                                              QStringLiteral("found.html |2|"), QStringLiteral("away.html |2|"),
                                              QStringLiteral("new.html |1|New")}));
    EXPECT_EQ(depthRows(2), QStringList{root + QStringLiteral("sub/here.html |1|Here")});

    // The loader and its recorder live only in this block; the rows are copied out before both are
    // destroyed.
    QList<ResultPageRow> pages;
    {
        ResultLoader loader;
        ResultLoaderRecorder report(loader);
        ASSERT_TRUE(loader.start(crawler, m_run.URL, m_run.LastTime));
        loader.wait();
        pages = report.pages;
    }
    // The empty suffix stands for the root address itself, so kept is the home page, new.html and
    // sub/here.html in load order.
    const QStringList kept = withPrefix(root, {QString(), QStringLiteral("new.html"), QStringLiteral("sub/here.html")});
    QStringList loaded;
    SitemapSnapshot snapshot;
    snapshot.folderPath = m_dir.path();
    snapshot.url = m_run.URL;
    snapshot.fileType = QStringLiteral("13"); // sitemap.xml, sitemap.html, sitemap.txt
    snapshot.style = QString(); // sitemap.html holds the rows alone
    snapshot.max = QStringLiteral("50000");
    for (const ResultPageRow& row : std::as_const(pages)) {
        loaded << row.url;
        snapshot.added.append({row.url, row.priority, row.lastModified, row.changeFrequency, row.title});
    }
    EXPECT_EQ(loaded, kept);

    ASSERT_TRUE(WriteSitemapFiles(snapshot).isEmpty());
    // sitemap.txt must be exactly the kept URLs in load order, each ending in CRLF, with nothing
    // for the redirects.
    EXPECT_EQ(fileBytes(m_dir.filePath(QStringLiteral("sitemap.txt"))), (kept.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    for (const char* name : {"sitemap.xml", "sitemap.html"}) {
        const QByteArray written = fileBytes(m_dir.filePath(QString::fromLatin1(name)));
        // The XML and HTML files are checked only by containment: both targets are present and no
        // redirecting name or the other host appears.
        for (const char* target : {"new.html", "sub/here.html"})
            EXPECT_TRUE(written.contains((root + QString::fromLatin1(target)).toUtf8())) << name << " " << target;
        for (const char* moved : {"moved.html", "found.html", "away.html", "elsewhere.example"})
            EXPECT_FALSE(written.contains(moved)) << name << " " << moved;
    }

    // A crawl continued on the same run fetches none of them again.
    crawler.Database().close();
    SiteCrawler resumed;
    resumed.Configure(m_run);
    ASSERT_EQ(resumed.Open(), 0);
    // Step returns 0 at once on the resumed crawler. Together with the total of six requests, this
    // shows nothing was queued again.
    EXPECT_EQ(resumed.Step(), 0);
    const QStringList fetched = fetchedPaths();
    for (const char* path : {"/moved.html", "/found.html", "/away.html"})
        EXPECT_EQ(fetched.count(QString::fromLatin1(path)), 1) << path;
    EXPECT_EQ(fetched.size(), 6);
}

} // namespace

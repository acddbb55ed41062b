// The rows a crawl records must not change when the crawler is made faster: every Deep table
// and DeadLink of crawls of an awkward site (redirects, dead links, code pages, depth and URL
// limits, duplicates that differ only by a trailing blank) are compared byte for byte with
// references made by an earlier build. To make the references again, run the test with
// QV_WRITE_CRAWL_REFERENCE set to the folder to write them into.
#include "CrawlTableDump.h"
#include "CrawlerFixture.h"

#include <QDateTime>
#include <QDir>

#include <cstdlib>

namespace {

const QString kLastModified = QStringLiteral("Last-Modified");
const QString kLocation = QStringLiteral("Location");

// The path is built from the QV_SOURCE_DIR macro at compile time, so the references are read from
// the source tree and not from the build folder; the macro has to expand to a string literal for
// the concatenation to compile.
QString referenceFolder()
{
    return QStringLiteral(QV_SOURCE_DIR "/tests/quelvar/engine/data/crawl_records");
}

// One home page links to every other page, including links the crawler should drop or merge:
// javascript and mailto links, a link to another host, fragments, case variants, dot segments, a
// parent folder above the root, and the same query written with and without "&amp;".
SiteBuilder awkwardSite()
{
    QByteArray home = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                      "<TITLE>Home's page</TITLE></head><body>\n";
    // Each entry becomes its own anchor line, so several entries point at one page (utf8.html
    // appears plainly, with a fragment, in capitals and with "./") and the tables show how
    // duplicates are merged.
    for (const char* link : {"utf8.html", "bom.html", "gb.html", "sj.html", "big5.html", "plain.html",
                             "cp1252.html", "badutf8.html", "quoted.html", "r301.html", "r302.html", "r303.html",
                             "r301n.html", "r302n.html", "r304.html", "r307.html", "rquery.php", "missing.html",
                             "later.html", "error.php", "sub/deep.html", "sub", "javascript:go()",
                             "mailto:me@x.org", "http://elsewhere.example/x.html", "#top", "utf8.html#again",
                             "nul.html", "page.php?id=1&amp;b=2", "page.php?id=1&b=2", "UTF8.html", "x.HTML",
                             "./utf8.html", "../up.html", "sub/./deep.html", "a.net", "a.cgi", "a.jsp"})
        home += "<a href=\"" + QByteArray(link) + "\">x</a>\n";
    // Odd markup the link scanner meets: an attribute after a newline, unquoted and capitalised
    // HREF values, a single-quoted value after another attribute, and an href on a non-anchor
    // element.
    home += "<a\n href=newline.html><abbr href=no.html><a HREF=caps.html><a title='t' href='quoted-value.html'>"
            "<a href=\"sub/t302.html\">";
    home += "</body></html>";

    SiteBuilder site;
    // Redirect pages cover Location given as an absolute path, as a relative path and with a
    // query, plus 301, 302 and 303 with no Location at all and a 304. Title bytes are given raw in
    // each page's declared or undeclared code page.
    site.page("/", home)
        .page("/utf8.html", QStringLiteral("<meta charset=\"UTF-8\"><title>Grüße \u00e9\u4e2d</title>").toUtf8(), 200,
              {{kLastModified, QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")}})
        .page("/bom.html", "\xef\xbb\xbf<meta charset=utf-8><title>\xef\xbb\xbf"
                           "Bom</title><a href=utf8.html>")
        .page("/gb.html", "<meta content=\"text/html; charset=gb2312\"><title>\xd6\xd0\xce\xc4</title>")
        .page("/sj.html", "<meta charset=shift_jis><title>\x93\xfa\x96\x7b\x8c\xea</title>", 200,
              {{kLastModified, QStringLiteral("Thu, 01 Jan 1970 00:00:10 GMT")}})
        .page("/big5.html", "<meta charset=big5><title>\xa4\xa4\xa4\xe5</title>", 200,
              {{kLastModified, QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT")}})
        .page("/plain.html", "<title>Caf\xe9 \x81\x80</title>")
        .page("/cp1252.html", "<title>\x93quoted\x94 \x9c</title><a href=caf\xe9.html>")
        .page("/badutf8.html", "<meta charset=utf-8><title>bad \xc3\x28 \xed\xa0\x80</title>")
        .page("/quoted.html", "<meta charset='utf-8'><title>It's \xc3\xa9</title>")
        .page("/r301.html", "", 301, {{kLocation, QStringLiteral("/target301.html")}})
        .page("/target301.html", "<title>T301</title><a href=\"r301.html\">")
        .page("/r302.html", "", 302, {{kLocation, QStringLiteral("sub/t302.html")}})
        .page("/sub/t302.html", "<title>T302</title><a href=../../too-far.html><a href=../later.html>")
        .page("/r303.html", "", 303)
        .page("/r301n.html", "", 301)
        .page("/r302n.html", "", 302)
        .page("/r304.html", "", 304)
        .page("/r307.html", "", 307, {{kLocation, QStringLiteral("/target301.html")}})
        .page("/rquery.php", "", 302, {{kLocation, QStringLiteral("page.php?id=1&b=2")}})
        .page("/page.php?id=1&b=2", "<title>Query\npage</title>")
        .page("/later.html", "<title>Later</title><a href=missing.html><a href=error.php>", 200,
              {{kLastModified, QStringLiteral("Mon, 01 Jan 2001 00:00:00 GMT")}})
        .page("/error.php", "oops", 500)
        .page("/sub/deep.html",
              "<title>Deep</title><a href=\"../utf8.html\"><a href=\"more/d3.html\"><a href=\"/sub/\">"
              "<a href=more/><a href=../sub/deep.html>")
        .page("/sub/", "<title>Sub</title><a href=more/d3.html?q=1><a href=deep.html?x=1>")
        .page("/sub/more/", "<title>More</title>")
        .page("/sub/more/d3.html", "<title>D3</title><a href=d4/x.html><a href=/>")
        .page("/sub/more/d3.html?q=1", "<title>D3q</title>")
        .page("/sub/more/d4/x.html", "<title>D4</title>")
        .page("/nul.html", QByteArray("<title>N\0ul</title>abc\0def<a href=afternul.html>", 49))
        .page("/afternul.html", "<title>After</title>")
        .page("/newline.html", "<title>NL</title>")
        .page("/caps.html", "<title>Caps</title>")
        .page("/a.net", "<title>Net</title>")
        .page("/a.cgi", "", 403)
        .page("/a.jsp", "<title>Jsp</title><a href=a.jsp?again=1><a href=a.jsp>");
    return site;
}

// Every field is plain text and is copied into the run record through QString::fromLatin1, so the
// values are kept as the run stores them rather than parsed here.
struct CrawlCase {
    const char* name;
    const char* start; // path on the server
    const char* depth;
    const char* lastTime;
    // The URL limit of the crawl; the url_limit case lowers it to 40 so the limit is reached on
    // this site.
    const char* count;
    const char* type;
};

// Each name is also the reference file name plus ".txt", so a new case needs its reference written
// with QV_WRITE_CRAWL_REFERENCE before the comparison can pass. The last start path ends in two
// blanks after a query, which covers the trailing-blank duplicates.
const CrawlCase kCases[] = {
    {"depth2_auto", "/", "2", "Auto", "40000", "1023"},
    {"depth5_current", "/", "5", "Current", "40000", "1023"},
    {"depth1_none_html_only", "/", "1", "None", "40000", "3"},
    {"url_limit", "/", "3", "Auto", "40", "1023"},
    {"start_in_a_folder_with_blanks", "/sub/deep.html?x=1  ", "3", "Auto", "40000", "1023"},
};

} // namespace

TEST_F(CrawlerTest, RecordsTheSameRowsAsTheReferenceCrawls)
{
    // One server serves all cases, so url("/") and with it the "{root}" mask is the same for every
    // dump.
    ASSERT_TRUE(startServer(awkwardSite()));
    // A null or empty value means compare against the references; any other value switches the
    // loop to writing them.
    const char* writeTo = std::getenv("QV_WRITE_CRAWL_REFERENCE");
    for (const CrawlCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh template copy so rows from the previous case cannot leak
        // into this dump.
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
        m_run.URL = url(QString::fromLatin1(c.start));
        m_run.Deepth = QString::fromLatin1(c.depth);
        m_run.LastTime = QString::fromLatin1(c.lastTime);
        m_run.Count = QString::fromLatin1(c.count);
        m_run.Type = QString::fromLatin1(c.type);

        // from and to bracket the crawl in whole seconds. An fd_Time in W3C form whose second lies
        // in [from, to] is dumped as "{crawl time}". For example, with from 1000 and to 1005, a
        // stamp at second 1003 is masked, while a page's own Last-Modified time from years earlier
        // stays in the dump as stored.
        const qint64 from = QDateTime::currentSecsSinceEpoch();
        SiteCrawler crawler;
        crawler.Configure(m_run);
        ASSERT_EQ(crawler.Open(), 0);
        // The step count goes into the dump, so a crawl that reaches the same rows in a different
        // number of steps also fails.
        const int steps = crawlToEnd(crawler);
        const qint64 to = QDateTime::currentSecsSinceEpoch();

        QByteArray dump = "steps " + QByteArray::number(steps) + ", added "
                          + QByteArray::number(crawler.AddedCount()) + '\n';
        dump += dumpCrawlTables(m_run.RunDbPath, {url(QStringLiteral("/")).toUtf8(), from, to});
        // The crawler's database is closed before the next case copies the template over the same
        // file.
        crawler.Database().close();

        const QString file = QString::fromLatin1(c.name) + QStringLiteral(".txt");
        // In writing mode nothing is compared, and continue lets every case write its file.
        if (writeTo && *writeTo) {
            QDir().mkpath(QString::fromLocal8Bit(writeTo));
            QFile out(QDir(QString::fromLocal8Bit(writeTo)).filePath(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(dump);
            continue;
        }
        QFile reference(QDir(referenceFolder()).filePath(file));
        ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << reference.fileName().toStdString();
        // The comparison is done on std::string so a failure prints both texts in full.
        EXPECT_EQ(dump.toStdString(), reference.readAll().toStdString());
    }
}

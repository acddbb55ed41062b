/*
 * Tests for link normalization, for link scanning in page text and for the URL helpers the crawler
 * uses. Each normalization case builds a LinkScope from a start URL and a page URL, then runs
 * NormalizeLink on one raw link. The expected result is either the resolved link and its depth, or
 * a rejection that leaves both outputs untouched. The scanning cases call NextLink repeatedly with
 * a shared position until it returns kNoMoreLinks. The remaining tests check host, root, depth and
 * folder extraction, the folder slash added to a typed start address, and the site address used
 * for the sitemap.
 */
#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/UrlLinks.h"

#include <gtest/gtest.h>

namespace {

// Every scope gets this list. Extensions are matched with letter case, so "page.HTML" is rejected.
// A link with no listed extension is either rejected or, when it has no extension at all, treated
// as a folder.
const QStringList kAllExtensions = {QStringLiteral(".html"), QStringLiteral(".htm"), QStringLiteral(".php"),
                                    QStringLiteral(".jsp"), QStringLiteral(".aspx"), QStringLiteral(".asp"),
                                    QStringLiteral(".cgi"), QStringLiteral(".shtml"), QStringLiteral(".shtm"),
                                    QStringLiteral(".net")};

LinkScope scopeFor(const QString& startUrl, const QString& pageUrl, int maxDepth)
{
    LinkScope scope;
    scope.startHost = GetUrlHost(startUrl);
    scope.siteRoot = GetUrlRoot(startUrl);
    scope.startDepth = CountUrlDepth(startUrl);
    EnterPage(&scope, pageUrl);
    scope.maxDepth = maxDepth;
    scope.extensions = kAllExtensions;
    return scope;
}

// One row of the normalization table. The defaults put the page in folder /a/b/ of the site root,
// with a depth limit of 5.
struct NormalizeCase {
    const char* why;
    QString link;
    QString expected; // empty: rejected
    int depth = 0;
    QString page = QStringLiteral("http://www.site.com/a/b/c.html");
    int maxDepth = 5;
    QString start = QStringLiteral("http://www.site.com/");
};

} // namespace

TEST(LinksNormalize, EveryRuleInItsOrder)
{
    const QString root = QStringLiteral("http://www.site.com/");
    const QString folder = root + QStringLiteral("a/b/");
    // "x" repeated 1019 times plus ".html" is 1024 characters; one more "x" makes 1025. The limit
    // applies to the link as written, since folder + long1024 is accepted though longer.
    const QString long1024 = QString(1019, QLatin1Char('x')) + QStringLiteral(".html");
    const QString long1025 = QString(1020, QLatin1Char('x')) + QStringLiteral(".html");
    // Depth limit traced: from /a/b/, "d/e/g.html" lands in /a/b/d/e/ at depth 5 and passes
    // maxDepth 5, while "d/e/f/g.html" reaches 6 and is rejected. Absolute links on the start host
    // lose their query and keep the host as typed, while relative ones keep their query.
    const NormalizeCase cases[] = {
        {"relative file", QStringLiteral("page.html"), folder + QStringLiteral("page.html"), 3},
        {"exactly 1024 characters pass", long1024, folder + long1024, 3},
        {"1025 characters are rejected", long1025, {}},
        {"empty link", QString(), {}},
        {"two apostrophes", QStringLiteral("''"), {}},
        {"two double quotes", QStringLiteral("\"\""), {}},
        {"javascript in lower case", QStringLiteral("javascript:go('x.html')"), {}},
        {"other letter cases pass the javascript rule", QStringLiteral("JavaScript:go"),
         folder + QStringLiteral("JavaScript:go/"), 4},
        {"query is cut and put back", QStringLiteral("page.php?id=1"), folder + QStringLiteral("page.php?id=1"), 3},
        {"an @ in the query is not seen", QStringLiteral("page.php?to=a@b"), folder + QStringLiteral("page.php?to=a@b"), 3},
        {"fragment alone", QStringLiteral("#top"), {}},
        {"fragment dropped", QStringLiteral("page.html#top"), folder + QStringLiteral("page.html"), 3},
        {"mailto with @", QStringLiteral("mailto:me@site.com"), {}},
        {"absolute on the start host", QStringLiteral("http://www.site.com/x/y.html"), root + QStringLiteral("x/y.html"), 2},
        {"absolute host compared without case", QStringLiteral("http://WWW.Site.COM/y.html"),
         QStringLiteral("http://WWW.Site.COM/y.html"), 1},
        {"https on the start host", QStringLiteral("https://www.site.com/s.html"), QStringLiteral("https://www.site.com/s.html"), 1},
        {"absolute loses its query", QStringLiteral("http://www.site.com/page.php?id=1"), root + QStringLiteral("page.php"), 1},
        {"another host", QStringLiteral("http://other.com/x.html"), {}},
        {"another port is another host", QStringLiteral("http://www.site.com:8080/x.html"), {}},
        {"scheme and host only: .com is an extension", QStringLiteral("http://www.site.com"), {}},
        {"scheme and host with its slash", QStringLiteral("http://www.site.com/"), root, 1},
        {"extension letter case counts", QStringLiteral("page.HTML"), {}},
        {"extension not in the list", QStringLiteral("file.pdf"), {}},
        {"apostrophes stay part of the link", QStringLiteral("'page.html'"), {}},
        {"a folder gets its slash", QStringLiteral("sub"), folder + QStringLiteral("sub/"), 4},
        {"leading ./ removed", QStringLiteral("./sub/"), folder + QStringLiteral("sub/"), 4},
        {"site-relative", QStringLiteral("/top.html?q=1"), root + QStringLiteral("top.html?q=1"), 1},
        {"up two folders", QStringLiteral("../../x.html"), root + QStringLiteral("x.html"), 1},
        {"up one folder keeps the query", QStringLiteral("../x.php?a=1"), root + QStringLiteral("a/x.php?a=1"), 2},
        {"up above the start folder", QStringLiteral("../../../x.html"), {}},
        {"deeper than the depth limit", QStringLiteral("d/e/f/g.html"), {}},
        {"just inside the depth limit", QStringLiteral("d/e/g.html"), folder + QStringLiteral("d/e/g.html"), 5},
        {"max depth 1 refuses sub-folders", QStringLiteral("sub/x.html"), {}, 0, QStringLiteral("http://www.site.com/index.html"), 1},
        {"max depth 1 takes the start folder", QStringLiteral("x.html"), root + QStringLiteral("x.html"), 1,
         QStringLiteral("http://www.site.com/index.html"), 1},
        {"above a deeper start URL", QStringLiteral("/top.html"), {}, 0, QStringLiteral("http://www.site.com/a/p.html"), 5, QStringLiteral("http://www.site.com/a/")},
        {"in a deeper start URL's folder", QStringLiteral("p2.html"), QStringLiteral("http://www.site.com/a/p2.html"), 1,
         QStringLiteral("http://www.site.com/a/p.html"), 5, QStringLiteral("http://www.site.com/a/")},
        {"only a query: the page with it", QStringLiteral("?page=2"), folder + QStringLiteral("c.html?page=2"), 3},
        {"only a query, its fragment dropped", QStringLiteral("?page=2#top"), folder + QStringLiteral("c.html?page=2"), 3},
        {"only a query, in place of the page's own", QStringLiteral("?to=a@b"), folder + QStringLiteral("c.html?to=a@b"), 3,
         QStringLiteral("http://www.site.com/a/b/c.html?id=1")},
        {"only a query on a folder page", QStringLiteral("?p=1"), folder + QStringLiteral("?p=1"), 3, folder},
        {"only a query with javascript", QStringLiteral("?javascript"), {}},
    };
    for (const NormalizeCase& c : cases) {
        const LinkScope scope = scopeFor(c.start, c.page, c.maxDepth);
        QString link = c.link;
        // -7 is not a depth NormalizeLink produces, so any write on a rejected link shows up.
        int depth = -7;
        const int code = NormalizeLink(scope, &link, &depth);
        // An empty expected string marks rejection; no accepted row expects an empty link.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(code, crawlcode::kLinkRejected) << c.why;
            // A rejected link must come back exactly as given, so the caller can still report it.
            EXPECT_EQ(link, c.link) << c.why << ": a rejected link is left unchanged";
            EXPECT_EQ(depth, -7) << c.why;
        } else {
            EXPECT_EQ(code, 0) << c.why;
            EXPECT_EQ(link, c.expected) << c.why;
            EXPECT_EQ(depth, c.depth) << c.why;
        }
    }
}

TEST(LinksNormalize, FreshScopeRejectsAbsoluteLinksAndExtensions)
{
    // A default scope has no host, root or extensions, so an absolute link, a file link and a
    // query-only link are all rejected.
    const LinkScope fresh;
    for (const char* raw : {"http://h/", "page.html", "?page=2"}) {
        QString link = QString::fromLatin1(raw);
        int depth = 0;
        EXPECT_EQ(NormalizeLink(fresh, &link, &depth), crawlcode::kLinkRejected) << raw;
    }
}

TEST(LinksScan, LinkTagsAreFoundByPlainText)
{
    struct Case {
        const char* why;
        QString page;
        QStringList expected; // "code:link" per call until -45
    };
    const Case cases[] = {
        {"unquoted value", QStringLiteral("<p><a href=page.html>x</a>"), {QStringLiteral("0:page.html")}},
        {"attribute before a quoted value", QStringLiteral("<a class=\"k\" href=\"page.html\" id=\"z\">"), {QStringLiteral("0:page.html")}},
        {"HREF in capitals", QStringLiteral("<A HREF=\"page.html\">"), {QStringLiteral("-46:")}},
        {"tab after <a", QStringLiteral("<a\thref=x.html>"), {QStringLiteral("0:")}},
        {"carriage return after <a", QStringLiteral("<a\r\n href=x.html>"), {QStringLiteral("0:")}},
        {"line feed and blank after <a", QStringLiteral("<a\n href=\"x.html\">"), {QStringLiteral("0:x.html")}},
        {"<abbr> then a link", QStringLiteral("<abbr>t</abbr><a href=y.html>"), {QStringLiteral("0:"), QStringLiteral("0:y.html")}},
        {"apostrophes stay", QStringLiteral("<a href='p.html'>"), {QStringLiteral("0:'p.html'")}},
        {"value ends at a blank", QStringLiteral("<a href=\"a b.html\">"), {QStringLiteral("0:a")}},
        {"line feeds removed from the value", QStringLiteral("<a href=\"p\nq.html\">"), {QStringLiteral("0:pq.html")}},
        {"tag without its >", QStringLiteral("<a href=x.html"), {}},
        {"two links in a row", QStringLiteral("<a href=1.html><a  href=2.html>"), {QStringLiteral("0:1.html"), QStringLiteral("0:2.html")}},
        {"character references read as what they mean", QStringLiteral("<a href=\"l.php?x=1&amp;y=&#38;&#x26;&#X3c;&lt;&gt;&quot;&apos;\">"), {QStringLiteral("0:l.php?x=1&y=&&<<>\"'")}},
        {"a reference read once", QStringLiteral("<a href=\"?a=&amp;amp;\">"), {QStringLiteral("0:?a=&amp;")}},
        {"other references and lone ampersands stay", QStringLiteral("<a href=\"?a=&b&nbsp;&AMP;&amp&#;&#xZ;&#12345678901;\">"), {QStringLiteral("0:?a=&b&nbsp;&AMP;&amp&#;&#xZ;&#12345678901;")}},
        {"no character becomes the replacement character", QStringLiteral("<a href=\"?a=&#0;&#xD800;&#x110000;\">"), {QStringLiteral("0:?a=\uFFFD\uFFFD\uFFFD")}},
        {"a non-BMP character", QStringLiteral("<a href=\"?a=&#x1F600;\">"), {QStringLiteral("0:?a=\U0001F600")}},
    };
    for (const Case& c : cases) {
        // AsciiLower changes only A-Z, so the lowered copy keeps the page's length and positions.
        // NextLink can therefore use one position for both texts.
        const QString lower = AsciiLower(c.page);
        // The position is carried across calls, so each call continues after the previous link.
        qsizetype position = 0;
        QStringList got;
        // The guard caps each case at 20 calls, so a scanner that never reports kNoMoreLinks fails
        // the case instead of hanging.
        for (int guard = 0; guard < 20; ++guard) {
            QString link;
            // A result of 0 with an empty link means a tag was taken but no value was read, as
            // with "<a" followed by a tab or by "\r", or "<abbr>". A tag without its closing ">"
            // yields nothing.
            const int code = NextLink(c.page, lower, &position, &link);
            if (code == crawlcode::kNoMoreLinks)
                break;
            // Codes and links are recorded together, so a case fails on either a wrong code or a
            // wrong link.
            got << QString::number(code) + QLatin1Char(':') + link;
        }
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

TEST(LinksUrls, HostRootDepthAndFolder)
{
    struct Case {
        QString url;
        QString host;
        QString root;
        int depth;
        QString folder;
    };
    const Case cases[] = {
        {QStringLiteral("http://h/"), QStringLiteral("h"), QStringLiteral("http://h/"), 1, QStringLiteral("http://h/")},
        {QStringLiteral("http://h/a/b.html"), QStringLiteral("h"), QStringLiteral("http://h/"), 2,
         QStringLiteral("http://h/a/")},
        {QStringLiteral("http://WWW.Site.com:8080/a/b?x=/y/z"), QStringLiteral("www.site.com:8080"),
         QStringLiteral("http://WWW.Site.com:8080/"), 2, QStringLiteral("http://WWW.Site.com:8080/a/b/")},
        {QStringLiteral("https://h/a/b.php?id=1"), QStringLiteral("h"), QStringLiteral("https://h/"), 2,
         QStringLiteral("https://h/a/")},
        {QStringLiteral("HTTP://h/a/"), QStringLiteral("h"), QString(), 2, QStringLiteral("HTTP://h/a/")},
        {QStringLiteral("http://h"), QStringLiteral("h"), QString(), 0, QStringLiteral("http://h/")},
        {QStringLiteral("ftp://h/x/"), QStringLiteral("ftp:"), QString(), 4, QStringLiteral("ftp://h/x/")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUrlHost(c.url), c.host) << c.url.toStdString();
        EXPECT_EQ(GetUrlRoot(c.url), c.root) << c.url.toStdString();
        EXPECT_EQ(CountUrlDepth(c.url), c.depth) << c.url.toStdString();
        EXPECT_EQ(PageFolderOf(c.url), c.folder) << c.url.toStdString();
    }
    // Non-ASCII letters such as À and Ä stay as they are.
    EXPECT_EQ(AsciiLower(QStringLiteral("ÀB<TITLE>Ä")), QStringLiteral("Àb<title>Ä")) << "only A-Z change";
}

// Crawl-now's start address: a host or a folder gets its "/", a file, a dotted folder, a
// query or a fragment does not; the test ignores letter case, the "/" goes behind the address
// as typed.
TEST(LinksUrls, CrawlNowAddsTheFolderSlashOnlyToAHostOrAFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://x.com", "http://x.com/"},
        {"HTTP://X.COM", "HTTP://X.COM/"},
        {"http://X.com/Docs", "http://X.com/Docs/"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
        {"http://x.com/", "http://x.com/"},
        {"http://x.com/index.html", "http://x.com/index.html"},
        {"http://x.com/v1.2/docs", "http://x.com/v1.2/docs"},
        {"http://x.com?a=1", "http://x.com?a=1"},
        {"http://x.com/page?id=1", "http://x.com/page?id=1"},
        {"http://x.com/docs#top", "http://x.com/docs#top"},
        {"https://x.com", "https://x.com/"},
        {"http://", "http://"},
        {"", ""},
    };
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(WithFolderSlash(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;
}

// The sitemap is announced and indexed where the writer puts it: the start address's own
// scheme and host, whatever path the crawl started at.
TEST(LinksUrls, SiteAddressKeepsTheSchemeAndHostOnly)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("http://www.example.com/shop/index.html?x=1"), QStringLiteral("http://www.example.com/")},
        {QStringLiteral("HTTPS://WWW.Example.com:8443/a/"), QStringLiteral("https://www.example.com:8443/")},
        {QStringLiteral("www.example.com/a"), QStringLiteral("http://www.example.com/")},
    };
    for (const auto& [url, site] : cases)
        EXPECT_EQ(GetSiteAddress(url), site) << url.toStdString();
}

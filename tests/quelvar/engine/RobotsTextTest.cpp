/*
 * Checks WithSitemapLine, which points a robots.txt text's Sitemap field at a site root. The first
 * line that opens with the field name, in any letter case, is rewritten in place. When there is no
 * such line, a line is appended using the text's own line break.
 */
#include "quelvar/engine/RobotsText.h"

#include <gtest/gtest.h>

namespace {

// This site root is used by every case; each expected line shows sitemap.xml under it.
const QString kRoot = QStringLiteral("http://www.example.com/");

struct RobotsCase {
    const char* why;
    QString robots;
    QString expected;
};

} // namespace

// Every case is applied twice: showing the tab again must not change the text again.
TEST(RobotsText, TheSitemapLineIsRewrittenWhereItStandsOrAppended)
{
    // On a rewritten line only the part before the file name changes. A name beginning with
    // sitemap.xml keeps its letters and suffix, while any other name is replaced. The appended
    // separator follows the text's line break (CR LF, LF or a lone CR) and is left out when the
    // text is empty or already ends with a break. The field counts only at the start of a line.
    // Without such a line, a text that mentions sitemap.xml anywhere is left unchanged.
    const RobotsCase cases[] = {
        {"the default text: its empty line is filled", QStringLiteral("User-agent: *\r\nDisallow:\r\n\r\nSitemap: "),
         QStringLiteral("User-agent: *\r\nDisallow:\r\n\r\nSitemap: http://www.example.com/sitemap.xml")},
        {"no line: appended after a CR LF", QStringLiteral("User-agent: *\r\nDisallow: /tmp"),
         QStringLiteral("User-agent: *\r\nDisallow: /tmp\r\nSitemap: http://www.example.com/sitemap.xml")},
        {"no line, final line break: appended as it stands", QStringLiteral("User-agent: *\r\nDisallow: /tmp\r\n"),
         QStringLiteral("User-agent: *\r\nDisallow: /tmp\r\nSitemap: http://www.example.com/sitemap.xml")},
        {"an LF file gets an LF", QStringLiteral("User-agent: *\nDisallow: /tmp"),
         QStringLiteral("User-agent: *\nDisallow: /tmp\nSitemap: http://www.example.com/sitemap.xml")},
        {"another site's line in the middle, lines around kept",
         QStringLiteral("User-agent: *\r\nSitemap: http://old.example.org/sitemap.xml\r\nDisallow: /cgi-bin/\r\n"),
         QStringLiteral("User-agent: *\r\nSitemap: http://www.example.com/sitemap.xml\r\nDisallow: /cgi-bin/\r\n")},
        {"LF file, line in the middle", QStringLiteral("User-agent: *\nSitemap: http://old.example.org/sitemap.xml\nDisallow: /a\n"),
         QStringLiteral("User-agent: *\nSitemap: http://www.example.com/sitemap.xml\nDisallow: /a\n")},
        {"the markers in other letter case: the field reads \"Sitemap: \", the file name stays",
         QStringLiteral("User-agent: *\r\nSITEMAP:   HTTP://OLD.EXAMPLE.ORG/SITEMAP.XML"),
         QStringLiteral("User-agent: *\r\nSitemap: http://www.example.com/SITEMAP.XML")},
        {"what follows the file name stays", QStringLiteral("Sitemap: http://old.example.org/sitemap.xml.gz\r\nDisallow: /a"),
         QStringLiteral("Sitemap: http://www.example.com/sitemap.xml.gz\r\nDisallow: /a")},
        {"a line naming another file becomes ours", QStringLiteral("User-agent: *\r\nSitemap: http://www.example.com/news.xml\r\nDisallow: /a"),
         QStringLiteral("User-agent: *\r\nSitemap: http://www.example.com/sitemap.xml\r\nDisallow: /a")},
        {"sitemap.xml named without a Sitemap line: left as it is", QStringLiteral("# sitemap.xml is generated\r\nUser-agent: *"),
         QStringLiteral("# sitemap.xml is generated\r\nUser-agent: *")},
        {"\"sitemap:\" inside another line is no field", QStringLiteral("Disallow: /sitemap:old/sitemap.xml"),
         QStringLiteral("Disallow: /sitemap:old/sitemap.xml")},
        {"\"sitemap:\" inside another line, no sitemap.xml: appended", QStringLiteral("Disallow: /sitemap:old"),
         QStringLiteral("Disallow: /sitemap:old\r\nSitemap: http://www.example.com/sitemap.xml")},
        {"\"sitemap.xml\" on another line is not taken", QStringLiteral("# sitemap.xml is generated\r\nSitemap:\r\n"),
         QStringLiteral("# sitemap.xml is generated\r\nSitemap: http://www.example.com/sitemap.xml\r\n")},
        {"only the first of two lines is rewritten",
         QStringLiteral("Sitemap: http://a.example/sitemap.xml\r\nSitemap: http://b.example/sitemap.xml"),
         QStringLiteral("Sitemap: http://www.example.com/sitemap.xml\r\nSitemap: http://b.example/sitemap.xml")},
        {"an empty text", QString(), QStringLiteral("Sitemap: http://www.example.com/sitemap.xml")},
        {"a lone CR ends a line too", QStringLiteral("Disallow: /a\r"), QStringLiteral("Disallow: /a\rSitemap: http://www.example.com/sitemap.xml")},
    };
    for (const RobotsCase& c : cases) {
        const QString once = WithSitemapLine(c.robots, kRoot);
        EXPECT_EQ(once, c.expected) << c.why;
        // The second call must recognise its own rewritten or appended line as already correct.
        EXPECT_EQ(WithSitemapLine(once, kRoot), once) << c.why << " (shown twice)";
    }
}

TEST(RobotsText, WithoutASiteRootTheTextStays)
{
    const QString robots = QStringLiteral("User-agent: *\r\nSitemap: http://old.example.org/sitemap.xml");
    // An empty root leaves even a foreign Sitemap line untouched.
    EXPECT_EQ(WithSitemapLine(robots, QString()), robots);
}

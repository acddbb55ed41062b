// The url sets and indexes of big and unruly inputs, held to the protocol's schemas and limits.
#include "CrawlerFixture.h"

#include "quelvar/engine/SitemapWriter.h"
#include "tests/quelvar/engine/SitemapFixture.h"
#include "tests/support/ParamNames.h"

#include <ostream>

namespace {

// "" is a Max left empty: the writer's own default, the protocol's 50,000.
const char* const kMaxCases[] = {"", "2000", "50000", "0"};

// The parts that `urls` addresses take at a Max; 0 when sitemap.xml holds them itself.
qsizetype expectedParts(qsizetype urls, const QString& max)
{
    const qsizetype perFile = max == QLatin1String("2000") ? 2000 : 50000;
    const qsizetype parts = (urls + perFile - 1) / perFile;
    return parts > 1 ? parts : 0;
}

// The lines of sitemap.txt that a url set can hold, which must be its addresses in order.
QStringList textLinesUpTo2048(const QByteArray& text)
{
    QStringList lines;
    for (const QString& line : QString::fromLatin1(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (line.size() <= 2048)
            lines << line;
    return lines;
}

TEST_F(SitemapWriterTest, UrlSetsAreSplitBeforeFiftyMegabytes)
{
    // 50 MB hold about 25,000 addresses of 2,000 characters, far fewer than Max lets in.
    const SitemapRow row{QStringLiteral("http://example.com/") + QString(1981, u'a'), QStringLiteral("0.5"),
                         QStringLiteral("2026-12-08"), QStringLiteral("daily"), QString()};
    m_snapshot.added = QList<SitemapRow>(26000, row);
    m_snapshot.max = QStringLiteral("50000");
    m_snapshot.fileType = QStringLiteral("1");
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    const UrlSetsFound found = checkUrlSets(QDir(m_dir.path()), false);
    EXPECT_EQ(found.parts, 2);
    EXPECT_EQ(found.urls, 26000);
    // The first part is full: one more <url> (2,117 bytes) would not have fitted.
    EXPECT_GT(QFileInfo(path(QStringLiteral("sitemap1.xml"))).size(), 52428800 - 2117);
}

// Addresses as pages link to them, with every kind of character a URI may not hold as it
// stands; one in a thousand too long for a url set, one in a thousand long but not too long.
QString syntheticAddress(int i)
{
    static const QStringList pieces = {
        QStringLiteral("a&b=c"), QStringLiteral("it's"), QStringLiteral("say\"hi\""), QStringLiteral("<b>"),
        QStringLiteral("tag[]=red"), QStringLiteral("off=50%"), QStringLiteral("%41%zz"), QStringLiteral("two words"),
        QStringLiteral("caf\u00e9"), QStringLiteral("\u4e2d\U0001F600"), QStringLiteral("tab\there"),
        QStringLiteral("line\r\nbreak"), QStringLiteral("nul") + QChar(0), QStringLiteral("\uFFFE\uFFFF"),
        QStringLiteral("#frag#ment"), QStringLiteral("a@b"), QStringLiteral("x:y"), QStringLiteral("~_-.!$()*+,;="),
        QStringLiteral("lone") + QChar(0xDC00)};
    const qsizetype n = pieces.size();
    QString address = QStringLiteral("http://www.example.com/s%1/").arg(i % 97) + pieces[i % n]
                      + QStringLiteral("/p%1.html?q=").arg(i) + pieces[(i / n) % n];
    if (i % 1000 == 7)
        address += u'/' + QString(2100, u'l');
    else if (i % 1000 == 8)
        address += u'/' + QString(1800, u'k');
    return address;
}

class SitemapSynthetic : public SitemapWriterTest, public testing::WithParamInterface<const char*> {};

TEST_P(SitemapSynthetic, EveryFileIsValidAndWithinTheLimits)
{
    constexpr int kRows = 120000;
    m_snapshot.max = QString::fromLatin1(GetParam());
    m_snapshot.fileType = QStringLiteral("9");
    m_snapshot.added.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        m_snapshot.added.append({syntheticAddress(i), QStringLiteral("0.%1").arg(i % 10), QStringLiteral("2026-12-08"),
                                 QStringLiteral("Weekly"), QString()});
    SitemapOmission omission;
    ASSERT_EQ(WriteSitemapFiles(m_snapshot, &omission), QStringList());
    EXPECT_EQ(omission.addresses.size(), kRows / 1000);
    EXPECT_FALSE(omission.nothingToWrite);

    const UrlSetsFound found = checkUrlSets(QDir(m_dir.path()));
    EXPECT_EQ(found.urls, kRows - kRows / 1000);
    EXPECT_EQ(found.parts, expectedParts(found.urls, m_snapshot.max));
    EXPECT_EQ(found.locs, textLinesUpTo2048(read(QStringLiteral("sitemap.txt"))));
}

INSTANTIATE_TEST_SUITE_P(Max, SitemapSynthetic, testing::ValuesIn(kMaxCases),
                         [](const testing::TestParamInfo<const char*>& test) {
                             return *test.param ? std::string("Max") + test.param : std::string("MaxEmpty");
                         });

// A generated site: each page links to two more, to itself with a query full of characters a
// URI may not hold (written with character references), and to "?page=2".
QString writeSite(const QDir& folder, int files)
{
    for (int i = 0; i < files; ++i) {
        QByteArray page = "<html><head><title>Page " + QByteArray::number(i) + " &amp; caf&#233;</title></head><body>\n";
        for (const int child : {2 * i + 1, 2 * i + 2})
            if (child < files)
                page += "<a href=\"f" + QByteArray::number(child) + ".html\">next</a>\n";
        page += "<a href=\"f" + QByteArray::number(i) + ".html?id=" + QByteArray::number(i)
                + "&amp;tag[]=x&amp;off=50%&amp;q='caf&#xE9;'\">query</a>\n<a href=\"?page=2\">2</a>\n</body></html>\n";
        QFile file(folder.filePath(QStringLiteral("f%1.html").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
            return {};
    }
    return folder.path();
}

TEST_F(CrawlerTest, CrawledSiteGivesValidSitemapsAtEveryMax)
{
    constexpr int kFiles = 1667; // three addresses each
    const QDir site(m_dir.filePath(QStringLiteral("site")));
    ASSERT_TRUE(site.mkpath(QStringLiteral(".")));
    ASSERT_FALSE(writeSite(site, kFiles).isEmpty());
    ASSERT_TRUE(startServer(SiteBuilder(), site.path()));
    m_run.URL = url(QStringLiteral("/f0.html"));
    m_run.Count = QStringLiteral("10000");
    SiteCrawler crawler;
    crawler.Configure(m_run);
    ASSERT_EQ(crawler.Open(), 0);
    crawlToEnd(crawler, 3 * kFiles + 10);

    QList<SitemapRow> rows;
    for (int depth = 1; depth <= RunDatabase::kDepthTables; ++depth) {
        QList<RunPageRow> pages;
        ASSERT_EQ(crawler.Database().readCheckedPages(depth, &pages), 0);
        for (const RunPageRow& page : pages)
            rows.append({page.url.trimmed(), QStringLiteral("0.5"), page.time.trimmed(), QStringLiteral("Daily"),
                         page.title.trimmed()});
    }
    ASSERT_EQ(rows.size(), 3 * kFiles);
    const QString query = url(QStringLiteral("/f5.html?id=5&tag%5B%5D=x&off=50%25&q='caf%C3%A9'"));

    for (const char* max : kMaxCases) {
        SCOPED_TRACE(std::string("Max \"") + max + '"');
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        SitemapSnapshot snapshot;
        snapshot.folderPath = out.path();
        snapshot.url = m_run.URL;
        snapshot.fileType = QStringLiteral("15");
        snapshot.style = QStringLiteral("1");
        snapshot.max = QString::fromLatin1(max);
        snapshot.htmlTemplates[0] = BuiltInHtmlTemplate(1);
        snapshot.added = rows;
        ASSERT_EQ(WriteSitemapFiles(snapshot), QStringList());
        const UrlSetsFound found = checkUrlSets(QDir(out.path()));
        EXPECT_EQ(found.urls, rows.size());
        EXPECT_EQ(found.parts, expectedParts(rows.size(), snapshot.max));
        EXPECT_TRUE(found.locs.contains(query));
        QFile text(QDir(out.path()).filePath(QStringLiteral("sitemap.txt")));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_EQ(found.locs, textLinesUpTo2048(text.readAll()));
    }
}

} // namespace

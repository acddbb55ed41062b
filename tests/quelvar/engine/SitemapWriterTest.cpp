/*
 * Tests sitemap generation end to end. WriteSitemapFiles turns a SitemapSnapshot into sitemap.xml
 * (or an index with numbered parts), sitemap.xsl, sitemap.xml.gz, sitemap.html, sitemap.txt and
 * robots.txt, and returns the names it failed to write. RunSitemapWriter then records rows in a
 * run database and reports each stage through SitemapProgress callbacks. Parameterised suites
 * cover splitting by Max, byte-exact golden folders, address escaping and styles. Small sqlite3
 * helpers bypass RunDatabase to list tables, count rows and run setup SQL such as triggers on the
 * database file.
 */
#include "quelvar/engine/SitemapWriter.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapStyles.h"
#include "tests/quelvar/engine/RunDatabaseFixture.h"
#include "tests/quelvar/engine/SitemapFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDate>

#include <sqlite3.h>

#include <ostream>
#include <vector>

namespace {

// Lists the user tables of the file in name order and leaves out SQLite's own; a file that fails
// to open gives an empty list. The ordering matters because callers compare the whole list.
QStringList tablesOf(const QString& file)
{
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // If preparing fails, st stays null, so the loop never steps and finalize gets null.
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                           -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Close runs even when open failed, since SQLite can hand back a handle in that case too;
    // closing null does nothing.
    sqlite3_close(db);
    return names;
}

// Opens the file read-write and runs the SQL, which may hold several statements. The && skips
// execution when the open fails, and the connection is closed either way.
bool execute(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Readable stage names for the progress reports; "?" covers any value outside the three
// enumerators.
QString stageName(SitemapStage stage)
{
    switch (stage) {
    case SitemapStage::FilesWritten: return QStringLiteral("files written");
    case SitemapStage::DatabaseUpdated: return QStringLiteral("database updated");
    case SitemapStage::Finished: return QStringLiteral("finished");
    }
    return QStringLiteral("?");
}

// Everything a generation reports, in order, one line each.
SitemapProgress recordingProgress(QStringList* reports)
{
    // The four callbacks, by position: stage reached, upload failure, generation failure and
    // omission. Each copies the list pointer, so the list must outlive the generation. A failure
    // shows its file names when it has any, otherwise its text.
    return {[=](SitemapStage s) { *reports << stageName(s); },
            [=](const FtpUploadFailure& e) { *reports << QStringLiteral("upload error: ") + e.text; },
            [=](const SitemapFailure& f) {
                *reports << QStringLiteral("failed at ") + stageName(f.stage) + QStringLiteral(": ")
                                + (f.files.isEmpty() ? f.text : f.files.join(u' '));
            },
            [=](const SitemapOmission& o) {
                *reports << QStringLiteral("omitted: ") + (o.nothingToWrite ? QStringLiteral("nothing to write ") : QString())
                                + QString::number(o.addresses.size()) + QStringLiteral(" addresses");
            }};
}

// Returns -1 when the file will not open or the query fails, a value no real count can take. The
// table name is pasted into the SQL, so callers pass only known names.
int rowCount(const QString& file, const char* table)
{
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (QByteArray("SELECT count(*) FROM ") + table).constData(), -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

// The template database's tables after a crawl, in tablesOf's name order; a generation that fails
// must leave exactly these.
const QStringList kRunTables = {QStringLiteral("DeadLink"), QStringLiteral("Deep1"), QStringLiteral("Deep2"),
                                QStringLiteral("Deep3"), QStringLiteral("Deep4"), QStringLiteral("Deep5"),
                                QStringLiteral("SitemapInfo")};

// A run database after a crawl: a page in every depth table.
QString crawledDatabase(const QString& dbPath)
{
    if (!copyTemplate(dbPath))
        return {};
    for (int depth = 1; depth <= RunDatabase::kDepthTables; ++depth) {
        const QByteArray sql = QStringLiteral("INSERT INTO Deep%1 (fd_URL, fd_IsCheck) VALUES ('http://h/%1 ', 1)")
                                   .arg(depth)
                                   .toUtf8();
        if (!execute(dbPath, sql.constData()))
            return {};
    }
    return dbPath;
}

// One split scenario: how many rows, the Max text as the snapshot holds it, and the expected
// address count of each part.
struct SplitCase {
    int rows;
    const char* max;
    std::vector<int> parts; // urls per part file; empty: one sitemap.xml
};

// Turns a case into its test name, e.g. "5 rows, Max empty" for an empty Max or "2001 rows, Max
// 2000".
void PrintTo(const SplitCase& c, std::ostream* out)
{
    // "-3" reads as "minus 3" in the test's name.
    const std::string max = *c.max == '-' ? std::string("minus ") + (c.max + 1) : *c.max ? c.max
                                                                                         : "empty";
    *out << c.rows << " rows, Max " << max;
}

class SitemapWriterSplit : public SitemapWriterTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(SitemapWriterSplit, WritesOneFileOrAnIndexWithParts)
{
    const SplitCase& c = GetParam();
    m_snapshot.max = QString::fromLatin1(c.max);
    m_snapshot.added = pageRows(c.rows);
    // The returned list names every file that failed, so an empty list means all were written.
    EXPECT_TRUE(WriteSitemapFiles(m_snapshot).isEmpty());
    // No parts expected means a Max that is 0, empty, not a number, negative, or no smaller than
    // the row count; everything then stays in sitemap.xml.
    if (c.parts.empty()) {
        expectUrlSet(QStringLiteral("sitemap.xml"), c.rows);
        EXPECT_FALSE(exists(QStringLiteral("sitemap1.xml")));
        return;
    }
    expectValidXml({path(QStringLiteral("sitemap.xml"))}, "siteindex.xsd");
    const XmlShape index = shapeOf(path(QStringLiteral("sitemap.xml")));
    EXPECT_EQ(index.root, QStringLiteral("sitemapindex"));
    EXPECT_EQ(index.rootNamespace, kSitemapNamespace);
    ASSERT_EQ(index.entries.size(), c.parts.size());
    // Index entries carry the date of generation as their lastmod, so the expected value is taken
    // when the test runs.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (size_t i = 0; i < c.parts.size(); ++i) {
        EXPECT_EQ(index.entries[i], QStringList({QStringLiteral("loc"), QStringLiteral("lastmod")}));
        EXPECT_EQ(index.texts[qsizetype(2 * i)], QStringLiteral("http://example.com/sitemap%1.xml").arg(i + 1));
        EXPECT_EQ(index.texts[qsizetype(2 * i + 1)], today);
        expectUrlSet(QStringLiteral("sitemap%1.xml").arg(i + 1), c.parts[i]);
    }
    // No part may exist beyond the last one expected.
    EXPECT_FALSE(exists(QStringLiteral("sitemap%1.xml").arg(c.parts.size() + 1)));
    // The rows run on from one part to the next.
    EXPECT_TRUE(read(QStringLiteral("sitemap2.xml")).contains(pageRow(c.parts[0]).address.toUtf8()));
}

// Worked splits: 5 rows at Max 2 give parts of 2, 2 and 1, and 2001 rows at Max 2000 give 2000 and
// 1. The last two cases hold a part to 50,000 whether Max is empty or larger.
INSTANTIATE_TEST_SUITE_P(Max, SitemapWriterSplit, testing::Values(SplitCase{2001, "2000", {2000, 1}}, SplitCase{2000, "2000", {}}, SplitCase{5, "2", {2, 2, 1}}, SplitCase{5, "0", {}}, SplitCase{5, "", {}}, SplitCase{5, "x7", {}}, SplitCase{5, "-3", {}},
                                                                  // No file holds more addresses than the protocol allows, whatever Max says.
                                                                  SplitCase{50001, "", {50000, 1}}, SplitCase{50001, "60000", {50000, 1}}),
                         testsupport::PrintedName());

// Rows whose addresses are already valid URIs, with markup and non-ASCII text in the titles
// and empty, mixed-case and missing values.
QList<SitemapRow> goldenRows()
{
    // Five rows: the second has no title, the third has no priority, date or frequency, and the
    // fourth already carries %7E and %20 escapes in its address.
    return {
        {QStringLiteral("http://www.example.com/"), QStringLiteral("1.0"), QStringLiteral("2026-12-08T09:05:07+00:00"),
         QStringLiteral("Daily"), QStringLiteral("Home & <Welcome> \"quoted\" caf\u00e9 \u4e2d")},
        {QStringLiteral("http://www.example.com/list.php?tag=red&size=10"), QStringLiteral("0.8"),
         QStringLiteral("2026-12-08"), QStringLiteral("weekly"), QString()},
        {QStringLiteral("http://www.example.com/a/b/page.html"), QString(), QString(), QString(),
         QStringLiteral("Page with 100% of it's charm")},
        {QStringLiteral("https://www.example.com/%7Euser/x.html?q=a%20b"), QStringLiteral("0.25"),
         QStringLiteral("2026-01-02T03:04:05Z"), QStringLiteral("Never"), QStringLiteral("Tilde")},
        {QStringLiteral("http://www.example.com/x?a=1;b=2&c=$(x)*+,'"), QStringLiteral("0.0"),
         QStringLiteral("2025-02-28T23:59:59-05:00"), QStringLiteral("MONTHLY"), QStringLiteral("Sub-delims")},
    };
}

// Style and Max are text, as the snapshot holds them.
struct GoldenCase {
    const char* folder; // under data/sitemap/golden
    const char* url;
    const char* style;
    const char* max;
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.folder;
}

class SitemapWriterGolden : public SitemapWriterTest, public testing::WithParamInterface<GoldenCase> {};

// The files match the ones kept beside the test byte for byte ("@TODAY@" stands for the date
// of the index entries).
TEST_P(SitemapWriterGolden, WritesTheKeptFilesByteForByte)
{
    const GoldenCase& c = GetParam();
    m_snapshot.url = QString::fromLatin1(c.url);
    m_snapshot.style = QString::fromLatin1(c.style);
    m_snapshot.max = QString::fromLatin1(c.max);
    // Unlike the fixture's text, this robots text ends after the Disallow line.
    m_snapshot.robotsText = QStringLiteral("User-agent: *\r\nDisallow: /caf\u00e9\r\n");
    m_snapshot.added = goldenRows();
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    const QDir golden(sitemapDataPath(QStringLiteral("golden/") + QLatin1String(c.folder)));
    const QStringList names = golden.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty()) << golden.path().toStdString();
    // The golden files hold the "@TODAY@" marker wherever the index date goes; it is replaced with
    // today's ISO date before comparing.
    const QByteArray today = QDate::currentDate().toString(Qt::ISODate).toLatin1();
    for (const QString& name : names) {
        QFile file(golden.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(read(name), file.readAll().replace("@TODAY@", today)) << name.toStdString();
    }
    // sitemap.xsl and sitemap.xml.gz are written but not kept in the golden folders, so they are
    // dropped before comparing names. Any other extra or missing file fails.
    QStringList written = files();
    written.removeAll(QStringLiteral("sitemap.xsl"));
    written.removeAll(QStringLiteral("sitemap.xml.gz"));
    EXPECT_EQ(written, names);
    // Every golden row's address reaches the url sets; none is omitted.
    EXPECT_EQ(checkUrlSets(QDir(m_dir.path())).locs.size(), goldenRows().size());
}

// The index case takes an https start address with a port, an empty style and Max 2, so the five
// rows become three parts.
INSTANTIATE_TEST_SUITE_P(Kept, SitemapWriterGolden, testing::Values(GoldenCase{"single", "http://www.example.com/", "1", "2000"}, GoldenCase{"index", "https://Example.com:8443/start.html", "", "2"}),
                         testsupport::PrintedName());

TEST_F(SitemapWriterTest, IndexUsesTheStartAddressSchemeAndHost)
{
    m_snapshot.url = QStringLiteral("https://WWW.Example.com:8443/blog/index.html?x=1");
    m_snapshot.max = QStringLiteral("1");
    m_snapshot.added = pageRows(2);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    const XmlShape index = shapeOf(path(QStringLiteral("sitemap.xml")));
    // Max 1 with two rows gives two index entries, each with a loc and a lastmod, hence four
    // texts.
    ASSERT_EQ(index.texts.size(), 4);
    EXPECT_EQ(index.texts[0], QStringLiteral("https://www.example.com:8443/sitemap1.xml"));
    EXPECT_EQ(index.texts[2], QStringLiteral("https://www.example.com:8443/sitemap2.xml"));
}

TEST_F(SitemapWriterTest, RemovesPartFilesOfAnEarlierLargerGeneration)
{
    m_snapshot.max = QStringLiteral("2");
    m_snapshot.added = pageRows(5);
    // A file whose name merely starts with "sitemap" but is not a numbered part must survive the
    // clean-up.
    QFile other(path(QStringLiteral("sitemap_old.xml")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    ASSERT_TRUE(exists(QStringLiteral("sitemap3.xml")));

    // Going from five rows (three parts at Max 2) to three rows leaves two parts, so the earlier
    // sitemap3.xml has to go.
    m_snapshot.added = pageRows(3);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    EXPECT_TRUE(exists(QStringLiteral("sitemap2.xml")));
    EXPECT_FALSE(exists(QStringLiteral("sitemap3.xml")));

    // A single row fits in sitemap.xml itself, so every numbered part is removed.
    m_snapshot.added = pageRows(1);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    EXPECT_FALSE(exists(QStringLiteral("sitemap1.xml")));
    EXPECT_TRUE(exists(QStringLiteral("sitemap_old.xml"))); // not ours
    expectUrlSet(QStringLiteral("sitemap.xml"), 1);
}

TEST_F(SitemapWriterTest, EachOutputQuotesAnAddressInItsOwnWay)
{
    // The first row has markup in its address and title and no priority or date. The second has no
    // title or frequency, so both the left-out elements and the title fallback show.
    m_snapshot.added = {{QStringLiteral("http://example.com/a?x=1&y=<2>"), QString(), QString(), QStringLiteral("Weekly"),
                         QStringLiteral("<script>alert('x')</script>")},
                        {QStringLiteral("http://example.com/b"), QStringLiteral("0.5"),
                         QStringLiteral("2026-01-02T03:04:05+00:00"), QString(), QString()}};
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());

    expectUrlSet(QStringLiteral("sitemap.xml"), 2);
    const XmlShape shape = shapeOf(path(QStringLiteral("sitemap.xml")));
    // Empty optional values leave their element out; change frequency is in lower case.
    EXPECT_EQ(shape.entries[0], QStringList({QStringLiteral("loc"), QStringLiteral("changefreq")}));
    EXPECT_EQ(shape.entries[1], QStringList({QStringLiteral("loc"), QStringLiteral("lastmod"), QStringLiteral("priority")}));
    const QByteArray xml = read(QStringLiteral("sitemap.xml"));
    // In the url set, the angle brackets become percent escapes, only & is written as an entity,
    // and each line ends in CRLF.
    EXPECT_TRUE(xml.contains("<loc>http://example.com/a?x=1&amp;y=%3C2%3E</loc>\r\n<changefreq>weekly</changefreq>\r\n</url>\r\n"));
    // The url set opens with the XML declaration, then a stylesheet instruction naming
    // sitemap.xsl, then a comment.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<?xml-stylesheet type=\"text/xsl\" href=\"sitemap.xsl\"?>\r\n<!--"));

    const QByteArray html = read(QStringLiteral("sitemap.html"));
    // The href carries the same percent-escaped URI with & written as &amp;. The title's markup is
    // entity-escaped, so no script tag reaches the page.
    EXPECT_TRUE(html.contains("<a href=\"http://example.com/a?x=1&amp;y=%3C2%3E\" title=\"&lt;script&gt;alert('x')&lt;/script&gt;\">"));
    EXPECT_FALSE(html.contains("<script>"));
    // A row without a title shows its address.
    EXPECT_TRUE(html.contains("<a href=\"http://example.com/b\" title=\"http://example.com/b\">http://example.com/b</a>"
                              "</div><div class=\"T2\">2026-01-02T03:04:05+00:00</div><div class=\"T3\"></div>"
                              "<div class=\"T4\">0.5</div></li><div class=\"myClear\"></div>"));
    // No "%s" placeholder may be left in the page, while a literal "100%;" must stay.
    EXPECT_FALSE(html.contains("%s"));
    EXPECT_TRUE(html.contains("100%;"));

    // sitemap.txt holds the escaped URIs with a bare &, one per CRLF line.
    EXPECT_EQ(read(QStringLiteral("sitemap.txt")), QByteArray("http://example.com/a?x=1&y=%3C2%3E\r\nhttp://example.com/b\r\n"));
    // robots.txt is the snapshot's robots text as UTF-8 with nothing appended, even though that
    // text ends in "Sitemap: ".
    EXPECT_EQ(read(QStringLiteral("robots.txt")), m_snapshot.robotsText.toUtf8());
}

struct AddressCase {
    const char* name;
    QString address;
    QByteArray uri; // what every output holds (XML and HTML with "&" escaped)
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.name;
}

class SitemapWriterAddress : public SitemapWriterTest, public testing::WithParamInterface<AddressCase> {};

// Whatever a crawled page linked to, sitemap.xml stays a valid url set, and sitemap.xml,
// sitemap.html and sitemap.txt hold the same URI for it, sitemap.txt on one line.
TEST_P(SitemapWriterAddress, EveryOutputHoldsTheSameValidUri)
{
    // One row with no title, so the HTML title attribute falls back to the address and must equal
    // the href.
    m_snapshot.added = {pageRow(0)};
    m_snapshot.added[0].address = GetParam().address;
    m_snapshot.added[0].title.clear();
    EXPECT_TRUE(WriteSitemapFiles(m_snapshot).isEmpty());
    expectUrlSet(QStringLiteral("sitemap.xml"), 1);
    const XmlShape shape = shapeOf(path(QStringLiteral("sitemap.xml")));
    EXPECT_EQ(shape.locs, QStringList({QString::fromLatin1(GetParam().uri)}));
    EXPECT_EQ(read(QStringLiteral("sitemap.txt")), GetParam().uri + "\r\n");
    QByteArray escaped = GetParam().uri;
    // Only & needs entity escaping in the expected HTML, because every expected URI already has
    // its angle brackets and double quotes percent-escaped.
    escaped.replace("&", "&amp;");
    EXPECT_TRUE(read(QStringLiteral("sitemap.html")).contains("<a href=\"" + escaped + "\" title=\"" + escaped + "\">"));
}

// Examples from these cases: a lone % becomes %25 while a valid %41 stays. The first # starts the
// fragment and a second becomes %23. An @ in the user name becomes %40, leaving the last @ as the
// host separator. A bracketed host with a port that is not a number, or a port above 65535, gets
// its whole authority escaped. An empty port is dropped, and a non-ASCII host takes its xn-- form.
INSTANTIATE_TEST_SUITE_P(Addresses, SitemapWriterAddress, testing::Values(AddressCase{"Markup", QStringLiteral("http://example.com/a?x=1&y=<2>&z='\"'"), "http://example.com/a?x=1&y=%3C2%3E&z='%22'"}, AddressCase{"BracketsInTheQuery", QStringLiteral("http://example.com/list.php?tag[]=red"), "http://example.com/list.php?tag%5B%5D=red"}, AddressCase{"LonePercent", QStringLiteral("http://example.com/sale.html?off=50%"), "http://example.com/sale.html?off=50%25"}, AddressCase{"Blanks", QStringLiteral("http://example.com/a b.html"), "http://example.com/a%20b.html"}, AddressCase{"NonAscii", QStringLiteral("http://example.com/caf\u00e9/\u4e2d\U0001F600"), "http://example.com/caf%C3%A9/%E4%B8%AD%F0%9F%98%80"}, AddressCase{"ControlCharacters", QStringLiteral("http://example.com/a\u0001b\u001Fc\u0008"), "http://example.com/a%01b%1Fc%08"}, AddressCase{"NonCharacters", QStringLiteral("http://example.com/a\uFFFEb\uFFFF"), "http://example.com/a%EF%BF%BEb%EF%BF%BF"}, AddressCase{"LineBreaks", QStringLiteral("http://example.com/a\r\nhttp://other.example/\tb"), "http://example.com/a%0D%0Ahttp://other.example/%09b"}, AddressCase{"Nul", QStringLiteral("http://example.com/a") + QChar(0) + QStringLiteral("b"), "http://example.com/a%00b"}, AddressCase{"LoneSurrogate", QStringLiteral("http://example.com/a") + QChar(0xD800) + QStringLiteral("b"), "http://example.com/a%EF%BF%BDb"}, AddressCase{"EncodedOnce", QStringLiteral("http://example.com/%7Euser/a%2Fb?q=%41%zz"), "http://example.com/%7Euser/a%2Fb?q=%41%25zz"}, AddressCase{"SecondHash", QStringLiteral("http://example.com/a#b#c"), "http://example.com/a#b%23c"}, AddressCase{"AtInTheUserName", QStringLiteral("http://user@name:pw@example.com/x"), "http://user%40name:pw@example.com/x"}, AddressCase{"IpLiteralHost", QStringLiteral("http://[::1]:8080/a[1]"), "http://[::1]:8080/a%5B1%5D"}, AddressCase{"IpLiteralWithAPortThatIsNoNumber", QStringLiteral("http://[::1]:http/a"), "http://%5B%3A%3A1%5D%3Ahttp/a"}, AddressCase{"EmptyPort", QStringLiteral("http://example.com:/a"), "http://example.com/a"}, AddressCase{"PortOutOfRange", QStringLiteral("http://example.com:99999/a"), "http://example.com%3A99999/a"}, AddressCase{"NonAsciiHost", QStringLiteral("http://Caf\u00e9.example/menu"), "http://xn--caf-dma.example/menu"}, AddressCase{"BlankInTheHost", QStringLiteral("http://exa mple.com/"), "http://exa%20mple.com/"}),
                         testsupport::PrintedName());

// A url set cannot hold them; sitemap.html and sitemap.txt keep them.
TEST_F(SitemapWriterTest, AddressesNoUrlSetCanHoldAreLeftOutOfTheXmlFilesOnly)
{
    // longest is exactly 2,048 characters and fits; tooLong is 2,049. encodedTooLong is only 19 +
    // 682 = 701 characters but 19 + 682 × 6 = 4,111 once escaped, so the limit applies to the
    // escaped form.
    const QString root = QStringLiteral("http://example.com/");
    const QString longest = root + QString(2048 - root.size(), u'x');
    const QString tooLong = longest + u'y';
    const QString encodedTooLong = root + QString(682, u'\u00e9'); // 682 times "%C3%A9"
    // Six rows: pageRow(0), then the five addresses placed in rows 1 to 5.
    m_snapshot.added = {pageRow(0), pageRow(1), pageRow(2), pageRow(3), pageRow(4), pageRow(5)};
    const QStringList addresses = {longest, tooLong, QStringLiteral("page.html"), QStringLiteral("http://a.c/"),
                                   encodedTooLong};
    for (qsizetype i = 0; i < addresses.size(); ++i)
        m_snapshot.added[i + 1].address = addresses[i];
    // Max 1 gives each kept address its own part, so the two kept addresses make two parts.
    m_snapshot.max = QStringLiteral("1");
    SitemapOmission omission;
    ASSERT_EQ(WriteSitemapFiles(m_snapshot, &omission), QStringList());

    EXPECT_FALSE(omission.nothingToWrite);
    // Omitted in row order: too long, relative, 11 characters and so too short, and too long once
    // escaped.
    EXPECT_EQ(omission.addresses, QStringList({tooLong, QStringLiteral("page.html"), QStringLiteral("http://a.c/"), encodedTooLong}));
    const UrlSetsFound found = checkUrlSets(QDir(m_dir.path()));
    EXPECT_EQ(found.parts, 2);
    EXPECT_EQ(found.locs, QStringList({pageRow(0).address, longest}));
    // sitemap.txt keeps all six rows, each ending in CRLF, and sitemap.html has its six rows plus
    // a header item.
    EXPECT_EQ(read(QStringLiteral("sitemap.txt")).count("\r\n"), 6);
    EXPECT_EQ(read(QStringLiteral("sitemap.html")).count("<li>"), 7); // the header and one per row
}

// The kept list has nothing for a url set: the files of an earlier generation go, as they
// would be published in this one's place, and the generation says so.
TEST_F(SitemapWriterTest, NothingToWriteLeavesNoUrlSetAndIsReported)
{
    // A first, normal generation leaves an index and three parts behind, so the passes below can
    // show that they are removed.
    m_snapshot.max = QStringLiteral("2");
    m_snapshot.added = pageRows(5);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    ASSERT_TRUE(exists(QStringLiteral("sitemap3.xml")));
    const QString dbPath = path(QStringLiteral("run.mdb"));
    ASSERT_TRUE(copyTemplate(dbPath));
    RunDatabase database;

    for (const bool emptyList : {true, false}) {
        // Either no rows at all, or one relative address that no url set can hold; both count as
        // nothing to write.
        m_snapshot.added = emptyList ? QList<SitemapRow>() : QList<SitemapRow>{{QStringLiteral("x.html"), {}, {}, {}, {}}};
        ASSERT_EQ(database.open(dbPath), 0);
        QStringList reports;
        // The omission is reported before the first stage, and the generation still goes on to
        // update the database and finish.
        RunSitemapWriter(m_snapshot, database, recordingProgress(&reports));
        database.close();
        const QString omitted = emptyList ? QStringLiteral("omitted: nothing to write 0 addresses")
                                          : QStringLiteral("omitted: nothing to write 1 addresses");
        EXPECT_EQ(reports, QStringList({omitted, QStringLiteral("files written"), QStringLiteral("database updated"),
                                        QStringLiteral("finished")}));
        // sitemap.xml, its parts and sitemap.xml.gz are all gone; the listing covers the whole
        // folder, so run.mdb appears among the names.
        EXPECT_EQ(files(), QStringList({QStringLiteral("robots.txt"), QStringLiteral("run.mdb"), QStringLiteral("sitemap.html"),
                                        QStringLiteral("sitemap.txt"), QStringLiteral("sitemap.xsl")}));
    }
    // After the second pass, sitemap.txt still lists the address that no url set could take.
    EXPECT_EQ(read(QStringLiteral("sitemap.txt")), QByteArray("x.html\r\n"));
}

// The url set leaves out what the schema would refuse; sitemap.html shows the values as they stand.
TEST_F(SitemapWriterTest, ValuesTheSchemaRefusesLeaveTheirElementOut)
{
    // The first row's values are all refused: a priority above 1, a word in place of a date, and
    // an unknown frequency. The second row's values are valid once their spaces are trimmed.
    m_snapshot.added = {{QStringLiteral("http://example.com/a.html"), QStringLiteral("1.5"), QStringLiteral("yesterday"),
                         QStringLiteral("Sometimes"), QString()},
                        {QStringLiteral("http://example.com/b.html"), QStringLiteral(" 0.5 "), QStringLiteral(" 2026-12-08 "),
                         QStringLiteral(" Daily "), QString()}};
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    expectUrlSet(QStringLiteral("sitemap.xml"), 2);
    const XmlShape shape = shapeOf(path(QStringLiteral("sitemap.xml")));
    // With every optional value refused, the first entry holds only loc.
    EXPECT_EQ(shape.entries[0], QStringList({QStringLiteral("loc")}));
    EXPECT_TRUE(read(QStringLiteral("sitemap.xml"))
                    .contains("<loc>http://example.com/b.html</loc>\r\n<lastmod>2026-12-08</lastmod>\r\n"
                              "<changefreq>daily</changefreq>\r\n<priority>0.5</priority>\r\n</url>\r\n"));
    // sitemap.html shows the raw values, including the refused ones, untouched.
    EXPECT_TRUE(read(QStringLiteral("sitemap.html"))
                    .contains("<div class=\"T2\">yesterday</div><div class=\"T3\">Sometimes</div><div class=\"T4\">1.5</div>"));
}

TEST_F(SitemapWriterTest, CompressedFileHoldsExactlyTheSitemap)
{
    m_snapshot.added = pageRows(300);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    const QString gz = path(QStringLiteral("sitemap.xml.gz"));
    // gzip -t checks the archive's integrity, and the output of zcat must equal sitemap.xml byte
    // for byte.
    EXPECT_EQ(runTool(QStringLiteral("gzip"), {QStringLiteral("-t"), gz}).exitCode, 0);
    const ToolRun unpacked = runTool(QStringLiteral("zcat"), {gz});
    EXPECT_EQ(unpacked.exitCode, 0);
    EXPECT_EQ(unpacked.out, read(QStringLiteral("sitemap.xml")));
    // Three hundred rows that differ only in their numbers compress well; the archive must come in
    // under a quarter of the plain file's size.
    EXPECT_LT(QFile(gz).size(), read(QStringLiteral("sitemap.xml")).size() / 4);
}

TEST_F(SitemapWriterTest, StylesheetRendersOneRowPerAddress)
{
    m_snapshot.added = pageRows(3);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    // xsltproc applies the written stylesheet to the written url set; a non-zero exit prints its
    // error output.
    const ToolRun run = runTool(QStringLiteral("xsltproc"), {path(QStringLiteral("sitemap.xsl")), path(QStringLiteral("sitemap.xml"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString page = QString::fromUtf8(run.out);
    EXPECT_EQ(page.count(QStringLiteral("<tr")), 4); // the header and one per address
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(page.contains(QStringLiteral("<a href=\"%1\">%1</a>").arg(pageRow(i).address)));
    EXPECT_EQ(page.count(QStringLiteral("class=\"high\"")), 1);
    // Priority 0.8 must appear as 80%, and the date 2026-12-08T09:05:07+00:00 must appear cut to
    // the minute.
    EXPECT_TRUE(page.contains(QStringLiteral("80%")));
    EXPECT_TRUE(page.contains(QStringLiteral("Always")));
    EXPECT_TRUE(page.contains(QStringLiteral("2026-12-08 09:05")));
}

struct StyleCase {
    const char* style;
    const char* heading; // colour in both the stylesheet and the page; null: no style
};

// Test names such as "Style 1" or "Style empty".
void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << "Style " << (*c.style ? c.style : "empty");
}

class SitemapWriterStyle : public SitemapWriterTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(SitemapWriterStyle, PicksTheStylesheetAndPageOfTheStyle)
{
    m_snapshot.style = QString::fromLatin1(GetParam().style);
    m_snapshot.added = pageRows(1);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    const QByteArray html = read(QStringLiteral("sitemap.html"));
    // Style 5, an empty style and "01" have no built-in style: no sitemap.xsl is written, and
    // sitemap.html holds only the list items with no page around them.
    if (!GetParam().heading) {
        EXPECT_FALSE(exists(QStringLiteral("sitemap.xsl")));
        EXPECT_TRUE(html.startsWith("<li><div class=\"T1\">"));
        EXPECT_TRUE(html.endsWith("<div class=\"myClear\"></div>"));
        return;
    }
    const QByteArray xsl = read(QStringLiteral("sitemap.xsl"));
    // The written stylesheet must equal the built-in one for the style's number, byte for byte.
    EXPECT_EQ(xsl, BuiltInStylesheet(SitemapStyleNumber(m_snapshot.style)));
    const QByteArray colour = QByteArray("color: ") + GetParam().heading;
    EXPECT_TRUE(xsl.contains(colour));
    EXPECT_TRUE(html.contains(colour));
    EXPECT_TRUE(html.contains("<title>HTML SiteMap</title>"));
    EXPECT_TRUE(html.contains("<li><div class=\"T1\"><a href=\"http://example.com/p0.html\""));
}

INSTANTIATE_TEST_SUITE_P(Styles, SitemapWriterStyle, testing::Values(StyleCase{"1", "#0099CC"}, StyleCase{"2", "#f94a4a"}, StyleCase{"3", "#1dc01d"}, StyleCase{"4", "#b121e0"}, StyleCase{"5", nullptr}, StyleCase{"", nullptr}, StyleCase{"01", nullptr}),
                         testsupport::PrintedName());

TEST_F(SitemapWriterTest, GzipOnlyCompressesTheSitemapAlreadyThere)
{
    // File type 2 writes robots.txt and compresses the sitemap.xml already in the folder as it
    // stands, without writing the rows.
    QFile old(path(QStringLiteral("sitemap.xml")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<old/>\r\n");
    old.close();
    m_snapshot.fileType = QStringLiteral("2");
    m_snapshot.added = pageRows(2);
    EXPECT_TRUE(WriteSitemapFiles(m_snapshot).isEmpty());
    EXPECT_EQ(files(), QStringList({QStringLiteral("robots.txt"), QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xml.gz")}));
    EXPECT_EQ(read(QStringLiteral("sitemap.xml")), QByteArray("<old/>\r\n"));
    EXPECT_EQ(runTool(QStringLiteral("zcat"), {path(QStringLiteral("sitemap.xml.gz"))}).out, QByteArray("<old/>\r\n"));

    // Without a sitemap.xml the stale compressed file goes and the failure is told.
    QFile::remove(path(QStringLiteral("sitemap.xml")));
    // With sitemap.xml removed, the compressed file comes back as the one failure.
    EXPECT_EQ(WriteSitemapFiles(m_snapshot), QStringList({QStringLiteral("sitemap.xml.gz")}));
    EXPECT_FALSE(exists(QStringLiteral("sitemap.xml.gz")));
}

TEST_F(SitemapWriterTest, FileTypeZeroWritesOnlyRobots)
{
    // Even file type 0 writes robots.txt; no sitemap file of any kind appears.
    m_snapshot.fileType = QStringLiteral("0");
    m_snapshot.added = pageRows(2);
    ASSERT_EQ(WriteSitemapFiles(m_snapshot), QStringList());
    EXPECT_EQ(files(), QStringList({QStringLiteral("robots.txt")}));
}

TEST_F(SitemapWriterTest, MissingFolderIsReportedFileByFile)
{
    m_snapshot.folderPath = m_dir.filePath(QStringLiteral("gone"));
    m_snapshot.added = pageRows(1);
    // File type 15 attempts every output, and each one fails in the missing folder, listed in this
    // order.
    EXPECT_EQ(WriteSitemapFiles(m_snapshot),
              QStringList({QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xsl"), QStringLiteral("sitemap.xml.gz"),
                           QStringLiteral("sitemap.html"), QStringLiteral("sitemap.txt"), QStringLiteral("robots.txt")}));
}

// A run's robots text and upload switch are its project's; the rest is the run's own.
TEST(SitemapSnapshot, TakesTheRobotsSettingsFromTheRunsProject)
{
    // Both the project and the run set robots text and Max, so the test shows which record each
    // field comes from.
    CMyObject project;
    project.Kind = CMyObject::ProjectNode;
    project.Rot_Robots = QStringLiteral("project robots");
    project.Rot_Upload = 0;
    project.Max = QStringLiteral("7");
    CMyObject run;
    run.Kind = CMyObject::RunNode;
    run.Parent = &project;
    run.FolderPath = QStringLiteral("/runs/1");
    run.Rot_Robots = QStringLiteral("run robots");
    run.Max = QStringLiteral("3");
    // HtmlTemplate3 lands at index 2 of the zero-based htmlTemplates.
    run.HtmlTemplate3 = QStringLiteral("third");
    run.Ftp_Path = QStringLiteral("ftp.example.com");
    run.Ftp_Port = 2121;
    run.Ftp_Passive = 0;
    // FromRecord reaches the project through the run's Parent for the robots fields; the FTP
    // folder is the run's FolderPath.
    const SitemapSnapshot s = SitemapSnapshot::FromRecord(run);
    EXPECT_EQ(s.robotsText, QStringLiteral("project robots"));
    EXPECT_FALSE(s.ftp.uploadRobots);
    EXPECT_EQ(s.max, QStringLiteral("3"));
    EXPECT_EQ(s.htmlTemplates[2], QStringLiteral("third"));
    EXPECT_EQ(s.ftp.folderPath, QStringLiteral("/runs/1"));
    EXPECT_EQ(s.ftp.server, QStringLiteral("ftp.example.com"));
    EXPECT_EQ(s.ftp.port, 2121);
    EXPECT_FALSE(s.ftp.passive);
}

TEST_F(SitemapWriterTest, RefusedRowKeepsTheCrawlAndReportsWhy)
{
    // The database starts with one checked row in each depth table.
    const QString dbPath = crawledDatabase(path(QStringLiteral("run.mdb")));
    ASSERT_FALSE(dbPath.isEmpty());
    // The first row goes in; the second is refused, so a partial save would show.
    ASSERT_TRUE(execute(dbPath, "CREATE TRIGGER refuse BEFORE INSERT ON SitemapInfo WHEN NEW.INFO_URL LIKE '%p1.html%'"
                                " BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
    RunDatabase database;
    ASSERT_EQ(database.open(dbPath), 0);
    m_snapshot.added = pageRows(3);
    QStringList reports;
    RunSitemapWriter(m_snapshot, database, recordingProgress(&reports));
    // Files are written before the database, so the refusal is reported at the database stage and
    // no finished stage follows.
    EXPECT_EQ(reports, QStringList({QStringLiteral("files written"),
                                    QStringLiteral("failed at database updated: row refused")}));
    database.close();
    // The failed update is undone as a whole: no SitemapInfo row, not even the first, and every
    // depth table kept with its crawled row.
    EXPECT_EQ(tablesOf(dbPath), kRunTables);
    EXPECT_EQ(rowCount(dbPath, "SitemapInfo"), 0);
    for (int depth = 1; depth <= RunDatabase::kDepthTables; ++depth)
        EXPECT_EQ(rowCount(dbPath, RunDatabase::depthTable(depth).toLatin1().constData()), 1) << depth;

    // Put right, the same crawl generates.
    ASSERT_TRUE(execute(dbPath, "DROP TRIGGER refuse"));
    // The same snapshot is run again once the trigger is gone.
    ASSERT_EQ(database.open(dbPath), 0);
    reports.clear();
    RunSitemapWriter(m_snapshot, database, recordingProgress(&reports));
    EXPECT_EQ(reports, QStringList({QStringLiteral("files written"), QStringLiteral("database updated"),
                                    QStringLiteral("finished")}));
    database.close();
    EXPECT_EQ(rowCount(dbPath, "SitemapInfo"), 3);
    // A successful run drops the depth tables, leaving only DeadLink and SitemapInfo.
    EXPECT_EQ(tablesOf(dbPath), QStringList({QStringLiteral("DeadLink"), QStringLiteral("SitemapInfo")}));
}

TEST_F(SitemapWriterTest, FilesNotWrittenEndTheGenerationBeforeTheDatabase)
{
    const QString dbPath = crawledDatabase(path(QStringLiteral("run.mdb")));
    ASSERT_FALSE(dbPath.isEmpty());
    RunDatabase database;
    ASSERT_EQ(database.open(dbPath), 0);
    m_snapshot.folderPath = m_dir.filePath(QStringLiteral("gone"));
    // File type 9 writes the url set, its stylesheet, sitemap.txt and robots.txt, so those four
    // are exactly the names the failure lists.
    m_snapshot.fileType = QStringLiteral("9");
    m_snapshot.added = pageRows(1);
    QStringList reports;
    RunSitemapWriter(m_snapshot, database, recordingProgress(&reports));
    EXPECT_EQ(reports, QStringList({QStringLiteral("failed at files written: sitemap.xml sitemap.xsl sitemap.txt robots.txt")}));
    database.close();
    // Nothing reached the database: the tables are as crawled and SitemapInfo is empty.
    EXPECT_EQ(tablesOf(dbPath), kRunTables);
    EXPECT_EQ(rowCount(dbPath, "SitemapInfo"), 0);
}

TEST_F(SitemapWriterTest, GenerationRecordsRowsDropsTablesAndSkipsUploadWithoutPassword)
{
    const QString dbPath = path(QStringLiteral("run.mdb"));
    ASSERT_TRUE(copyTemplate(dbPath)) << templateDatabasePath().toStdString();
    // Deep3 is dropped beforehand, leaving a gap in the depth tables.
    ASSERT_TRUE(execute(dbPath, "DROP TABLE Deep3"));
    RunDatabase database;
    ASSERT_EQ(database.open(dbPath), 0);

    m_snapshot.added = pageRows(2);
    m_snapshot.added[1].title = QStringLiteral("It's O'Brien's page");
    // The deleted row is recorded too, after the added ones, with its deleted flag set.
    m_snapshot.deleted = {pageRow(7)};
    m_snapshot.deleted[0].title.clear();
    m_snapshot.ftp.server = QStringLiteral("127.0.0.1");
    m_snapshot.ftp.user = QStringLiteral("user");
    // An FTP server and user but no password; the reports show neither an upload stage nor an
    // upload error.
    m_snapshot.ftp.password.clear();
    QStringList reports;
    RunSitemapWriter(m_snapshot, database, recordingProgress(&reports));
    EXPECT_EQ(reports, QStringList({QStringLiteral("files written"), QStringLiteral("database updated"),
                                    QStringLiteral("finished")}));
    EXPECT_TRUE(exists(QStringLiteral("sitemap.xml")));

    QList<SitemapInfoRow> rows;
    ASSERT_EQ(database.readSitemapInfo(&rows), 0);
    database.close();
    // Two added rows plus one deleted row.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].url.trimmed(), pageRow(0).address);
    // A title with apostrophes is stored and read back intact.
    EXPECT_EQ(rows[1].title.trimmed(), QStringLiteral("It's O'Brien's page"));
    EXPECT_EQ(rows[1].weight.trimmed(), QStringLiteral("0.8"));
    EXPECT_EQ(rows[1].lastTime.trimmed(), pageRow(1).lastModified);
    EXPECT_EQ(rows[1].freq.trimmed(), QStringLiteral("Always"));
    EXPECT_FALSE(rows[1].deleted);
    EXPECT_EQ(rows[2].url.trimmed(), pageRow(7).address);
    EXPECT_TRUE(rows[2].deleted);
    // The drops stop at the missing Deep3.
    EXPECT_EQ(tablesOf(dbPath), QStringList({QStringLiteral("DeadLink"), QStringLiteral("Deep4"), QStringLiteral("Deep5"),
                                             QStringLiteral("SitemapInfo")}));
}

} // namespace

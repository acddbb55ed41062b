/*
 * Tests RunDatabase against a fresh copy of the template database in a temporary folder. The
 * fixture opens each copy before a test. Most tests follow the order a crawl uses: insertUrl, then
 * selectUnchecked to take a row and its key, then markChecked or recordDeadLink with that key. The
 * tests also pin down the storage format. URLs and several other fields gain one trailing blank
 * when stored, and URLs come back trimmed when handed to the crawler.
 */
#include "RunDatabaseFixture.h"

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/RunDatabase.h"

#include <gtest/gtest.h>

namespace {

class RunDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The copy lives inside m_dir, so it is removed along with the temporary folder.
        m_path = m_dir.filePath(QStringLiteral("20261208090507045.mdb"));
        ASSERT_TRUE(copyTemplate(m_path)) << templateDatabasePath().toStdString();
        ASSERT_EQ(m_db.open(m_path), 0);
    }
    QTemporaryDir m_dir;
    QString m_path;
    RunDatabase m_db;
};

} // namespace

TEST(RunDatabaseOpen, RefusesMissingAndForeignFiles)
{
    QTemporaryDir dir;
    RunDatabase db;
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    EXPECT_EQ(db.open(missing), crawlcode::kOpenFailed);
    // A missing path must be reported, not created as an empty database.
    EXPECT_FALSE(QFile::exists(missing)) << "a missing run database must not be created";
    EXPECT_FALSE(db.isOpen());

    const QString text = dir.filePath(QStringLiteral("text.mdb"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database file at all, just some words to fill a page of text");
    f.close();
    // A file that exists but is not a database gives kDatabaseError rather than kOpenFailed.
    EXPECT_EQ(db.open(text), crawlcode::kDatabaseError);
    EXPECT_FALSE(db.isOpen());

    // A closed connection answers with codes, never a crash.
    QString url;
    qint64 index = 0;
    // On a closed connection selecting answers kDatabaseError, while inserting and reading answer
    // kQueryNotOpened.
    EXPECT_EQ(db.selectUnchecked(1, &url, &index), crawlcode::kDatabaseError);
    EXPECT_EQ(db.insertUrl(QStringLiteral("http://h/"), 1), crawlcode::kQueryNotOpened);
    QList<RunPageRow> rows;
    EXPECT_EQ(db.readCheckedPages(1, &rows), crawlcode::kQueryNotOpened);
}

TEST_F(RunDatabaseTest, InsertRefusesAUrlAlreadyInItsTableWithOrWithoutTheBlank)
{
    const QString url = QStringLiteral("http://h/a.html");
    EXPECT_EQ(m_db.insertUrl(url, 2), 0);
    EXPECT_EQ(m_db.insertUrl(url, 2), crawlcode::kAlreadyPresent);
    // The duplicate check ignores one trailing blank, matching the blank the table stores with
    // each URL.
    EXPECT_EQ(m_db.insertUrl(url + QLatin1Char(' '), 2), crawlcode::kAlreadyPresent);
    EXPECT_EQ(m_db.insertUrl(url, 3), 0) << "each depth table is its own";
    EXPECT_EQ(m_db.insertUrl(QStringLiteral("http://h/A.html"), 2), 0) << "letter case counts";
    // Depth 6 is answered with kQueryNotOpened, the same code a closed connection gives for
    // inserts.
    EXPECT_EQ(m_db.insertUrl(url, 6), crawlcode::kQueryNotOpened);

    QString found;
    qint64 index = 0;
    ASSERT_EQ(m_db.selectUnchecked(2, &found, &index), 0);
    EXPECT_EQ(found, url) << "the crawler gets the URL trimmed";
    ASSERT_EQ(m_db.markChecked(2, index, QStringLiteral("A"), RunDatabase::kCheckedPage, QString()), 0);
    QList<RunPageRow> rows;
    ASSERT_EQ(m_db.readCheckedPages(2, &rows), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].url, url + QLatin1Char(' ')) << "stored with one blank";
}

TEST_F(RunDatabaseTest, SelectUncheckedTakesTheOldestRowAndHonoursTheSkipList)
{
    QString url;
    qint64 index = -1;
    EXPECT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    // An empty table is code 0 with an empty URL, so callers loop until the URL comes back empty.
    EXPECT_TRUE(url.isEmpty()) << "an empty table yields an empty URL, not an error";

    for (const char* u : {"http://h/1/", "http://h/2/", "http://h/3/"})
        ASSERT_EQ(m_db.insertUrl(QString::fromLatin1(u), 1), 0);
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    EXPECT_EQ(url, QStringLiteral("http://h/1/"));
    const qint64 first = index;
    ASSERT_EQ(m_db.markChecked(1, first, QString(), RunDatabase::kCheckedPage, QString()), 0);
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    EXPECT_EQ(url, QStringLiteral("http://h/2/"));
    const qint64 second = index;
    // The predicate receives each candidate row's key, and returning true skips that row. With the
    // first row checked and the second skipped, the third is taken.
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index, [&](qint64 key) { return key == second; }), 0);
    EXPECT_EQ(url, QStringLiteral("http://h/3/"));
    // No row has key 9999.
    EXPECT_EQ(m_db.markChecked(1, 9999, QString(), RunDatabase::kCheckedPage, QString()), crawlcode::kUpdateFailed)
        << "an update that reaches no row is a failure";
}

TEST_F(RunDatabaseTest, TextsWithApostrophesAreStoredIntact)
{
    ASSERT_EQ(m_db.insertUrl(QStringLiteral("http://h/o'neil.html"), 1), 0);
    ASSERT_EQ(m_db.insertUrl(QStringLiteral("http://h/dead.html"), 1), 0);
    QString url;
    qint64 index = 0;
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    // U+FFFE first (a noncharacter a page may hold) is no byte-order mark: nothing after it swaps.
    const QString title = QChar(0xFFFE) + QStringLiteral("Bob's \"best\" page; DROP TABLE Deep1; --");
    // The quotes, semicolon and comment dashes in the title must come back exactly as written.
    ASSERT_EQ(m_db.markChecked(1, index, title, RunDatabase::kCheckedPage, QStringLiteral("2026-12-08T09:05:07+00:00")), 0);
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    ASSERT_EQ(url, QStringLiteral("http://h/dead.html"));
    const QString reason = QStringLiteral("server couldn't decide what to return");
    // Recording the dead link also deletes its depth-table row, as the empty select further down
    // confirms.
    ASSERT_EQ(m_db.recordDeadLink(url, reason, 1, index), 0);

    QList<RunPageRow> pages;
    ASSERT_EQ(m_db.readCheckedPages(1, &pages), 0);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].url, QStringLiteral("http://h/o'neil.html "));
    EXPECT_EQ(pages[0].title, title) << "title and time get no blank";
    EXPECT_EQ(pages[0].time, QStringLiteral("2026-12-08T09:05:07+00:00"));

    QList<RunDeadLinkRow> dead;
    ASSERT_EQ(m_db.readDeadLinks(&dead), 0);
    ASSERT_EQ(dead.size(), 1);
    EXPECT_EQ(dead[0].url, QStringLiteral("http://h/dead.html "));
    // The reason gains the blank as well, unlike a page's title and time.
    EXPECT_EQ(dead[0].reason, reason + QLatin1Char(' '));
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    EXPECT_TRUE(url.isEmpty()) << "the dead link's depth-table row is deleted";

    // Deletion is given the URL without its blank and still matches the stored row.
    EXPECT_EQ(m_db.deleteDeadLink(QStringLiteral("http://h/dead.html")), 0);
    dead.clear();
    ASSERT_EQ(m_db.readDeadLinks(&dead), 0);
    EXPECT_TRUE(dead.isEmpty());
}

TEST_F(RunDatabaseTest, SavedRunKeepsSitemapInfoAndDeadLinksWithoutDepthTables)
{
    ASSERT_EQ(m_db.insertUrl(QStringLiteral("http://h/gone.html"), 1), 0);
    QString url;
    qint64 index = 0;
    ASSERT_EQ(m_db.selectUnchecked(1, &url, &index), 0);
    ASSERT_EQ(m_db.recordDeadLink(url, QStringLiteral("object not found"), 1, index), 0);

    const QList<SitemapInfoRow> kept = {
        {QStringLiteral("http://h/"), QStringLiteral("Home's"), QStringLiteral("1.0"),
         QStringLiteral("2026-12-08T09:05:07+00:00"), QStringLiteral("Always")},
        {QStringLiteral("http://h/b.html"), QString(), QStringLiteral("0.8"), QString(), QStringLiteral("Daily")},
    };
    const QList<SitemapInfoRow> removed = {
        {QStringLiteral("http://h/x.html"), QStringLiteral("X"), QStringLiteral("0.8"), QString(), QString()},
    };
    QString error;
    // With true here, the kept rows get positions 1 and 2. After the rewrite below with false, the
    // row gets position 0.
    EXPECT_EQ(m_db.storeSitemapRowsAndDropDepthTables(kept, removed, true, &error), 0) << error.toStdString();
    m_db.close();

    ASSERT_EQ(m_db.open(m_path), 0) << "a stored run is still a run database";
    QList<RunPageRow> pages;
    // The depth tables are gone: reading one reports kQueryNotOpened, and dropping them again
    // fails with kDatabaseError.
    EXPECT_EQ(m_db.readCheckedPages(1, &pages), crawlcode::kQueryNotOpened);
    EXPECT_EQ(m_db.dropDepthTables(), crawlcode::kDatabaseError);

    QList<SitemapInfoRow> rows;
    ASSERT_EQ(m_db.readSitemapInfo(&rows), 0);
    // The two kept rows come first in their order, then the removed one flagged as deleted.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].url, QStringLiteral("http://h/ "));
    EXPECT_EQ(rows[0].title, QStringLiteral("Home's "));
    EXPECT_EQ(rows[0].order, 1);
    EXPECT_FALSE(rows[0].deleted);
    EXPECT_EQ(rows[1].title, QStringLiteral(" ")) << "an empty value is stored as one blank";
    EXPECT_EQ(rows[1].lastTime, QStringLiteral(" "));
    EXPECT_EQ(rows[1].order, 2);
    EXPECT_TRUE(rows[2].deleted);
    EXPECT_EQ(rows[2].order, 0) << "removed rows get no position";
    QList<RunDeadLinkRow> dead;
    ASSERT_EQ(m_db.readDeadLinks(&dead), 0);
    EXPECT_EQ(dead.size(), 1);

    // The stored-run page rewrites the table: empty it, then the rows without positions.
    ASSERT_EQ(m_db.clearSitemapInfo(), 0);
    EXPECT_EQ(m_db.insertSitemapRows({kept[1]}, {}, false), 0);
    rows.clear();
    ASSERT_EQ(m_db.readSitemapInfo(&rows), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].url, QStringLiteral("http://h/b.html "));
    EXPECT_EQ(rows[0].order, 0);
}

/*
 * Tests reading, loading and regenerating a stored run's database. The fixture copies the template
 * database and fills it through the engine's own RunDatabase calls. Each test then reads it back
 * with ReadStoredRun or StoredRunLoader, or runs RunStoredRunRegeneration on a snapshot. It checks
 * the results against the folder's files and against rows queried straight from the database. The
 * regeneration reports are flattened into strings so that a whole run compares as one list.
 */
#include "quelvar/engine/StoredRunLoader.h"
#include "quelvar/engine/StoredRunRegeneration.h"
#include "tests/quelvar/engine/ReportRecorders.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapStyles.h"
#include "tests/quelvar/RunDatabaseRows.h"
#include "tests/quelvar/engine/RunDatabaseFixture.h"
#include "tests/quelvar/engine/SitemapFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Names the fixture's database file, as kRunId + ".mdb", which the file-list checks expect to find
// next to any written sitemap files.
const QString kRunId = QStringLiteral("20261212101010000");

// A stored run as Prev leaves it, made with the engine's own helpers: the reviewed rows in
// SitemapInfo (each value with its trailing blank), dead links recorded by the crawler's
// statement, and one crawl table that still has a row (a run saved before its tables were
// dropped), which nothing here may touch.
class StoredRun : public testing::Test {
protected:
    // SetUp must finish before any test body runs. Each ASSERT stops the test there, so a test
    // never runs against a half-built database.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = RunDatabaseFile(m_dir.path(), kRunId);
        ASSERT_TRUE(copyTemplate(m_db));
        RunDatabase database;
        ASSERT_EQ(database.open(m_db), crawlcode::kOk);
        m_kept = {{"http://site.test/", "1.0", "2026-12-01T10:00:00+00:00", "Daily", "Home"},
                  {"http://site.test/a b.html", "0.8", "", "Weekly", "Tom's page"},
                  {"http://site.test/c.html", "0.6", "2026-12-02T11:00:00+00:00", "Always", ""}};
        m_removed = {{"http://site.test/old.html", "0.4", "", "Never", "Old"}};
        // The return value is compared with 0, not crawlcode::kOk, so a success here is exactly
        // zero.
        ASSERT_EQ(database.insertSitemapRows(ToSitemapInfoRows(m_kept), ToSitemapInfoRows(m_removed), true), 0);
        ASSERT_EQ(database.insertUrl("http://site.test/gone.html", 2), crawlcode::kOk);
        QString url;
        qint64 index = 0;
        // The URL just inserted at depth 2 is fetched back to get its row index, which
        // recordDeadLink needs to mark that crawl row as dead.
        ASSERT_EQ(database.selectUnchecked(2, &url, &index), crawlcode::kOk);
        ASSERT_EQ(database.recordDeadLink(url, "404 Not Found", 2, index), crawlcode::kOk);
        // Left unchecked at depth 3, so a crawl table still holds a row that the regeneration
        // tests compare before and after.
        ASSERT_EQ(database.insertUrl("http://site.test/deep.html", 3), crawlcode::kOk);
        m_snapshot.folderPath = m_dir.path();
        m_snapshot.url = QStringLiteral("http://site.test/");
        m_snapshot.fileType = QStringLiteral("15");
        m_snapshot.style = QStringLiteral("2");
        m_snapshot.max = QStringLiteral("2000");
        m_snapshot.robotsText = QStringLiteral("User-agent: *\r\n");
    }

    // Runs one statement on the fixture's database. Each result row comes back as one string with
    // its columns joined by '|', and a statement that returns no rows gives an empty list.
    QStringList sql(const char* statement) const { return queryRows(m_db, statement); }
    // The folder's files; the database's journal files are its own business.
    QStringList files() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
        names.removeIf([](const QString& name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
        return names;
    }
    // Rows as lines: address|priority|time|frequency|title.
    static QStringList lines(const QList<SitemapRow>& rows)
    {
        QStringList out;
        for (const SitemapRow& r : rows)
            out << QStringList{r.address, r.priority, r.lastModified, r.changeFrequency, r.title}.join(u'|');
        return out;
    }
    // Keeps only the five sitemap fields of each read page, in SitemapRow order, so read results
    // can be compared through lines() with the fixture's rows.
    static QList<SitemapRow> toRows(const QList<ResultPageRow>& pages)
    {
        QList<SitemapRow> rows;
        for (const ResultPageRow& p : pages)
            rows.append({p.url, p.priority, p.lastModified, p.changeFrequency, p.title});
        return rows;
    }
    // The regeneration's reports, one line each.
    QStringList regenerate(const QString& dbPath)
    {
        QStringList reports;
        // The stage callback maps FilesWritten and Finished to their own words and every other
        // stage to "saved". A failure at FilesWritten lists the failed files, while any other
        // failure gives its text. The fourth callback is left empty.
        const SitemapProgress progress{
            [&](SitemapStage s) { reports << (s == SitemapStage::FilesWritten ? "files written" : s == SitemapStage::Finished ? "finished"
                                                                                                                              : "saved"); },
            [&](const FtpUploadFailure& e) { reports << "upload error " + e.text; },
            [&](const SitemapFailure& f) {
                reports << (f.stage == SitemapStage::FilesWritten ? "files failed: " + f.files.join(u' ') : "rows failed: " + f.text);
            },
            {}};
        // The callbacks write into a local list, so only reports made before this call returns end
        // up in the returned list.
        RunStoredRunRegeneration(m_snapshot, dbPath, progress);
        return reports;
    }

    QTemporaryDir m_dir;
    QString m_db;
    QList<SitemapRow> m_kept;
    QList<SitemapRow> m_removed;
    SitemapSnapshot m_snapshot;
};

TEST_F(StoredRun, ReadSplitsOnDeletedInTableOrderWithEveryValueTrimmed)
{
    StoredRunRows rows;
    // Empty rules; the fixture already has saved SitemapInfo rows, which are read as they stand.
    ASSERT_EQ(ReadStoredRun(m_db, {}, &rows), crawlcode::kOk);
    EXPECT_EQ(lines(toRows(rows.added)), lines(m_kept));
    EXPECT_EQ(lines(toRows(rows.deleted)), lines(m_removed));
    ASSERT_EQ(rows.deadLinks.size(), 1);
    EXPECT_EQ(rows.deadLinks[0].url, "http://site.test/gone.html");
    EXPECT_EQ(rows.deadLinks[0].reason, "404 Not Found");
}

TEST_F(StoredRun, ARunWithoutItsDatabaseReadsNothingAndCreatesNoFile)
{
    // Never created, so the first path tests a missing database and the second tests a file that
    // is not a database.
    const QString gone = m_dir.filePath("other.mdb");
    QFile notADatabase(m_dir.filePath("garbage.mdb"));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("this is no database at all, just some bytes that are long enough to be a header.......");
    notADatabase.close();
    for (const QString& path : {gone, notADatabase.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        StoredRunRows rows;
        EXPECT_NE(ReadStoredRun(path, {}, &rows), crawlcode::kOk);
        EXPECT_TRUE(rows.added.isEmpty() && rows.deleted.isEmpty() && rows.deadLinks.isEmpty());
        // The regeneration says so, writes nothing and makes no database.
        EXPECT_EQ(regenerate(path), QStringList{"rows failed: " + QDir::toNativeSeparators(path)});
        // Only the fixture's database and the garbage file remain, so neither path left a new
        // database file behind.
        EXPECT_EQ(files(), (QStringList{kRunId + ".mdb", "garbage.mdb"}));
    }
}

TEST_F(StoredRun, LoaderSendsThePagesTheDeletedPagesAndTheDeadLinksInBatchesThenFinishes)
{
    RunDatabase database;
    ASSERT_EQ(database.open(m_db), crawlcode::kOk);
    QList<SitemapRow> many;
    // kBatchRows + 5 rows gives one full batch and one batch of 5. The last row is p(kBatchRows +
    // 4), so expecting p2004 ties this test to a kBatchRows of 2000.
    for (int i = 0; i < StoredRunLoader::kBatchRows + 5; ++i)
        many.append({QStringLiteral("http://site.test/p%1.html").arg(i), "0.5", "", "Daily", "P"});
    QString error;
    ASSERT_EQ(database.replaceSitemapRows(ToSitemapInfoRows(many), ToSitemapInfoRows(m_removed), &error), crawlcode::kOk);
    // The fixture's connection is closed before the loader opens the same file.
    database.close();

    StoredRunLoader loader;
    StoredRunRecorder report(loader);
    ASSERT_TRUE(loader.start(m_db, {}));
    loader.wait();
    ASSERT_EQ(report.addedBatches.size(), 2);
    EXPECT_EQ(report.addedBatches[0].size(), StoredRunLoader::kBatchRows);
    EXPECT_EQ(report.addedBatches[1].last().url, "http://site.test/p2004.html");
    EXPECT_EQ(report.deletedBatches.size(), 1);
    EXPECT_EQ(report.deadBatches.size(), 1);
    EXPECT_EQ(report.finishedWith, QList<int>{StoredRunLoader::kLoaded});

    // A stop before the rows go out sends none of them.
    report.finishedWith.clear();
    ASSERT_TRUE(loader.start(m_db, {}));
    // The stop races the loader's thread, so either finish code is accepted. Only the count of
    // exactly one finish report is fixed.
    loader.stop();
    loader.wait();
    ASSERT_EQ(report.finishedWith.size(), 1);
    EXPECT_TRUE(report.finishedWith[0] == StoredRunLoader::kStopped || report.finishedWith[0] == StoredRunLoader::kLoaded);

    // A missing database: no rows, its failure as the last report.
    report.finishedWith.clear();
    // start() still returns true for a missing file; the open failure arrives only as the finish
    // code.
    ASSERT_TRUE(loader.start(m_dir.filePath("missing.mdb"), {}));
    loader.wait();
    EXPECT_EQ(report.finishedWith, QList<int>{crawlcode::kOpenFailed});
}

// One regeneration setting: FileType and Max as the snapshot's strings, plus the files expected in
// the folder.
struct RegenerationCase {
    const char* fileType;
    const char* max;
    QStringList written; // besides the database
};

// Lets gtest print a case readably. An empty Max prints as "empty" so the printed text never ends
// on nothing.
void PrintTo(const RegenerationCase& c, std::ostream* out)
{
    *out << "FileType " << c.fileType << " Max " << (*c.max ? c.max : "empty");
}

class StoredRunRegeneration : public StoredRun, public testing::WithParamInterface<RegenerationCase> {};

TEST_P(StoredRunRegeneration, WritesTheAskedFilesIntoTheRunFolderAndRewritesOnlySitemapInfo)
{
    const RegenerationCase& c = GetParam();
    m_snapshot.fileType = QString::fromLatin1(c.fileType);
    m_snapshot.max = QString::fromLatin1(c.max);
    // Reordered and edited on the page: the last page first, one page deleted.
    m_snapshot.added = {m_kept[2], m_kept[0]};
    m_snapshot.deleted = {m_removed[0], m_kept[1]};
    // Captured before regenerating so the crawl tables can be shown unchanged afterwards.
    const QStringList deepBefore = sql("SELECT fd_URL FROM Deep1 UNION ALL SELECT fd_URL FROM Deep3");

    EXPECT_EQ(regenerate(m_db), (QStringList{"files written", "finished"}));
    QStringList expected = c.written;
    expected << kRunId + ".mdb";
    expected.sort();
    EXPECT_EQ(files(), expected);
    if (c.written.contains(kSitemapXml)) {
        const UrlSetsFound sets = checkUrlSets(QDir(m_dir.path()));
        // Locs follow the snapshot's added order, c.html before the root, and the deleted pages do
        // not appear.
        EXPECT_EQ(sets.parts, 0);
        EXPECT_EQ(sets.locs, (QStringList{"http://site.test/c.html", "http://site.test/"}));
    }

    // Saved in list order, added first, each value with one blank and no position.
    EXPECT_EQ(sql("SELECT INFO_URL, INFO_Title, INFO_Weight, INFO_LastTime, INFO_Freq, INFO_Del, INFO_Order FROM "
                  "SitemapInfo ORDER BY INFO_Index"),
              (QStringList{"http://site.test/c.html | |0.6 |2026-12-02T11:00:00+00:00 |Always |0|",
                           "http://site.test/ |Home |1.0 |2026-12-01T10:00:00+00:00 |Daily |0|",
                           "http://site.test/old.html |Old |0.4 | |Never |1|",
                           "http://site.test/a b.html |Tom's page |0.8 | |Weekly |1|"}));
    EXPECT_EQ(sql("SELECT fd_URL FROM Deep1 UNION ALL SELECT fd_URL FROM Deep3"), deepBefore);
    // The crawl tables survive a regeneration of a run that already had saved rows. Compare the
    // never-saved run below, where none are left.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'Deep%'"), QStringList{"5"});
    EXPECT_EQ(sql("SELECT TRIM(DL_Http) FROM DeadLink"), QStringList{"http://site.test/gone.html"});
}

// The "x" and "" Max cases expect the same files as FileType 1 with a Max of 2000, so an unusable
// Max does not change which files are written.
INSTANTIATE_TEST_SUITE_P(
    FileTypes, StoredRunRegeneration,
    testing::Values(RegenerationCase{"0", "2000", {kRobotsTxt}},
                    RegenerationCase{"8", "2000", {kRobotsTxt, kSitemapTxt}},
                    RegenerationCase{"15", "2000", {kRobotsTxt, kSitemapGz, kSitemapHtml, kSitemapTxt, kSitemapXml, kSitemapXsl}},
                    RegenerationCase{"1", "x", {kRobotsTxt, kSitemapXml, kSitemapXsl}},
                    RegenerationCase{"1", "", {kRobotsTxt, kSitemapXml, kSitemapXsl}}),
    testsupport::PrintedName());

TEST_F(StoredRun, OnlyTheCompressedFileIsMadeFromTheSitemapInTheRunFolder)
{
    m_snapshot.added = m_kept;
    EXPECT_EQ(regenerate(m_db), (QStringList{"files written", "finished"}));
    // Only sitemap.xml, the xsl and robots.txt are left, so the next pass can only build the
    // compressed file from that xml.
    QFile::remove(m_dir.filePath(kSitemapGz));
    QFile::remove(m_dir.filePath(kSitemapHtml));
    QFile::remove(m_dir.filePath(kSitemapTxt));
    // The xml's exact bytes, to compare with the decompressed output of the next pass.
    const QByteArray xml = runTool("cat", {m_dir.filePath(kSitemapXml)}).out;

    m_snapshot.fileType = QStringLiteral("2");
    EXPECT_EQ(regenerate(m_db), (QStringList{"files written", "finished"}));
    // The compressed file decompresses to the same bytes as the xml already in the folder. The
    // html and txt files, not asked for this time, stay absent.
    EXPECT_EQ(runTool("zcat", {m_dir.filePath(kSitemapGz)}).out, xml);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(kSitemapHtml)));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(kSitemapTxt)));
}

TEST_F(StoredRun, LoadRegenerateLoadLeavesEveryValueAsItWas)
{
    StoredRunRows first;
    ASSERT_EQ(ReadStoredRun(m_db, {}, &first), crawlcode::kOk);
    // Two rounds of read then regenerate, so values written by one regeneration are themselves
    // read and written again.
    for (int round = 0; round < 2; ++round) {
        StoredRunRows rows;
        ASSERT_EQ(ReadStoredRun(m_db, {}, &rows), crawlcode::kOk);
        m_snapshot.added = toRows(rows.added);
        m_snapshot.deleted = toRows(rows.deleted);
        EXPECT_EQ(regenerate(m_db), (QStringList{"files written", "finished"}));
    }
    StoredRunRows again;
    ASSERT_EQ(ReadStoredRun(m_db, {}, &again), crawlcode::kOk);
    EXPECT_EQ(lines(toRows(again.added)), lines(toRows(first.added)));
    EXPECT_EQ(lines(toRows(again.deleted)), lines(toRows(first.deleted)));
    // Stored with one trailing blank even after two rounds, which shows that the read trims and
    // the save adds exactly one blank.
    EXPECT_EQ(sql("SELECT INFO_URL FROM SitemapInfo ORDER BY INFO_Index LIMIT 1"), QStringList{"http://site.test/ "});
    // No blank reaches the sitemap.
    QFile xml(m_dir.filePath(kSitemapXml));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    EXPECT_TRUE(text.contains("<loc>http://site.test/</loc>")) << text.toStdString();
    EXPECT_FALSE(text.contains(" </loc>"));
}

// Killed during or after its crawl, before Prev or Generate: the crawl is all the run has.
TEST_F(StoredRun, ACrawlNeverSavedShowsItsPagesAndItsRegenerationSavesItForGood)
{
    // A second run id in the same folder, so the never-saved run does not share a database with
    // the fixture.
    const QString path = RunDatabaseFile(m_dir.path(), QStringLiteral("20261212101010001"));
    ASSERT_TRUE(copyTemplate(path));
    {
        RunDatabase database;
        ASSERT_EQ(database.open(path), crawlcode::kOk);
        const struct {
            int depth;
            const char* url;
            const char* title; // null: found, not fetched
        } pages[] = {{1, "http://site.test/b.html", "B"}, {1, "http://site.test/", "Home"}, {2, "http://site.test/d/c.html", "C"}, {3, "http://site.test/d/e/later.html", nullptr}};
        for (const auto& page : pages)
            ASSERT_EQ(database.insertUrl(page.url, page.depth), crawlcode::kOk);
        // Each page's title is applied to whatever selectUnchecked returns for its depth. The
        // expected lines therefore rely on each depth's pages coming back in insertion order.
        // later.html is selected but never marked checked.
        for (const auto& page : pages) {
            QString url;
            qint64 index = 0;
            ASSERT_EQ(database.selectUnchecked(page.depth, &url, &index), crawlcode::kOk);
            if (page.title) {
                ASSERT_EQ(database.markChecked(page.depth, index, page.title, RunDatabase::kCheckedPage, QString()),
                          crawlcode::kOk);
            }
        }
        // The dead link is added after the pages' loop so that the loop's depth-2 select returns
        // c.html and not gone.html.
        ASSERT_EQ(database.insertUrl("http://site.test/gone.html", 2), crawlcode::kOk);
        QString url;
        qint64 index = 0;
        ASSERT_EQ(database.selectUnchecked(2, &url, &index), crawlcode::kOk);
        ASSERT_EQ(database.recordDeadLink(url, "404 Not Found", 2, index), crawlcode::kOk);
    }
    CMyObject run;
    run.URL = QStringLiteral("http://site.test/");
    run.Level1 = QStringLiteral("0.9");
    run.Level2 = QStringLiteral("0.7");
    run.Freq = QStringLiteral("Weekly");
    run.LastTime = QStringLiteral("None");

    StoredRunRows rows;
    // The rules built from run decide the derived values. Depth 1 gets 0.9 and depth 2 gets 0.7,
    // while the run's own URL gets 1.0 and comes first even though b.html was inserted before it.
    // Freq gives Weekly, and LastTime "None" leaves the time empty. The unchecked later.html is
    // left out.
    ASSERT_EQ(ReadStoredRun(path, RunResultRules(run), &rows), crawlcode::kOk);
    const QList<SitemapRow> crawled = toRows(rows.added);
    EXPECT_EQ(lines(crawled), (QStringList{"http://site.test/|1.0||Weekly|Home", "http://site.test/b.html|0.9||Weekly|B",
                                           "http://site.test/d/c.html|0.7||Weekly|C"}));
    EXPECT_TRUE(rows.deleted.isEmpty());
    ASSERT_EQ(rows.deadLinks.size(), 1);
    EXPECT_EQ(rows.deadLinks[0].url, "http://site.test/gone.html");

    m_snapshot.added = {crawled[2], crawled[0]};
    m_snapshot.deleted = {crawled[1]};
    EXPECT_EQ(regenerate(path), (QStringList{"files written", "finished"}));
    // Once its rows are saved, the never-saved run keeps no crawl tables. The next read therefore
    // has to come from SitemapInfo.
    EXPECT_EQ(queryRows(path, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name LIKE 'Deep%'"),
              QStringList{"0"});
    StoredRunRows saved;
    ASSERT_EQ(ReadStoredRun(path, RunResultRules(run), &saved), crawlcode::kOk);
    // The saved run reads back in the snapshot's order and split, not in crawl order.
    EXPECT_EQ(lines(toRows(saved.added)), lines(m_snapshot.added));
    EXPECT_EQ(lines(toRows(saved.deleted)), lines(m_snapshot.deleted));
    EXPECT_EQ(saved.deadLinks.size(), 1);
}

TEST_F(StoredRun, ARowTheDatabaseRefusesLeavesTheSavedRowsAsTheyWere)
{
    const QStringList before = sql("SELECT * FROM SitemapInfo ORDER BY INFO_Index");
    // Titles are stored with a trailing blank, so the trigger trims before comparing. It aborts
    // only the insert of the deleted row "Old", partway through the save.
    ASSERT_EQ(sql("CREATE TRIGGER refuse BEFORE INSERT ON SitemapInfo WHEN TRIM(NEW.INFO_Title) = 'Old'"
                  " BEGIN SELECT RAISE(ABORT, 'no room for Old'); END"),
              QStringList());
    m_snapshot.added = m_kept;
    m_snapshot.deleted = m_removed;
    // Files are written before rows are saved. A refused row gives the database's message as the
    // last report, with no "finished".
    EXPECT_EQ(regenerate(m_db), (QStringList{"files written", "rows failed: no room for Old"}));
    // The rows already inserted in this save are not kept; SitemapInfo matches its state before
    // the regeneration.
    EXPECT_EQ(sql("SELECT * FROM SitemapInfo ORDER BY INFO_Index"), before);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(kSitemapXml)));
}

TEST_F(StoredRun, FilesThatCannotBeWrittenAreToldAfterTheRowsAreSaved)
{
    // A directory at sitemap.xml's path blocks that file from being written.
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(kSitemapXml) + "/in-the-way"));
    m_snapshot.added = {m_kept[1]};
    // The compressed file, made from sitemap.xml, fails with it.
    EXPECT_EQ(regenerate(m_db), QStringList{"files failed: " + kSitemapXml + " " + kSitemapGz});
    // The rows were still replaced by the snapshot: only a b.html, not deleted, remains.
    EXPECT_EQ(sql("SELECT TRIM(INFO_URL), INFO_Del FROM SitemapInfo"), QStringList{"http://site.test/a b.html|0"});
}

} // namespace

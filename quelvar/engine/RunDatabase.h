#pragma once

#include "quelvar/engine/CrawlCodes.h"
#include "quelvar/engine/UrlKeySet.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// A checked page of a depth table, values as stored (with their trailing blank).
struct RunPageRow {
    QString url;
    QString title;
    QString time;
};

struct RunDeadLinkRow {
    QString url;
    QString reason;
};

// One saved sitemap entry. order is 0 when the row was written without a position.
struct SitemapInfoRow {
    QString url;
    QString title;
    QString weight;
    QString lastTime;
    QString freq;
    bool deleted = false;
    int order = 0;
};

// The run database: one SQLite file per run, copied from the template. Every statement that
// touches it lives here, so callers issue no SQL of their own; every value is bound.
// Text values written here get the one trailing blank the file's convention wants; values
// read back are returned as stored. One thread at a time uses a connection.
class RunDatabase {
public:
    static constexpr int kDepthTables = 5;

    // fd_IsCheck of a depth-table row. An address that answered with a redirect is handled
    // (never fetched again) but is no page of its own: nothing that lists or publishes pages
    // shows it.
    enum CheckState : int {
        kUnchecked = 0, // found, not yet fetched
        kCheckedPage = 1, // fetched: a page
        kCheckedRedirect = 2, // fetched: answered with a redirect
    };

    RunDatabase() = default;
    ~RunDatabase();
    RunDatabase(const RunDatabase&) = delete;
    RunDatabase& operator=(const RunDatabase&) = delete;

    // Opens an existing file (a missing file is no new database): kOk, kOpenFailed when it
    // cannot be opened, kDatabaseError when it is not a run database.
    crawlcode::Code open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Groups the writes that follow until commit() into one transaction. A failed commit
    // rolls back. close() commits a transaction left open.
    [[nodiscard]] bool begin();
    [[nodiscard]] bool commit();
    bool inTransaction() const;
    // During a crawl the write-ahead log is folded into the file less often; ending it folds
    // the log in at once, so the file after the crawl is as durable as before.
    void beginBulkWrites();
    void endBulkWrites();

    // A link found on a page, readied for insertUrl by readAhead: its text as the duplicate
    // test compares it, its depth table and the test's hash.
    struct FoundUrl {
        QByteArray utf8;
        int depth = 0;
        quint64 hash = 0;
    };

    // --- the crawler's statements ---
    // First unchecked row of Deep<depth> whose key skip() does not refuse: kOk with its URL
    // (trimmed; empty when there is none) and key, or kDatabaseError.
    crawlcode::Code selectUnchecked(int depth, QString* url, qint64* index,
                                    const std::function<bool(qint64)>& skip = {});
    // kOk, kAlreadyPresent (trailing blanks ignored), kLookupFailed / kQueryNotOpened on a
    // failed lookup, kInsertFailed.
    crawlcode::Code insertUrl(const QString& url, int depth);
    crawlcode::Code insertUrl(const FoundUrl& url);
    // Readies a link of a page for insertUrl and asks for what its duplicate test will read,
    // without waiting for it: called as each link of a page is found, then readAheadKeys once
    // all are, so the tests of the page's links wait on memory together rather than one by
    // one. Changes nothing.
    FoundUrl readAhead(const QString& url, int depth) const;
    void readAheadKeys(const QList<FoundUrl>& urls) const;
    // kOk or kUpdateFailed.
    crawlcode::Code markChecked(int depth, qint64 index, const QString& title, CheckState check,
                                const QString& time);
    // Inserts the dead link and then deletes its depth-table row: kOk, kInsertFailed (row
    // kept) or kLookupFailed.
    crawlcode::Code recordDeadLink(const QString& url, const QString& reason, int depth, qint64 index);

    // --- the results page, the sitemap writer and the stored-run page ---
    // The pages (kCheckedPage rows) of Deep<depth> in address order: kOk, kQueryNotOpened when
    // the query cannot be opened (for example after the tables were dropped), kDatabaseError
    // while reading.
    crawlcode::Code readCheckedPages(int depth, QList<RunPageRow>* rows);
    // DeadLink in table order: kOk, kQueryNotOpened or kDatabaseError.
    crawlcode::Code readDeadLinks(QList<RunDeadLinkRow>* rows);
    // kOk or kLookupFailed.
    crawlcode::Code deleteDeadLink(const QString& url);
    // Inserts the kept rows (INFO_Del 0) and then the removed ones (INFO_Del 1) in one
    // transaction. With positions, a kept row gets INFO_Order = its 1-based place.
    // Returns the number of rows that could not be stored (0 when all went in).
    [[nodiscard]] int insertSitemapRows(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                        bool withPositions);
    // Drops Deep1..Deep5; the first failure ends the drops. kOk or kDatabaseError.
    crawlcode::Code dropDepthTables();
    // A reviewed crawl saved for good: the rows go in as insertSitemapRows puts them and
    // Deep1..Deep5 are dropped as dropDepthTables does, in one transaction. A row that cannot
    // be stored leaves the database as it was (no row stored, no table dropped), so the crawl
    // is never lost; a refused drop only ends the drops. kOk, or kInsertFailed when a row could
    // not be stored and kDatabaseError when the transaction could not be opened or committed,
    // with the database's words in *error.
    crawlcode::Code storeSitemapRowsAndDropDepthTables(const QList<SitemapInfoRow>& kept,
                                                       const QList<SitemapInfoRow>& removed, bool withPositions,
                                                       QString* error);
    // A stored run generated again: SitemapInfo emptied and refilled with the kept rows
    // (INFO_Del 0) and then the removed ones (INFO_Del 1), without positions, in one
    // transaction; a row that cannot be stored leaves the table as it was. kOk, kInsertFailed
    // or kDatabaseError, with the database's words in *error.
    crawlcode::Code replaceSitemapRows(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                       QString* error);
    // Whether this is a crawl that was never saved, as after a kill during or after the crawl:
    // its tables are still there (Prev and a generation drop them) and SitemapInfo is empty.
    bool holdsUnsavedCrawl();
    // Whether anything was written after the start address: a fetched page, a dead link or
    // a saved entry.
    bool holdsResults();
    // SitemapInfo in INFO_Index order: kOk, kQueryNotOpened or kDatabaseError.
    crawlcode::Code readSitemapInfo(QList<SitemapInfoRow>* rows);
    // Empties SitemapInfo: kOk or kDatabaseError.
    crawlcode::Code clearSitemapInfo();

    // The table name of a depth (1..5), empty otherwise.
    static QString depthTable(int depth);

private:
    // The statements on a depth table, prepared on first use and kept.
    enum DepthStatement { kSelectUnchecked,
                          kLookupUrl,
                          kInsertUrl,
                          kMarkChecked,
                          kDeleteRow,
                          kReadChecked,
                          kDepthStatements };
    // The URLs of a depth table as the duplicate test compares them (trailing blanks ignored,
    // UTF-8), read on first use and kept in step with this connection's writes, so the test
    // needs no lookup. Not loaded: the lookup answers.
    struct UrlSet {
        bool loaded = false;
        UrlKeySet urls;
    };

    // Keyed by the statement text's address: every text is a literal.
    sqlite3_stmt* prepare(const char* sql);
    // Null for a depth without a table.
    sqlite3_stmt* depthStatement(int depth, DepthStatement which);
    UrlSet* urlSet(int depth);
    // The set when it is loaded, else null; never reads the table.
    const UrlSet* loadedUrlSet(int depth) const;
    static FoundUrl foundUrl(const QString& url, int depth);
    void forgetUrlSets();
    [[nodiscard]] bool execute(const char* sql);
    // Ends an open transaction without its writes; whatever ROLLBACK answers, they are not kept.
    void rollBack();
    void forgetStatements();
    [[nodiscard]] bool insertSitemapRow(const SitemapInfoRow& row, bool deleted, int order);
    // The kept rows, then the removed ones: how many failed. With stopAtFailure the rows
    // after the first failure are not tried.
    [[nodiscard]] int insertEachSitemapRow(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                           bool withPositions, bool stopAtFailure);
    QString errorText() const;

    sqlite3* m_db = nullptr;
    QHash<const char*, sqlite3_stmt*> m_statements; // prepared once per connection
    sqlite3_stmt* m_depthStatements[kDepthTables][kDepthStatements] = {};
    UrlSet m_urlSets[kDepthTables];
};

// <run folder>/<run id>.mdb: the database of a stored run, named after the run.
QString RunDatabaseFile(const QString& runFolder, const QString& runName);

// Whether the run database at path holds results (RunDatabase::holdsResults); false when it
// cannot be opened as a run database.
bool RunDatabaseHoldsResults(const QString& path);

// Deletes a dead link from a run's database on a connection of its own (another may be busy
// loading): kOk, the open's failure or kLookupFailed.
crawlcode::Code DeleteDeadLinkFromRun(const QString& runDbPath, const QString& url);

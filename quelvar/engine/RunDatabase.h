#pragma once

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

    RunDatabase() = default;
    ~RunDatabase();
    RunDatabase(const RunDatabase&) = delete;
    RunDatabase& operator=(const RunDatabase&) = delete;

    // Opens an existing file (a missing file is no new database): 0, -21 when it cannot be
    // opened, -22 when it is not a run database.
    int open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Groups the writes that follow until commit() into one transaction.
    bool begin();
    bool commit();

    // --- the crawler's statements ---
    // First unchecked row of Deep<depth> whose key skip() does not refuse: 0 with its URL
    // (trimmed; empty when there is none) and key, or -22.
    int selectUnchecked(int depth, QString* url, qint64* index,
                        const std::function<bool(qint64)>& skip = {});
    // 0, -33 when present (trailing blanks ignored), -31 / -32 on a failed lookup, -30.
    int insertUrl(const QString& url, int depth);
    // 0 or -34.
    int markChecked(int depth, qint64 index, const QString& title, int check, const QString& time);
    // Inserts the dead link and then deletes its depth-table row: 0, -30 (row kept) or -31.
    int recordDeadLink(const QString& url, const QString& reason, int depth, qint64 index);

    // --- the results page, the sitemap writer and the stored-run page ---
    // Checked rows of Deep<depth> in address order: 0, -32 when the query cannot be opened
    // (for example after the tables were dropped), -22 on an error while reading.
    int readCheckedPages(int depth, QList<RunPageRow>* rows);
    // DeadLink in table order: 0, -32 or -22.
    int readDeadLinks(QList<RunDeadLinkRow>* rows);
    // 0 or -31.
    int deleteDeadLink(const QString& url);
    // Inserts the kept rows (INFO_Del 0) and then the removed ones (INFO_Del 1) in one
    // transaction. With positions, a kept row gets INFO_Order = its 1-based place.
    // Returns the number of rows that could not be stored (0 when all went in).
    int insertSitemapRows(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                          bool withPositions);
    // Drops Deep1..Deep5; the first failure ends the drops. 0 or -22.
    int dropDepthTables();
    // A reviewed crawl saved for good: the rows go in as insertSitemapRows puts them and
    // Deep1..Deep5 are dropped as dropDepthTables does, in one transaction. A row that cannot
    // be stored leaves the database as it was (no row stored, no table dropped), so the crawl
    // is never lost; a refused drop only ends the drops. 0, or -30 when a row could not be
    // stored and -22 when the transaction could not be opened or committed, with the
    // database's words in *error.
    int storeSitemapRowsAndDropDepthTables(const QList<SitemapInfoRow>& kept,
                                           const QList<SitemapInfoRow>& removed, bool withPositions,
                                           QString* error);
    // SitemapInfo in INFO_Index order: 0, -32 or -22.
    int readSitemapInfo(QList<SitemapInfoRow>* rows);
    // Empties SitemapInfo: 0 or -22.
    int clearSitemapInfo();

    // The table name of a depth (1..5), empty otherwise.
    static QString depthTable(int depth);

private:
    sqlite3_stmt* prepare(const char* sql);
    // The statement with "%1" standing for the depth's table; null for a depth without one.
    sqlite3_stmt* prepareOnDepth(int depth, const char* sql);
    bool execute(const char* sql);
    void forgetStatements();
    bool insertSitemapRow(const SitemapInfoRow& row, bool deleted, int order);
    // The kept rows, then the removed ones: how many failed. With stopAtFailure the rows
    // after the first failure are not tried.
    int insertEachSitemapRow(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                             bool withPositions, bool stopAtFailure);
    QString errorText() const;

    sqlite3* m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_statements; // prepared once per connection
};

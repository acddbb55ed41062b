/*
 * Wraps one run file's SQLite connection. open() accepts only an existing file that has a DeadLink
 * table, and switches it to write-ahead logging. Statements are prepared on first use and cached:
 * by literal text address in m_statements, and per depth and kind in m_depthStatements. Each use
 * borrows one through a Query, which resets it when the Query ends. insertUrl checks duplicates
 * against a per-depth UrlSet, read once and kept in step with this connection's inserts and
 * dead-link deletes; it is discarded on rollback or table drop. The sitemap writers group their
 * inserts in one transaction and read the error text before rolling back.
 */
#include "quelvar/engine/RunDatabase.h"

#include "quelvar/engine/CrawlCodes.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// The bytes of a text as the run files have always held it: a leading byte-order mark is no
// part of the text. (Bound as UTF-16, SQLite took it for the encoding's mark, and a leading
// U+FFFE for the other byte order's, swapping every character after it; that text is kept.)
QByteArray textBytes(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    return text.toUtf8();
}

// Resets a cached statement when the caller is done with it, so it can be used again and
// holds no lock on its table.
class Query {
public:
    // The statement may be null when its prepare failed; ok() reports that, and the destructor
    // then does nothing.
    explicit Query(sqlite3_stmt* statement)
        : m_statement(statement) {}
    ~Query()
    {
        if (m_statement) {
            // The reset ends the current run so the cached statement can be stepped again.
            // Clearing the bindings drops SQLite's pointers into m_texts, which die with this
            // Query.
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }

    // Text goes in as UTF-8, the file's own encoding, so SQLite converts nothing. The bytes
    // stay here until the statement is reset.
    void bind(int position, QByteArray utf8)
    {
        // Positions 1 to 8 fit m_texts; the highest position used is 7, in insertSitemapRow. The
        // bytes must outlive the binding because SQLITE_STATIC makes SQLite read the pointer
        // without copying it.
        QByteArray& kept = m_texts[position - 1];
        kept = std::move(utf8);
        sqlite3_bind_text(m_statement, position, kept.constData(), int(kept.size()), SQLITE_STATIC);
    }
    void bind(int position, const QString& text) { bind(position, textBytes(text)); }
    void bind(int position, qint64 value) { sqlite3_bind_int64(m_statement, position, value); }

    [[nodiscard]] int step() { return sqlite3_step(m_statement); }
    // Runs a statement that returns no rows.
    [[nodiscard]] bool run() { return step() == SQLITE_DONE; }
    // Runs an update or delete that must reach exactly one row.
    [[nodiscard]] bool runOnOneRow() { return run() && sqlite3_changes(sqlite3_db_handle(m_statement)) == 1; }
    // Calls onRow for each row until it returns false or no row is left: kOk, or
    // kDatabaseError on an error.
    crawlcode::Code forEachRow(const std::function<bool()>& onRow)
    {
        for (;;) {
            const int rc = step();
            if (rc == SQLITE_DONE)
                return crawlcode::kOk;
            if (rc != SQLITE_ROW)
                return crawlcode::kDatabaseError;
            if (!onRow())
                return crawlcode::kOk;
        }
    }

    QString text(int column) const
    {
        // The column is fetched as text before its byte count is read; a NULL column gives a null
        // pointer and so a null QString.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
    }
    QByteArrayView bytes(int column) const
    {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // The view points into SQLite's memory and is valid only until the next step or reset,
        // which is why recordDeadLink copies it with toByteArray.
        return QByteArrayView(data, data ? sqlite3_column_bytes(m_statement, column) : 0);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement;
    QByteArray m_texts[8];
};

// The stored convention: text values carry one appended blank.
QByteArray stored(const QString& value)
{
    // For example "Home" is stored as the bytes "Home ".
    return textBytes(value) + ' ';
}

// A URL as the RTRIM comparison of fd_URL sees it: without its trailing blanks.
QByteArrayView urlKey(QByteArrayView utf8)
{
    qsizetype size = utf8.size();
    while (size > 0 && utf8[size - 1] == ' ')
        --size;
    return utf8.first(size);
}

} // namespace

RunDatabase::~RunDatabase()
{
    close();
}

QString RunDatabase::depthTable(int depth)
{
    if (depth < 1 || depth > kDepthTables)
        return {};
    return QStringLiteral("Deep%1").arg(depth);
}

crawlcode::Code RunDatabase::open(const QString& path)
{
    // Closing first commits any transaction still open on a previous file and finalizes its cached
    // statements before the new handle replaces m_db.
    close();
    // A missing path or a directory fails here and never reaches SQLite.
    if (!QFileInfo(path).isFile())
        return crawlcode::kOpenFailed;
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close(db);
        return crawlcode::kOpenFailed;
    }
    m_db = db;
    // When another connection holds a lock, such as the one DeleteDeadLinkFromRun opens,
    // statements retry for up to 5000 ms before reporting busy.
    sqlite3_busy_timeout(m_db, 5000);
    // A run database is rebuilt by crawling again, so a commit need not wait for the disk;
    // the write-ahead log keeps the file sound if the program dies.
    if (!execute("PRAGMA journal_mode=WAL") || !execute("PRAGMA synchronous=NORMAL")) {
        close();
        return crawlcode::kDatabaseError;
    }
    bool runFile = false;
    {
        // The braces end the Query, resetting its statement, before close() below finalizes every
        // cached statement.
        Query check(prepare("SELECT count(*) FROM sqlite_master WHERE name = 'DeadLink'"));
        runFile = check.ok() && check.step() == SQLITE_ROW && check.integer(0) == 1;
    }
    if (!runFile) {
        close();
        return crawlcode::kDatabaseError;
    }
    return crawlcode::kOk;
}

void RunDatabase::forgetStatements()
{
    for (sqlite3_stmt* statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    // Each slot is nulled so depthStatement prepares its statement again on next use.
    for (auto& statements : m_depthStatements)
        for (sqlite3_stmt*& statement : statements) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
}

void RunDatabase::forgetUrlSets()
{
    for (UrlSet& set : m_urlSets)
        set = UrlSet();
}

void RunDatabase::close()
{
    // Writes still grouped in a transaction are the crawl's: they are kept.
    if (inTransaction())
        (void)commit(); // nothing to report to: a failed commit is rolled back
    // All statements are finalized before sqlite3_close_v2, so the connection closes at once
    // rather than lingering until its statements are gone.
    forgetStatements();
    forgetUrlSets();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

namespace {

sqlite3_stmt* prepareStatement(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    // A null db or a rejected text gives null. SQLITE_PREPARE_PERSISTENT marks the statement as
    // one kept for reuse.
    if (!db || sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

} // namespace

sqlite3_stmt* RunDatabase::depthStatement(int depth, DepthStatement which)
{
    // "%1" stands for the depth's table; fd_IsCheck 0 is kUnchecked, 1 kCheckedPage.
    static_assert(kUnchecked == 0 && kCheckedPage == 1);
    // The entries must stay in the order of DepthStatement, since which indexes this array.
    static const char* const sql[kDepthStatements] = {
        "SELECT fd_URL, fd_Index FROM %1 WHERE fd_IsCheck = 0 ORDER BY fd_Index",
        "SELECT 1 FROM %1 WHERE fd_URL = ?1 LIMIT 1",
        "INSERT INTO %1 (fd_URL, fd_IsCheck) VALUES (?1, 0)",
        "UPDATE %1 SET fd_IsCheck = ?1, fd_Title = ?2, fd_Time = ?3 WHERE fd_Index = ?4",
        "DELETE FROM %1 WHERE fd_Index = ?1 RETURNING fd_URL",
        "SELECT fd_URL, fd_Title, fd_Time FROM %1 WHERE fd_IsCheck = 1 ORDER BY fd_URL",
    };
    if (depth < 1 || depth > kDepthTables)
        return nullptr;
    // The slot is held by reference, so a new statement is stored in the cache. A failed prepare
    // leaves it null, and the next call tries again.
    sqlite3_stmt*& statement = m_depthStatements[depth - 1][which];
    if (!statement)
        statement = prepareStatement(
            m_db, QByteArray(sql[which]).replace("%1", depthTable(depth).toLatin1()).constData());
    return statement;
}

sqlite3_stmt* RunDatabase::prepare(const char* sql)
{
    // The cache is keyed by pointer, so only the same literal finds its statement. A failed
    // prepare is not cached and is retried on the next call.
    if (sqlite3_stmt* cached = m_statements.value(sql))
        return cached;
    sqlite3_stmt* statement = prepareStatement(m_db, sql);
    if (statement)
        m_statements.insert(sql, statement);
    return statement;
}

RunDatabase::UrlSet* RunDatabase::urlSet(int depth)
{
    if (depth < 1 || depth > kDepthTables)
        return nullptr;
    UrlSet& set = m_urlSets[depth - 1];
    if (set.loaded)
        return &set;
    // This full-table read is needed once per depth, so its statement is finalized afterwards
    // instead of cached.
    sqlite3_stmt* statement = prepareStatement(m_db, ("SELECT fd_URL FROM " + depthTable(depth).toLatin1()).constData());
    if (!statement)
        return nullptr;
    set.urls.clear();
    crawlcode::Code read;
    {
        Query query(statement);
        read = query.forEachRow([&] {
            // Trailing blanks are cut, so a stored "x " and a found "x" give one key.
            set.urls.insert(urlKey(query.bytes(0)));
            return true;
        });
    }
    sqlite3_finalize(statement);
    // A failed read leaves the set empty and unloaded, and insertUrl then asks the table through
    // kLookupUrl.
    if (read != crawlcode::kOk) {
        set.urls.clear();
        return nullptr;
    }
    set.loaded = true;
    return &set;
}

const RunDatabase::UrlSet* RunDatabase::loadedUrlSet(int depth) const
{
    return depth >= 1 && depth <= kDepthTables && m_urlSets[depth - 1].loaded ? &m_urlSets[depth - 1] : nullptr;
}

bool RunDatabase::execute(const char* sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool RunDatabase::begin()
{
    return execute("BEGIN");
}

bool RunDatabase::commit()
{
    if (execute("COMMIT"))
        return true;
    rollBack(); // a failed COMMIT can leave the transaction open
    return false;
}

bool RunDatabase::inTransaction() const
{
    // Autocommit is off only between a BEGIN and its end, so 0 means a transaction is open.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void RunDatabase::rollBack()
{
    (void)execute("ROLLBACK");
    // Inserted URLs recorded in a set may belong to rows that the rollback removed, so every set
    // is read again on next use.
    forgetUrlSets(); // they may hold URLs whose rows are gone again
}

void RunDatabase::beginBulkWrites()
{
    (void)execute("PRAGMA wal_autocheckpoint = 20000"); // pages of the log; a hint only
}

void RunDatabase::endBulkWrites()
{
    (void)execute("PRAGMA wal_autocheckpoint = 1000"); // SQLite's default
    if (m_db)
        (void)sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

crawlcode::Code RunDatabase::selectUnchecked(int depth, QString* url, qint64* index,
                                             const std::function<bool(qint64)>& skip)
{
    // Both outputs are cleared first, so an error, or a table with no acceptable row, reports an
    // empty url and index 0.
    url->clear();
    *index = 0;
    Query query(depthStatement(depth, kSelectUnchecked));
    if (!query.ok())
        return crawlcode::kDatabaseError;
    return query.forEachRow([&] {
        const qint64 key = query.integer(1);
        if (skip && skip(key))
            return true;
        *url = query.text(0).trimmed();
        *index = key;
        // Returning false stops at the first row that skip accepts; rows arrive in fd_Index order.
        return false;
    });
}

RunDatabase::FoundUrl RunDatabase::foundUrl(const QString& url, int depth)
{
    // The hash is taken over the trimmed key, the same form the set stores, so lookups with it
    // match.
    FoundUrl found{textBytes(url), depth};
    found.hash = UrlKeySet::hashOf(urlKey(found.utf8));
    return found;
}

RunDatabase::FoundUrl RunDatabase::readAhead(const QString& url, int depth) const
{
    FoundUrl found = foundUrl(url, depth);
    // The set is consulted only if already loaded; the table is never read here.
    if (const UrlSet* set = loadedUrlSet(depth))
        set->urls.readAheadSlot(found.hash);
    return found;
}

void RunDatabase::readAheadKeys(const QList<FoundUrl>& urls) const
{
    for (const FoundUrl& found : urls)
        if (const UrlSet* set = loadedUrlSet(found.depth))
            set->urls.readAheadKey(urlKey(found.utf8), found.hash);
}

crawlcode::Code RunDatabase::insertUrl(const QString& url, int depth)
{
    return insertUrl(foundUrl(url, depth));
}

crawlcode::Code RunDatabase::insertUrl(const FoundUrl& url)
{
    UrlSet* known = urlSet(url.depth);
    const QByteArrayView key = urlKey(url.utf8);
    // A loaded set settles the duplicate test without any SQL.
    if (known && known->urls.contains(key, url.hash))
        return crawlcode::kAlreadyPresent;
    if (!known) {
        // Without a set, the table decides; the URL is bound without the stored blank and relies
        // on fd_URL's RTRIM comparison to match "x " with "x".
        Query lookup(depthStatement(url.depth, kLookupUrl));
        if (!lookup.ok())
            return crawlcode::kQueryNotOpened;
        lookup.bind(1, url.utf8);
        const int rc = lookup.step();
        if (rc == SQLITE_ROW)
            return crawlcode::kAlreadyPresent;
        if (rc != SQLITE_DONE)
            return crawlcode::kLookupFailed;
    }
    Query insert(depthStatement(url.depth, kInsertUrl));
    if (!insert.ok())
        return crawlcode::kInsertFailed;
    insert.bind(1, url.utf8 + ' ');
    if (!insert.run())
        return crawlcode::kInsertFailed;
    // The set learns the URL only after the insert succeeded, keeping it in step with the table.
    if (known)
        known->urls.insert(key, url.hash);
    return crawlcode::kOk;
}

crawlcode::Code RunDatabase::markChecked(int depth, qint64 index, const QString& title, CheckState check,
                                         const QString& time)
{
    Query update(depthStatement(depth, kMarkChecked));
    if (!update.ok())
        return crawlcode::kUpdateFailed;
    update.bind(1, qint64(check));
    update.bind(2, title);
    update.bind(3, time);
    update.bind(4, index);
    // An index that matches no row changes 0 rows and gives kUpdateFailed.
    return update.runOnOneRow() ? crawlcode::kOk : crawlcode::kUpdateFailed;
}

crawlcode::Code RunDatabase::recordDeadLink(const QString& url, const QString& reason, int depth,
                                            qint64 index)
{
    // Prepared first, so a depth without a table records no dead link.
    Query remove(depthStatement(depth, kDeleteRow));
    // A failed prepare here returns before anything is written, so no dead link is recorded for a
    // depth without a table.
    if (!remove.ok())
        return crawlcode::kInsertFailed;
    {
        // The inner braces reset the insert statement before the delete runs.
        Query insert(prepare("INSERT INTO DeadLink (DL_Http, DL_Record) VALUES (?1, ?2)"));
        if (!insert.ok())
            return crawlcode::kInsertFailed;
        insert.bind(1, stored(url));
        insert.bind(2, stored(reason));
        if (!insert.run())
            return crawlcode::kInsertFailed;
    }
    // The delete returns the removed URL; unless exactly one row comes back, the call reports
    // kLookupFailed.
    remove.bind(1, index);
    QList<QByteArray> removed;
    if (remove.forEachRow([&] {
            removed.append(urlKey(remove.bytes(0)).toByteArray());
            return true;
        })
            != crawlcode::kOk
        || removed.size() != 1) {
        forgetUrlSets(); // whatever the delete did, the sets are read again
        return crawlcode::kLookupFailed;
    }
    // depth is known to be 1 to 5 here, since depthStatement succeeded; the removed key is trimmed
    // like the set's keys.
    if (m_urlSets[depth - 1].loaded)
        m_urlSets[depth - 1].urls.remove(removed.first());
    return crawlcode::kOk;
}

crawlcode::Code RunDatabase::readCheckedPages(int depth, QList<RunPageRow>* rows)
{
    Query query(depthStatement(depth, kReadChecked));
    if (!query.ok())
        return crawlcode::kQueryNotOpened;
    return query.forEachRow([&] {
        rows->append({query.text(0), query.text(1), query.text(2)});
        return true;
    });
}

crawlcode::Code RunDatabase::readDeadLinks(QList<RunDeadLinkRow>* rows)
{
    Query query(prepare("SELECT DL_Http, DL_Record FROM DeadLink ORDER BY rowid"));
    if (!query.ok())
        return crawlcode::kQueryNotOpened;
    return query.forEachRow([&] {
        rows->append({query.text(0), query.text(1)});
        return true;
    });
}

crawlcode::Code RunDatabase::deleteDeadLink(const QString& url)
{
    // run() checks only that the statement finished, so a URL with no matching row still gives
    // kOk.
    Query remove(prepare("DELETE FROM DeadLink WHERE DL_Http = ?1"));
    if (!remove.ok())
        return crawlcode::kLookupFailed;
    remove.bind(1, url);
    return remove.run() ? crawlcode::kOk : crawlcode::kLookupFailed;
}

bool RunDatabase::insertSitemapRow(const SitemapInfoRow& row, bool deleted, int order)
{
    // The two texts are separate literals, each cached under its own address.
    Query insert(prepare(order > 0
                             ? "INSERT INTO SitemapInfo (INFO_URL, INFO_Title, INFO_Weight, INFO_LastTime, INFO_Freq, INFO_Del,"
                               " INFO_Order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                             : "INSERT INTO SitemapInfo (INFO_URL, INFO_Title, INFO_Weight, INFO_LastTime, INFO_Freq, INFO_Del)"
                               " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    if (!insert.ok())
        return false;
    insert.bind(1, stored(row.url));
    insert.bind(2, stored(row.title));
    insert.bind(3, stored(row.weight));
    insert.bind(4, stored(row.lastTime));
    insert.bind(5, stored(row.freq));
    insert.bind(6, qint64(deleted ? 1 : 0));
    // Without a position, the 7-column text is used and INFO_Order is not named in the insert.
    if (order > 0)
        insert.bind(7, qint64(order));
    return insert.run();
}

int RunDatabase::insertEachSitemapRow(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                      bool withPositions, bool stopAtFailure)
{
    int failed = 0;
    const qsizetype total = kept.size() + removed.size();
    // One index walks both lists. For example, with 2 kept and 1 removed, i 0 and 1 store kept
    // rows with orders 1 and 2 when positions are on, and i 2 stores removed[0] as deleted with
    // order 0.
    for (qsizetype i = 0; i < total && !(stopAtFailure && failed); ++i) {
        const bool isKept = i < kept.size();
        const SitemapInfoRow& row = isKept ? kept[i] : removed[i - kept.size()];
        failed += insertSitemapRow(row, !isKept, isKept && withPositions ? int(i + 1) : 0) ? 0 : 1;
    }
    return failed;
}

int RunDatabase::insertSitemapRows(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                   bool withPositions)
{
    // With no connection, every row counts as not stored.
    if (!m_db)
        return int(kept.size() + removed.size());
    // If BEGIN fails, the rows are still inserted, each committed on its own.
    const bool grouped = begin();
    const int failed = insertEachSitemapRow(kept, removed, withPositions, false);
    // A failed commit rolls back every insert, so all rows count as not stored.
    if (grouped && !commit())
        return int(kept.size() + removed.size());
    return failed;
}

QString RunDatabase::errorText() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no open database");
}

crawlcode::Code RunDatabase::storeSitemapRowsAndDropDepthTables(const QList<SitemapInfoRow>& kept,
                                                                const QList<SitemapInfoRow>& removed,
                                                                bool withPositions, QString* error)
{
    if (!begin()) {
        *error = errorText();
        return crawlcode::kDatabaseError;
    }
    if (insertEachSitemapRow(kept, removed, withPositions, true) > 0) {
        *error = errorText(); // before the rollback resets it
        rollBack();
        return crawlcode::kInsertFailed;
    }
    // A table that is already gone (or refuses) ends the drops; the rows are stored and the
    // remaining tables stay, so nothing is lost by going on to the commit.
    (void)dropDepthTables();
    // COMMIT is run directly rather than through commit(), so the error text is read before
    // rollBack changes it.
    if (!execute("COMMIT")) {
        *error = errorText();
        rollBack();
        return crawlcode::kDatabaseError;
    }
    return crawlcode::kOk;
}

crawlcode::Code RunDatabase::replaceSitemapRows(const QList<SitemapInfoRow>& kept,
                                                const QList<SitemapInfoRow>& removed, QString* error)
{
    if (!begin()) {
        *error = errorText();
        return crawlcode::kDatabaseError;
    }
    // The old rows go only together with the new ones coming in.
    crawlcode::Code result = crawlcode::kOk;
    // The delete sits inside the transaction, so a later failure brings the old rows back with the
    // rollback.
    if (!execute("DELETE FROM SitemapInfo"))
        result = crawlcode::kDatabaseError;
    else if (insertEachSitemapRow(kept, removed, false, true) > 0)
        result = crawlcode::kInsertFailed;
    else if (!execute("COMMIT"))
        result = crawlcode::kDatabaseError;
    if (result != crawlcode::kOk) {
        *error = errorText(); // before the rollback resets it
        rollBack();
    }
    return result;
}

crawlcode::Code RunDatabase::dropDepthTables()
{
    // Statements prepared on the dropped tables must fail to open afterwards, not fail later.
    forgetStatements();
    forgetUrlSets();
    for (int depth = 1; depth <= kDepthTables; ++depth) {
        // For example depth 2 runs "DROP TABLE Deep2"; the first failure returns, and later tables
        // are not dropped.
        const QByteArray sql = "DROP TABLE " + depthTable(depth).toLatin1();
        if (!execute(sql.constData()))
            return crawlcode::kDatabaseError;
    }
    return crawlcode::kOk;
}

crawlcode::Code RunDatabase::readSitemapInfo(QList<SitemapInfoRow>* rows)
{
    Query query(prepare("SELECT INFO_URL, INFO_Title, INFO_Weight, INFO_LastTime, INFO_Freq, INFO_Del,"
                        " INFO_Order FROM SitemapInfo ORDER BY INFO_Index"));
    if (!query.ok())
        return crawlcode::kQueryNotOpened;
    return query.forEachRow([&] {
        // A NULL INFO_Order reads as 0 through sqlite3_column_int64, matching a row stored without
        // a position.
        rows->append({query.text(0), query.text(1), query.text(2), query.text(3), query.text(4),
                      query.integer(5) != 0, int(query.integer(6))});
        return true;
    });
}

bool RunDatabase::holdsUnsavedCrawl()
{
    // Deep1 still present means the depth tables have not been dropped.
    Query tables(prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'Deep1'"));
    if (!tables.ok() || tables.step() != SQLITE_ROW || tables.integer(0) != 1)
        return false;
    Query saved(prepare("SELECT 1 FROM SitemapInfo LIMIT 1"));
    // SQLITE_DONE on the first step means SitemapInfo has no rows.
    return saved.ok() && saved.step() == SQLITE_DONE;
}

bool RunDatabase::holdsResults()
{
    // A table that is not there holds nothing.
    static const char* const kAnyRow[] = {
        "SELECT 1 FROM SitemapInfo LIMIT 1",
        "SELECT 1 FROM DeadLink LIMIT 1",
        "SELECT 1 FROM Deep1 WHERE fd_IsCheck <> 0 LIMIT 1",
        "SELECT 1 FROM Deep2 WHERE fd_IsCheck <> 0 LIMIT 1",
        "SELECT 1 FROM Deep3 WHERE fd_IsCheck <> 0 LIMIT 1",
        "SELECT 1 FROM Deep4 WHERE fd_IsCheck <> 0 LIMIT 1",
        "SELECT 1 FROM Deep5 WHERE fd_IsCheck <> 0 LIMIT 1",
    };
    // A missing table makes the prepare fail, so that query is skipped instead of ending the
    // search.
    for (const char* sql : kAnyRow) {
        Query query(prepare(sql));
        if (query.ok() && query.step() == SQLITE_ROW)
            return true;
    }
    return false;
}

crawlcode::Code RunDatabase::clearSitemapInfo()
{
    return execute("DELETE FROM SitemapInfo") ? crawlcode::kOk : crawlcode::kDatabaseError;
}

QString RunDatabaseFile(const QString& runFolder, const QString& runName)
{
    // For example folder "/runs" and name "r1" give "/runs/r1.mdb".
    return runFolder + QLatin1Char('/') + runName + QStringLiteral(".mdb");
}

bool RunDatabaseHoldsResults(const QString& path)
{
    RunDatabase database;
    // The temporary connection closes when database leaves scope, on either outcome.
    return database.open(path) == crawlcode::kOk && database.holdsResults();
}

crawlcode::Code DeleteDeadLinkFromRun(const QString& runDbPath, const QString& url)
{
    RunDatabase database;
    const crawlcode::Code opened = database.open(runDbPath);
    // A failed open passes its own code through, so a caller can tell kOpenFailed or
    // kDatabaseError from kLookupFailed.
    return opened == crawlcode::kOk ? database.deleteDeadLink(url) : opened;
}

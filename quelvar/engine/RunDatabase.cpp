#include "quelvar/engine/RunDatabase.h"

#include "quelvar/engine/CrawlCodes.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// Resets a cached statement when the caller is done with it, so it can be used again and
// holds no lock on its table.
class Query {
public:
    explicit Query(sqlite3_stmt* statement)
        : m_statement(statement) {}
    ~Query()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }

    void bind(int position, const QString& text)
    {
        sqlite3_bind_text16(m_statement, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
    }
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
        const void* data = sqlite3_column_text16(m_statement, column);
        const int bytes = sqlite3_column_bytes16(m_statement, column);
        return data ? QString(static_cast<const QChar*>(data), bytes / int(sizeof(QChar))) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement;
};

// The stored convention: text values carry one appended blank.
QString stored(const QString& value)
{
    return value + QLatin1Char(' ');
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
    close();
    if (!QFileInfo(path).isFile())
        return crawlcode::kOpenFailed;
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return crawlcode::kOpenFailed;
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 5000);
    // A run database is rebuilt by crawling again, so a commit need not wait for the disk;
    // the write-ahead log keeps the file sound if the program dies.
    if (!execute("PRAGMA journal_mode=WAL") || !execute("PRAGMA synchronous=NORMAL")) {
        close();
        return crawlcode::kDatabaseError;
    }
    bool runFile = false;
    {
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
}

void RunDatabase::close()
{
    forgetStatements();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt* RunDatabase::prepareOnDepth(int depth, const char* sql)
{
    const QString table = depthTable(depth);
    if (table.isEmpty())
        return nullptr;
    return prepare(QByteArray(sql).replace("%1", table.toLatin1()).constData());
}

sqlite3_stmt* RunDatabase::prepare(const char* sql)
{
    if (!m_db)
        return nullptr;
    const QByteArray key(sql);
    if (sqlite3_stmt* cached = m_statements.value(key))
        return cached;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    m_statements.insert(key, statement);
    return statement;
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

void RunDatabase::rollBack()
{
    (void)execute("ROLLBACK");
}

crawlcode::Code RunDatabase::selectUnchecked(int depth, QString* url, qint64* index,
                                             const std::function<bool(qint64)>& skip)
{
    url->clear();
    *index = 0;
    Query query(prepareOnDepth(depth, "SELECT fd_URL, fd_Index FROM %1 WHERE fd_IsCheck = 0 ORDER BY fd_Index"));
    if (!query.ok())
        return crawlcode::kDatabaseError;
    return query.forEachRow([&] {
        const qint64 key = query.integer(1);
        if (skip && skip(key))
            return true;
        *url = query.text(0).trimmed();
        *index = key;
        return false;
    });
}

crawlcode::Code RunDatabase::insertUrl(const QString& url, int depth)
{
    {
        Query lookup(prepareOnDepth(depth, "SELECT 1 FROM %1 WHERE fd_URL = ?1 LIMIT 1"));
        if (!lookup.ok())
            return crawlcode::kQueryNotOpened;
        lookup.bind(1, url);
        const int rc = lookup.step();
        if (rc == SQLITE_ROW)
            return crawlcode::kAlreadyPresent;
        if (rc != SQLITE_DONE)
            return crawlcode::kLookupFailed;
    }
    Query insert(prepareOnDepth(depth, "INSERT INTO %1 (fd_URL, fd_IsCheck) VALUES (?1, 0)"));
    if (!insert.ok())
        return crawlcode::kInsertFailed;
    insert.bind(1, stored(url));
    return insert.run() ? crawlcode::kOk : crawlcode::kInsertFailed;
}

crawlcode::Code RunDatabase::markChecked(int depth, qint64 index, const QString& title, int check,
                                         const QString& time)
{
    Query update(prepareOnDepth(depth,
                                "UPDATE %1 SET fd_IsCheck = ?1, fd_Title = ?2, fd_Time = ?3 WHERE fd_Index = ?4"));
    if (!update.ok())
        return crawlcode::kUpdateFailed;
    update.bind(1, qint64(check));
    update.bind(2, title);
    update.bind(3, time);
    update.bind(4, index);
    return update.runOnOneRow() ? crawlcode::kOk : crawlcode::kUpdateFailed;
}

crawlcode::Code RunDatabase::recordDeadLink(const QString& url, const QString& reason, int depth,
                                            qint64 index)
{
    // Prepared first, so a depth without a table records no dead link.
    Query remove(prepareOnDepth(depth, "DELETE FROM %1 WHERE fd_Index = ?1"));
    if (!remove.ok())
        return crawlcode::kInsertFailed;
    {
        Query insert(prepare("INSERT INTO DeadLink (DL_Http, DL_Record) VALUES (?1, ?2)"));
        if (!insert.ok())
            return crawlcode::kInsertFailed;
        insert.bind(1, stored(url));
        insert.bind(2, stored(reason));
        if (!insert.run())
            return crawlcode::kInsertFailed;
    }
    remove.bind(1, index);
    return remove.runOnOneRow() ? crawlcode::kOk : crawlcode::kLookupFailed;
}

crawlcode::Code RunDatabase::readCheckedPages(int depth, QList<RunPageRow>* rows)
{
    Query query(prepareOnDepth(depth,
                               "SELECT fd_URL, fd_Title, fd_Time FROM %1 WHERE fd_IsCheck = 1 ORDER BY fd_URL"));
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
    Query remove(prepare("DELETE FROM DeadLink WHERE DL_Http = ?1"));
    if (!remove.ok())
        return crawlcode::kLookupFailed;
    remove.bind(1, url);
    return remove.run() ? crawlcode::kOk : crawlcode::kLookupFailed;
}

bool RunDatabase::insertSitemapRow(const SitemapInfoRow& row, bool deleted, int order)
{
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
    if (order > 0)
        insert.bind(7, qint64(order));
    return insert.run();
}

int RunDatabase::insertEachSitemapRow(const QList<SitemapInfoRow>& kept, const QList<SitemapInfoRow>& removed,
                                      bool withPositions, bool stopAtFailure)
{
    int failed = 0;
    const qsizetype total = kept.size() + removed.size();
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
    if (!m_db)
        return int(kept.size() + removed.size());
    const bool grouped = begin();
    const int failed = insertEachSitemapRow(kept, removed, withPositions, false);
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
    if (!execute("COMMIT")) {
        *error = errorText();
        rollBack();
        return crawlcode::kDatabaseError;
    }
    return crawlcode::kOk;
}

crawlcode::Code RunDatabase::dropDepthTables()
{
    // Statements prepared on the dropped tables must fail to open afterwards, not fail later.
    forgetStatements();
    for (int depth = 1; depth <= kDepthTables; ++depth) {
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
        rows->append({query.text(0), query.text(1), query.text(2), query.text(3), query.text(4),
                      query.integer(5) != 0, int(query.integer(6))});
        return true;
    });
}

crawlcode::Code RunDatabase::clearSitemapInfo()
{
    return execute("DELETE FROM SitemapInfo") ? crawlcode::kOk : crawlcode::kDatabaseError;
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

// Every row of Deep1..Deep5 and DeadLink of a run file, every column with its storage class
// and its bytes as stored, so two dumps are equal only when the tables are byte for byte.
// The crawl tests compare a crawl against a reference made by an earlier build, and the crawl
// benchmark prints a digest of it.
struct CrawlDumpMasks {
    QByteArray root; // the server's address, which changes from run to run: written "{root}"
    // A page time within these seconds (the crawl's own clock) is written "{crawl time}".
    qint64 fromSecs = 0;
    qint64 toSecs = -1;
};

namespace crawldump {

inline void appendEscaped(QByteArray* out, const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '|')
            *out += '\\', *out += c;
        else if (u < 0x20 || u == 0x7f)
            *out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            *out += c;
    }
}

inline bool isCrawlTime(const QByteArray& value, const CrawlDumpMasks& masks)
{
    static const QRegularExpression w3c(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00$"));
    const QString text = QString::fromLatin1(value);
    if (masks.toSecs < masks.fromSecs || !w3c.match(text).hasMatch())
        return false;
    const QDateTime moment = QDateTime::fromString(text.left(19), Qt::ISODate);
    const qint64 secs = QDateTime(moment.date(), moment.time(), Qt::UTC).toSecsSinceEpoch();
    return secs >= masks.fromSecs && secs <= masks.toSecs;
}

inline bool appendTable(sqlite3* db, const char* sql, const CrawlDumpMasks& masks, QByteArray* out)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            if (i > 0)
                *out += " | ";
            const int type = sqlite3_column_type(st, i);
            if (type == SQLITE_NULL) {
                *out += "null";
                continue;
            }
            if (type == SQLITE_INTEGER) {
                *out += "int:" + QByteArray::number(sqlite3_column_int64(st, i));
                continue;
            }
            const auto* data = static_cast<const char*>(sqlite3_column_blob(st, i));
            QByteArray value(data, sqlite3_column_bytes(st, i));
            *out += type == SQLITE_TEXT ? "text:" : "other:";
            if (qstrcmp(sqlite3_column_name(st, i), "fd_Time") == 0 && isCrawlTime(value, masks))
                value = "{crawl time}";
            else if (!masks.root.isEmpty())
                value.replace(masks.root, "{root}");
            appendEscaped(out, value);
        }
        *out += '\n';
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

} // namespace crawldump

// Empty when the file cannot be read.
inline QByteArray dumpCrawlTables(const QString& path, const CrawlDumpMasks& masks = {})
{
    sqlite3* db = nullptr;
    QByteArray out;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    for (int depth = 1; ok && depth <= 5; ++depth) {
        out += "== Deep" + QByteArray::number(depth) + '\n';
        const QByteArray sql = "SELECT fd_Index, fd_URL, fd_IsCheck, fd_Time, fd_Title FROM Deep"
                               + QByteArray::number(depth) + " ORDER BY fd_Index";
        ok = crawldump::appendTable(db, sql.constData(), masks, &out);
    }
    if (ok) {
        out += "== DeadLink\n";
        ok = crawldump::appendTable(db, "SELECT DL_Http, DL_Record FROM DeadLink ORDER BY rowid", masks, &out);
    }
    sqlite3_close(db);
    return ok ? out : QByteArray();
}

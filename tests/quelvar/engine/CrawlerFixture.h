/*
 * Shared test support for crawler tests. MemoryLog keeps log lines in memory under a mutex, and
 * SiteBuilder turns pages into the JSON site file the test HTTP server reads. CrawlerTest prepares
 * a temporary folder with a language file and a fresh run database, then starts the server on
 * request. A test calls startServer before url(), then runs Configure, Open and crawlToEnd on a
 * SiteCrawler. Finally it inspects Deep and DeadLink rows and the server's request list through
 * the helpers.
 */
#pragma once

#include "RunDatabaseFixture.h"

#include "quelvar/engine/CrawlerLog.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"

#include "tests/quelvar/RunDatabaseRows.h"
#include "tests/support/TestServers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

// A list of log lines like the crawl-run page's, checked on every change.
class MemoryLog : public CrawlerLog {
public:
    int lineCount() const override
    {
        // Each member takes the mutex because lines() may be read while the crawl writes lines
        // from another thread.
        QMutexLocker lock(&m_mutex);
        return int(m_lines.size());
    }
    void insertLine(int position, const QString& line) override
    {
        QMutexLocker lock(&m_mutex);
        // A position past the end appends: with 3 lines, inserting at 10 puts the line at index 3.
        m_lines.insert(qMin<qsizetype>(position, m_lines.size()), line);
        // m_largest is the largest size ever reached; removeLine does not lower it.
        m_largest = qMax(m_largest, m_lines.size());
    }
    void removeLine(int position) override
    {
        QMutexLocker lock(&m_mutex);
        m_lines.removeAt(position);
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    qsizetype largest() const { return m_largest; }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    qsizetype m_largest = 0;
};

// Builds the JSON site file of the test HTTP server.
class SiteBuilder {
public:
    // Bodies are stored base64-encoded so NUL bytes and text that is not UTF-8 survive the JSON
    // file. Headers become [name, value] pairs, and delay_ms is written only when positive.
    // Registering the same path again replaces the earlier answer. Returning *this lets calls be
    // chained.
    SiteBuilder& page(const QString& path, const QByteArray& body, int status = 200,
                      const QList<QPair<QString, QString>>& headers = {}, int delayMs = 0)
    {
        QJsonObject answer;
        answer[QStringLiteral("status")] = status;
        answer[QStringLiteral("body_base64")] = QString::fromLatin1(body.toBase64());
        QJsonArray list;
        for (const auto& h : headers)
            list.append(QJsonArray{h.first, h.second});
        answer[QStringLiteral("headers")] = list;
        if (delayMs > 0)
            answer[QStringLiteral("delay_ms")] = delayMs;
        m_site[path] = answer;
        return *this;
    }
    QString json() const { return QString::fromUtf8(QJsonDocument(m_site).toJson()); }

private:
    QJsonObject m_site;
};

inline QStringList withPrefix(const QString& prefix, const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows)
        out << prefix + r;
    return out;
}

// A run record on a fresh copy of the template, a language file with the log texts, and a
// server for the site.
class CrawlerTest : public testing::Test {
protected:
    // The language file gives the four log texts the crawler formats. g_LanguageFile is global, so
    // TearDown clears it before the temporary folder holding the file is removed.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString language = m_dir.filePath(QStringLiteral("English.ini"));
        QFile f(language);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ALL]\nID_LOG_TYPE_START=Start %s\nID_LOG_TYPE_RUN=Answered%s\n"
                "ID_LOG_TYPE_RES_SUCCESS=%s links added\nID_LOG_TYPE_RES_FAIL=Failed: %s\n");
        f.close();
        g_LanguageFile.set(language);
        // Depth defaults to 5 and the template is copied to run.mdb, so a test only sets the URL
        // and whatever differs.
        m_run.Kind = CMyObject::RunNode;
        m_run.RunDbPath = m_dir.filePath(QStringLiteral("run.mdb"));
        m_run.Deepth = QStringLiteral("5");
        ASSERT_TRUE(copyTemplate(m_run.RunDbPath));
    }
    void TearDown() override { g_LanguageFile.set(QString()); }

    // A new call replaces any earlier server. url() dereferences m_server, so it may only be
    // called after this.
    bool startServer(const SiteBuilder& site, const QString& rootDir = {})
    {
        m_server = std::make_unique<testsupport::HttpTestServer>(
            testsupport::HttpTestServer::Options{site.json(), {}, rootDir, 120});
        return m_server->start();
    }
    QString url(const QString& path) const { return m_server->url(path); }

    // Steps until the crawler says it is done; the bound catches a crawl that never ends.
    static int crawlToEnd(SiteCrawler& crawler, int maxSteps = 200)
    {
        int steps = 0;
        // Only Steps that return nonzero are counted. For example, Step giving 1, 1, then 0
        // returns 2. If maxSteps is reached, the crawl is left unfinished and maxSteps is
        // returned.
        while (steps < maxSteps && crawler.Step() != 0)
            ++steps;
        return steps;
    }
    QStringList depthRows(int depth) const
    {
        const QByteArray sql = "SELECT fd_URL, fd_IsCheck, fd_Title FROM Deep" + QByteArray::number(depth)
                               + " ORDER BY fd_Index";
        return queryRows(m_run.RunDbPath, sql.constData());
    }
    QStringList deadRows() const
    {
        return queryRows(m_run.RunDbPath, "SELECT DL_Http, DL_Record FROM DeadLink ORDER BY rowid");
    }
    // GET paths the server saw, without the host.
    QStringList fetchedPaths() const
    {
        QStringList paths;
        for (const QString& line : m_server->requests())
            paths << line.section(QLatin1Char(' '), 1).section(QLatin1Char('\t'), 0, 0);
        return paths;
    }

    // Holds run.mdb, English.ini and any sitemap files a test writes; everything is deleted with
    // the fixture.
    QTemporaryDir m_dir;
    CMyObject m_run;
    std::unique_ptr<testsupport::HttpTestServer> m_server;
};

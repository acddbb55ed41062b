#pragma once

#include "quelvar/engine/SearchEnginePing.h"

#include "tests/support/TestServers.h"

#include <stdexcept>

// A local server answering 200 on every engine's ping path, and the engine table pointed at
// it while this object lives: each row keeps its own path and query.
class PingEngineServer {
public:
    PingEngineServer()
        : m_saved(g_PingEngines) {}
    ~PingEngineServer() { g_PingEngines = m_saved; }
    PingEngineServer(const PingEngineServer&) = delete;
    PingEngineServer& operator=(const PingEngineServer&) = delete;

    [[nodiscard]] bool start()
    {
        if (!m_server.start())
            return false;
        for (ValueTextEntry& row : g_PingEngines)
            row.Text = m_server.url(row.Text.mid(row.Text.indexOf(u'/', 7)));
        return true;
    }

    testsupport::HttpTestServer& server() { return m_server; }

    static QString& rowOf(int bit)
    {
        for (ValueTextEntry& row : g_PingEngines)
            if (row.Value == bit)
                return row.Text;
        throw std::logic_error("no row for that engine");
    }

    // "path?query" of each request since the first `from`.
    QStringList targets(qsizetype from = 0) const
    {
        QStringList out;
        for (const QString& line : m_server.requests().mid(from))
            out << line.section(u'\t', 0, 0).section(u' ', 1);
        return out;
    }

private:
    testsupport::HttpTestServer m_server{{.siteJson = R"({
        "/webmasters/sitemaps/ping": {}, "/SiteExplorerService/V1/updateNotification": {},
        "/webmaster/ping.aspx": {}, "/ping.aspx": {}, "/ping": {}})"}};
    std::array<ValueTextEntry, 5> m_saved;
};

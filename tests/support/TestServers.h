#pragma once

// Real servers on 127.0.0.1 for tests. Each one is a child process that this object starts
// and kills; each also stops by itself after a lifetime (default 600 s), so a crashed test
// leaves nothing running for long. Create, start and stop a server on one thread.
//
// HTTP (tests/support/http_server.py, run with /usr/bin/python3):
//
//   testsupport::HttpTestServer server({.siteJson = R"({
//       "/": {"body": "<a href='next.html'>next</a>",
//             "headers": {"Content-Type": "text/html; charset=utf-8"}},
//       "/moved": {"status": 301, "headers": [["Location", "../odd path"]]},
//       "/late": {"delay_ms": 800, "body": "late"},
//       "/hang": {"stall": true, "headers": {"Content-Type": "text/html"}}
//   })"});
//   ASSERT_TRUE(server.start());
//   fetch(server.url("/moved"));            // "http://127.0.0.1:<port>/moved"
//   server.requests();                      // {"GET /moved\t<User-Agent>", ...}
//
//   A site answer has "status" (default 200), "headers" (object, or list of [name, value]
//   pairs when a name repeats; values go out byte for byte, so a relative or malformed
//   Location reaches the client unchanged), "body" (text, sent as UTF-8) or "body_base64",
//   "delay_ms", "stall" (status and headers, then the connection hangs). A key may carry
//   a query ("/p?id=1"); without one it matches any query. Content-Length is added unless
//   listed; keep-alive works. Paths the site does not name: `rootDir` static files, then
//   the built-in routes /status/<code>, /redirect/<code>?to=<url> (percent-decoded),
//   /slow?ms=N, /stall (never answers), /echo (request line and headers as the body).
//
// FTP (vsftpd or pyftpdlib through tests/support/ftp_server.py), see FtpTestServer below.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A helper script or file shipped in tests/support/.
QString supportFile(const QString& name);

// A TCP port on 127.0.0.1 that was free a moment ago (bind to 0, read it, close).
quint16 pickFreePort();

class HttpTestServer
{
public:
    struct Options
    {
        QString siteJson{};  // the site as JSON text
        QString siteFile{};  // or a path to a JSON file
        QString rootDir{};   // static files for paths the site does not name
        int lifetimeSeconds = 600;
    };

    HttpTestServer();
    explicit HttpTestServer(Options options);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Starts the server and waits (at most ~10 s) until it listens.
    bool start();
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + pathAndQuery (which starts with "/").
    QString url(const QString& pathAndQuery) const;
    // One line per request received so far: "METHOD /path?query\tUser-Agent".
    QStringList requests() const;
    void stop();

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

} // namespace testsupport

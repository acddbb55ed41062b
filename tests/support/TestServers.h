#pragma once

// Real servers on 127.0.0.1 for tests. Each one is a child process that this object starts
// and kills (stop() or the destructor). A server also stops by itself when the thread that
// started it ends (so a crashed or killed test takes it along) and after a lifetime
// (default 600 s). Create, start and stop a server on one thread.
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
//   pairs when a name repeats; values go out byte for byte in UTF-8, so a relative or
//   malformed Location reaches the client unchanged), "body" (text, sent as UTF-8) or
//   "body_base64", "delay_ms", "partial_bytes" (only that much of the body, then the
//   connection closes), "stall" (status, headers and any partial body, then the
//   connection hangs), "drip_ms" (the body 10 bytes at a time, that many ms apart). A key is matched against the target as received (no decoding of
//   %XX); a key with a query ("/p?id=1") matches only that query, one without matches any.
//   Content-Length is added unless listed; keep-alive works. Paths the site does not name go to the built-in routes
//   /status/<code>, /redirect/<code>?to=<url> (percent-decoded), /slow?ms=N, /stall (never
//   answers), /echo (request line and headers as the body), and then to the files under
//   `rootDir` (a folder holds index.html; nothing outside the folder is served).
//
// FTP (vsftpd, or pyftpdlib through tests/support/ftp_server.py):
//
//   testsupport::FtpTestServer server(FtpTestServer::Kind::Pyftpdlib,
//                                     {.rootFolder = dir.path(), .anonymous = true});
//   ASSERT_TRUE(server.start());
//   connect(server.host(), server.port(), server.user(), server.password());
//
//   Both allow passive and active (PORT/EPRT to 127.0.0.1) transfers, with their own
//   passive port range. pyftpdlib logs on the user and, when asked, anonymous; its root
//   is "/". vsftpd serves EITHER anonymous (`anonymous` = true: run as the launching
//   user, PWD shows the real folder path) OR the user and password (privileged mode
//   chrooted to the folder so PWD is "/"; checked by pam_userdb against a file of our
//   own, which needs root and a private mount namespace to give vsftpd its own
//   /etc/pam.d; start() fails with a warning where that is not possible).

#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

namespace testsupport {

// A helper script or file shipped in tests/support/.
QString supportFile(const QString& name);

// A TCP port on 127.0.0.1 that was free a moment ago (bind to 0, read it, close). Anything
// may take it since; only for a server that is started on it and checked to listen there.
quint16 pickFreePort();

// A port on 127.0.0.1 that refuses every connection while this object lives: a socket is
// bound to it and never listens, so no server and no outgoing connection can take it.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + pathAndQuery (which starts with "/").
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

class HttpTestServer {
public:
    struct Options {
        QString siteJson{}; // the site as JSON text
        QString siteFile{}; // or a path to a JSON file
        QString rootDir{}; // static files for paths the site does not name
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
    // One line per request received so far: "METHOD /path?query\tUser-Agent" (UTF-8).
    QStringList requests() const;
    // Whether the server process is still there (false after stop() or its lifetime).
    bool running() const;
    void stop();

private:
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

class FtpTestServer {
public:
    enum class Kind { Vsftpd,
                      Pyftpdlib };

    struct Options {
        QString rootFolder{}; // the served folder; empty = a fresh empty folder
        QString user = QStringLiteral("tester"); // empty = no user logon
        QString password = QStringLiteral("secret");
        bool anonymous = false; // anonymous logon, any password
        bool writeEnabled = true;
        bool showDotFiles = false; // vsftpd lists names beginning with '.' (pyftpdlib always does)
        int maxBytesPerSecond = 0; // transfer rate of each session, each way; 0 = no limit
        bool renameOnlyToFreeNames = false; // pyftpdlib refuses RNTO onto an existing name, as
                                            // Windows servers do
        int lifetimeSeconds = 600;
    };

    explicit FtpTestServer(Kind kind);
    FtpTestServer(Kind kind, Options options);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // Starts the server and waits (at most ~10 s) until it listens.
    bool start();
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    QString user() const { return m_options.user; }
    QString password() const { return m_options.password; }
    QString rootFolder() const;
    // "ftp://127.0.0.1:<port>" + path, without credentials.
    QString url(const QString& path = QStringLiteral("/")) const;
    // The block of ports the server offers for passive transfers.
    QPair<quint16, quint16> passivePorts() const;
    // Commands received so far, one per line as sent ("PASS ****" for any password).
    QStringList commands() const;
    // Whether the server process is still there (false after stop() or its lifetime).
    bool running() const;
    void stop();
    // Ends the server with every session it runs at once, as a crash does (vsftpd runs each
    // session as a process of its own, which stop() leaves running).
    void kill();
    // Stops every process of the server where it stands (SIGSTOP), as a server hangs: the
    // system still takes connections and bytes for it, nothing answers. thaw() (or stop())
    // lets it go on.
    void freeze();
    void thaw();

    // Whether vsftpd can log on a user here (root, and mount namespaces allowed).
    static bool vsftpdUserLogonAvailable();

private:
    bool startPyftpdlib();
    bool startVsftpd();
    bool launchVsftpd(quint16 port, quint16 passiveFirst);

    Kind m_kind;
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    quint16 m_passiveFirst = 0;
    bool m_frozen = false;
};

// "Vsftpd" or "Pyftpdlib", in test names and failures.
void PrintTo(FtpTestServer::Kind kind, std::ostream* out);

} // namespace testsupport

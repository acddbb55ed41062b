/*
 * Checks the HTTP and FTP test servers from the outside. Each case drives the curl program through
 * curl(), a libcurl handle, or a raw loopback socket through rawExchange(). It then compares
 * status, headers, body and the server's own request or command log. HttpServerSmoke starts a
 * fresh HTTP server per test over a temporary folder and the routes in kSite, and FtpServerSmoke
 * does the same for each FtpSetup, skipping user logons that vsftpd cannot offer. Tests that build
 * their own server cover failed starts, lifetimes and options.
 */
#include "tests/support/TestFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

using testsupport::FtpTestServer;
using testsupport::HttpTestServer;

using testsupport::writeFile;

namespace {

struct CurlResult {
    int exitCode = -1;
    QByteArray output;
    QByteArray log; // stderr, the exchange itself when run with -v
};

// The servers are checked with a real client, so a fault in our own code cannot hide one.
CurlResult curl(const QStringList& args)
{
    QProcess process;
    // Keeps stderr apart from stdout, so the body a test compares never holds curl's -v exchange.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // -s hides the progress meter. curl uses the last --max-time it is given, so a caller's own
    // limit replaces this 20 s.
    process.start("curl", QStringList{"-s", "--max-time", "20"} + args);
    // Ten seconds beyond curl's own limit; a curl still running then is killed, and whatever it
    // printed is still returned.
    if (!process.waitForFinished(30000))
        process.kill();
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Sends bytes exactly as given and reads until the server closes (at most 10 s).
QByteArray rawExchange(quint16 port, const QByteArray& request)
{
    // A blocking TCP socket to loopback; SOCK_CLOEXEC keeps it out of the curl processes that
    // other tests start.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // SO_RCVTIMEO ends each recv after 10 s without data, so a stalling server cannot hold the
    // test forever.
    const timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray answer;
    // A failed connect or a short send leaves the answer empty; MSG_NOSIGNAL turns a peer that
    // already closed into an error instead of SIGPIPE.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buffer[4096];
        // Reads until recv returns 0 on close, or -1 on error or time-out; bytes that came before
        // then stay in the answer.
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, got);
    }
    ::close(fd);
    return answer;
}

// Routes of the test site as JSON, keyed by path, with or without a query. The tests rely on
// /page?id=7 winning over /page for that query only, and on headers given as a list of pairs
// keeping repeats and order. They also expect stall to hold the answer open and partial_bytes to
// send only the first bytes of the body.
const char* const kSite = R"({
  "/odd": {"status": 301, "headers": [["Location", "../a b/%zz?q=1#x"], ["X-Twice", "1"], ["X-Twice", "2"]]},
  "/page?id=7": {"body": "seven", "headers": {"Content-Type": "text/html; charset=utf-8"}},
  "/page": {"body": "any"},
  "/bytes": {"body_base64": "AP8K"},
  "/hang": {"stall": true, "headers": {"Content-Type": "text/html"}, "body": "never"},
  "/cut": {"body": "0123456789", "partial_bytes": 4},
  "/cut-hang": {"body": "0123456789", "partial_bytes": 4, "stall": true},
  "/café": {"status": 302, "headers": {"Location": "/über"}}
})";

// A fresh server and folder per test, so each test's request log holds only its own requests.
class HttpServerSmoke : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The cases expect this file to be served as /docs/static.txt.
        writeFile(root.filePath("docs/static.txt"), "static file\n");
        server = std::make_unique<HttpTestServer>(HttpTestServer::Options{kSite, {}, root.path()});
        ASSERT_TRUE(server->start());
    }

    // Declared before server, so the server is destroyed before the folder it serves is removed.
    QTemporaryDir root;
    std::unique_ptr<HttpTestServer> server;
};

TEST_F(HttpServerSmoke, RawHeadersReachTheClientUnchanged)
{
    // -I sends HEAD and prints the response headers as they were received.
    const CurlResult head = curl({"-I", server->url("/odd")});
    ASSERT_EQ(head.exitCode, 0);
    EXPECT_TRUE(head.output.startsWith("HTTP/1.1 301 "));
    // The Location value, with its space, invalid escape and fragment, must pass byte for byte.
    EXPECT_TRUE(head.output.contains("\r\nLocation: ../a b/%zz?q=1#x\r\n")) << head.output.constData();
    // Repeated headers arrive separately and in the order the site lists them.
    EXPECT_TRUE(head.output.contains("X-Twice: 1\r\nX-Twice: 2\r\n"));
}

TEST_F(HttpServerSmoke, AnswersByRoute)
{
    struct Case {
        const char* path;
        const char* status;
        QByteArray body;
    } const cases[] = {
        {"/page?id=7", "200", "seven"},
        {"/page?id=8", "200", "any"},
        {"/bytes", "200", QByteArray("\x00\xff\n", 3)},
        {"/docs/static.txt", "200", "static file\n"},
        {"/docs/missing.txt", "404", "not found\n"},
        {"/../etc/passwd", "403", "forbidden\n"},
        {"/status/404", "404", "status 404\n"},
        {"/status/503", "503", "status 503\n"},
        {"/slow?ms=50", "200", "slow\n"},
    };
    for (const Case& c : cases) {
        // --path-as-is keeps /../ in the request, and -w appends a line with the status, so
        // /page?id=8 must print any, a newline, then 200.
        const CurlResult got = curl({"--path-as-is", "-w", "\n%{http_code}", server->url(c.path)});
        ASSERT_EQ(got.exitCode, 0) << c.path;
        EXPECT_EQ(got.output, c.body + "\n" + c.status) << c.path;
    }
}

TEST_F(HttpServerSmoke, BuiltInRedirectsAndStatusesCarryNoExtraLocation)
{
    // The to parameter is percent-encoded; the expected Location is its decoded form, query
    // included.
    const CurlResult redirect = curl({"-I", server->url("/redirect/302?to=http%3A%2F%2Fexample.test%2Fx%3Fa%3D1%26b%3D2")});
    EXPECT_TRUE(redirect.output.contains("\r\nLocation: http://example.test/x?a=1&b=2\r\n")) << redirect.output.constData();
    // A bare status route answers 302 without any Location header.
    const CurlResult plain = curl({"-I", server->url("/status/302")});
    EXPECT_TRUE(plain.output.startsWith("HTTP/1.1 302 "));
    EXPECT_FALSE(plain.output.contains("Location"));
}

TEST_F(HttpServerSmoke, EchoAndLogShowTheAgentAndQuery)
{
    // -A sets the User-Agent; /echo returns the request it received as its body.
    const CurlResult echo = curl({"-A", "Smoke Agent/1.0", server->url("/echo?x=1")});
    EXPECT_TRUE(echo.output.startsWith("GET /echo?x=1 HTTP/1.1\r\n")) << echo.output.constData();
    EXPECT_TRUE(echo.output.contains("User-Agent: Smoke Agent/1.0\r\n"));
    curl({"-I", "-A", "Other", server->url("/page")});
    // Each log entry is the method and target, a tab, then the User-Agent; the HEAD comes from -I.
    EXPECT_EQ(server->requests(), (QStringList{"GET /echo?x=1\tSmoke Agent/1.0", "HEAD /page\tOther"}));
}

TEST_F(HttpServerSmoke, OneConnectionServesSeveralRequests)
{
    // curl reuses the connection for URLs of one invocation; the log shows it was reused.
    QProcess process;
    // Three URLs in one invocation; -v writes curl's connection notes to stderr.
    process.start("curl", {"-sv", server->url("/page"), server->url("/status/404"), server->url("/bytes")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    // curl writes this note when it sends a later request over the connection it already opened.
    EXPECT_TRUE(process.readAllStandardError().contains("Re-using existing connection"));
    // One log entry per request, whether or not the connection was shared.
    EXPECT_EQ(server->requests().size(), 3);
}

// libcurl's write callback: appends each chunk to the QByteArray passed as WRITEDATA. Returning
// fewer than size * count bytes would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

TEST_F(HttpServerSmoke, OneLibcurlHandleKeepsItsConnectionAcrossAnswers)
{
    // The crawler's pattern: HEAD and GET, errors and unfollowed redirects on one handle.
    // A wrong or missing length would break the reuse or garble the next answer.
    struct Case {
        const char* path;
        bool head;
        long status;
        QByteArray body;
    } const cases[] = {
        {"/page", true, 200, ""},
        {"/page", false, 200, "any"},
        {"/status/404", false, 404, "status 404\n"},
        {"/odd", false, 301, ""},
        {"/status/304", false, 304, ""},
        {"/bytes", false, 200, QByteArray("\x00\xff\n", 3)},
    };
    // One handle for all cases, so libcurl can keep its connection between them.
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    long connections = 0;
    for (const Case& c : cases) {
        QByteArray body;
        const QByteArray url = server->url(c.path).toUtf8();
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        // NOBODY makes the request a HEAD; HTTPGET switches the handle back to GET, since options
        // stay set on a reused handle.
        curl_easy_setopt(handle, CURLOPT_NOBODY, c.head ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_HTTPGET, c.head ? 0L : 1L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
        // No FOLLOWLOCATION is set, so the 301 of /odd comes back as it is.
        ASSERT_EQ(curl_easy_perform(handle), CURLE_OK) << c.path;
        long status = 0, opened = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // NUM_CONNECTS counts connections opened for this transfer only: 1 for the first case, 0
        // for each reuse.
        curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &opened);
        connections += opened;
        EXPECT_EQ(status, c.status) << c.path;
        EXPECT_EQ(body, c.body) << c.path;
    }
    curl_easy_cleanup(handle);
    // Six transfers add up to 1 only if every case after the first reused the connection.
    EXPECT_EQ(connections, 1);
}

TEST_F(HttpServerSmoke, IncompleteAnswersStallOrBreakOff)
{
    struct Case {
        const char* path;
        int curlExit; // 28: timed out, 18: connection closed before the whole body
        bool headersArrive;
        QByteArray body;
    } const cases[] = {
        {"/hang", 28, true, ""},
        {"/stall", 28, false, ""},
        {"/cut", 18, true, "0123"},
        {"/cut-hang", 28, true, "0123"},
    };
    // /stall has no route in kSite, and the cases expect it to send nothing, not even headers.
    // /cut and /cut-hang both send 4 of the 10 body bytes; the first then closes and the second
    // holds the connection.
    for (const Case& c : cases) {
        // This 1 s replaces the 20 s limit set in curl(); -v puts the received status line into
        // the log.
        const CurlResult got = curl({"-v", "--max-time", "1", server->url(c.path)});
        EXPECT_EQ(got.exitCode, c.curlExit) << c.path;
        // curl -v marks each received header line with "< " on stderr.
        EXPECT_EQ(got.log.contains("< HTTP/1.1 200 OK"), c.headersArrive) << c.path;
        EXPECT_EQ(got.output, c.body) << c.path;
    }
}

TEST_F(HttpServerSmoke, RawRequestsGetExactAnswers)
{
    // Bytes a client library would tidy up: a raw UTF-8 target, and a HEAD answer that
    // must end right after its headers.
    struct Case {
        QByteArray request;
        QByteArray answer;
        // How the request shows in the server's log: the raw UTF-8 target as text, and the
        // User-Agent after the tab, empty when none is sent.
        QString logged;
    } const cases[] = {
        {"GET /caf\xc3\xa9 HTTP/1.1\r\nHost: h\r\nUser-Agent: raw\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 302 Found\r\nLocation: /\xc3\xbc"
         "ber\r\nContent-Length: 0\r\n\r\n",
         "GET /caf\u00e9\traw"},
        {"HEAD /page HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n",
         "HEAD /page\t"},
    };
    for (const Case& c : cases) {
        // The answer is compared whole, so a body after the HEAD headers or a missing
        // Content-Length fails.
        EXPECT_EQ(rawExchange(server->port(), c.request), c.answer) << c.request.constData();
        const QStringList log = server->requests();
        // Checks the newest log entry; an empty log compares as an empty string instead of calling
        // last() on nothing.
        EXPECT_EQ(log.isEmpty() ? QString() : log.last(), c.logged);
    }
}

TEST(HttpServerSite, AMalformedSiteFailsTheStart)
{
    // Each site must make start() fail: an unknown field, a route that is not an object, a key
    // without a leading slash, a top level that is not an object, and text that does not parse.
    for (const char* site : {R"({"/a": {"stauts": 404}})", R"({"/a": "text"})", R"({"a": {}})", "[1]", "{"}) {
        HttpTestServer server({.siteJson = site});
        EXPECT_FALSE(server.start()) << site;
    }
}

// Polls instead of connecting: the port of a server that ended may already belong to
// another test's server, which a stray request would disturb.
template <typename Server>
bool endsByItself(Server& server)
{
    // Checks running() every 50 ms for up to 30 s.
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(50))
        if (!server.running())
            return true;
    return false;
}

TEST(HttpServerLifetime, StopsByItselfAndOnStop)
{
    // lifetimeSeconds = 1 asks the server to end by itself after a second, with no stop() call.
    HttpTestServer shortLived(HttpTestServer::Options{.lifetimeSeconds = 1});
    ASSERT_TRUE(shortLived.start());
    EXPECT_TRUE(endsByItself(shortLived));

    HttpTestServer server;
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.running());
    // Taken while the server runs, so it names the port the stopped server held.
    const QString second = server.url("/status/200");
    server.stop();
    EXPECT_FALSE(server.running());
    // curl exit 7: nothing accepts connections on that port any more.
    EXPECT_EQ(curl({second}).exitCode, 7);
}

// --- FTP ------------------------------------------------------------------------------

struct FtpSetup {
    // The only thing PrintTo prints for this parameter.
    const char* name;
    FtpTestServer::Kind kind;
    bool anonymous;
};

// googletest finds this by argument lookup when it prints a parameter, so messages show the
// setup's name instead of its bytes.
void PrintTo(const FtpSetup& setup, std::ostream* out)
{
    *out << setup.name;
}

class FtpServerSmoke : public testing::TestWithParam<FtpSetup> {
protected:
    void SetUp() override
    {
        const FtpSetup& setup = GetParam();
        // GTEST_SKIP in SetUp skips the test body too; only vsftpd's user logon is checked here,
        // so anonymous setups always run.
        if (setup.kind == FtpTestServer::Kind::Vsftpd && !setup.anonymous && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd logs on users only as root with mount namespaces";
        ASSERT_TRUE(root.isValid());
        // A known file that the listing must show.
        writeFile(root.filePath("seed.txt"), "seed\n");
        FtpTestServer::Options options;
        options.rootFolder = root.path();
        options.anonymous = setup.anonymous;
        server = std::make_unique<FtpTestServer>(setup.kind, options);
        ASSERT_TRUE(server->start());
    }

    // Logs on as the setup expects: anonymous, or the server's user.
    QStringList logon() const
    {
        // Without -u, curl logs on to FTP anonymously.
        if (GetParam().anonymous)
            return {};
        return {"-u", server->user() + ":" + server->password()};
    }

    QTemporaryDir root;
    // Holds the client-side files, apart from the server's root.
    QTemporaryDir local;
    std::unique_ptr<FtpTestServer> server;
};

TEST_P(FtpServerSmoke, ListsUploadsAndDownloadsInBothModes)
{
    QByteArray payload;
    // 64 KiB that cycle through all 256 byte values.
    for (int i = 0; i < 64 * 1024; ++i)
        payload += char(i % 256); // CR, LF and NUL bytes show any text-mode mangling
    writeFile(local.filePath("payload.bin"), payload);

    const CurlResult listing = curl(logon() + QStringList{"-v", server->url("/")});
    ASSERT_EQ(listing.exitCode, 0);
    EXPECT_TRUE(listing.output.contains("seed.txt")) << listing.output.constData();
    // Matches curl's -v line for the EPSV reply, 229 with the data port between |||...|, and
    // captures that port.
    const QRegularExpressionMatch passive = QRegularExpression(R"(< 229 .*\(\|\|\|(\d+)\|\))").match(listing.log);
    ASSERT_TRUE(passive.hasMatch()) << listing.log.constData();
    // The announced data port must lie inside the passive range the server reports.
    const auto [first, last] = server->passivePorts();
    EXPECT_GE(passive.captured(1).toInt(), first);
    EXPECT_LE(passive.captured(1).toInt(), last);

    struct Mode {
        const char* remote;
        QStringList flags;
    } const modes[] = {
        {"passive.bin", {}},
        {"sub/active.bin", {"--ftp-port", "127.0.0.1"}},
    };
    for (const Mode& mode : modes) {
        const QStringList common = logon() + mode.flags + QStringList{"--ftp-create-dirs"};
        EXPECT_EQ(curl(common + QStringList{"-T", local.filePath("payload.bin"), server->url("/") + mode.remote}).exitCode, 0)
            << mode.remote;
        // The stored bytes are read straight from the server's root folder, so upload and download
        // are each checked on their own.
        QFile stored(root.filePath(mode.remote));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << mode.remote;
        EXPECT_EQ(stored.readAll(), payload) << mode.remote;
        const CurlResult back = curl(common + QStringList{server->url("/") + mode.remote});
        EXPECT_EQ(back.exitCode, 0) << mode.remote;
        EXPECT_EQ(back.output, payload) << mode.remote;
    }
    // Expects STOR with the bare name for the file in the root, and at least one EPRT or PORT,
    // which shows active mode was used.
    const QStringList commands = server->commands();
    EXPECT_TRUE(commands.contains("STOR passive.bin")) << commands.join(", ").toStdString();
    EXPECT_FALSE(commands.filter(QRegularExpression("^(EPRT|PORT) ")).isEmpty()) << commands.join(", ").toStdString();
}

TEST_P(FtpServerSmoke, StopsOnStop)
{
    // Taken before stop(), while the server still runs.
    const QString url = server->url("/");
    server->stop();
    EXPECT_EQ(curl(logon() + QStringList{url}).exitCode, 7); // could not connect
}

// Every kind, with and without a user; SetUp skips the vsftpd user case where user logon is
// unavailable.
INSTANTIATE_TEST_SUITE_P(Servers, FtpServerSmoke,
                         testing::Values(FtpSetup{"PyftpdlibUser", FtpTestServer::Kind::Pyftpdlib, false},
                                         FtpSetup{"PyftpdlibAnonymous", FtpTestServer::Kind::Pyftpdlib, true},
                                         FtpSetup{"VsftpdUser", FtpTestServer::Kind::Vsftpd, false},
                                         FtpSetup{"VsftpdAnonymous", FtpTestServer::Kind::Vsftpd, true}),
                         testsupport::PrintedName());

TEST(FtpServerOptions, UsersLogOnWithTheirPasswordOnly)
{
    for (const FtpTestServer::Kind kind : {FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Kind::Vsftpd}) {
        // vsftpd is skipped rather than failed where user logon is unavailable.
        if (kind == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            continue;
        // A password with a space must pass through curl's -u and the server unchanged.
        FtpTestServer server(kind, {.user = "alice", .password = "p4ss word"});
        ASSERT_TRUE(server.start());
        EXPECT_EQ(curl({"-u", "alice:p4ss word", server.url("/")}).exitCode, 0);
        EXPECT_EQ(curl({"-u", "alice:wrong", server.url("/")}).exitCode, 67); // login denied
        // Only the configured user logs on; another name with its own password is refused as well.
        EXPECT_EQ(curl({"-u", "tester:secret", server.url("/")}).exitCode, 67);
        // Without -u, curl tries an anonymous logon, which this server was not asked to offer; 67
        // is curl's login-denied exit.
        EXPECT_EQ(curl({server.url("/")}).exitCode, 67); // anonymous was not asked for
        const QStringList passwords = server.commands().filter(QRegularExpression("^PASS "));
        // All PASS entries, from right and wrong logons alike, are logged masked the same way; the
        // set ignores how many there were.
        EXPECT_EQ(QSet<QString>(passwords.begin(), passwords.end()), QSet<QString>{"PASS ****"});
    }
}

TEST(FtpServerOptions, StopByThemselvesAfterTheirLifetime)
{
    for (const FtpTestServer::Kind kind : {FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Kind::Vsftpd}) {
        // Anonymous servers need no user logon, so vsftpd runs here without the availability
        // check.
        FtpTestServer server(kind, {.anonymous = true, .lifetimeSeconds = 1});
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(endsByItself(server));
    }
}

TEST(FtpServerOptions, ReadOnlyServersRefuseUploads)
{
    QTemporaryDir local;
    writeFile(local.filePath("up.txt"), "up\n");
    for (const FtpTestServer::Kind kind : {FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Kind::Vsftpd}) {
        FtpTestServer server(kind, {.anonymous = true, .writeEnabled = false});
        ASSERT_TRUE(server.start());
        // The upload must fail and leave no file in the root, while listing still works.
        EXPECT_NE(curl({"-T", local.filePath("up.txt"), server.url("/up.txt")}).exitCode, 0);
        EXPECT_FALSE(QFile::exists(server.rootFolder() + "/up.txt"));
        EXPECT_EQ(curl({server.url("/")}).exitCode, 0);
    }
}

} // namespace

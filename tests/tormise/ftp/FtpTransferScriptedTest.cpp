#include "ScriptedFtpServer.h"

#include "tests/support/Wait.h"
#include "tormise/ftp/FTPClient.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using nsFTP::CFTPClient;
using nsFTP::CFtpLogonParams;
using nsFTP::CommandResult;
using nsFTP::TransferResult;
using nsFTP::TransferType;

namespace {

// The data side of a scripted server: accepts one connection, sends the bytes, then closes or
// stays silent.
class OneShotDataServer {
public:
    enum class Then {
        Close,
        WaitForTheClientToDrop,
        StopReading, // until the server object goes: a client sending to it fills the buffers
    };

    explicit OneShotDataServer(std::string bytes, Then then = Then::Close)
        : m_bytes(std::move(bytes)), m_then(then)
    {
        m_listener = ListenOnLoopback(&m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotDataServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_releasedChanged.notify_all();
        m_thread.join();
        ::close(m_listener);
    }

    // Whether the client's end of the data connection takes no more bytes: it lives in this
    // process, so it is found by its port.
    bool clientEndFull() const
    {
        const quint16 port = m_clientPort.load();
        for (int fd = 0; port != 0 && fd < 1024; ++fd) {
            struct stat status {};
            sockaddr_in local{};
            socklen_t length = sizeof local;
            if (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)
                || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0
                || local.sin_family != AF_INET || ntohs(local.sin_port) != port)
                continue;
            pollfd writable{fd, POLLOUT, 0};
            return ::poll(&writable, 1, 0) == 0;
        }
        return false;
    }

    std::string pasvReply() const
    {
        return "227 Entering Passive Mode (127,0,0,1," + std::to_string(m_port >> 8) + ","
               + std::to_string(m_port & 0xFF) + ")\r\n";
    }

private:
    void serve()
    {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0)
            return;
        sockaddr_in client{};
        socklen_t length = sizeof client;
        const int connection = ::accept(m_listener, reinterpret_cast<sockaddr*>(&client), &length);
        if (connection < 0)
            return;
        m_clientPort = ntohs(client.sin_port);
        ::send(connection, m_bytes.data(), m_bytes.size(), MSG_NOSIGNAL);
        if (m_then == Then::WaitForTheClientToDrop) {
            pollfd dropped{connection, POLLIN, 0};
            ::poll(&dropped, 1, 10000);
        }
        if (m_then == Then::StopReading) {
            std::unique_lock lock(m_mutex);
            m_releasedChanged.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
        }
        ::close(connection);
    }

    std::string m_bytes;
    Then m_then = Then::Close;
    std::mutex m_mutex;
    std::condition_variable m_releasedChanged;
    bool m_released = false;
    std::atomic<quint16> m_clientPort{0};
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

struct Log : CFTPClient::CNotification {
    void NotifyError(const QString& message, const char*, int) override { errors << message; }
    void NotifyReply(const QString& reply) override { replies << reply; }
    QStringList errors;
    QStringList replies;
};

// Greeting and logon, then the given exchanges, then a NOOP to show the replies are in step.
ScriptedFtpServer::Options loggedOnThen(std::vector<ScriptedExchange> exchanges)
{
    std::vector<ScriptedExchange> script{
        {"USER anonymous", {"230 ok\r\n"}}, {"FEAT", {"211 no features\r\n"}}, {"CWD /", {"250 ok\r\n"}}};
    script.insert(script.end(), exchanges.begin(), exchanges.end());
    script.push_back({"NOOP", {"200 noop\r\n"}});
    return {{"220 ready\r\n"}, std::move(script)};
}

struct ScriptedClient {
    explicit ScriptedClient(ScriptedFtpServer::Options options)
        : server(std::move(options))
    {
        client.AttachObserver(&log);
        client.SetTimeout(1);
        CFtpLogonParams logon;
        logon.host = QStringLiteral("127.0.0.1");
        logon.port = server.port();
        loggedOn = client.LogOn(logon);
    }
    void expectInStep()
    {
        EXPECT_EQ(client.Noop(), CommandResult::Ok);
        ASSERT_FALSE(log.replies.isEmpty());
        EXPECT_EQ(log.replies.back(), "200 noop");
    }

    ScriptedFtpServer server;
    Log log;
    CFTPClient client;
    bool loggedOn = false;
};

// Waits until the server has read the command line, so that what the test does next lands
// while the client waits for the answer or the data.
void waitUntilReceived(const ScriptedFtpServer& server, const std::string& line)
{
    EXPECT_EVENTUALLY([&] {
        const std::vector<std::string> lines = server.received();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }());
}

} // namespace

// Downloads the server breaks off: each fails, and the next command still gets its own reply.
TEST(FtpTransferScripted, BrokenDownloadsFailInStep)
{
    OneShotDataServer halfFile(std::string(50, 'x'));
    OneShotDataServer idle("");
    const struct Case {
        const char* what;
        bool passive;
        std::vector<ScriptedExchange> exchanges;
        bool errorReported; // beyond the server's own reply, which the log shows anyway
    } cases[] = {
        {"a 226 after half the announced size", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {halfFile.pasvReply()}}, {"RETR /f", {"150 sending\r\n", "226 done\r\n"}}}, true},
        {"425 to RETR after the data connection was made", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {idle.pasvReply()}}, {"RETR /f", {"425 Can't open data connection.\r\n"}}}, false},
        {"150 but no active connection comes", false, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PORT", {"200 ok\r\n"}}, {"RETR /f", {"150 connecting\r\n", "425 No connection.\r\n"}}}, true},
    };
    QTemporaryDir local;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedClient scripted(loggedOnThen(c.exchanges));
        ASSERT_TRUE(scripted.loggedOn);
        const QString path = local.filePath(c.what);
        EXPECT_EQ(scripted.client.DownloadFile("/f", path, TransferType::Binary(), c.passive), TransferResult::Failed);
        EXPECT_EQ(!scripted.log.errors.isEmpty(), c.errorReported) << scripted.log.errors.join('\n').toStdString();
        EXPECT_FALSE(scripted.client.IsTransferringData());
        scripted.expectInStep();
    }
}

TEST(FtpTransferScripted, ListingKeepsALastLineWithoutLineEnd)
{
    OneShotDataServer listing("-rw-r--r-- 1 a b 3 Jan 1 2020 one\r\n"
                              "drwxr-xr-x 2 a b 4096 Jan 1 2020 two");
    ScriptedClient scripted(loggedOnThen({{"TYPE A", {"200 ok\r\n"}},
                                          {"PASV", {listing.pasvReply()}},
                                          {"LIST /d", {"150 here\r\n", "226 done\r\n"}}}));
    ASSERT_TRUE(scripted.loggedOn);
    nsFTP::TFTPFileStatusShPtrVec entries;
    ASSERT_TRUE(scripted.client.List("/d", entries, true));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->name, "one");
    EXPECT_EQ(entries[0]->size, 3);
    EXPECT_EQ(entries[1]->name, "two");
    EXPECT_TRUE(entries[1]->mayChangeDirectory);
    scripted.expectInStep();
}

// SIZE goes out in binary type: servers refuse it in ASCII, which would make every resumed
// upload a full one.
TEST(FtpTransferScripted, AsksTheRemoteSizeInBinaryType)
{
    QTemporaryDir local;
    QFile file(local.filePath("u.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("0123456789") == 10);
    file.close();
    ScriptedClient scripted(loggedOnThen({{"TYPE A", {"200 ok\r\n"}},
                                          {"TYPE I", {"200 ok\r\n"}},
                                          {"SIZE /u.bin", {"550 no such file\r\n"}},
                                          {"PASV", {"500 no passive today\r\n"}}}));
    ASSERT_TRUE(scripted.loggedOn);
    ASSERT_EQ(scripted.client.RepresentationType(TransferType::AsciiNonPrint()), CommandResult::Ok);
    EXPECT_EQ(scripted.client.UploadFile(file.fileName(), "/u.bin", TransferType::Binary(), true), TransferResult::Failed);
    scripted.expectInStep();
    const std::vector<std::string> sent = scripted.server.received();
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 3, sent.begin() + 7),
              (std::vector<std::string>{"TYPE A", "TYPE I", "SIZE /u.bin", "PASV"}));
}

// A server that goes silent in the middle of a download: the abort still ends the call at
// once instead of after the time-out, and the ABOR exchange keeps the replies in step.
TEST(FtpTransferScripted, AbortEndsAStalledDownload)
{
    OneShotDataServer stalled(std::string(1000, 'x'), OneShotDataServer::Then::WaitForTheClientToDrop);
    ScriptedClient scripted(loggedOnThen({{"TYPE I", {"200 ok\r\n"}},
                                          {"SIZE /f", {"213 100000\r\n"}},
                                          {"PASV", {stalled.pasvReply()}},
                                          {"RETR /f", {"150 sending\r\n"}},
                                          {"ABOR", {"426 aborted\r\n", "226 abort done\r\n"}}}));
    ASSERT_TRUE(scripted.loggedOn);
    // Without the abort the call would end only at this time-out, as a failure.
    scripted.client.SetTimeout(30);
    QTemporaryDir local;
    TransferResult result = TransferResult::Failed;
    std::thread worker([&] {
        result = scripted.client.DownloadFile("/f", local.filePath("f"), TransferType::Binary(), true);
    });
    waitUntilReceived(scripted.server, "RETR /f");
    EXPECT_EQ(scripted.client.Abort(), 0);
    worker.join();
    EXPECT_EQ(result, TransferResult::Aborted);
    scripted.expectInStep();
}

// An abort that lands while a download or upload still asks the remote size stops it before
// any data command goes out.
TEST(FtpTransferScripted, AbortWhileTheRemoteSizeIsAsked)
{
    QTemporaryDir local;
    QFile file(local.filePath("u.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("0123456789") == 10);
    file.close();
    const std::function<TransferResult(CFTPClient&)> transfers[] = {
        [&](CFTPClient& c) { return c.DownloadFile("/f", local.filePath("f"), TransferType::Binary(), true); },
        [&](CFTPClient& c) { return c.UploadFile(file.fileName(), "/f", TransferType::Binary(), true); },
    };
    for (const auto& transfer : transfers) {
        ScriptedFtpServer::Options options = loggedOnThen({{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"", "213 5\r\n"}}});
        options.chunkGapMs = 500;
        ScriptedClient scripted(std::move(options));
        ASSERT_TRUE(scripted.loggedOn);
        scripted.client.SetTimeout(5); // well beyond the late reply
        TransferResult result = TransferResult::Failed;
        std::thread worker([&] { result = transfer(scripted.client); });
        waitUntilReceived(scripted.server, "SIZE /f");
        EXPECT_EQ(scripted.client.Abort(), 0);
        worker.join();
        EXPECT_EQ(result, TransferResult::Aborted);
        scripted.expectInStep();
        EXPECT_EQ(scripted.server.received().back(), "NOOP");
        EXPECT_EQ(scripted.server.received().size(), 6u);
    }
}

// A server that stops reading in the middle of an upload: the abort ends the call at once
// instead of after the time-out.
TEST(FtpTransferScripted, AbortEndsAStalledUpload)
{
    QTemporaryDir local;
    QFile file(local.filePath("u.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(32 << 20));
    file.close();
    OneShotDataServer stalled("", OneShotDataServer::Then::StopReading);
    ScriptedClient scripted(loggedOnThen({{"TYPE I", {"200 ok\r\n"}},
                                          {"SIZE /u", {"550 none\r\n"}},
                                          {"PASV", {stalled.pasvReply()}},
                                          {"STOR /u", {"150 go ahead\r\n"}},
                                          {"ABOR", {"426 aborted\r\n", "226 abort done\r\n"}}}));
    ASSERT_TRUE(scripted.loggedOn);
    // Without the abort the call would end only at this time-out, as a failure.
    scripted.client.SetTimeout(10);
    struct Sent : CFTPClient::CNotification {
        void NotifyDataOut(const char*, qint64 count) override { bytes += count; }
        std::atomic<qint64> bytes{0};
    } sent;
    scripted.client.AttachObserver(&sent);
    TransferResult result = TransferResult::Failed;
    std::thread worker([&] { result = scripted.client.UploadFile(file.fileName(), "/u", TransferType::Binary(), true); });
    // The server reads nothing: once the client's end is full, its upload waits in vain.
    EXPECT_EVENTUALLY(stalled.clientEndFull());
    EXPECT_EQ(scripted.client.Abort(), 0);
    worker.join();
    EXPECT_EQ(result, TransferResult::Aborted);
    EXPECT_GT(sent.bytes, 0);
    EXPECT_LT(sent.bytes, 32 << 20);
    scripted.expectInStep();
}

// The data connection goes to the server the client talks to, whatever address the PASV
// reply names: a server cannot aim the client at another host.
TEST(FtpTransferScripted, PassiveConnectsToTheControlPeerNotTheNamedAddress)
{
    OneShotDataServer listing("-rw-r--r-- 1 a b 3 Jan 1 2020 one\r\n");
    std::string reply = listing.pasvReply();
    reply.replace(reply.find("127,0,0,1"), 9, "10,255,255,1");
    ScriptedClient scripted(loggedOnThen({{"TYPE A", {"200 ok\r\n"}},
                                          {"PASV", {reply}},
                                          {"LIST /d", {"150 here\r\n", "226 done\r\n"}}}));
    ASSERT_TRUE(scripted.loggedOn);
    nsFTP::TFTPFileStatusShPtrVec entries;
    ASSERT_TRUE(scripted.client.List("/d", entries, true)) << scripted.log.errors.join('\n').toStdString();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->name, "one");
    scripted.expectInStep();
}

// An abort asked for while the data connection is still being opened is not lost: the call
// ends as aborted instead of waiting for the connection or moving the whole file.
TEST(FtpTransferScripted, AbortWhileTheDataConnectionOpens)
{
    OneShotDataServer idle("", OneShotDataServer::Then::WaitForTheClientToDrop);
    const struct Case {
        const char* what;
        bool passive;
        std::vector<ScriptedExchange> exchanges;
    } cases[] = {
        {"the server's active connection never comes", false, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PORT", {"200 ok\r\n"}}, {"RETR /f", {"150 connecting\r\n"}}, {"ABOR", {"426 aborted\r\n", "226 abort done\r\n"}}}},
        {"the 150 comes late", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {idle.pasvReply()}}, {"RETR /f", {"", "150 sending\r\n"}}, {"ABOR", {"426 aborted\r\n", "226 abort done\r\n"}}}},
    };
    QTemporaryDir local;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedFtpServer::Options options = loggedOnThen(c.exchanges);
        options.chunkGapMs = 500;
        ScriptedClient scripted(std::move(options));
        ASSERT_TRUE(scripted.loggedOn);
        // Without the abort the call would end only at this time-out, as a failure.
        scripted.client.SetTimeout(5);
        TransferResult result = TransferResult::Failed;
        std::thread worker([&] {
            result = scripted.client.DownloadFile("/f", local.filePath(c.what), TransferType::Binary(), c.passive);
        });
        waitUntilReceived(scripted.server, "RETR /f");
        EXPECT_EQ(scripted.client.Abort(), 0);
        worker.join();
        EXPECT_EQ(result, TransferResult::Aborted);
        EXPECT_FALSE(scripted.client.IsTransferringData());
        scripted.expectInStep();
    }
}

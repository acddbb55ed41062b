#include "NetBrowserTestHost.h"
#include "ScriptedFtpServer.h"

#include "tests/support/Wait.h"
#include "tormise/ftp/FTPClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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
using nsFTP::FilePresence;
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

constexpr size_t kLogonCommands = 3;

// Greeting and logon, then the given exchanges, then a NOOP to show the replies are in step.
ScriptedFtpServer::Options loggedOnThen(std::vector<ScriptedExchange> exchanges,
                                        std::string features = "211 no features\r\n")
{
    std::vector<ScriptedExchange> script{
        {"USER anonymous", {"230 ok\r\n"}}, {"FEAT", {std::move(features)}}, {"CWD /", {"250 ok\r\n"}}};
    script.insert(script.end(), exchanges.begin(), exchanges.end());
    script.push_back({"NOOP", {"200 noop\r\n"}});
    return {{"220 ready\r\n"}, std::move(script)};
}

// A binary download of /f, 100 bytes by its SIZE, over the passive connection the reply names.
std::vector<ScriptedExchange> downloadOfF(const std::string& pasvReply, std::vector<std::string> retrReplies)
{
    return {{"TYPE I", {"200 ok\r\n"}},
            {"SIZE /f", {"213 100\r\n"}},
            {"PASV", {pasvReply}},
            {"RETR /f", std::move(retrReplies)}};
}

struct ScriptedClient {
    explicit ScriptedClient(ScriptedFtpServer::Options options)
        : server(std::move(options))
    {
        language.SetCurrentLanguage(QStringLiteral("English"));
        client.SetLanguage(&language); // the client's own errors in English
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

    nbtest::ProgramFolder folder;
    CLanguageManager language;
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

// Downloads the server breaks off: each fails and says why, leaves no empty file behind (what
// arrived stays, for a resume), and the next command still gets its own reply.
TEST(FtpTransferScripted, BrokenDownloadsFailInStep)
{
    const QString closedEarly = "The server closed the data connection after 50 of 100 bytes.";
    const struct Case {
        const char* what;
        bool passive;
        std::vector<ScriptedExchange> exchanges;
        std::string data; // sent on a passive data connection
        QStringList errors; // beyond the server's own reply, which the log shows anyway
        qint64 localBytes; // -1: no local file
    } cases[] = {
        {"a 226 after half the announced size", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {"<data>"}}, {"RETR /f", {"150 sending\r\n", "226 done\r\n"}}}, std::string(50, 'x'), {closedEarly}, 50},
        {"a 426 after half the announced size", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {"<data>"}}, {"RETR /f", {"150 sending\r\n", "426 Failure writing network stream.\r\n"}}}, std::string(50, 'x'), {closedEarly}, 50},
        {"425 to RETR after the data connection was made", true, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PASV", {"<data>"}}, {"RETR /f", {"425 Can't open data connection.\r\n"}}}, "", {}, -1},
        {"150 but no active connection comes", false, {{"TYPE I", {"200 ok\r\n"}}, {"SIZE /f", {"213 100\r\n"}}, {"PORT", {"200 ok\r\n"}}, {"RETR /f", {"150 connecting\r\n", "425 No connection.\r\n"}}}, "", {"Accept timeout error"}, -1},
    };
    QTemporaryDir local;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OneShotDataServer> data;
        std::vector<ScriptedExchange> exchanges = c.exchanges;
        for (ScriptedExchange& exchange : exchanges) {
            if (exchange.reply == std::vector<std::string>{"<data>"})
                exchange.reply = {data.emplace(c.data).pasvReply()};
        }
        ScriptedClient scripted(loggedOnThen(exchanges));
        ASSERT_TRUE(scripted.loggedOn);
        const QString path = local.filePath(c.what);
        EXPECT_EQ(scripted.client.DownloadFile("/f", path, TransferType::Binary(), c.passive), TransferResult::Failed);
        EXPECT_EQ(scripted.log.errors, c.errors);
        EXPECT_EQ(QFileInfo::exists(path) ? QFileInfo(path).size() : -1, c.localBytes);
        EXPECT_FALSE(scripted.client.IsTransferringData());
        scripted.expectInStep();
    }
}

// A server that goes away in the middle of a download: the log says where the data stopped and
// that the connection is gone.
TEST(FtpTransferScripted, DownloadFromAVanishingServerSaysWhy)
{
    OneShotDataServer half(std::string(50, 'x'));
    ScriptedFtpServer::Options options = loggedOnThen(downloadOfF(half.pasvReply(), {"150 sending\r\n"}));
    options.script.pop_back(); // no NOOP: the server is gone
    options.closeAtEnd = true;
    ScriptedClient scripted(std::move(options));
    ASSERT_TRUE(scripted.loggedOn);
    QTemporaryDir local;
    EXPECT_EQ(scripted.client.DownloadFile("/f", local.filePath("f"), TransferType::Binary(), true),
              TransferResult::Failed);
    EXPECT_EQ(scripted.log.errors, (QStringList{"The server closed the data connection after 50 of 100 bytes.",
                                                "The server closed the connection."}));
    EXPECT_FALSE(scripted.client.IsConnected());
}

// Without resume a download replaces the local file only once it is done: a broken one leaves
// the old file as it was, and no temporary file stays beside it.
TEST(FtpTransferScripted, ReplacingDownloadKeepsTheOldFileUntilItIsDone)
{
    const struct Case {
        const char* what;
        std::string data;
        QByteArray after;
    } cases[] = {
        {"broken off", std::string(50, 'n'), "old content"},
        {"done", std::string(100, 'n'), QByteArray(100, 'n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir local;
        const QString path = local.filePath("f.txt");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
        old.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        const QFile::Permissions mode = QFileInfo(path).permissions();
        OneShotDataServer data(c.data);
        ScriptedClient scripted(loggedOnThen(downloadOfF(data.pasvReply(), {"150 sending\r\n", "226 done\r\n"})));
        ASSERT_TRUE(scripted.loggedOn);
        scripted.client.SetResumeMode(false);
        (void)scripted.client.DownloadFile("/f", path, TransferType::Binary(), true); // the file tells
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), c.after);
        EXPECT_EQ(QFileInfo(path).permissions(), mode);
        EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
        scripted.expectInStep();
    }
}

// Lines end in CR LF or in a bare line feed, and the last one may have no end; a line the
// parser cannot read is reported with its text instead of vanishing.
TEST(FtpTransferScripted, ListingSplitsAtEitherLineEndAndReportsWhatItCannotRead)
{
    const struct Case {
        const char* what;
        std::string listing;
        QStringList errors;
    } cases[] = {
        {"CR LF, the last line without",
         "-rw-r--r-- 1 a b 3 Jan 1 2020 one\r\n"
         "drwxr-xr-x 2 a b 4096 Jan 1 2020 two",
         {}},
        {"bare line feeds",
         "-rw-r--r-- 1 a b 3 Jan 1 2020 one\n"
         "drwxr-xr-x 2 a b 4096 Jan 1 2020 two\n",
         {}},
        {"mixed, with lines that are no entry and one of an unknown date form",
         "total 8\n"
         "drwxr-xr-x 2 a b 4096 Jan 1 2020 .\r\n"
         "-rw-r--r-- 1 a b 3 Jan 1 2020 one\n"
         "-rw-r--r-- 1 a b 7 2024-01-15 12:00 odd\r\n"
         "\n"
         "drwxr-xr-x 2 a b 4096 Jan 1 2020 two\r\n",
         {"Listing line not understood: -rw-r--r-- 1 a b 7 2024-01-15 12:00 odd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneShotDataServer listing(c.listing);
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
        EXPECT_EQ(scripted.log.errors, c.errors);
        scripted.expectInStep();
    }
}

// Whether a file is there is asked in ways that name exactly one path, never by a LIST of the
// path (a server takes "*?[{" in it for a pattern); where no exact answer comes, the answer
// says so. A folder listed to find the name is entered, and left again.
TEST(FtpTransferScripted, TellsWhetherAFileIsThereOnlyFromExactAnswers)
{
    constexpr auto present = FilePresence::Present, missing = FilePresence::Missing,
                   uncertain = FilePresence::Uncertain;
    const std::string withMlst = "211-Features:\r\n MLST type*;size*;\r\n211 End\r\n";
    const ScriptedExchange sizeRefused = {"SIZE /d/f", {"550 Could not get file size.\r\n"}};
    const ScriptedExchange typeI = {"TYPE I", {"200 ok\r\n"}};
    const ScriptedExchange pwd = {"PWD", {"257 \"/w\" is the current directory\r\n"}};
    const ScriptedExchange typeA = {"TYPE A", {"200 ok\r\n"}};
    const ScriptedExchange pasv = {"PASV", {"<data>"}};
    const ScriptedExchange list = {"LIST", {"150 here\r\n", "226 done\r\n"}};
    const ScriptedExchange back = {"CWD /w", {"250 ok\r\n"}};
    const ScriptedExchange intoD = {"CWD /d", {"250 ok\r\n"}};
    const std::string fileF = "-rw-r--r-- 1 a b 3 Jan 1 2020 f\r\n";
    const std::string fileG = "-rw-r--r-- 1 a b 3 Jan 1 2020 g\r\n";
    const struct Case {
        const char* what;
        QString path;
        std::string features;
        std::vector<ScriptedExchange> exchanges;
        std::string listing; // what a "<data>" PASV reply's connection sends
        FilePresence presence;
    } cases[] = {
        {"MLST finds it", "/d/f", withMlst, {{"MLST /d/f", {"250-Listing\r\n type=file;size=3; /d/f\r\n250 End\r\n"}}}, "", present},
        {"MLST: no such file", "/d/f", withMlst, {{"MLST /d/f", {"550 No such file\r\n"}}}, "", missing},
        {"MLST cannot take the name, SIZE can", "/d/f", withMlst, {{"MLST /d/f", {"501 Bad name\r\n"}}, typeI, {"SIZE /d/f", {"213 3\r\n"}}}, "", present},
        {"SIZE finds it", "/d/f", "211 no features\r\n", {typeI, {"SIZE /d/f", {"213 3\r\n"}}}, "", present},
        {"the folder's listing has it", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, intoD, typeA, pasv, list, back}, fileG + "drwxr-xr-x 2 a b 4096 Jan 1 2020 f\r\n", present},
        {"the folder's listing lacks it", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, intoD, typeA, pasv, list, back}, fileG, missing},
        {"a line the parser cannot read may be it", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, intoD, typeA, pasv, list, back}, fileG + "-rw-r--r-- 1 a b 3 2024-01-15 12:00 f\r\n", uncertain},
        {"a listing may leave out a dot name", "/d/.f", "211 no features\r\n", {typeI, {"SIZE /d/.f", {"550 no\r\n"}}, pwd, intoD, typeA, pasv, list, back}, fileG, uncertain},
        {"a folder that is not there holds nothing", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, {"CWD /d", {"550 No such directory\r\n"}}, pwd, {"CWD /", {"250 ok\r\n"}}, typeA, pasv, list, back}, fileG, missing},
        {"a folder that is there but will not open", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, {"CWD /d", {"550 Permission denied\r\n"}}, pwd, {"CWD /", {"250 ok\r\n"}}, typeA, pasv, list, back}, "drwx------ 2 a b 4096 Jan 1 2020 d\r\n", uncertain},
        {"the listing fails", "/d/f", "211 no features\r\n", {typeI, sizeRefused, pwd, intoD, typeA, {"PASV", {"500 no passive today\r\n"}}, back}, "", uncertain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OneShotDataServer> data; // only where a listing is made: it waits for its connection
        std::vector<ScriptedExchange> exchanges = c.exchanges;
        std::vector<std::string> expected;
        for (ScriptedExchange& exchange : exchanges) {
            if (exchange.reply == std::vector<std::string>{"<data>"})
                exchange.reply = {data.emplace(c.listing).pasvReply()};
            expected.push_back(exchange.expect);
        }
        expected.push_back("NOOP");
        ScriptedClient scripted(loggedOnThen(exchanges, c.features));
        ASSERT_TRUE(scripted.loggedOn);
        EXPECT_EQ(scripted.client.FileExists(c.path, true), c.presence);
        scripted.expectInStep();
        const std::vector<std::string> received = scripted.server.received();
        EXPECT_EQ(std::vector<std::string>(received.begin() + std::min(received.size(), kLogonCommands), received.end()),
                  expected);
    }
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

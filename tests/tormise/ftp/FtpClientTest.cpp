/*
 * Tests CFTPClient against ScriptedFtpServer, which sends a greeting and then answers each
 * expected line of a script with fixed reply chunks. Session starts that server, builds a client
 * on a CountingSocket that tallies its receives and the longest wait it was given, attaches a
 * Recorder and sets the timeout. connect opens only the control connection, while open also reads
 * the greeting, so that script exchanges line up with commands. Each test then drives the client
 * and compares three things: the command results, what the Recorder saw, and server.received().
 * The tests cover reply framing, reply codes, timeouts, command lines, the logon steps, abort and
 * observer handling.
 */
#include "ScriptedFtpServer.h"

#include "tormise/ftp/FTPClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using nsFTP::CFTPClient;
using nsFTP::CFtpLogonParams;
using nsFTP::CommandResult;
using nsFTP::FtpReply;
using nsFTP::TransferType;

namespace {

// Keeps every error, sent command and read reply in order, so tests can check both the sequence
// and the exact text.
struct Recorder : CFTPClient::CNotification {
    void NotifyError(const QString& message, const char*, int) override { errors.push_back(message); }
    void NotifyCommand(const QString& command) override { commands.push_back(command); }
    void NotifyReply(const QString& reply) override { replies.push_back(reply); }
    std::vector<QString> errors;
    std::vector<QString> commands;
    std::vector<QString> replies;
};

// Counts the receives, to show that queued replies are served without another one, and
// keeps the longest wait the client allowed one of them.
struct CountingSocket : nsSocket::CBlockingSocket {
    // Counts the call and records the wait before delegating, so tests can check that no receive
    // was given more time than the client's timeout.
    std::size_t Receive(char* buffer, std::size_t size, int seconds) override
    {
        ++*receives;
        *longestWait = std::max(*longestWait, seconds);
        return CBlockingSocket::Receive(buffer, size, seconds);
    }
    // These point into the owning Session and must be set before the client first reads. The
    // client is declared after the counters, so it is destroyed first and never writes through
    // stale pointers.
    int* receives;
    int* longestWait;
};

// A client that can pretend a data transfer is running, as the data loops mark it.
struct TransferringClient : CFTPClient {
    using CFTPClient::CFTPClient;
    // Sets the protected flag directly, so Abort believes a transfer is running even though no
    // data connection exists.
    void MarkTransferRunning() { m_transferRunning = true; }
};

// Client defaults to CFTPClient; any replacement must be constructible from a socket owned by a
// unique_ptr.
template <class Client = CFTPClient>
struct Session {
    explicit Session(ScriptedFtpServer::Options options, int timeoutSeconds = 2)
        : server(std::move(options))
    {
        auto socket = std::make_unique<CountingSocket>();
        socket->receives = &receives;
        socket->longestWait = &longestWaitSeconds;
        // The counting socket is moved into the client, which then owns it. The counters stay in
        // the Session.
        client = std::make_unique<Client>(std::move(socket));
        client->AttachObserver(&recorder);
        client->SetTimeout(timeoutSeconds);
    }
    // This opens only the control connection; the greeting is left unread for the test to handle.
    bool connect() { return client->ConnectControl(QStringLiteral("127.0.0.1"), server.port()); }
    // Connects and consumes the greeting.
    void open()
    {
        ASSERT_TRUE(connect());
        FtpReply greeting;
        // Reading the greeting here means the first command's reply is the first script answer,
        // not the greeting.
        ASSERT_TRUE(client->ReadReply(greeting));
    }

    // Declared before client, so the server is listening before the client exists and outlives it;
    // the QUIT sent when the client is destroyed still reaches it.
    ScriptedFtpServer server;
    int receives = 0;
    int longestWaitSeconds = 0;
    Recorder recorder;
    std::unique_ptr<Client> client;
};

// Every such session greets with "220 ready", so an observer attached before open sees that text
// as its first reply.
ScriptedFtpServer::Options greetingThen(std::vector<ScriptedExchange> script)
{
    return {{"220 ready\r\n"}, std::move(script)};
}

// Gives the expected lines in script order, which tests compare with server.received() to prove
// nothing extra or reordered went out.
std::vector<std::string> linesOf(const std::vector<ScriptedExchange>& script)
{
    std::vector<std::string> lines;
    for (const auto& exchange : script)
        lines.push_back(exchange.expect);
    return lines;
}

} // namespace

TEST(FtpClientFraming, ReadsRepliesWhateverTheSegments)
{
    // Each case sends the chunks as separate writes, and the replies must come out the same
    // however the bytes were split. A multi-line reply ends only at a line with the same code
    // followed by a space: "230x", " 230", "2300" and "231 other" do not end the 230 reply. The
    // 0xE9 byte is not valid UTF-8, and it is expected to read as é.
    const struct Case {
        const char* what;
        std::vector<std::string> chunks;
        std::vector<QString> replies;
    } cases[] = {
        {"split inside the code", {"22", "0 Ready\r\n"}, {"220 Ready"}},
        {"split inside the line end", {"220 Ready\r", "\n"}, {"220 Ready"}},
        {"three replies in one segment", {"220 a\r\n331 b\r\n230 c\r\n"}, {"220 a", "331 b", "230 c"}},
        {"inner lines that look like codes",
         {"230-Welcome\r\n230-still going\r\n230x no\r\n 230 indented\r\n2300 longer\r\n231 other\r\n230 done\r\n"},
         {"230-Welcome\r\n230-still going\r\n230x no\r\n 230 indented\r\n2300 longer\r\n231 other\r\n230 done"}},
        {"multi-line split, then another reply",
         {"211-Fea", "tures:\r\n MDTM\r\n", " SIZE\r\n211 End\r\n200 next\r\n"},
         {"211-Features:\r\n MDTM\r\n SIZE\r\n211 End", "200 next"}},
        {"bare line feeds", {"220 a\n200 b\n"}, {"220 a", "200 b"}},
        {"last line without an end before the close", {"220 a\r\n221 bye"}, {"220 a", "221 bye"}},
        {"UTF-8 names", {"257 \"/d\xc3\xa9j\xc3\xa0\" created\r\n"}, {QString::fromUtf8("257 \"/déjà\" created")}},
        {"Windows-1252 names", {"550 caf\xe9\r\n"}, {QString::fromUtf8("550 café")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // closeAtEnd makes the server close once its chunks are sent, which is what ends the "221
        // bye" line that has no line end.
        Session session({c.chunks, {}, /*closeAtEnd=*/true});
        ASSERT_TRUE(session.connect());
        for (const QString& expected : c.replies) {
            FtpReply reply;
            EXPECT_TRUE(session.client->ReadReply(reply));
            EXPECT_EQ(reply.Text(), expected);
        }
        // At most one receive per chunk plus one for the close. For "three replies in one segment"
        // that is at most 2, so the second and third replies have to come from the buffer.
        EXPECT_LE(session.receives, static_cast<int>(c.chunks.size()) + 1);
        EXPECT_EQ(session.recorder.replies, c.replies);
        // The server has gone: the next read fails and the connection is dropped.
        FtpReply after;
        // After the close, a read fails and the client counts itself disconnected.
        EXPECT_FALSE(session.client->ReadReply(after));
        EXPECT_FALSE(session.client->IsConnected());
    }
}

TEST(FtpClientFraming, AnySplitGivesTheSameReplies)
{
    // "220-230 not the end" starts with the 220- code, so it is an inner line of the 220 reply
    // even though it contains another code.
    const std::string stream = "220-Welcome\r\n220-230 not the end\r\n220 go\r\n331 pw\r\n230 in\r\n"
                               "211-Features:\r\n MDTM\r\n211 End\r\n257 \"/\" here\r\n226 done\r\n";
    const std::vector<QString> expected = {"220-Welcome\r\n220-230 not the end\r\n220 go", "331 pw", "230 in",
                                           "211-Features:\r\n MDTM\r\n211 End", "257 \"/\" here", "226 done"};
    // A fixed seed keeps the six splits, each 1 to 12 bytes per chunk, the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> chunks;
        for (size_t at = 0; at < stream.size();) {
            const size_t length = 1 + random() % 12;
            chunks.push_back(stream.substr(at, length));
            at += length;
        }
        Session session({chunks, {}, true, 2});
        ASSERT_TRUE(session.connect());
        for (const QString& reply : expected) {
            FtpReply read;
            ASSERT_TRUE(session.client->ReadReply(read)) << round;
            EXPECT_EQ(read.Text(), reply) << round;
        }
    }
}

TEST(FtpClientFraming, JudgesReplyCodes)
{
    constexpr CommandResult ok = CommandResult::Ok, refused = CommandResult::Refused, failed = CommandResult::Failed;
    const struct {
        const char* text;
        bool valid;
        CommandResult result;
    } cases[] = {
        {"200", true, ok},
        {"200 ok", true, ok},
        {"331 pw", true, failed},
        {"450 busy", true, refused},
        {"550 no", true, refused},
        {"2", false, failed},
        {"20", false, failed},
        {"600 x", false, failed},
        {"260 x", false, failed},
        {"hello", false, failed},
        {"", false, failed},
        {"099 x", false, failed},
    };
    for (const auto& c : cases) {
        // A valid reply has three digits from 100 to 599 with a middle digit of 5 or less, so
        // "260" and "600" are invalid. SimpleResult maps 2xx to Ok and 4xx or 5xx to Refused; 1xx,
        // 3xx and invalid replies map to Failed, as "331 pw" shows.
        const FtpReply reply(QString::fromLatin1(c.text));
        EXPECT_EQ(reply.IsValid(), c.valid) << c.text;
        EXPECT_EQ(CFTPClient::SimpleResult(reply), c.result) << c.text;
    }

    // A malformed reply on the wire still reaches the observers and fails the command.
    Session session(greetingThen({{"NOOP", {"hello there\r\n"}}, {"NOOP", {"600 x\r\n"}}}));
    session.open();
    EXPECT_EQ(session.client->Noop(), CommandResult::Failed);
    EXPECT_EQ(session.client->Noop(), CommandResult::Failed);
    EXPECT_EQ(session.recorder.replies.back(), "600 x");
    EXPECT_EQ(session.recorder.replies.at(1), "hello there");
}

// Each case has to give up within a timeout of 1 second, report "Receive timeout error" and drop
// the connection.
TEST(FtpClientFraming, NeverWaitsPastTheTimeOut)
{
    const struct Case {
        const char* what;
        ScriptedFtpServer::Options options;
    } cases[] = {
        {"silent server", {{}, {}}},
        {"half a line, then nothing", {{"22"}, {}}},
        // Each line comes in time, but the reply as a whole does not.
        {"multi-line reply trickling",
         {{"211-a\r\n", " b\r\n", " c\r\n", " d\r\n", " e\r\n", " f\r\n", " g\r\n", " h\r\n", " i\r\n", "211 end\r\n"},
          {},
          false,
          400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(c.options, 1);
        ASSERT_TRUE(session.connect());
        FtpReply reply;
        EXPECT_FALSE(session.client->ReadReply(reply));
        // Exactly 1 shows that no single receive was allowed more than the client's timeout, not
        // even while lines keep arriving.
        EXPECT_EQ(session.longestWaitSeconds, 1);
        ASSERT_FALSE(session.recorder.errors.empty());
        EXPECT_EQ(session.recorder.errors.back(), "Receive timeout error");
        EXPECT_FALSE(session.client->IsConnected());
    }
}

// The script is made from the rows' exchanges, so the server expects every command in this exact
// order. A row with a null call is the RNTO that the Rename in the row before sends itself.
// Lambdas with [&] write their outputs into the locals checked after the loop.
TEST(FtpClientCommands, SendTheirLinesAndMapTheReplies)
{
    QString pwd, mdtm, badMdtm;
    qint64 size = 0, unusedSize = 0;
    quint32 address = 0;
    quint16 port = 0;
    constexpr CommandResult ok = CommandResult::Ok, refused = CommandResult::Refused, failed = CommandResult::Failed;
    struct Row {
        std::function<CommandResult(CFTPClient&)> call;
        ScriptedExchange exchange;
        CommandResult result;
    };
    const std::vector<Row> rows = {
        {[](CFTPClient& c) { return c.ChangeToParentDirectory(); }, {"CDUP", {"250 ok\r\n"}}, ok},
        {[](CFTPClient& c) { return c.ChangeWorkingDirectory("/pub"); }, {"CWD /pub", {"550 no\r\n"}}, refused},
        {[](CFTPClient& c) { return c.MakeDirectory(QString::fromUtf8("neu é")); },
         {"MKD neu \xc3\xa9", {"257 \"neu\" made\r\n"}},
         ok},
        {[](CFTPClient& c) { return c.Delete("f"); }, {"DELE f", {"450 busy\r\n"}}, refused},
        {[](CFTPClient& c) { return c.RemoveDirectory("d"); }, {"RMD d", {"250 gone\r\n"}}, ok},
        {[](CFTPClient& c) { return c.Noop(); }, {"NOOP", {"200 ok\r\n"}}, ok},
        {[](CFTPClient& c) { return c.Restart(5000000000LL); }, {"REST 5000000000", {"350 ok\r\n"}}, ok},
        {[](CFTPClient& c) { return c.Restart(10); }, {"REST 10", {"200 odd\r\n"}}, failed},
        {[](CFTPClient& c) { return c.Restart(10); }, {"REST 10", {"502 no\r\n"}}, refused},
        {[&](CFTPClient& c) { return c.FileSize("big", size); }, {"SIZE big", {"213 5000000000\r\n"}}, ok},
        {[&](CFTPClient& c) { return c.FileSize("x", unusedSize); }, {"SIZE x", {"213 lots\r\n"}}, failed},
        {[&](CFTPClient& c) { return c.FileSize("y", unusedSize); }, {"SIZE y", {"550 none\r\n"}}, refused},
        {[&](CFTPClient& c) { return c.FileModificationTime("f", mdtm); }, {"MDTM f", {"213 20261212140000\r\n"}}, ok},
        {[&](CFTPClient& c) { return c.FileModificationTime("g", badMdtm); },
         {"MDTM g", {"213 20261212140000.123\r\n"}},
         failed},
        {[&](CFTPClient& c) { return c.FileModificationTime("h", badMdtm); }, {"MDTM h", {"550 no file here\r\n"}}, failed},
        {[&](CFTPClient& c) { return c.PrintWorkingDirectory(pwd); },
         {"PWD", {"257 \"/home/u\" is the current directory\r\n"}},
         ok},
        {[&](CFTPClient& c) { return c.Passive(address, port); },
         {"PASV", {"227 Entering Passive Mode (10,0,0,1,4,1)\r\n"}},
         ok},
        {[&](CFTPClient& c) { return c.Passive(address, port); }, {"PASV", {"227 Entering Passive Mode\r\n"}}, failed},
        {[](CFTPClient& c) { return c.DataPort("127.0.0.1", 1025); }, {"PORT 127,0,0,1,4,1", {"200 ok\r\n"}}, ok},
        {[](CFTPClient& c) { return c.RepresentationType(TransferType::AsciiNonPrint()); }, {"TYPE A", {"200 A\r\n"}}, ok},
        {[](CFTPClient& c) { return c.RepresentationType(TransferType::Binary()); }, {"TYPE I", {"200 I\r\n"}}, ok},
        {[](CFTPClient& c) {
             // Type and format together give "TYPE A T". The 504 answer maps to Refused.
             return c.RepresentationType({TransferType::Type::ASCII, TransferType::Format::Telnet});
         },
         {"TYPE A T", {"504 no\r\n"}},
         refused},
        {[](CFTPClient& c) {
             return c.RepresentationType({TransferType::Type::EBCDIC, TransferType::Format::CarriageControl});
         },
         {"TYPE E C", {"504 no\r\n"}},
         refused},
        {[](CFTPClient& c) { return c.RepresentationType({TransferType::Type::LocalByte}); },
         {"TYPE L 8", {"200 L\r\n"}},
         ok},
        {[](CFTPClient& c) { return c.Rename("a", "b"); }, {"RNFR a", {"350 go on\r\n"}}, ok},
        {nullptr, {"RNTO b", {"250 renamed\r\n"}}, ok},
        {[](CFTPClient& c) { return c.Rename("c", "d"); }, {"RNFR c", {"550 no c\r\n"}}, refused},
        {[](CFTPClient& c) { return c.Logout(); }, {"QUIT", {"221 bye\r\n"}}, ok},
    };
    std::vector<ScriptedExchange> script;
    for (const Row& row : rows)
        script.push_back(row.exchange);
    Session session(greetingThen(script));
    session.open();
    // Rows without a call are skipped here, but their exchange is still in the script and must be
    // consumed by the call before them.
    for (const Row& row : rows) {
        if (row.call) {
            EXPECT_EQ(row.call(*session.client), row.result) << row.exchange.expect;
        }
    }
    // "RNFR c" is followed by no RNTO, so a refused RNFR stops the rename before its second
    // command goes out.
    EXPECT_EQ(session.server.received(), linesOf(script));
    EXPECT_EQ(size, 5000000000LL);
    EXPECT_EQ(mdtm, "20261212140000");
    EXPECT_TRUE(badMdtm.isEmpty());
    EXPECT_EQ(pwd, "\"/home/u\" is the current directory");
    EXPECT_EQ(address, 0x0A000001u);
    // The port is p1*256+p2 from the reply: 4*256+1 = 1025, the same pair that PORT sent for 1025.
    EXPECT_EQ(port, 1025);
    // The last TYPE that was accepted is the current one; QUIT drops it with the connection.
    EXPECT_FALSE(session.client->IsConnected());
    EXPECT_FALSE(session.client->CurrentRepresentation().has_value());
}

TEST(FtpClientCommands, ParsePassiveReplies)
{
    const struct {
        const char* text;
        bool ok;
        quint32 address;
        quint16 port;
    } cases[] = {
        {"227 Entering Passive Mode (10,0,0,1,4,1)", true, 0x0A000001, 1025},
        {"227 Entering Passive Mode (127,0,0,1,255,255).", true, 0x7F000001, 65535},
        {"227 =(192,168,1,2,0,21)", true, 0xC0A80102, 21},
        {"227 Entering Passive Mode (10,0,0,1,4)", false, 0, 0},
        {"227 Entering Passive Mode (10,0,0,1,4,1,7)", false, 0, 0},
        {"227 Entering Passive Mode (10,0,0,1,4,1", false, 0, 0},
        {"227 Entering Passive Mode (300,0,0,1,4,1)", false, 0, 0},
        {"227 Entering Passive Mode (10,0,0,1,4,999)", false, 0, 0},
        {"227 Entering Passive Mode (10,,0,1,4,1)", false, 0, 0},
        {"227 Entering Passive Mode 10,0,0,1,4,1", false, 0, 0},
    };
    // The port comes from the last two fields: 255*256+255 = 65535 and 0*256+21 = 21. Five or
    // seven fields, a missing closing parenthesis, a field above 255, an empty field and no
    // parentheses at all are each rejected. Text before "(" or after ")" is allowed.
    for (const auto& c : cases) {
        quint32 address = 0;
        quint16 port = 0;
        EXPECT_EQ(nsFTP::ParsePassiveReply(QString::fromLatin1(c.text), &address, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

TEST(FtpClientCommands, RefuseLineBreaksInsideACommand)
{
    Session session(greetingThen({{"NOOP", {"200 ok\r\n"}}}));
    session.open();
    // A CR, an LF or a NUL in an argument makes the call fail before anything is sent, with one
    // error per call, four in all.
    EXPECT_EQ(session.client->ChangeWorkingDirectory("a\r\nDELE b"), CommandResult::Failed);
    EXPECT_EQ(session.client->MakeDirectory("x\ny"), CommandResult::Failed);
    EXPECT_EQ(session.client->Delete(QStringLiteral("z") + QChar(u'\0') + QStringLiteral("w")), CommandResult::Failed);
    // Refused before RNFR goes out, so the server is not left waiting for an RNTO.
    EXPECT_EQ(session.client->Rename("ok", "bad\rname"), CommandResult::Failed);
    EXPECT_EQ(session.recorder.errors.size(), 4u);
    EXPECT_TRUE(session.recorder.commands.empty());
    // The connection is still good, and nothing of the refused lines reached the server.
    EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
    // The server got only NOOP, so no fragment of a refused line, for example "DELE b", was ever
    // sent.
    EXPECT_EQ(session.server.received(), std::vector<std::string>{"NOOP"});
}

TEST(FtpClientCommands, FeatureListHoldsTheFirstWordOfEachLine)
{
    // Only the indented lines between "211-" and "211 End" are features. Each one is kept as its
    // first word, so "MLST type*;..." becomes "MLST" and "REST STREAM" becomes "REST".
    Session session(greetingThen({
        {"FEAT", {"211-Features:\r\n MDTM\r\n MLST type*;size*;modify*;\r\n REST STREAM\r\n UTF8\r\n211 End\r\n"}},
        {"FEAT", {"500 FEAT not understood\r\n"}},
    }));
    session.open();
    EXPECT_TRUE(session.client->Features());
    EXPECT_EQ(session.client->FeatureList(), QStringList({"MDTM", "MLST", "REST", "UTF8"}));
    EXPECT_TRUE(session.client->HasFeature("MLST"));
    // Matching is exact and case-sensitive, and later words such as "STREAM" are not features.
    EXPECT_FALSE(session.client->HasFeature("mlst"));
    EXPECT_FALSE(session.client->HasFeature("STREAM"));
    // A later answer replaces the list rather than adding to it.
    EXPECT_TRUE(session.client->Features());
    // Here Features reports true even though the answer was 500, and it leaves the list empty.
    EXPECT_TRUE(session.client->FeatureList().isEmpty());
}

TEST(FtpClientLogon, WalksTheStepTable)
{
    // A logon that gets in goes on to FEAT and then "CWD /". with appends these two steps to cases
    // that reach that far.
    const std::vector<ScriptedExchange> tail = {{"FEAT", {"211-Features:\r\n SIZE\r\n211 End\r\n"}},
                                                {"CWD /", {"250 ok\r\n"}}};
    const auto with = [&](std::vector<ScriptedExchange> steps, bool addTail) {
        if (addTail)
            steps.insert(steps.end(), tail.begin(), tail.end());
        return steps;
    };
    const struct Case {
        const char* what;
        std::vector<std::string> greeting;
        std::vector<ScriptedExchange> script;
        bool loggedOn;
        bool reportsLogonFailed;
    } cases[] = {
        {"USER answered by 230", {"220 hi\r\n"}, with({{"USER anonymous", {"230 in\r\n"}}}, true), true, false},
        {"USER 331, PASS 230",
         {"220 hi\r\n"},
         with({{"USER anonymous", {"331 pw\r\n"}}, {"PASS secret", {"230 in\r\n"}}}, true),
         true,
         false},
        {"wrong password",
         {"220 hi\r\n"},
         {{"USER anonymous", {"331 pw\r\n"}}, {"PASS secret", {"530 no\r\n"}}},
         false,
         false},
        {"ACCT answered by 3xx",
         {"220 hi\r\n"},
         {{"USER anonymous", {"331 pw\r\n"}}, {"PASS secret", {"332 acct\r\n"}}, {"ACCT acc", {"331 more\r\n"}}},
         false,
         true},
        {"ACCT answered by 5xx",
         {"220 hi\r\n"},
         {{"USER anonymous", {"331 pw\r\n"}}, {"PASS secret", {"332 acct\r\n"}}, {"ACCT acc", {"530 no\r\n"}}},
         false,
         false},
        {"ACCT accepted",
         {"220 hi\r\n"},
         with({{"USER anonymous", {"331 pw\r\n"}}, {"PASS secret", {"332 acct\r\n"}}, {"ACCT acc", {"230 in\r\n"}}},
              true),
         true,
         false},
        {"FEAT refused",
         {"220 hi\r\n"},
         {{"USER anonymous", {"230 in\r\n"}}, {"FEAT", {"500 what\r\n"}}, {"CWD /", {"250 ok\r\n"}}},
         true,
         false},
        {"change to / refused",
         {"220 hi\r\n"},
         {{"USER anonymous", {"230 in\r\n"}}, {"FEAT", {"500 what\r\n"}}, {"CWD /", {"550 no\r\n"}}},
         false,
         false},
        {"USER answered by 1xx", {"220 hi\r\n"}, {{"USER anonymous", {"120 later\r\n"}}}, false, false},
        {"greeting not 2xx", {"421 too many\r\n"}, {}, false, false},
        {"multi-line greeting", {"220-hello\r\n220-more\r\n", "220 go\r\n"}, with({{"USER anonymous", {"230 in\r\n"}}}, true), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session({c.greeting, c.script});
        // "acc" is the account that ACCT sends once PASS is answered with 332.
        CFtpLogonParams params(QStringLiteral("127.0.0.1"), session.server.port(), QStringLiteral("anonymous"),
                               QStringLiteral("secret"), QStringLiteral("acc"));
        // The logon succeeds only when some step answers 230 and "CWD /" is accepted. A refused
        // FEAT does not stop it, but a refused "CWD /" does. A 1xx to USER or a greeting other
        // than 2xx ends it without sending anything further.
        EXPECT_EQ(session.client->LogOn(params), c.loggedOn);
        EXPECT_EQ(session.client->IsConnected(), c.loggedOn);
        const bool reported = std::find(session.recorder.errors.begin(), session.recorder.errors.end(), "Logon failed.")
                              != session.recorder.errors.end();
        EXPECT_EQ(reported, c.reportsLogonFailed);
        // "Logon failed." is the only error allowed, and it comes only when ACCT is answered with
        // 3xx; the other failures end silently.
        EXPECT_TRUE(session.recorder.errors.size() <= (c.reportsLogonFailed ? 1u : 0u));
        // The server records each line before it answers, so every answered line is there.
        EXPECT_EQ(session.server.received(), linesOf(c.script));
    }
}

TEST(FtpClientLogon, ReportsWhyTheConnectionFailed)
{
    quint16 closedPort = 0;
    {
        ScriptedFtpServer gone({}); // a port that was free a moment ago
        // Once gone is destroyed, this port is expected to refuse connections.
        closedPort = gone.port();
        CFTPClient unused;
        EXPECT_TRUE(unused.ConnectControl(QStringLiteral("127.0.0.1"), closedPort)); // let it accept and end
    }
    const struct {
        const char* host;
        quint16 port;
        const char* error;
    } cases[] = {
        {"127.0.0.1", closedPort, "Connect error 0x0000006f"},
        {"no-such-host.invalid", 21, "GetHostByName error"},
    };
    for (const auto& c : cases) {
        CFTPClient client;
        Recorder recorder;
        client.AttachObserver(&recorder);
        client.SetTimeout(2);
        EXPECT_FALSE(client.LogOn(CFtpLogonParams(c.host, c.port, "u", "p", "")));
        EXPECT_FALSE(client.IsConnected());
        ASSERT_EQ(recorder.errors.size(), 1u) << c.host;
        EXPECT_TRUE(recorder.errors.front().startsWith(QLatin1String(c.error))) << recorder.errors.front().toStdString();
        // A failed connection sends no command at all, so the one error is the connect or lookup
        // error.
        EXPECT_TRUE(recorder.commands.empty());
    }
}

TEST(FtpClientAbort, ReadsUntilATwoHundredWithinTheTimeOut)
{
    // The ABOR exchange has to end on a 2xx within the 1-second timeout. A 426 followed by a
    // failure reply, or by nothing, gives false. In both "226 then 225" cases the client must also
    // consume the 225, or NOOP would read it instead of its own reply.
    const struct Case {
        const char* what;
        std::vector<std::string> abortReply;
        bool ok;
    } cases[] = {
        {"426 then 226", {"426 Connection closed; transfer aborted.\r\n", "226 Abort successful\r\n"}, true},
        {"both in one segment", {"426 aborted\r\n226 ok\r\n"}, true},
        {"a single 225", {"225 ABOR command successful\r\n"}, true},
        {"the transfer's 226, then the ABOR's 225", {"226 Transfer complete\r\n225 No transfer to ABOR\r\n"}, true},
        {"the transfer's 226, the ABOR's 225 a moment later", {"226 Transfer complete\r\n", "225 No transfer to ABOR\r\n"}, true},
        {"426 then a failure", {"426 aborted\r\n", "451 local error\r\n"}, false},
        {"426 then nothing", {"426 aborted\r\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(greetingThen({{"ABOR", c.abortReply}, {"NOOP", {"200 noop\r\n"}}}), 1);
        session.open();
        FtpReply reply;
        EXPECT_EQ(session.client->SendAndReadReply(QStringLiteral("ABOR"), reply), c.ok);
        // Even while it reads several replies for one ABOR, no single wait goes past the timeout.
        EXPECT_LE(session.longestWaitSeconds, 1);
        // Only a connection that is still up is checked for staying in step with its commands.
        if (session.client->IsConnected()) {
            // The control connection is in step: the next reply belongs to the next command.
            EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
            EXPECT_EQ(session.recorder.replies.back(), "200 noop");
            EXPECT_EQ(session.server.received(), (std::vector<std::string>{"ABOR", "NOOP"}));
        }
    }
}

// The data loop's thread makes the ABOR exchange; Abort itself only asks for it.
TEST(FtpClientAbort, DuringATransferSendsNothingItself)
{
    Session<TransferringClient> session(greetingThen({{"NOOP", {"200 ok\r\n"}}}));
    session.open();
    // With a transfer marked as running, Abort returns 0 and leaves the ABOR for the data loop, so
    // the server sees nothing until NOOP.
    session.client->MarkTransferRunning();
    EXPECT_EQ(session.client->Abort(), 0);
    EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
    EXPECT_EQ(session.server.received(), std::vector<std::string>{"NOOP"});
}

TEST(FtpClientAbort, DoesNothingWithoutATransfer)
{
    Session session(greetingThen({{"NOOP", {"200 ok\r\n"}}}));
    session.open();
    // With no transfer, Abort also returns 0 and sends nothing.
    EXPECT_EQ(session.client->Abort(), 0);
    EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
    EXPECT_EQ(session.server.received(), std::vector<std::string>{"NOOP"});
}

TEST(FtpClientObservers, AttachOnceAndDetachFromEitherSide)
{
    Recorder first;
    auto second = std::make_unique<Recorder>();
    {
        Session session(greetingThen({{"NOOP", {"200 ok\r\n"}}, {"NOOP", {"200 ok\r\n"}}}));
        session.open();
        EXPECT_TRUE(session.client->AttachObserver(&first));
        // Attaching the same observer twice is refused, and so is detaching one that is not
        // attached.
        EXPECT_FALSE(session.client->AttachObserver(&first));
        EXPECT_TRUE(session.client->AttachObserver(second.get()));
        EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
        EXPECT_EQ(first.commands, std::vector<QString>{"NOOP"});
        EXPECT_EQ(second->replies, std::vector<QString>{"200 ok"});
        second.reset(); // an observer that goes first leaves no dangling pointer behind
        EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
        // first is still attached and has seen both NOOPs, while the destroyed second observer was
        // skipped.
        EXPECT_EQ(first.commands.size(), 2u);
        EXPECT_TRUE(session.client->DetachObserver(&first));
        EXPECT_FALSE(session.client->DetachObserver(&first));
        // Reattached here, first records the QUIT that the client sends when the session ends.
        EXPECT_TRUE(session.client->AttachObserver(&first));
    }
    // The client went first; the observer outlives it without touching it.
    EXPECT_EQ(first.commands.back(), "QUIT");

    // An observer may detach itself while it is being told.
    struct Leaving : Recorder {
        // Detaches during its own notice. The client has to cope with its observer list changing
        // while it walks it.
        void NotifyReply(const QString& reply) override
        {
            Recorder::NotifyReply(reply);
            client->DetachObserver(this);
        }
        CFTPClient* client = nullptr;
    };
    Session session(greetingThen({{"NOOP", {"200 ok\r\n"}}}));
    Leaving leaving;
    leaving.client = session.client.get();
    // Attached before open, it sees only the greeting and then leaves, so NOOP's reply reaches
    // only session.recorder, which holds both replies.
    session.client->AttachObserver(&leaving);
    session.open();
    EXPECT_EQ(session.client->Noop(), CommandResult::Ok);
    EXPECT_EQ(leaving.replies, std::vector<QString>{"220 ready"});
    EXPECT_EQ(session.recorder.replies.size(), 2u);
}

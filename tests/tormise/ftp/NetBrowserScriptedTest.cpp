// The session against a scripted server: exact log lines of a logon, failed connects, and
// listings no real server would send.

#include "NetBrowserTestHost.h"
#include "ScriptedFtpServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestServers.h"
#include "tormise/ftp/NetBrowser.h"
#include "tormise/ftp/SiteRecords.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nbtest::LogEntry;
using nbtest::RecordingHost;
using nsFTP::CommandResult;

namespace {

// The data side of a scripted exchange: a scripted server that sends the bytes as its greeting
// to the one connection it takes, and closes.
class OneShotDataServer : public ScriptedFtpServer {
public:
    // The bytes go out as the greeting, and closeAtEnd drops the connection after them, so a
    // client reading a listing meets the end of the data at that close.
    explicit OneShotDataServer(std::string bytes)
        : ScriptedFtpServer({.greeting = {std::move(bytes)}, .script = {}, .closeAtEnd = true})
    {
    }

    // Splits the port into its high and low byte for the 227 reply: port 50000 is 195 * 256 + 80,
    // so the reply ends "(127,0,0,1,195,80)".
    std::string passiveReply() const
    {
        return "227 Entering Passive Mode (127,0,0,1," + std::to_string(port() >> 8) + ","
               + std::to_string(port() & 0xFF) + ")\r\n";
    }
};

// Every script here starts with these logon commands and replies; afterLogon cuts exactly this
// many commands off what the server received.
const std::vector<ScriptedExchange> kLogon = {
    {"USER u", {"331 Password required\r\n"}},
    {"PASS", {"230 Logged in\r\n"}},
    {"FEAT", {"211-Features:\r\n MDTM\r\n211 End\r\n"}},
    {"CWD /", {"250 OK\r\n"}},
};

// Copies the logon and appends the further exchanges in order.
std::vector<ScriptedExchange> logonThen(const std::vector<ScriptedExchange>& more)
{
    std::vector<ScriptedExchange> script = kLogon;
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

// A LIST of the folder, whose lines the data server sends.
std::vector<ScriptedExchange> listingOf(const OneShotDataServer& data, const std::string& folder)
{
    // A listing takes three exchanges: TYPE A, then PASV answered with the data server's address,
    // then LIST answered with 150 before the data and 226 after it.
    return {{"TYPE A", {"200 Type set\r\n"}},
            {"PASV", {data.passiveReply()}},
            {"LIST " + folder, {"150 Here it comes\r\n", "226 Done\r\n"}}};
}

// The password holds a space, so a test can check that the server receives it whole while the log
// hides it.
CFtpSiteInfo siteOn(quint16 port, const QString& address = QStringLiteral("127.0.0.1"))
{
    CFtpSiteInfo site;
    site.address = address;
    site.port = port;
    site.user = QStringLiteral("u");
    site.password = QStringLiteral("secret words");
    return site;
}

// The commands the server received after the logon.
std::vector<std::string> afterLogon(const ScriptedFtpServer& server)
{
    // std::min keeps the erase inside the vector when the server received fewer commands than the
    // logon has, as when a session failed early.
    std::vector<std::string> received = server.received();
    received.erase(received.begin(), received.begin() + std::min<size_t>(received.size(), kLogon.size()));
    return received;
}

// Each test gets its own program folder and a recording host that collects log lines with flags,
// shown messages, connecting changes and progress reports.
class NetBrowserScripted : public testing::Test {
protected:
    nbtest::ProgramFolder m_folder;
    RecordingHost m_host;
};

} // namespace

TEST_F(NetBrowserScripted, LogonLogsEveryLineWithItsFlagHidesThePasswordAndTheKeepAlive)
{
    ScriptedFtpServer server({.greeting = {"220 Welcome\r\n"},
                              .script = logonThen({
                                  {"NOOP", {"200 NOOP ok\r\n"}},
                                  {"MKD /x", {"550-Cannot create\r\n550 Permission denied\r\n"}},
                              })});
    // Any letter case of the scheme is kept; the port in the address is not the one used.
    const CFtpSiteInfo site = siteOn(server.port(), QStringLiteral("FTP://127.0.0.1:1/ignored"));
    {
        // The session lives in this block so that its destructor, which logs out, runs before the
        // log is checked.
        NetBrowser session(&site, m_host);
        ASSERT_TRUE(session.IsConnected());
        // The NOOP exchange is in the server's script but not in the expected log, so the
        // keep-alive is not logged.
        EXPECT_EQ(session.Client().Noop(), CommandResult::Ok);
        EXPECT_FALSE(session.MakeDirectory(QStringLiteral("/x")));
    }
    const QString port = QString::number(server.port());
    // Each reply line is logged on its own with CR LF turned into LF, including both lines of the
    // 550 reply. The password is replaced by a fixed run of asterisks whatever its length.
    const std::vector<LogEntry> expected = {
        {"Connect To: FTP://127.0.0.1:1/ignored.", 0x11},
        {"IP:127.0.0.1 Port:" + port + ".", 0x11},
        {"220 Welcome\n", 0x50},
        {"USER u\n", 0x30},
        {"331 Password required\n", 0x50},
        {"PASS *******\n", 0x30},
        {"230 Logged in\n", 0x50},
        {"FEAT\n", 0x30},
        {"211-Features:\n", 0x50},
        {" MDTM\n", 0x50},
        {"211 End\n", 0x50},
        {"CWD /\n", 0x30},
        {"250 OK\n", 0x50},
        {"MKD /x\n", 0x30},
        {"550-Cannot create\n", 0x14},
        {"550 Permission denied\n", 0x14},
        {"Create directory /x failed!", 0x90},
        {"QUIT\n", 0x30},
        {"221 bye\n", 0x50},
        {"Logout successfully!", 0x90},
    };
    EXPECT_EQ(m_host.log, expected);
    // received().at(1) is the second command, the PASS after USER, which must carry the real
    // password.
    EXPECT_EQ(server.received().at(1), "PASS secret words");
    EXPECT_EQ(m_host.connectingChanges, (std::vector<bool>{true, false}));
    EXPECT_TRUE(m_host.messages.isEmpty());
}

TEST_F(NetBrowserScripted, FailedConnectsLeaveTheSessionUnconnectedAndClearTheConnectingFlag)
{
    const QString refused = m_host.language.GetText(QStringLiteral("USER_PASS_INCORRECT"));
    ASSERT_FALSE(refused.isEmpty());
    ScriptedFtpServer wrongPassword({.greeting = {"220 Welcome\r\n"},
                                     .script = {{"USER u", {"331 Password required\r\n"}},
                                                {"PASS", {"530 Login incorrect\r\n"}}}});
    const testsupport::ClosedPort closed;
    // Each case gives a site, the first line it should log and whether a message box is shown; the
    // shown text must be the language's USER_PASS_INCORRECT text.
    struct Case {
        const char* name;
        std::optional<CFtpSiteInfo> site;
        QString firstLine; // "" when nothing is logged
        bool messageShown;
    };
    const Case cases[] = {
        {"no site record", std::nullopt, "", false},
        {"empty address", siteOn(21, QString()), "", false},
        {"address that is no URL", siteOn(21, "bad host name"), "Connect To: ftp://bad host name.", false},
        {"nobody listening", siteOn(closed.port()), "Connect To: ftp://127.0.0.1.", true},
        {"wrong password", siteOn(wrongPassword.port()), "Connect To: ftp://127.0.0.1.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        {
            // The session is destroyed within the braces, so connectingChanges holds both true and
            // false when it is checked, and no case logs a logout.
            NetBrowser session(c.site ? &*c.site : nullptr, host);
            EXPECT_FALSE(session.IsConnected());
        }
        EXPECT_EQ(host.connectingChanges, (std::vector<bool>{true, false}));
        if (c.firstLine.isEmpty())
            EXPECT_TRUE(host.log.empty());
        else
            EXPECT_EQ(host.log.at(0).text, c.firstLine);
        EXPECT_EQ(host.messages, c.messageShown ? QStringList{refused} : QStringList{});
        EXPECT_TRUE(host.linesContaining("Logout").empty());
    }
}

TEST_F(NetBrowserScripted, MaliciousListingNamesNeverReachALocalPath)
{
    // Each of these names would lead up or across folders if joined to a local path.
    const OneShotDataServer data("-rw-r--r--   1 u  g      5 Jan  1  2020 ..\\evil\r\n"
                                 "drwxr-xr-x   2 u  g   4096 Jan  1  2020 sub\\..\r\n"
                                 "-rw-r--r--   1 u  g      5 Jan  1  2020 ../x\r\n"
                                 "-rw-r--r--   1 u  g      5 Jan  1  2020 a/b\r\n"
                                 "drwxr-xr-x   2 u  g   4096 Jan  1  2020 ..\r\n"
                                 "drwxr-xr-x   2 u  g   4096 Jan  1  2020 .\r\n");
    ScriptedFtpServer server({.greeting = {"220 Welcome\r\n"}, .script = logonThen(listingOf(data, "/d"))});
    QTemporaryDir outside;
    const QString target = outside.filePath("in/target");
    const CFtpSiteInfo site = siteOn(server.port());
    {
        NetBrowser session(&site, m_host);
        ASSERT_TRUE(session.IsConnected());
        EXPECT_EQ(session.DownloadFolder(target, QStringLiteral("/d"), false), NetBrowser::SessionResult::Done);
    }
    // After the LIST the session sends only QUIT, so no entry was fetched or entered.
    EXPECT_EQ(afterLogon(server), (std::vector<std::string>{"TYPE A", "PASV", "LIST /d", "QUIT"}));
    EXPECT_TRUE(QDir(target).isEmpty());
    // outside holds only in/target, which the download made, and target stays empty.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"in"});
    EXPECT_EQ(QDir(outside.filePath("in")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"target"});
    // Only the two names with a backslash produce a "Skipped" line; the other names are dropped
    // without one.
    const std::vector<LogEntry> skipped = {
        {"Skipped the listed name \"..\\evil\" in /d.", 0x14},
        {"Skipped the listed name \"sub\\..\" in /d.", 0x14},
    };
    EXPECT_EQ(m_host.linesContaining("Skipped"), skipped);
}

// A listing whose lines end in bare line feeds shows its entries; a line of a date form the
// parser does not know is logged with its text as an error, not dropped without a word.
TEST_F(NetBrowserScripted, ListingWithBareLineFeedsShowsItsEntriesAndLogsWhatItCannotRead)
{
    const OneShotDataServer data("-rw-r--r--   1 u  g      5 Jan  1  2020 one.txt\n"
                                 "-rw-r--r--   1 u  g      5 2020-01-01 10:00 two.txt\n"
                                 "drwxr-xr-x   2 u  g   4096 Jan  1  2020 sub\n");
    ScriptedFtpServer server({.greeting = {"220 Welcome\r\n"}, .script = logonThen(listingOf(data, "/d"))});
    const CFtpSiteInfo site = siteOn(server.port());
    NetBrowser session(&site, m_host);
    ASSERT_TRUE(session.IsConnected());
    // ListDirectory returns 1 when the listing succeeded, and the readable entries become the
    // current listing.
    ASSERT_EQ(session.ListDirectory("/d", NetBrowser::kListPath), 1);
    QStringList names;
    for (const auto& entry : session.CurrentListing())
        names << entry->name;
    EXPECT_EQ(names, (QStringList{"one.txt", "sub"}));
    // The line with the date form 2020-01-01 10:00 is not understood and is logged whole, while
    // the lines around it still give entries.
    const std::vector<LogEntry> unreadable = {
        {"Listing line not understood: -rw-r--r--   1 u  g      5 2020-01-01 10:00 two.txt", 0x14}};
    EXPECT_EQ(m_host.linesContaining("not understood"), unreadable);
}

TEST_F(NetBrowserScripted, TreeRemovalDeletesALinkAsAFileAndStopsAtAFolderItCannotEnter)
{
    struct Case {
        const char* name;
        std::string listing;
        std::vector<ScriptedExchange> rest;
        CommandResult result;
    };
    // A link to a folder is deleted with DELE and never entered, so /etc is not touched. A folder
    // whose CWD is refused ends the removal with Refused and nothing deleted. Both cases go back
    // to "/" with CWD at the end.
    const Case cases[] = {
        {"link to a folder elsewhere",
         "lrwxrwxrwx   1 u  g      4 Jan  1  2020 top -> /etc\r\n",
         {{"DELE /top", {"250 Deleted\r\n"}}, {"CWD /", {"250 OK\r\n"}}},
         CommandResult::Ok},
        {"folder the server will not enter",
         "drwxr-xr-x   2 u  g   4096 Jan  1  2020 top\r\n",
         {{"CWD /top", {"550 No such directory\r\n"}}, {"CWD /", {"250 OK\r\n"}}},
         CommandResult::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OneShotDataServer data(c.listing);
        // The removal starts with PWD to learn the current folder, then lists "/" to find top.
        std::vector<ScriptedExchange> script = {
            {"PWD", {"257 \"/\" is the current directory\r\n"}},
            {"TYPE A", {"200 Type set\r\n"}},
            {"PASV", {data.passiveReply()}},
            {"LIST /", {"150 Here it comes\r\n", "226 Done\r\n"}},
        };
        script.insert(script.end(), c.rest.begin(), c.rest.end());
        ScriptedFtpServer server({.greeting = {"220 Welcome\r\n"}, .script = logonThen(script)});
        const CFtpSiteInfo site = siteOn(server.port());
        {
            RecordingHost host;
            NetBrowser session(&site, host);
            ASSERT_TRUE(session.IsConnected());
            EXPECT_EQ(session.RemoveDirectoryTree(QStringLiteral("top")), c.result);
        }
        // The expected commands are the script's own in order, followed by the QUIT sent when the
        // session ends.
        std::vector<std::string> expected = {"PWD", "TYPE A", "PASV", "LIST /"};
        for (const ScriptedExchange& exchange : c.rest)
            expected.push_back(exchange.expect);
        expected.push_back("QUIT");
        EXPECT_EQ(afterLogon(server), expected);
    }
}

TEST_F(NetBrowserScripted, FailedListingChangesNeitherTheFolderNorTheCache)
{
    const OneShotDataServer first("-rw-r--r--   1 u  g      1 Jan  1  2020 one.txt\r\n");
    const OneShotDataServer second("");
    const OneShotDataServer third("");
    ScriptedFtpServer server({.greeting = {"220 Welcome\r\n"},
                              .script = logonThen({
                                  {"TYPE A", {"200 Type set\r\n"}},
                                  {"PASV", {first.passiveReply()}},
                                  {"LIST /a", {"150 Here it comes\r\n", "226 Done\r\n"}},
                                  {"PASV", {second.passiveReply()}},
                                  {"LIST /b", {"550 No such directory\r\n"}},
                                  {"PASV", {third.passiveReply()}},
                                  {"LIST /a", {"450 Try later\r\n"}},
                              })});
    const CFtpSiteInfo site = siteOn(server.port());
    NetBrowser session(&site, m_host);
    ASSERT_TRUE(session.IsConnected());
    const auto shown = [&] {
        QStringList names;
        for (const auto& entry : session.CurrentListing())
            names << entry->name;
        return session.GetCurrentPath() + u':' + names.join(u',');
    };

    // /a lists one file. /b fails with 550, /a stays shown and /b is not cached. The refresh
    // ignores the path it is given, lists the current folder /a, fails with 450 and again changes
    // nothing. Only the first listing logs "List complete.".
    ASSERT_EQ(session.ListDirectory("/a", NetBrowser::kListPath), 1);
    EXPECT_EQ(shown(), "/a:one.txt");
    EXPECT_EQ(session.ListDirectory("/b", NetBrowser::kListPath), 0);
    EXPECT_EQ(shown(), "/a:one.txt");
    EXPECT_FALSE(session.IsCached("/b"));
    EXPECT_EQ(session.ListDirectory("no use", NetBrowser::kListRefresh), 0);
    EXPECT_EQ(shown(), "/a:one.txt");
    EXPECT_EQ(m_host.linesContaining("List complete.").size(), 1u);

    // A second listing of /a comes from the cache, so the server receives no new command.
    const size_t commands = server.received().size();
    ASSERT_EQ(session.ListDirectory("/a", NetBrowser::kListPath), 1); // from the cache
    EXPECT_EQ(server.received().size(), commands);
}

TEST_F(NetBrowserScripted, SpeedTextShowsTheBytesOfTheLastWindowOfASecond)
{
    // ManualClock sets the time the session reads, so the one-second window is tested to the
    // millisecond.
    testsupport::ManualClock clock;
    NetBrowser session(nullptr, m_host);
    // Data arriving before a transfer starts is not counted.
    session.NotifyDataIn(nullptr, 10); // a listing before any transfer moves nothing
    session.NotifyDownloadStart("/r", "/l", 1000);
    session.NotifyDataIn(nullptr, 100);
    clock.advance(std::chrono::milliseconds(999));
    session.NotifyDataIn(nullptr, 1); // still inside the second
    clock.advance(std::chrono::milliseconds(1));
    // At 1000 ms the second is over. The 101 bytes of the window are reported as speed "101 BYTE"
    // and as position 101, before this call's 199 bytes are added. The 300 bytes at the same
    // moment report nothing.
    session.NotifyDataIn(nullptr, 199); // closes the window of the 101 bytes before it
    session.NotifyDataIn(nullptr, 300);
    session.NotifyReceiveEnd(600);
    session.NotifyDownloadEnd("/r", "/l", 1000);
    session.NotifyDataIn(nullptr, 50); // after the end: ignored

    // Start reports the range 1000 and position 0, receive end reports 600, and download end
    // resets the position to 0 and the speed to "0.0KB".
    EXPECT_EQ(m_host.ranges, std::vector<qint64>{1000});
    EXPECT_EQ(m_host.positions, (std::vector<qint64>{0, 101, 600, 0}));
    EXPECT_EQ(m_host.speeds, (QStringList{"101 BYTE", "0.0KB"}));
}

TEST_F(NetBrowserScripted, ProgressIsReportedAtMostTenTimesASecond)
{
    testsupport::ManualClock clock;
    NetBrowser session(nullptr, m_host);
    session.NotifyDownloadStart("/r", "/l", 1000);
    // Chunk i arrives at 20 * i ms, with 10 * i bytes in all, so the reports at 100 ms and 200 ms
    // give 50 and 100. The other ten chunks report nothing, then the end reports 120 and 0.
    for (int i = 0; i < 12; ++i) { // 10 bytes every 20 ms
        clock.advance(std::chrono::milliseconds(20));
        session.NotifyDataIn(nullptr, 10);
    }
    session.NotifyReceiveEnd(120);
    session.NotifyDownloadEnd("/r", "/l", 1000);
    EXPECT_EQ(m_host.positions, (std::vector<qint64>{0, 50, 100, 120, 0}));
}

TEST_F(NetBrowserScripted, TimeOutSettingBecomesTheClientsTimeOut)
{
    // A fresh install has no Time_out: the settings dialog's default, not an hour.
    const std::pair<QString, int> cases[] = {{"1", 1}, {"45", 45}, {"", 20}, {"0", 20}, {"soon", 20}, {"-5", 20}};
    for (const auto& [setting, seconds] : cases) {
        SCOPED_TRACE(setting.toStdString());
        // A session reads the setting when it is made, so each case writes the setting first.
        ASSERT_TRUE(WriteSystemSetting("Time_out", setting));
        NetBrowser session(nullptr, m_host);
        EXPECT_EQ(session.Client().Timeout(), seconds);
    }

    // A server that greets and then says nothing is given up after that time.
    ASSERT_TRUE(WriteSystemSetting("Time_out", "1"));
    // With the time-out at 1 second, the session gives up on a server that never answers USER,
    // stays unconnected and shows one message.
    ScriptedFtpServer silent({.greeting = {"220 Welcome\r\n"}, .script = {}});
    const CFtpSiteInfo site = siteOn(silent.port());
    NetBrowser session(&site, m_host);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(m_host.messages.size(), 1);
}

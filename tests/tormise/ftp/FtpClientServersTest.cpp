/*
 * Runs CFTPClient against real FTP servers, once for vsftpd and once for pyftpdlib, each serving a
 * temporary folder. SetUp fills the folder before each test, and startServer then launches a
 * server on it, either anonymous or with a user logon. Each test logs on, issues commands and
 * checks both the CommandResult values and what changed on disk. ErrorLog gathers the errors the
 * client reports to its observers, so a test can demand that none were raised. Tests that need a
 * user logon skip themselves when vsftpd cannot give one.
 */
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tormise/ftp/FTPClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using nsFTP::CFTPClient;
using nsFTP::CFtpLogonParams;
using nsFTP::CommandResult;
using nsFTP::TransferType;
using testsupport::FtpTestServer;

namespace {

// Observer that keeps only the error messages and ignores the file and line arguments. It is
// attached before LogOn, so errors raised during logon are caught too.
struct ErrorLog : CFTPClient::CNotification {
    void NotifyError(const QString& message, const char*, int) override { errors << message; }
    QStringList errors;
};

class FtpClientServer : public testing::TestWithParam<FtpTestServer::Kind> {
protected:
    // A served folder with a small file, a sparse file over 4 GiB and a subfolder.
    void SetUp() override
    {
        // The temporary folder can fail to be made; an ASSERT in SetUp stops the test before
        // anything runs on a missing root.
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        ASSERT_TRUE(root.mkdir("sub"));
        QFile small(root.filePath("a.txt"));
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        small.write("abc");
        small.flush(); // a later flush would move the time again
        // The MDTM check later expects exactly this instant, 2019-05-05 12:30:15 UTC, as
        // "20190505123015".
        small.setFileTime(QDateTime(QDate(2019, 5, 5), QTime(12, 30, 15), Qt::UTC), QFileDevice::FileModificationTime);
        small.close();
        QFile big(root.filePath("big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // 5000000000 is above 4 GiB (4294967296), so SIZE has to report a value that needs more
        // than 32 bits.
        ASSERT_TRUE(big.resize(5000000000LL));
    }

    bool userLogonAvailable() const
    {
        // pyftpdlib can always log on users; vsftpd can only when the helper says user logon works
        // on this machine.
        return GetParam() == FtpTestServer::Kind::Pyftpdlib || FtpTestServer::vsftpdUserLogonAvailable();
    }

    std::unique_ptr<FtpTestServer> startServer(bool anonymous)
    {
        FtpTestServer::Options options;
        options.rootFolder = m_root.path();
        options.anonymous = anonymous;
        // An anonymous server gets no user name at all. startServer returns nullptr if the server
        // cannot start, and every caller asserts on that.
        if (anonymous)
            options.user.clear();
        auto server = std::make_unique<FtpTestServer>(GetParam(), options);
        if (!server->start())
            return nullptr;
        return server;
    }

    QTemporaryDir m_root;
};

// The fifth argument, the account, is left empty; host and port come from the running server.
CFtpLogonParams logonOf(const FtpTestServer& server, const QString& user, const QString& password)
{
    return CFtpLogonParams(server.host(), server.port(), user, password, QString());
}

} // namespace

TEST_P(FtpClientServer, LogsOnAUserAndRefusesAWrongPassword)
{
    if (!userLogonAvailable())
        GTEST_SKIP() << "vsftpd cannot log on users here";
    auto server = startServer(false);
    ASSERT_TRUE(server);

    CFTPClient client;
    ErrorLog log;
    client.AttachObserver(&log);
    client.SetTimeout(10);
    // A wrong password gives false and no connection, yet no error notice: a refused logon is not
    // reported as an error.
    EXPECT_FALSE(client.LogOn(logonOf(*server, server->user(), "wrong")));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join('\n').toStdString();

    ASSERT_TRUE(client.LogOn(logonOf(*server, server->user(), server->password())));
    EXPECT_TRUE(client.IsConnected());
    QString pwd;
    EXPECT_EQ(client.PrintWorkingDirectory(pwd), CommandResult::Ok);
    // The PWD reply starts with the quoted path, and after logon that path is the served root.
    EXPECT_TRUE(pwd.startsWith("\"/\"")) << pwd.toStdString();
    EXPECT_EQ(client.Logout(), CommandResult::Ok);
    EXPECT_FALSE(client.IsConnected());
}

TEST_P(FtpClientServer, LogsOnAnonymously)
{
    auto server = startServer(true);
    ASSERT_TRUE(server);
    CFTPClient client;
    client.SetTimeout(10);
    // The default logon record is anonymous with an empty password.
    CFtpLogonParams params;
    params.host = server->host();
    params.port = server->port();
    ASSERT_TRUE(client.LogOn(params));
    EXPECT_EQ(client.Noop(), CommandResult::Ok);
    EXPECT_EQ(client.Logout(), CommandResult::Ok);
    // The server's own command record shows that the default logon record sends the user name
    // anonymous.
    EXPECT_TRUE(server->commands().contains("USER anonymous")) << server->commands().join('\n').toStdString();
}

TEST_P(FtpClientServer, DrivesTheSimpleCommands)
{
    if (!userLogonAvailable())
        GTEST_SKIP() << "vsftpd cannot log on users here";
    auto server = startServer(false);
    ASSERT_TRUE(server);
    const QDir root(m_root.path());

    CFTPClient client;
    ErrorLog log;
    client.AttachObserver(&log);
    client.SetTimeout(10);
    ASSERT_TRUE(client.LogOn(logonOf(*server, server->user(), server->password())));

    QString text;
    EXPECT_EQ(client.ChangeWorkingDirectory("sub"), CommandResult::Ok);
    EXPECT_EQ(client.PrintWorkingDirectory(text), CommandResult::Ok);
    EXPECT_TRUE(text.startsWith("\"/sub\"")) << text.toStdString();
    EXPECT_EQ(client.ChangeToParentDirectory(), CommandResult::Ok);
    // A missing folder draws a refusal from the server, which maps to Refused rather than Failed.
    EXPECT_EQ(client.ChangeWorkingDirectory("no such folder"), CommandResult::Refused);

    // Names go out as UTF-8, blanks and all.
    const QString folder = QString::fromUtf8("neu déjà vu");
    EXPECT_EQ(client.MakeDirectory(folder), CommandResult::Ok);
    // The folder must exist on disk under the exact non-ASCII name, which proves the name went out
    // encoded as expected.
    EXPECT_TRUE(root.exists(folder));
    EXPECT_EQ(client.Rename(folder, "renamed"), CommandResult::Ok);
    EXPECT_TRUE(root.exists("renamed"));
    EXPECT_FALSE(root.exists(folder));
    EXPECT_EQ(client.Rename("missing", "other"), CommandResult::Refused);
    EXPECT_EQ(client.RemoveDirectory("renamed"), CommandResult::Ok);
    EXPECT_FALSE(root.exists("renamed"));
    EXPECT_EQ(client.RemoveDirectory("renamed"), CommandResult::Refused);

    // The listing type that both servers take, then binary for sizes.
    EXPECT_EQ(client.RepresentationType(TransferType::AsciiNonPrint()), CommandResult::Ok);
    // Binary mode is set before SIZE, and the 5000000000-byte size must come back whole.
    EXPECT_EQ(client.RepresentationType(TransferType::Binary()), CommandResult::Ok);
    qint64 size = 0;
    EXPECT_EQ(client.FileSize("big.bin", size), CommandResult::Ok);
    EXPECT_EQ(size, 5000000000LL);
    EXPECT_EQ(client.FileSize("missing", size), CommandResult::Refused);
    EXPECT_EQ(client.FileModificationTime("a.txt", text), CommandResult::Ok);
    EXPECT_EQ(text.toStdString(), "20190505123015");
    // A missing file under MDTM maps to Failed, not Refused, unlike SIZE and DELE.
    EXPECT_EQ(client.FileModificationTime("missing", text), CommandResult::Failed);

    EXPECT_EQ(client.Delete("a.txt"), CommandResult::Ok);
    EXPECT_FALSE(root.exists("a.txt"));
    EXPECT_EQ(client.Delete("a.txt"), CommandResult::Refused);
    EXPECT_EQ(client.Noop(), CommandResult::Ok);
    EXPECT_EQ(client.Logout(), CommandResult::Ok);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join('\n').toStdString();
}

// PrintedName gives each server kind a readable name in the test listing.
INSTANTIATE_TEST_SUITE_P(FtpClientServers, FtpClientServer,
                         testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

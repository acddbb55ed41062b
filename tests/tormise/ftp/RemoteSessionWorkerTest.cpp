// The remote pane's jobs on the FTP runner, against vsftpd and pyftpdlib on 127.0.0.1, without a
// window: the reports arrive through a bridge on the test's thread as they would on the window's.

#include "NetBrowserTestHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "platform/WorkerBridge.h"
#include "tormise/ftp/FtpRunner.h"
#include "tormise/ftp/RemoteSessionWorker.h"
#include "tormise/ftp/SiteRecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using testsupport::FtpTestServer;
using tormise::RemoteSessionWorker;
using tormise::RemoteSnapshot;

using testsupport::writeFile;

namespace {

// The recording host, called from the runner: each report is taken under a lock.
class RunnerHost : public nbtest::RecordingHost {
public:
    // Each override forwards to RecordingHost under the mutex, because the runner's thread reports
    // while the test's thread reads through lines().
    void LogLine(const QString& text, int flags) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::LogLine(text, flags);
    }
    void ProgressRange(qint64 size) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::ProgressRange(size);
    }
    void ProgressPosition(qint64 bytes) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::ProgressPosition(bytes);
    }
    void SpeedText(const QString& text) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::SpeedText(text);
    }
    void SetConnecting(bool connecting) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::SetConnecting(connecting);
        // connectingNow is atomic, so tests read it without taking the lock.
        connectingNow = connecting;
    }
    void ShowMessage(const QString& text) override
    {
        std::lock_guard lock(mutex);
        RecordingHost::ShowMessage(text);
    }
    // Returns a copy taken under the lock, so the caller can inspect it while the runner goes on
    // logging.
    std::vector<nbtest::LogEntry> lines(const QString& part)
    {
        std::lock_guard lock(mutex);
        return linesContaining(part);
    }

    std::mutex mutex;
    std::atomic<bool> connectingNow{false};
};

QStringList namesOf(const RemoteSnapshot& snapshot)
{
    QStringList names;
    // Folders get a trailing '/', so a name and whether it is a folder are checked in one string.
    for (const tormise::RemoteEntry& entry : snapshot.entries)
        names << entry.name + (entry.folder ? "/" : "");
    return names;
}

class RemoteWorker : public testing::TestWithParam<FtpTestServer::Kind>, public tormise::RemoteSessionReport {
protected:
    void SetUp() override
    {
        // Skips rather than fails where vsftpd cannot log users in.
        if (GetParam() == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd cannot log on users here";
        ASSERT_TRUE(startServer());
        saveSite("home", m_server->port());
        m_worker.setReport(this);
    }

    void TearDown() override
    {
        // Close is posted before shutdown so it still has a runner to run on; clearReport then
        // detaches the fixture from the worker.
        m_worker.Close();
        m_runner.shutdown();
        m_worker.clearReport(this);
    }

    // Posted by the runner, recorded on the test's thread.
    void connectFinished(bool ok, RemoteSnapshot shot) override
    {
        // Called on the runner's thread. The bridge moves the recording to the test's thread, so
        // these vectors are only touched there, while events are processed.
        m_bridge.post([this, ok, shot] { connects.push_back({ok, shot}); });
    }
    void listed(bool ok, RemoteSnapshot shot) override
    {
        m_bridge.post([this, ok, shot] { listings.push_back({ok, shot}); });
    }
    void reconnected(bool ok, RemoteSnapshot shot) override
    {
        m_bridge.post([this, ok, shot] { reconnects.push_back({ok, shot}); });
    }
    void connectionLost(const QString& path) override
    {
        m_bridge.post([this, path] { lost << path; });
    }
    void downloadFinished(const QString&, int result, bool) override
    {
        m_bridge.post([this, result] { downloads.push_back(result); });
    }
    void uploadFinished(const QString& path, int result) override
    {
        m_bridge.post([this, path, result] { uploads.push_back({path, result}); });
    }
    void disconnected() override {}
    void clientChanged(nsFTP::CFTPClient*) override {}

    bool startServer()
    {
        // Each start makes a new server on the same root folder; its port can change, so callers
        // save the site again afterwards.
        m_server = std::make_unique<FtpTestServer>(GetParam(), FtpTestServer::Options{.rootFolder = m_root.path()});
        return m_server->start();
    }

    void saveSite(const QString& name, int port)
    {
        auto site = std::make_unique<CFtpSiteInfo>();
        site->name = name;
        site->address = QStringLiteral("127.0.0.1");
        site->port = port;
        site->user = m_server->user();
        site->password = m_server->password();
        m_sites.SetAt(name, std::move(site));
        // The worker reads sites from m_siteFile, so the whole map is written after every change.
        ASSERT_EQ(SaveSiteTable(m_sites, m_siteFile), SiteFileResult::Ok);
    }

    // Waits for every job posted so far, with the queued reports delivered.
    void settle()
    {
        // Waiting for the runner alone is not enough, because the reports are queued to the test's
        // thread and only arrive when events are processed.
        EXPECT_EVENTUALLY(m_runner.pendingJobs() == 0);
        QCoreApplication::processEvents();
    }

    // Starts a connect to the saved "home" site, waits for a connect report and returns the latest
    // one's snapshot, expecting success.
    const RemoteSnapshot& connectHome()
    {
        m_worker.StartConnect("home");
        EXPECT_EVENTUALLY(!connects.empty());
        EXPECT_TRUE(connects.back().first);
        return connects.back().second;
    }

    QString local(const QString& relative) const { return m_root.filePath(relative); }

    nbtest::ProgramFolder m_folder;
    QTemporaryDir m_root;
    QTemporaryDir m_parameters;
    QString m_siteFile = m_parameters.filePath("tree.dat");
    CFtpSiteMap m_sites;
    std::unique_ptr<FtpTestServer> m_server;
    RunnerHost m_host;
    tormise::FtpRunner m_runner;
    // Declared after m_runner, m_host and m_siteFile, which it is built from; members are
    // constructed in declaration order.
    RemoteSessionWorker m_worker{m_runner, m_host, m_siteFile};
    QObject m_receiver;
    // Reports posted through the bridge are delivered to m_receiver on the test's thread.
    platform::WorkerBridge m_bridge{&m_receiver};

    std::vector<std::pair<bool, RemoteSnapshot>> connects;
    std::vector<std::pair<bool, RemoteSnapshot>> listings;
    std::vector<std::pair<bool, RemoteSnapshot>> reconnects;
    QStringList lost;
    std::vector<int> downloads;
    std::vector<std::pair<QString, int>> uploads;
};

} // namespace

TEST_P(RemoteWorker, ConnectListsTheRootLogsTheMaskedPasswordAndClearsConnecting)
{
    writeFile(local("b.txt"), "b");
    ASSERT_TRUE(QDir().mkpath(local("a folder")));
    const RemoteSnapshot& root = connectHome();
    EXPECT_EQ(root.path, "/");
    EXPECT_TRUE(namesOf(root).contains("a folder/"));
    EXPECT_TRUE(namesOf(root).contains("b.txt"));
    // The password goes out exactly once and is logged masked, with its line ending still in the
    // recorded text.
    EXPECT_EQ(m_host.lines("PASS ").size(), 1u);
    EXPECT_EQ(m_host.lines("PASS ").front().text, "PASS *******\n");
    EXPECT_EQ(m_host.lines(RemoteSessionWorker::kVersionLine).size(), 1u);
    // A keep-alive right after connecting sends no NOOP, and nothing is reported lost.
    m_worker.KeepAlive();
    settle();
    EXPECT_TRUE(m_host.lines("NOOP").empty());
    EXPECT_TRUE(lost.isEmpty());
    EXPECT_FALSE(m_host.connectingNow);
}

TEST_P(RemoteWorker, ConnectOpensTheSitesRemoteFolderOrTheRootWhenTheServerHasNone)
{
    writeFile(local("site/index.html"), "home");
    writeFile(local("b.txt"), "b");
    const struct {
        const char* remotePath;
        const char* shown;
        const char* listed;
    } cases[] = {{"/site", "/site", "index.html"}, {"/missing", "/", "b.txt"}, {"", "/", "b.txt"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.remotePath);
        m_sites.Lookup("home")->remotePath = test.remotePath;
        ASSERT_EQ(SaveSiteTable(m_sites, m_siteFile), SiteFileResult::Ok);
        const size_t before = connects.size();
        m_worker.StartConnect("home");
        ASSERT_EVENTUALLY(connects.size() == before + 1);
        ASSERT_TRUE(connects.back().first);
        const RemoteSnapshot& opened = connects.back().second;
        EXPECT_EQ(opened.path, test.shown);
        EXPECT_TRUE(namesOf(opened).contains(test.listed)) << namesOf(opened).join('|').toStdString();
        // A lost connection comes back to the same folder.
        EXPECT_EQ(m_worker.RememberedPath(), test.shown);
    }
}

TEST_P(RemoteWorker, AClosedPortLogsTheFailureAndClearsConnecting)
{
    testsupport::ClosedPort closed;
    saveSite("closed", closed.port());
    m_worker.StartConnect("closed");
    ASSERT_EVENTUALLY(!connects.empty());
    EXPECT_FALSE(connects.back().first);
    // The failure line names the site that could not be reached.
    EXPECT_EQ(m_host.lines("Can not create connection with closed.").size(), 1u);
    EXPECT_FALSE(m_host.connectingNow);
    // An unknown name fails the same way.
    m_worker.StartConnect("nowhere");
    ASSERT_EVENTUALLY(connects.size() == 2);
    EXPECT_FALSE(connects.back().first);
    EXPECT_FALSE(m_host.connectingNow);
}

TEST_P(RemoteWorker, RapidConnectRequestsEndOnTheLastSite)
{
    QTemporaryDir otherRoot;
    writeFile(otherRoot.filePath("other-site.txt"), "x");
    FtpTestServer other(FtpTestServer::Kind::Pyftpdlib, {.rootFolder = otherRoot.path()});
    ASSERT_TRUE(other.start());
    saveSite("other", other.port());
    // Twenty alternating requests ending on "other". Fewer than twenty connects are reported, and
    // the last one lists the other server's file.
    for (int request = 0; request < 20; ++request)
        m_worker.StartConnect(request % 2 ? "other" : "home");
    settle();
    ASSERT_FALSE(connects.empty());
    EXPECT_LT(connects.size(), 20u); // the superseded ones did nothing
    EXPECT_TRUE(connects.back().first);
    EXPECT_TRUE(namesOf(connects.back().second).contains("other-site.txt"));
}

TEST_P(RemoteWorker, FileCommandsChangeTheServersDiskAndShowTheResult)
{
    writeFile(local("tree/sub/deep.txt"), "deep");
    writeFile(local("tree/top.txt"), "top");
    writeFile(local("old name.txt"), "renamed");
    writeFile(local("moving.txt"), "moved");
    connectHome();

    m_worker.MakeDirectory("new folder");
    m_worker.CreateEmptyFile("empty file.txt");
    m_worker.Rename("old name.txt", "new name.txt");
    m_worker.MoveItems({"moving.txt"}, "new folder");
    m_worker.DeleteItems({{"tree", true}});
    settle();
    // Each of the five commands brings one successful listing, and the last one shows the folder
    // after every change.
    ASSERT_EQ(listings.size(), 5u);
    for (const auto& [ok, shot] : listings)
        EXPECT_TRUE(ok);
    EXPECT_TRUE(QFileInfo(local("new folder")).isDir());
    EXPECT_TRUE(QFileInfo::exists(local("empty file.txt")));
    EXPECT_EQ(QFileInfo(local("empty file.txt")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(local("new name.txt")));
    EXPECT_FALSE(QFileInfo::exists(local("old name.txt")));
    EXPECT_TRUE(QFileInfo::exists(local("new folder/moving.txt")));
    EXPECT_FALSE(QFileInfo::exists(local("tree")));
    const QStringList shown = namesOf(listings.back().second);
    EXPECT_TRUE(shown.contains("new folder/"));
    EXPECT_FALSE(shown.contains("tree/"));

    // A name that would leave the folder is never sent.
    m_worker.Rename("new name.txt", "../escaped.txt");
    m_worker.OpenItem(false, "..");
    settle();
    EXPECT_TRUE(QFileInfo::exists(local("new name.txt")));
    EXPECT_FALSE(listings.back().first);
}

TEST_P(RemoteWorker, OpenAndUpWalkTheFoldersAndUpStopsAtTheRoot)
{
    writeFile(local("a/b/c.txt"), "c");
    connectHome();
    m_worker.OpenItem(false, "a");
    m_worker.OpenItem(false, "b");
    settle();
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_EQ(listings.back().second.path, "/a/b");
    EXPECT_EQ(namesOf(listings.back().second), QStringList{"c.txt"});
    // Three ups from "/a/b": to "/a", then to "/", then a third that fails at the root.
    m_worker.OpenItem(true, {});
    m_worker.OpenItem(true, {});
    m_worker.OpenItem(true, {});
    settle();
    ASSERT_EQ(listings.size(), 5u);
    EXPECT_EQ(listings[3].second.path, "/");
    EXPECT_TRUE(listings[3].second.entries.front().cached); // "a" was listed before
    EXPECT_FALSE(listings[4].first);
}

TEST_P(RemoteWorker, TransfersRunInTheOrderPostedAndAnAbortLetsTheSessionGoOn)
{
    QTemporaryDir target;
    writeFile(local("first.bin"), QByteArray(1000, 'f'));
    // 256 MiB, so the transfer is still moving when Abort arrives.
    writeFile(local("big.bin"), QByteArray(256 * 1024 * 1024, 'b'));
    connectHome();
    m_worker.StartDownload("/first.bin", target.filePath("first.bin"), false, false);
    m_worker.StartDownload("/big.bin", target.filePath("big.bin"), false, false);
    ASSERT_EVENTUALLY(downloads.size() == 1);
    EXPECT_EQ(downloads[0], int(NetBrowser::SessionResult::Done));
    // Abort once the big one moves.
    ASSERT_EVENTUALLY(QFileInfo(target.filePath("big.bin")).size() > 0);
    // Abort ends only the current transfer, as Aborted; the session stays connected, so the upload
    // after it succeeds.
    m_worker.Abort();
    ASSERT_EVENTUALLY(downloads.size() == 2);
    EXPECT_EQ(downloads[1], int(NetBrowser::SessionResult::Aborted));

    writeFile(target.filePath("up.txt"), "uploaded");
    m_worker.StartUpload(target.filePath("up.txt"), "/up.txt");
    ASSERT_EVENTUALLY(uploads.size() == 1);
    EXPECT_EQ(uploads[0].second, int(NetBrowser::SessionResult::Done));
    QFile uploaded(local("up.txt"));
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded.readAll(), "uploaded");
    ASSERT_FALSE(listings.empty());
    // A finished upload is followed by a listing that shows the new file.
    EXPECT_TRUE(namesOf(listings.back().second).contains("up.txt"));
}

TEST_P(RemoteWorker, AServerThatWentIsFoundByTheKeepAliveAndARefreshReturnsToTheFolder)
{
    // A vsftpd session is a process of its own that outlives the listener stop() ends.
    if (GetParam() == FtpTestServer::Kind::Vsftpd)
        GTEST_SKIP() << "stopping vsftpd leaves its sessions running";
    writeFile(local("kept/inside.txt"), "x");
    connectHome();
    m_worker.OpenItem(false, "kept");
    settle();
    // With the server stopped, the next keep-alive finds the connection gone and reports the
    // folder that was open.
    m_server->stop();
    m_worker.KeepAlive();
    ASSERT_EVENTUALLY(lost.size() == 1);
    EXPECT_EQ(lost.front(), "/kept");
    EXPECT_EQ(m_worker.RememberedPath(), "/kept");

    ASSERT_TRUE(startServer()); // a new port: the site is saved again, as a user would
    saveSite("home", m_server->port());
    // After the loss, Refresh reconnects and reopens "/kept", reporting through reconnected rather
    // than connectFinished.
    m_worker.Refresh();
    ASSERT_EVENTUALLY(reconnects.size() == 1);
    EXPECT_TRUE(reconnects.front().first);
    EXPECT_EQ(reconnects.front().second.path, "/kept");
    EXPECT_EQ(namesOf(reconnects.front().second), QStringList{"inside.txt"});
    EXPECT_FALSE(m_host.connectingNow);
}

// Every test runs once per server kind, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, RemoteWorker, testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

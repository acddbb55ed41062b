// The session against vsftpd and pyftpdlib on 127.0.0.1.

#include "NetBrowserTestHost.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tormise/ftp/NetBrowser.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/ftp/TransferQueue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nbtest::LogEntry;
using nbtest::RecordingHost;
using nsFTP::CommandResult;
using testsupport::FtpTestServer;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

int countCommands(const FtpTestServer& server, const QString& verb)
{
    int count = 0;
    for (const QString& line : server.commands())
        count += line.startsWith(verb + u' ') || line == verb;
    return count;
}

// Fails the test (and returns the diff) when the two trees differ in any name or byte.
QString diffTrees(const QString& left, const QString& right)
{
    QProcess diff;
    diff.start("diff", {"-r", left, right});
    diff.waitForFinished(60000);
    return diff.exitCode() == 0 ? QString() : QString::fromUtf8(diff.readAll()) + "(diff failed)";
}

// A served folder; the session logs on as a user where the server allows it, else anonymously.
class ServedFolder {
public:
    explicit ServedFolder(FtpTestServer::Kind kind, bool showDotFiles = true)
        : m_kind(kind), m_showDotFiles(showDotFiles)
    {
    }

    // anonymous: logs on anonymously wherever the server could log on a user.
    bool start(bool anonymous = false)
    {
        FtpTestServer::Options options;
        options.rootFolder = m_root.path();
        options.showDotFiles = m_showDotFiles;
        if (anonymous || (m_kind == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())) {
            options.anonymous = true;
            options.user.clear();
        }
        m_server = std::make_unique<FtpTestServer>(m_kind, options);
        return m_server->start();
    }

    CFtpSiteInfo site() const
    {
        CFtpSiteInfo site;
        site.address = m_server->host();
        site.port = m_server->port();
        site.user = m_server->user().isEmpty() ? QStringLiteral("anonymous") : m_server->user();
        site.password = m_server->user().isEmpty() ? QStringLiteral("guest") : m_server->password();
        return site;
    }

    // The absolute name of a path under the served folder: the folder a logon starts in (an
    // anonymous vsftpd shows the real folder), asked of the first session that needs it.
    QString remote(const QString& relative, NetBrowser& session) const
    {
        if (m_logonFolder.isEmpty()) {
            EXPECT_EQ(session.QueryCurrentDirectory(m_logonFolder), 1);
            if (!m_logonFolder.endsWith(u'/'))
                m_logonFolder += u'/';
        }
        return m_logonFolder + relative;
    }
    QString local(const QString& relative) const { return m_root.filePath(relative); }
    const FtpTestServer& server() const { return *m_server; }
    FtpTestServer& server() { return *m_server; }

private:
    FtpTestServer::Kind m_kind;
    bool m_showDotFiles;
    QTemporaryDir m_root;
    std::unique_ptr<FtpTestServer> m_server;
    mutable QString m_logonFolder;
};

// Names a server could take for a pattern, each with a name its pattern matches; that one lies
// beside it on the server, so a LIST of the name would find the wrong file, or none.
struct PatternName {
    const char* name;
    const char* decoy;
};
const PatternName kPatternNames[] = {
    {"brace{a,b}.txt", "bracea.txt"},
    {"[x].txt", "x.txt"},
    {"star*.txt", "starry.txt"},
    {"q?.txt", "qX.txt"},
};

class NetBrowserServer : public testing::TestWithParam<FtpTestServer::Kind> {
protected:
    void SetUp() override
    {
        // Anonymous vsftpd is not confined to its folder: without a user logon (no mount
        // namespaces on this machine) the transfers run against pyftpdlib only.
        if (GetParam() == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd cannot log on users here";
        ASSERT_TRUE(m_served.start());
        m_site = m_served.site();
    }

    std::unique_ptr<NetBrowser> connect(RecordingHost& host)
    {
        auto session = std::make_unique<NetBrowser>(&m_site, host);
        EXPECT_TRUE(session->IsConnected());
        return session;
    }

    nbtest::ProgramFolder m_folder;
    ServedFolder m_served{GetParam()};
    CFtpSiteInfo m_site;
    RecordingHost m_host;
    QTemporaryDir m_local;
};

// vsftpd in its one-process mode (anonymous): a session that logs on a user has a privileged
// parent process, which a stopped child leaves waiting for good, so it could never go on.
class NetBrowserHangingServer : public testing::TestWithParam<FtpTestServer::Kind> {
protected:
    void SetUp() override { ASSERT_TRUE(m_served.start(true)); }

    nbtest::ProgramFolder m_folder;
    ServedFolder m_served{GetParam()};
    QTemporaryDir m_local;
};

} // namespace

TEST_P(NetBrowserServer, NestedTreeGoesUpAndComesBackEqual)
{
    const QString source = m_local.filePath("source");
    writeFile(source + "/plain.txt", "plain\r\nlines\n");
    writeFile(source + "/.hidden", "dot file");
    writeFile(source + "/with space.txt", "spaced");
    writeFile(source + QStringLiteral("/ünïcödé ß.txt"), "accents");
    writeFile(source + "/sub dir/.dot folder/deep.bin", randomBytes(300000));
    writeFile(source + "/sub dir/nested/zero.bin", QByteArray());
    ASSERT_TRUE(QDir().mkpath(source + "/empty folder"));

    auto session = connect(m_host);
    const QString remoteTree = m_served.remote("up", *session);
    EXPECT_EQ(session->UploadFolder(source, remoteTree), NetBrowser::SessionResult::Done);
    EXPECT_EQ(diffTrees(source, m_served.local("up")), QString());

    const QString copy = m_local.filePath("copy");
    EXPECT_EQ(session->DownloadFolder(copy, remoteTree, false), NetBrowser::SessionResult::Done);
    EXPECT_EQ(diffTrees(source, copy), QString());
    EXPECT_TRUE(m_host.replaceFiles.isEmpty());
    EXPECT_EQ(m_host.linesContaining("Upload ").size(), 6u);
    EXPECT_EQ(m_host.linesContaining("Download ").size(), 6u);
}

namespace {

// Files under names of any bytes, as another client may have left them (QFile names in UTF-8).
void writeRawName(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray readRawName(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "<missing>";
    return file.readAll();
}

// Every name under the folder as bytes, "sub/name" below it, sorted.
QList<QByteArray> rawNamesUnder(const QByteArray& folder, const QByteArray& prefix = {})
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        names << prefix + name;
        if (entry->d_type == DT_DIR)
            names << rawNamesUnder(folder + '/' + name, prefix + name + '/');
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A folder where a name in UTF-8 lies beside names an older client wrote in Windows-1252 (a
// folder among them): each name is shown as it reads, and every file comes down and goes back
// up under the bytes the server has, none under a second spelling.
TEST_P(NetBrowserServer, AFolderOfMixedEncodingsMovesEveryFileUnderItsOwnName)
{
    const QByteArray mixed = QFile::encodeName(m_served.local("mixed"));
    ASSERT_TRUE(QDir().mkpath(m_served.local("mixed")));
    // Qt cannot name what is not UTF-8, so the temporary folder could not remove these.
    const auto removeRawNames = qScopeGuard([&mixed] {
        QList<QByteArray> names = rawNamesUnder(mixed);
        std::reverse(names.begin(), names.end()); // what a folder holds before the folder
        for (const QByteArray& name : names)
            ::remove(mixed + '/' + name);
    });
    ASSERT_EQ(::mkdir(mixed + "/\334ber", 0755), 0);
    // On the server: UTF-8, then Windows-1252 (0xE9 is é, 0xDC Ü).
    const struct File {
        QString shown;
        QByteArray onServer;
    } files[] = {
        {QStringLiteral("naïve.txt"), "na\xC3\xAFve.txt"},
        {QStringLiteral("café.txt"), "caf\xE9.txt"},
        {QStringLiteral("Über/café.txt"), "\334ber/caf\xE9.txt"},
    };
    QList<QByteArray> names{"\334ber"};
    for (const File& file : files) {
        writeRawName(mixed + '/' + file.onServer, "on the server: " + file.onServer);
        names << file.onServer;
    }
    std::sort(names.begin(), names.end());
    ASSERT_EQ(rawNamesUnder(mixed), names);

    auto session = connect(m_host);
    const QString remote = m_served.remote("mixed", *session);
    ASSERT_EQ(session->ListDirectory(remote, NetBrowser::kListPath), 1);
    QStringList shown;
    for (const auto& entry : session->CurrentListing())
        shown << entry->name;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("café.txt"), QStringLiteral("naïve.txt"), QStringLiteral("Über")}));

    const QString down = m_local.filePath("down");
    EXPECT_EQ(session->DownloadFolder(down, remote, false), NetBrowser::SessionResult::Done);
    for (const File& file : files) {
        SCOPED_TRACE(file.shown.toStdString());
        EXPECT_EQ(readFile(down + u'/' + file.shown), "on the server: " + file.onServer);
        writeFile(down + u'/' + file.shown, "changed: " + file.shown.toUtf8());
    }
    m_host.replaceAnswers = {32}; // overwrite all
    EXPECT_EQ(session->UploadFolder(down, remote), NetBrowser::SessionResult::Done);
    for (const File& file : files)
        EXPECT_EQ(readRawName(mixed + '/' + file.onServer), "changed: " + file.shown.toUtf8()) << file.shown.toStdString();
    EXPECT_EQ(rawNamesUnder(mixed), names);
}

TEST_P(NetBrowserServer, ListingsComeFromTheCacheUntilARefreshWhichStaysInTheFolderShown)
{
    writeFile(m_served.local("a/b/one.txt"), "1");
    auto session = connect(m_host);
    const QString a = m_served.remote("a", *session);
    const QString b = a + "/b";
    const auto names = [&] {
        QStringList listed;
        for (const auto& entry : session->CurrentListing())
            listed << entry->name;
        return listed;
    };

    ASSERT_EQ(session->ListDirectory(a, NetBrowser::kListPath), 1);
    ASSERT_EQ(session->ListDirectory(b, NetBrowser::kListPath), 1);
    EXPECT_EQ(names(), QStringList{"one.txt"});
    writeFile(m_served.local("a/b/two.txt"), "2");
    const int lists = countCommands(m_served.server(), "LIST");

    // A second visit shows the first listing without asking the server.
    ASSERT_EQ(session->ListDirectory(b, NetBrowser::kListPath), 1);
    EXPECT_EQ(names(), QStringList{"one.txt"});
    EXPECT_EQ(countCommands(m_served.server(), "LIST"), lists);

    // Up into a cached parent: CDUP and the cached listing, no LIST.
    const int cdups = countCommands(m_served.server(), "CDUP");
    ASSERT_EQ(session->ListDirectory("no use", NetBrowser::kListUp), 1);
    EXPECT_EQ(session->GetCurrentPath(), a);
    EXPECT_EQ(names(), QStringList{"b"});
    EXPECT_EQ(countCommands(m_served.server(), "LIST"), lists);
    EXPECT_EQ(countCommands(m_served.server(), "CDUP"), cdups + 1);

    // The server's working folder moves elsewhere; a refresh still lists the folder shown.
    ASSERT_EQ(session->ListDirectory(b, NetBrowser::kListPath), 1);
    ASSERT_EQ(session->Client().ChangeWorkingDirectory(a), CommandResult::Ok);
    ASSERT_EQ(session->ListDirectory("no use", NetBrowser::kListRefresh), 1);
    EXPECT_EQ(session->GetCurrentPath(), b);
    EXPECT_EQ(names(), (QStringList{"one.txt", "two.txt"}));
    EXPECT_EQ(countCommands(m_served.server(), "LIST"), lists + 1);

    // Going up from the root is refused without a command.
    ASSERT_EQ(session->ListDirectory("/", NetBrowser::kListPath), 1);
    const int commands = int(m_served.server().commands().size());
    EXPECT_EQ(session->ListDirectory("no use", NetBrowser::kListUp), 0);
    EXPECT_EQ(m_served.server().commands().size(), commands);
}

TEST_P(NetBrowserServer, FileExistsAnswersDecideEachDownloadOfABatch)
{
    for (const PatternName& name : kPatternNames)
        writeFile(m_served.local(name.decoy), "decoy");
    // Plain names, then names a server could take for a pattern.
    const std::pair<QString, QString> batches[] = {
        {"r1.txt", "r2.txt"},
        {kPatternNames[0].name, kPatternNames[1].name},
        {kPatternNames[2].name, kPatternNames[3].name},
    };
    auto session = connect(m_host);
    const QString caption = m_host.language.GetText(QStringLiteral("FILE_REPLACE_DLG_TITLE"));
    const QString renameTexts = m_host.language.GetText(QStringLiteral("RENAME_FILE_DLG_TITLE")) + u'|'
                                + m_host.language.GetText(QStringLiteral("RENAME_FILE_DLG_HINT"));

    constexpr auto done = NetBrowser::SessionResult::Done, failed = NetBrowser::SessionResult::Failed;
    struct Case {
        const char* name;
        QByteArray localOne; // what r1.txt holds locally before the batch
        std::deque<int> answers;
        std::deque<std::optional<QString>> names;
        std::pair<NetBrowser::SessionResult, NetBrowser::SessionResult> results;
        QByteArray one, two; // local files after the batch
        int prompts;
        QByteArray renamed; // local renamed.txt, "<missing>" when not made
    };
    const QByteArray missing("<missing>");
    const Case cases[] = {
        // A file not fetched because of an answer is done with: a queue lets go of its job.
        {"overwrite, then skip", "local one", {16, 48}, {}, {done, done}, "remote one", "local two", 2, missing},
        {"overwrite all", "local one", {32}, {}, {done, done}, "remote one", "remote two", 1, missing},
        {"skip, then overwrite", "local one", {48, 16}, {}, {done, done}, "local one", "remote two", 2, missing},
        {"skip all", "local one", {64}, {}, {done, done}, "local one", "local two", 1, missing},
        {"rename, then skip", "local one", {80, 48}, {"renamed"}, {done, done}, "local one", "local two", 2, "remote one"},
        {"rename cancelled, then overwrite", "local one", {80, 16}, {std::nullopt}, {done, done}, "local one", "remote two", 2, missing},
        {"rename to nothing", "local one", {80, 48}, {QString()}, {done, done}, "local one", "local two", 2, missing},
        // Resume continues only its own file: the overwrite after it starts from nothing.
        {"resume, then overwrite", "remote", {96, 16}, {}, {done, done}, "remote one", "remote two", 2, missing},
        // Closed unanswered, the prompt decides nothing: the jobs wait.
        {"prompt closed", "local one", {2, 2}, {}, {failed, failed}, "local one", "local two", 2, missing},
    };
    for (const auto& [one, two] : batches) {
        SCOPED_TRACE(one.toStdString() + ", " + two.toStdString());
        writeFile(m_served.local(one), "remote one");
        writeFile(m_served.local(two), "remote two");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString folder = m_local.filePath(one + u'/' + c.name);
            writeFile(folder + u'/' + one, c.localOne);
            writeFile(folder + u'/' + two, "local two");
            m_host.replaceAnswers = c.answers;
            m_host.names = c.names;
            m_host.replaceFiles.clear();
            m_host.replaceCaptions.clear();
            m_host.prompts.clear();
            m_host.nameTitles.clear();
            session->ResetPromptAnswers();

            const auto first = session->DownloadFile(m_served.remote(one, *session), folder + u'/' + one, false);
            const auto second = session->DownloadFile(m_served.remote(two, *session), folder + u'/' + two, false);
            EXPECT_EQ(std::make_pair(first, second), c.results);
            EXPECT_EQ(readFile(folder + u'/' + one), c.one);
            EXPECT_EQ(readFile(folder + u'/' + two), c.two);
            EXPECT_EQ(readFile(folder + "/renamed.txt"), c.renamed);
            EXPECT_EQ(m_host.replaceFiles.size(), c.prompts);
            EXPECT_EQ(m_host.replaceFiles.value(0), folder + u'/' + one);
            EXPECT_EQ(m_host.replaceCaptions.value(0), caption);
            // The prompt tells of the server's file, which is sent, beside the one here.
            ASSERT_FALSE(m_host.prompts.empty());
            const auto& [sent, there] = m_host.prompts.front();
            EXPECT_TRUE(sent.remote && !there.remote);
            EXPECT_EQ(sent.path, m_served.remote(one, *session));
            EXPECT_EQ(sent.size, 10);
            EXPECT_TRUE(sent.time.isValid());
            EXPECT_EQ(there.size, c.localOne.size());
            EXPECT_TRUE(there.lastRead);
            if (!c.names.empty()) {
                EXPECT_EQ(m_host.nameTitles, QStringList{renameTexts});
            }
        }
    }
    for (const PatternName& name : kPatternNames)
        EXPECT_EQ(readFile(m_served.local(name.decoy)), "decoy");

    // No remote file: failed without a prompt.
    m_host.replaceFiles.clear();
    EXPECT_EQ(session->DownloadFile(m_served.remote("none.txt", *session), m_local.filePath("none.txt"), false),
              NetBrowser::SessionResult::Failed);
    EXPECT_TRUE(m_host.replaceFiles.isEmpty());
    EXPECT_FALSE(QFile::exists(m_local.filePath("none.txt")));
}

TEST_P(NetBrowserServer, FileExistsAnswersDecideEachUpload)
{
    for (const PatternName& name : kPatternNames)
        writeFile(m_served.local(name.decoy), "decoy");
    auto session = connect(m_host);
    const QString local = m_local.filePath("up.txt");
    writeFile(local, "new content");
    struct Case {
        const char* name;
        QString localPath;
        std::deque<int> answers;
        std::deque<std::optional<QString>> names;
        NetBrowser::SessionResult result;
        QByteArray remoteAfter; // the served target
        QByteArray renamedAfter; // the served other.txt
        int prompts;
    };
    constexpr auto done = NetBrowser::SessionResult::Done, failed = NetBrowser::SessionResult::Failed;
    const QByteArray missing("<missing>");
    const Case cases[] = {
        {"skip", local, {48}, {}, done, "old", missing, 1},
        {"skip all", local, {64}, {}, done, "old", missing, 1},
        {"overwrite", local, {16}, {}, done, "new content", missing, 1},
        {"overwrite all", local, {32}, {}, done, "new content", missing, 1},
        // The server's three bytes are taken for the start of ours.
        {"resume", local, {96}, {}, done, "old content", missing, 1},
        {"rename", local, {80}, {"other"}, done, "old", "new content", 1},
        {"rename cancelled", local, {80}, {std::nullopt}, done, "old", missing, 1},
        {"prompt closed", local, {2}, {}, failed, "old", missing, 1},
        {"no local file", m_local.filePath("gone.txt"), {16}, {}, failed, "old", missing, 0},
    };
    // A plain name, then names a server could take for a pattern.
    QStringList targets{"target.txt"};
    for (const PatternName& name : kPatternNames)
        targets << name.name;
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            writeFile(m_served.local(target), "old");
            QFile::remove(m_served.local("other.txt"));
            m_host.replaceAnswers = c.answers;
            m_host.names = c.names;
            m_host.replaceFiles.clear();
            m_host.prompts.clear();
            m_host.log.clear();
            session->ResetPromptAnswers();
            EXPECT_EQ(session->UploadFile(c.localPath, m_served.remote(target, *session)), c.result);
            EXPECT_EQ(readFile(m_served.local(target)), c.remoteAfter);
            EXPECT_EQ(readFile(m_served.local("other.txt")), c.renamedAfter);
            EXPECT_EQ(m_host.replaceFiles.size(), c.prompts);
            // The prompt tells of the local file, which is sent, beside the server's.
            if (c.prompts > 0) {
                const auto& [sent, there] = m_host.prompts.front();
                EXPECT_TRUE(!sent.remote && there.remote);
                EXPECT_EQ(sent.size, 11);
                EXPECT_EQ(there.path, m_served.remote(target, *session));
            }
        }
    }
    for (const PatternName& name : kPatternNames)
        EXPECT_EQ(readFile(m_served.local(name.decoy)), "decoy");
    const std::vector<LogEntry> notFound = {{"Error," + m_local.filePath("gone.txt") + " do not find!", 0x14}};
    EXPECT_EQ(m_host.linesContaining("do not find"), notFound);
}

// In a batch the target folder is listed once; what the session stores, makes, renames and
// removes there still decides each prompt as a fresh listing would.
TEST_P(NetBrowserServer, ABatchListsATargetFolderOnceAndStillAsksForEveryFileThere)
{
    writeFile(m_served.local("batch/old.txt"), "old");
    writeFile(m_local.filePath("one.txt"), "one");
    writeFile(m_local.filePath("two.txt"), "two");
    auto session = connect(m_host);
    const QString folder = m_served.remote("batch", *session) + u'/';
    const auto upload = [&](const char* local, const char* remote) {
        return session->UploadFile(m_local.filePath(local), folder + remote);
    };
    const int lists = countCommands(m_served.server(), "LIST");
    // pyftpdlib answers every check by MLST and never needs a listing.
    const int batchListing = session->Client().HasFeature("MLST") ? 0 : 1;
    m_host.replaceAnswers = std::deque<int>(10, ISessionHost::kReplaceSkip);

    session->SetBatchRunning(true);
    EXPECT_EQ(upload("one.txt", "one.txt"), NetBrowser::SessionResult::Done);
    EXPECT_EQ(upload("two.txt", "one.txt"), NetBrowser::SessionResult::Done); // stored in the batch: asks
    EXPECT_EQ(upload("two.txt", "old.txt"), NetBrowser::SessionResult::Done);
    ASSERT_TRUE(session->RemoveFile(folder + "old.txt"));
    EXPECT_EQ(upload("two.txt", "old.txt"), NetBrowser::SessionResult::Done); // removed: goes up unasked
    ASSERT_EQ(session->Rename(folder + "one.txt", folder + "three.txt"), CommandResult::Ok);
    EXPECT_EQ(upload("two.txt", "one.txt"), NetBrowser::SessionResult::Done);
    EXPECT_EQ(upload("one.txt", "three.txt"), NetBrowser::SessionResult::Done); // renamed onto: asks
    ASSERT_TRUE(session->MakeDirectory(folder + "made"));
    EXPECT_EQ(upload("one.txt", "made"), NetBrowser::SessionResult::Done); // a folder is in the way: asks
    const QStringList asked = {m_local.filePath("two.txt"), m_local.filePath("two.txt"), m_local.filePath("one.txt"),
                               m_local.filePath("one.txt")};
    EXPECT_EQ(m_host.replaceFiles, asked);
    EXPECT_EQ(countCommands(m_served.server(), "LIST"), lists + batchListing);
    for (const auto& [name, bytes] : {std::pair{"old.txt", "two"}, {"one.txt", "two"}, {"three.txt", "one"}})
        EXPECT_EQ(readFile(m_served.local(QStringLiteral("batch/") + name)), bytes) << name;
    EXPECT_TRUE(QFileInfo(m_served.local("batch/made")).isDir());

    // After the batch every check asks the server afresh.
    session->SetBatchRunning(false);
    EXPECT_EQ(upload("one.txt", "four.txt"), NetBrowser::SessionResult::Done);
    EXPECT_EQ(upload("one.txt", "five.txt"), NetBrowser::SessionResult::Done);
    EXPECT_EQ(countCommands(m_served.server(), "LIST"), lists + 3 * batchListing);
}

// queue.dat as a kill would leave it at any job of a run against the server: no queued job is
// lost, and after a restart the run of what it holds asks before writing over each file the
// killed run had stored already.
TEST_P(NetBrowserServer, AQueueRunKilledAtAnyJobLosesNoJobAndItsRerunAsksFirst)
{
    testsupport::ManualClock clock; // time stands still: only the count makes a write due
    constexpr int kJobs = TransferQueue::kSaveEveryJobs + 30;
    const QString program = m_local.filePath("program");
    const QString sitesPath = program + "/tree.dat";
    ASSERT_TRUE(QDir().mkpath(program));
    {
        CFtpSiteMap sites;
        auto home = std::make_unique<CFtpSiteInfo>(m_site);
        home->name = "home";
        sites.SetAt("home", std::move(home));
        ASSERT_EQ(SaveSiteTable(sites, sitesPath), SiteFileResult::Ok);
    }
    auto session = connect(m_host);
    const QString folder = m_served.remote("queued", *session);
    ASSERT_TRUE(session->MakeDirectory(folder));
    TransferQueue queue(program + "/queue.dat");
    ASSERT_EQ(queue.load(), StringArrayFileResult::Created);
    QStringList sources;
    for (int i = 0; i < kJobs; ++i) {
        const QString name = QString("f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        sources << m_local.filePath("up/" + name);
        writeFile(sources.last(), name.toUtf8());
        ASSERT_TRUE(queue.append({sources.last(), folder + u'/' + name, "", "", QueueEntry::kUploadFlags, "home", ""},
                                 TransferQueue::Save::Later));
    }
    ASSERT_TRUE(queue.save());

    // A kill after a job's file arrived and before its finish was recorded leaves queue.dat as
    // it is on disk then.
    struct Kill {
        QString file;
        QStringList unfinished; // the job under way and those not run yet
        QString underWay;
    };
    std::vector<Kill> kills;
    QStringList unfinished = sources;
    QueueJobHost jobs;
    jobs.carryOut = [&](const QStringList& fields) {
        const NetBrowser::SessionResult result = session->UploadFile(fields[0], fields[1]);
        kills.push_back({program + QString("/kill%1.dat").arg(kills.size()), unfinished, fields[0]});
        EXPECT_TRUE(QFile::copy(queue.filePath(), kills.back().file));
        queue.finishJob(fields[0], int(result) | queueresult::kUpload);
        unfinished.removeOne(fields[0]);
    };
    jobs.skipped = [](const QString& line) { ADD_FAILURE() << line.toStdString(); };
    QueueRun run = QueueRun::ofAll(queue);
    session->SetBatchRunning(true);
    EXPECT_EQ(RunQueueJobs(queue, run, sitesPath, jobs), kQueueRunDone);
    EXPECT_EQ(queue.size(), 0);
    ASSERT_EQ(kills.size(), size_t(kJobs));

    // Every kill keeps every job not finished; the worst brings back the most finished ones.
    const Kill* worst = nullptr;
    qsizetype mostBack = 0;
    for (const Kill& kill : kills) {
        TransferQueue left(kill.file);
        ASSERT_EQ(left.load(), StringArrayFileResult::Ok);
        QStringList held;
        for (const TransferQueue::Row& row : left.rows())
            held << row.entry.source;
        for (const QString& source : kill.unfinished)
            EXPECT_TRUE(held.contains(source)) << source.toStdString() << " lost by " << kill.file.toStdString();
        const qsizetype back = held.size() - kill.unfinished.size() + 1; // the job under way had stored its file
        if (back > mostBack) {
            mostBack = back;
            worst = &kill;
        }
    }
    ASSERT_NE(worst, nullptr);
    EXPECT_EQ(mostBack, TransferQueue::kSaveEveryJobs);

    // Restarted after the worst kill: the jobs not run then go up unasked, each whose file is
    // there asks (and is skipped).
    for (const QString& source : worst->unfinished) {
        if (source == worst->underWay)
            continue;
        ASSERT_TRUE(QFile::remove(m_served.local("queued/" + QFileInfo(source).fileName())));
    }
    RecordingHost restartedHost;
    restartedHost.replaceAnswers = std::deque<int>(size_t(kJobs), ISessionHost::kReplaceSkip);
    auto restartedSession = connect(restartedHost);
    TransferQueue restarted(worst->file);
    ASSERT_EQ(restarted.load(), StringArrayFileResult::Ok);
    jobs.carryOut = [&](const QStringList& fields) {
        const NetBrowser::SessionResult result = restartedSession->UploadFile(fields[0], fields[1]);
        restarted.finishJob(fields[0], int(result) | queueresult::kUpload);
    };
    QueueRun rerun = QueueRun::ofAll(restarted);
    restartedSession->SetBatchRunning(true);
    EXPECT_EQ(RunQueueJobs(restarted, rerun, sitesPath, jobs), kQueueRunDone);
    EXPECT_EQ(restartedHost.replaceFiles.size(), mostBack);
    EXPECT_EQ(restarted.size(), 0);
    const QStringList arrived = QDir(m_served.local("queued")).entryList(QDir::Files);
    EXPECT_EQ(arrived.size(), kJobs);
    for (const QString& name : arrived)
        EXPECT_EQ(readFile(m_served.local("queued/" + name)), name.toUtf8());
}

// Where nothing is in the way, names a server could take for a pattern go up and down without
// a prompt, and one that is not on the server fails to download without leaving a file behind,
// though a file its pattern matches is there.
TEST_P(NetBrowserServer, NamesLikePatternsGoUpAndDownWhereNothingIsInTheWay)
{
    for (const PatternName& name : kPatternNames) {
        writeFile(m_served.local(QStringLiteral("folder/") + name.decoy), "decoy");
        writeFile(m_served.local(QStringLiteral("decoys/") + name.decoy), "decoy");
    }
    auto session = connect(m_host);
    for (const PatternName& name : kPatternNames) {
        SCOPED_TRACE(name.name);
        const QString remote = m_served.remote(QStringLiteral("folder/") + name.name, *session);
        const QByteArray content = QByteArray("content of ") + name.name;
        writeFile(m_local.filePath(QStringLiteral("up/") + name.name), content);

        EXPECT_EQ(session->UploadFile(m_local.filePath(QStringLiteral("up/") + name.name), remote),
                  NetBrowser::SessionResult::Done);
        EXPECT_EQ(readFile(m_served.local(QStringLiteral("folder/") + name.name)), content);
        const QString down = m_local.filePath(QStringLiteral("down/") + name.name);
        ASSERT_TRUE(QDir().mkpath(m_local.filePath("down")));
        EXPECT_EQ(session->DownloadFile(remote, down, false), NetBrowser::SessionResult::Done);
        EXPECT_EQ(readFile(down), content);

        const QString gone = m_local.filePath(QStringLiteral("gone/") + name.name);
        ASSERT_TRUE(QDir().mkpath(m_local.filePath("gone")));
        EXPECT_EQ(session->DownloadFile(m_served.remote(QStringLiteral("decoys/") + name.name, *session), gone, false),
                  NetBrowser::SessionResult::Failed);
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_EQ(readFile(m_served.local(QStringLiteral("folder/") + name.decoy)), "decoy");
    }
    EXPECT_TRUE(m_host.replaceFiles.isEmpty());
}

namespace {
// Aborts the data transfer of the first command matching `trigger` as soon as its data loop
// runs, as the window's Abort button does from its own thread, and keeps every command sent
// after that.
struct AbortDataOf : nsFTP::CFTPClient::CNotification {
    AbortDataOf(nsFTP::CFTPClient& abortedClient, const QString& command)
        : client(abortedClient), trigger(QRegularExpression::anchoredPattern(command))
    {
        client.AttachObserver(this);
    }
    void NotifyCommand(const QString& command) override
    {
        if (fired)
            commandsAfter << command;
        else if (trigger.match(command).hasMatch())
            armed = true;
    }
    void NotifyReceiveStart() override { fire(); }
    void NotifyDataOut(const char*, qint64) override { fire(); }
    void fire()
    {
        if (armed && !fired) {
            fired = true;
            client.Abort();
        }
    }
    nsFTP::CFTPClient& client;
    QRegularExpression trigger;
    bool armed = false;
    bool fired = false;
    QStringList commandsAfter;
};
} // namespace

TEST_P(NetBrowserServer, AbortStopsAFolderTransferWhereverItLandsAndTheSessionGoesOn)
{
    for (const char* name : {"1.bin", "2.bin", "3.bin"}) {
        writeFile(m_served.local(QStringLiteral("big/") + name), randomBytes(8 << 20));
        writeFile(m_local.filePath(QStringLiteral("big/") + name), randomBytes(8 << 20));
    }
    writeFile(m_served.local("nest/a/x.txt"), "x");
    writeFile(m_served.local("nest/b/y.txt"), "y");
    writeFile(m_served.local("old/x.txt"), "old");
    writeFile(m_local.filePath("new/x.txt"), "new");
    writeFile(m_local.filePath("new/y.txt"), "y");
    auto session = connect(m_host);
    const auto remote = [&](const char* path) { return m_served.remote(path, *session); };
    const auto escaped = [&](const char* path) { return QRegularExpression::escape(remote(path)); };
    // Without MLST the client looks for a file SIZE does not find in a listing of its folder.
    const bool checksByListing = !session->Client().HasFeature("MLST");
    struct Case {
        const char* name;
        QString trigger;
        std::function<NetBrowser::SessionResult()> transfer;
        bool needsListingCheck = false;
    };
    const Case cases[] = {
        {"download, in a file's data", "RETR .*",
         [&] { return session->DownloadFolder(m_local.filePath("down"), remote("big"), false); }},
        {"upload, in a file's data", "STOR .*",
         [&] { return session->UploadFolder(m_local.filePath("big"), remote("up")); }},
        {"download, in a sub-folder's listing", "LIST " + escaped("nest/a"),
         [&] { return session->DownloadFolder(m_local.filePath("nest1"), remote("nest"), false); }},
        // x.txt is there (SIZE tells), y.txt is looked for in the folder's listing.
        {"upload, in the check of a file that is not there", "LIST",
         [&] { return session->UploadFolder(m_local.filePath("new"), remote("old")); }, true},
    };
    int notices = 0;
    for (const Case& c : cases) {
        if (c.needsListingCheck && !checksByListing)
            continue;
        SCOPED_TRACE(c.name);
        session->SetTransferActive(true);
        {
            AbortDataOf aborter(session->Client(), c.trigger);
            EXPECT_EQ(c.transfer(), NetBrowser::SessionResult::Aborted);
            EXPECT_TRUE(aborter.fired);
            // Nothing is listed, checked or moved once the user aborted.
            const QStringList moved = aborter.commandsAfter.filter(QRegularExpression("^(LIST|RETR|STOR|APPE|MLST|SIZE)( |$)"));
            EXPECT_TRUE(moved.isEmpty()) << moved.join(u'|').toStdString();
        }
        EXPECT_EQ(m_host.abortNotices, ++notices);
        EXPECT_FALSE(session->IsTransferActive());
        EXPECT_EQ(session->Client().Noop(), CommandResult::Ok);
    }
    EXPECT_EQ(readFile(m_served.local("old/x.txt")), "old");
    const QString again = m_local.filePath("again.bin");
    EXPECT_EQ(session->DownloadFile(remote("big/3.bin"), again, false), NetBrowser::SessionResult::Done);
    EXPECT_EQ(readFile(again), readFile(m_served.local("big/3.bin")));
}

TEST_P(NetBrowserServer, ProgressIsThrottledEndsWithTheLastPositionAndResetsAtTheEnd)
{
    const QByteArray big = randomBytes(24 << 20);
    writeFile(m_served.local("big.bin"), big);
    writeFile(m_local.filePath("zero.bin"), QByteArray());
    auto session = connect(m_host);

    ASSERT_EQ(session->DownloadFile(m_served.remote("big.bin", *session), m_local.filePath("big.bin"), false),
              NetBrowser::SessionResult::Done);
    EXPECT_EQ(m_host.ranges, std::vector<qint64>{big.size()});
    const auto& positions = m_host.positions;
    ASSERT_GE(positions.size(), 3u);
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions[positions.size() - 2], big.size());
    EXPECT_EQ(positions.back(), 0);
    // How often a report may come is shown on the session's clock (NetBrowserScripted).
    for (size_t i = 1; i + 2 < positions.size(); ++i)
        EXPECT_GT(positions[i], positions[i - 1]);
    EXPECT_EQ(m_host.speeds.value(m_host.speeds.size() - 1), "0.0KB");

    m_host.positions.clear();
    m_host.speeds.clear();
    ASSERT_EQ(session->UploadFile(m_local.filePath("zero.bin"), m_served.remote("zero.bin", *session)),
              NetBrowser::SessionResult::Done);
    EXPECT_EQ(m_host.positions, (std::vector<qint64>{0, 0}));
    EXPECT_EQ(m_host.speeds, QStringList{"0.0KB"});
}

TEST_P(NetBrowserServer, TreeRemovalLeavesWhatALinkPointsTo)
{
    writeFile(m_served.local("keep/precious.txt"), "precious");
    writeFile(m_served.local("tree/a.txt"), "a");
    writeFile(m_served.local("tree/.hidden"), "h");
    writeFile(m_served.local("tree/sub/b.txt"), "b");
    ASSERT_TRUE(QFile::link("../keep", m_served.local("tree/link")));
    ASSERT_TRUE(QFile::link("keep", m_served.local("linked")));
    auto session = connect(m_host);

    struct Case {
        const char* name;
        QString folder;
        QString gone;
    };
    const Case cases[] = {
        {"tree holding a link, by its absolute path", m_served.remote("tree", *session), "tree"},
        {"link to a folder, by its name", "linked", "linked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(session->RemoveDirectoryTree(c.folder), CommandResult::Ok);
        EXPECT_FALSE(QFileInfo(m_served.local(c.gone)).exists() || QFileInfo(m_served.local(c.gone)).isSymLink());
        EXPECT_EQ(readFile(m_served.local("keep/precious.txt")), "precious");
    }
}

TEST_P(NetBrowserServer, TreeRemovalTakesANameInTheFolderShownNotWhereTheServerWasLeft)
{
    writeFile(m_served.local("shown/x/gone.txt"), "gone");
    writeFile(m_served.local("elsewhere/x/keep.txt"), "keep");
    auto session = connect(m_host);
    ASSERT_EQ(session->ListDirectory(m_served.remote("shown", *session), NetBrowser::kListPath), 1);
    // An upload, for one, leaves the server's working folder where its file went.
    ASSERT_EQ(session->Client().ChangeWorkingDirectory(m_served.remote("elsewhere", *session)), CommandResult::Ok);

    EXPECT_EQ(session->RemoveDirectoryTree("x"), CommandResult::Ok);
    EXPECT_FALSE(QFileInfo::exists(m_served.local("shown/x")));
    EXPECT_EQ(readFile(m_served.local("elsewhere/x/keep.txt")), "keep");
    QString working;
    EXPECT_EQ(session->QueryCurrentDirectory(working), 1);
    EXPECT_EQ(working, m_served.remote("elsewhere", *session));
}

TEST_P(NetBrowserServer, TreeRemovalNeverEmptiesWhatAnUnlistedLinkLeadsTo)
{
    ServedFolder hiding(GetParam(), false); // vsftpd then lists no name beginning with '.'
    writeFile(hiding.local("keep/precious.txt"), "precious");
    ASSERT_TRUE(QFile::link("keep", hiding.local(".link")));
    ASSERT_TRUE(hiding.start());
    const CFtpSiteInfo site = hiding.site();
    NetBrowser session(&site, m_host);
    ASSERT_TRUE(session.IsConnected());
    // Removing the link itself or refusing are both sound; what it leads to must stay.
    (void)session.RemoveDirectoryTree(".link");
    EXPECT_EQ(readFile(hiding.local("keep/precious.txt")), "precious");
}

TEST_P(NetBrowserServer, FileAndFolderCommandsLogTheirOutcome)
{
    writeFile(m_served.local("full.txt"), "content");
    auto session = connect(m_host);
    const QString root = m_served.remote("", *session);
    struct Case {
        const char* name;
        std::function<bool()> run;
        bool result;
        QString line;
    };
    const Case cases[] = {
        {"empty file", [&] { return session->CreateEmptyFile(root + "empty.txt"); }, true,
         "Create file " + root + "empty.txt sucess."},
        {"empty file where one with content is", [&] { return session->CreateEmptyFile(root + "full.txt"); }, false,
         "Create file " + root + "full.txt failed."},
        {"empty file in no folder", [&] { return session->CreateEmptyFile(root + "none/x.txt"); }, false,
         "Create file " + root + "none/x.txt failed."},
        {"folder", [&] { return session->MakeDirectory(root + "made"); }, true,
         "Create directory " + root + "made success!"},
        {"folder that is there", [&] { return session->MakeDirectory(root + "made"); }, false,
         "Create directory " + root + "made failed!"},
        {"delete", [&] { return session->RemoveFile(root + "empty.txt"); }, true,
         "Delete file " + root + "empty.txt success."},
        {"delete what is not there", [&] { return session->RemoveFile(root + "empty.txt"); }, false,
         "Delete file " + root + "empty.txt failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.log.clear();
        EXPECT_EQ(c.run(), c.result);
        std::vector<LogEntry> outcomes;
        std::copy_if(m_host.log.begin(), m_host.log.end(), std::back_inserter(outcomes),
                     [](const LogEntry& line) { return line.flags & NetBrowser::kLogResult; });
        EXPECT_EQ(outcomes, (std::vector<LogEntry>{{c.line, 0x90}}));
    }
    EXPECT_EQ(readFile(m_served.local("full.txt")), "content");
    EXPECT_EQ(m_host.messages, QStringList{"File exist already!\n"});
    EXPECT_TRUE(QFileInfo(m_served.local("made")).isDir());
    EXPECT_FALSE(QFile::exists(m_served.local("empty.txt")));
}

TEST_P(NetBrowserServer, SiteToSiteCopiesFilesAndFoldersThroughTheOtherPanesClient)
{
    writeFile(m_served.local("tree/one.bin"), randomBytes(200000));
    writeFile(m_served.local("tree/sub/two.txt"), "two");
    // The other pane is on the other kind of server.
    if (!FtpTestServer::vsftpdUserLogonAvailable())
        GTEST_SKIP() << "vsftpd cannot log on users here";
    ServedFolder other(GetParam() == FtpTestServer::Kind::Vsftpd ? FtpTestServer::Kind::Pyftpdlib
                                                                 : FtpTestServer::Kind::Vsftpd);
    ASSERT_TRUE(other.start());
    const CFtpSiteInfo otherSite = other.site();
    RecordingHost otherHost;
    NetBrowser otherSession(&otherSite, otherHost);
    ASSERT_TRUE(otherSession.IsConnected());
    auto session = connect(m_host);

    EXPECT_EQ(session->DownloadFile(m_served.remote("tree/one.bin", *session), other.remote("one.bin", otherSession), true),
              NetBrowser::SessionResult::Failed);
    EXPECT_EQ(m_host.linesContaining("Connect site first!").size(), 1u);

    m_host.otherClient = &otherSession.Client();
    EXPECT_EQ(session->DownloadFile(m_served.remote("tree/one.bin", *session), other.remote("one.bin", otherSession), true),
              NetBrowser::SessionResult::Done);
    EXPECT_EQ(readFile(other.local("one.bin")), readFile(m_served.local("tree/one.bin")));
    EXPECT_EQ(session->DownloadFolder(other.remote("copy", otherSession), m_served.remote("tree", *session), true),
              NetBrowser::SessionResult::Done);
    EXPECT_EQ(diffTrees(m_served.local("tree"), other.local("copy")), QString());
}

namespace {

// Stops the server where it stands at the first bytes of a file transfer, as a server hangs.
struct FreezeAtFirstBytes : nsFTP::CFTPClient::CNotification {
    explicit FreezeAtFirstBytes(FtpTestServer& hanging)
        : server(hanging)
    {
    }
    void NotifyCommand(const QString& command) override
    {
        armed = armed || command.startsWith("RETR ") || command.startsWith("STOR ");
    }
    void NotifyDataIn(const char*, qint64) override { freeze(); }
    void NotifyDataOut(const char*, qint64) override { freeze(); }
    void freeze()
    {
        if (armed && !frozen)
            server.freeze();
        frozen = frozen || armed;
    }
    FtpTestServer& server;
    bool armed = false;
    bool frozen = false;
};

} // namespace

// A server that hangs in the middle of a transfer and says nothing more: the transfer fails and
// the connection is let go within the one time-out, not after a second wait for an answer that
// will not come either (the time-outs are counted in the log). Once the server goes on, a new
// session finishes a download where the first one stopped.
TEST_P(NetBrowserHangingServer, ATransferFailsAndTheConnectionGoesWithinTheTimeOut)
{
    constexpr qsizetype kSize = 64 << 20; // more than the system buffers between the two
    writeFile(m_served.local("down.bin"), randomBytes(kSize));
    writeFile(m_local.filePath("up.bin"), randomBytes(kSize + 1));
    ASSERT_TRUE(WriteSystemSetting("Time_out", "2"));
    const struct Case {
        const char* what;
        bool upload;
    } cases[] = {{"download", false}, {"upload", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Anonymous vsftpd shows the whole file system, pyftpdlib the served folder.
        const QString name = c.upload ? "up.bin" : "down.bin";
        const QString local = m_local.filePath(name);
        const QString remote = GetParam() == FtpTestServer::Kind::Vsftpd ? m_served.local(name) : u'/' + name;
        const auto transfer = [&](NetBrowser& session) {
            return c.upload ? session.UploadFile(local, remote) : session.DownloadFile(remote, local, false);
        };
        CFtpSiteInfo site = m_served.site();
        RecordingHost host;
        NetBrowser session(&site, host);
        ASSERT_TRUE(session.IsConnected());
        FreezeAtFirstBytes freezer(m_served.server());
        session.Client().AttachObserver(&freezer);
        EXPECT_EQ(transfer(session), NetBrowser::SessionResult::Failed);
        EXPECT_TRUE(freezer.frozen);
        EXPECT_FALSE(session.IsConnected());
        EXPECT_EQ(host.linesContaining("timeout").size(), 1u);

        m_served.server().thaw();
        if (c.upload)
            continue; // the server may still be writing what it had taken: no second writer now
        RecordingHost again;
        again.replaceAnswers = {96}; // resume
        NetBrowser next(&site, again);
        EXPECT_EQ(transfer(next), NetBrowser::SessionResult::Done);
        EXPECT_EQ(readFile(local), readFile(m_served.local("down.bin")));
    }
}

INSTANTIATE_TEST_SUITE_P(NetBrowser, NetBrowserHangingServer,
                         testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

INSTANTIATE_TEST_SUITE_P(NetBrowser, NetBrowserServer,
                         testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

TEST_P(NetBrowserServer, FolderDownloadReportsAnyFailedFileButNotASkippedOne)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        writeFile(m_served.local(QStringLiteral("folder/") + name), name);
    auto session = connect(m_host);
    struct Case {
        const char* name;
        int answer;
        NetBrowser::SessionResult result;
        bool pipe = false; // else a folder stands where the first file would go
    };
    const Case cases[] = {
        {"first file cannot be written", ISessionHost::kReplaceOverwrite, NetBrowser::SessionResult::Failed},
        {"first file skipped", ISessionHost::kReplaceSkip, NetBrowser::SessionResult::Done},
        // Opening a pipe for writing waits for a reader that never comes.
        {"first file's place holds a pipe", ISessionHost::kReplaceOverwrite, NetBrowser::SessionResult::Failed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = m_local.filePath(c.name);
        if (c.pipe) {
            ASSERT_TRUE(QDir().mkpath(target));
            ASSERT_EQ(::mkfifo(QFile::encodeName(target + "/a.txt").constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QDir().mkpath(target + "/a.txt"));
        }
        m_host.replaceAnswers = {c.answer};
        session->ResetPromptAnswers();
        EXPECT_EQ(session->DownloadFolder(target, m_served.remote("folder", *session), false), c.result);
        EXPECT_EQ(readFile(target + "/b.txt"), "b.txt");
        EXPECT_EQ(readFile(target + "/c.txt"), "c.txt");
    }
}

TEST_P(NetBrowserServer, RenameItemsMovesEachNamedItemIntoTheFolderAndFailsWhenOneStays)
{
    writeFile(m_served.local("a.txt"), "a");
    writeFile(m_served.local("b.txt"), "b");
    ASSERT_TRUE(QDir().mkpath(m_served.local("into")));
    auto session = connect(m_host);
    const QString root = m_served.remote("", *session);
    EXPECT_EQ(session->RenameItems({root + "a.txt", root + "b.txt"}, {"a.txt", "b2.txt"}, root + "into"), 1);
    EXPECT_EQ(readFile(m_served.local("into/a.txt")), "a");
    EXPECT_EQ(readFile(m_served.local("into/b2.txt")), "b");

    // One item that is not there fails the move; the others still go.
    writeFile(m_served.local("c.txt"), "c");
    EXPECT_EQ(session->RenameItems({root + "gone.txt", root + "c.txt"}, {"gone.txt", "c.txt"}, root + "into"), 0);
    EXPECT_EQ(readFile(m_served.local("into/c.txt")), "c");

    RecordingHost host;
    NetBrowser unconnected(nullptr, host);
    EXPECT_EQ(unconnected.RenameItems({"/x"}, {"y"}, "/"), 0);
}

TEST_P(NetBrowserServer, SiteWithoutPassiveTransfersOverActiveConnections)
{
    writeFile(m_local.filePath("active.bin"), randomBytes(100000));
    m_site.passive = 0;
    auto session = connect(m_host);
    const QString remote = m_served.remote("active.bin", *session);
    EXPECT_EQ(session->UploadFile(m_local.filePath("active.bin"), remote), NetBrowser::SessionResult::Done);
    EXPECT_EQ(session->DownloadFile(remote, m_local.filePath("back.bin"), false), NetBrowser::SessionResult::Done);
    EXPECT_EQ(session->ListDirectory(m_served.remote("", *session), NetBrowser::kListPath), 1);
    EXPECT_EQ(readFile(m_local.filePath("back.bin")), readFile(m_local.filePath("active.bin")));
    EXPECT_EQ(countCommands(m_served.server(), "PASV"), 0);
    EXPECT_GE(countCommands(m_served.server(), "PORT"), 3);
}

// An Abort pressed while a prompt is open, between two files of a folder, ends the folder
// transfer there; the next transfer the window starts is not affected.
TEST_P(NetBrowserServer, AbortPressedDuringAPromptEndsTheFolderTransfer)
{
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
        writeFile(m_served.local(QStringLiteral("three/") + name), "remote");
        writeFile(m_local.filePath(QStringLiteral("down/") + name), "local");
        writeFile(m_local.filePath(QStringLiteral("up/") + name), "new");
    }
    writeFile(m_served.local("two/1.txt"), "remote");
    writeFile(m_served.local("two/2.txt"), "remote");
    writeFile(m_served.local("two/3.txt"), "remote");
    auto session = connect(m_host);
    NetBrowser* live = session.get();
    m_host.onAskFileExists = [live](int prompt) {
        if (prompt == 2)
            live->Abort();
    };

    m_host.replaceAnswers = {16, 16, 16};
    session->ResetPromptAnswers();
    const int retrBefore = countCommands(m_served.server(), "RETR");
    EXPECT_EQ(session->DownloadFolder(m_local.filePath("down"), m_served.remote("three", *session), false),
              NetBrowser::SessionResult::Aborted);
    EXPECT_EQ(countCommands(m_served.server(), "RETR") - retrBefore, 1); // only the first file
    EXPECT_EQ(readFile(m_local.filePath("down/1.txt")), "remote");
    EXPECT_EQ(readFile(m_local.filePath("down/2.txt")), "local");
    EXPECT_EQ(readFile(m_local.filePath("down/3.txt")), "local");
    EXPECT_EQ(m_host.abortNotices, 1);

    m_host.replaceFiles.clear();
    m_host.replaceAnswers = {16, 16, 16};
    session->ResetPromptAnswers();
    const int storBefore = countCommands(m_served.server(), "STOR");
    EXPECT_EQ(session->UploadFolder(m_local.filePath("up"), m_served.remote("two", *session)),
              NetBrowser::SessionResult::Aborted);
    EXPECT_EQ(countCommands(m_served.server(), "STOR") - storBefore, 1);
    EXPECT_EQ(readFile(m_served.local("two/2.txt")), "remote");
    EXPECT_EQ(readFile(m_served.local("two/3.txt")), "remote");

    m_host.onAskFileExists = nullptr;
    m_host.replaceAnswers = {16};
    EXPECT_EQ(session->DownloadFile(m_served.remote("three/3.txt", *session), m_local.filePath("down/3.txt"), false),
              NetBrowser::SessionResult::Done);
    EXPECT_EQ(readFile(m_local.filePath("down/3.txt")), "remote");
}

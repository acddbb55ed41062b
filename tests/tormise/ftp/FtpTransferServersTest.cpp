/*
 * Tests an FTP client end to end against live test servers, run once per server kind in passive
 * and active data mode. The fixture starts a fresh server rooted in a temporary folder, attaches a
 * recording observer and logs on before each test. Tests write files straight into the server's
 * root or a local temporary folder, run uploads, downloads, listings and presence checks, then
 * compare SHA-256 hashes and the commands the server recorded. Most tests end by sending a NOOP to
 * prove no stray reply is left on the control connection. One unparameterised test copies files
 * directly between two different servers.
 */
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tormise/ftp/FTPClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

using nsFTP::CFTPClient;
using nsFTP::CFtpLogonParams;
using nsFTP::CommandResult;
using nsFTP::FilePresence;
using nsFTP::TransferResult;
using nsFTP::TransferType;
using testsupport::FtpTestServer;

namespace {

// Decimal megabytes: 60,000,000 bytes, well past the abort gate's 10,000,000-byte pause point, so
// an abort lands mid-transfer.
constexpr qint64 kLargeFileBytes = 60LL * 1000 * 1000;

// Random bytes with CR LF pairs, lone CRs and lone LFs spread through them: any line-end
// translation shows as a changed hash.
QByteArray randomBytesWithLineEnds(qint64 size, quint32 seed)
{
    // Left uninitialised because the xorshift loop below overwrites every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    // The seed only changes the low 32 bits, and the fixed high bits are nonzero, so the xorshift
    // state can never start at zero (a zero state would stay zero forever).
    quint64 state = 0x9E3779B97F4A7C15ULL ^ seed;
    // Each step writes eight bytes; the final chunk is cut to what remains, so size 13 copies 8
    // bytes and then 5.
    for (qint64 i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Copies the state in host byte order, so a given seed repeats its bytes on one machine.
        std::memcpy(bytes.data() + i, &state, std::min<qint64>(8, size - i));
    }
    // Cycled in order, including a doubled CR LF, so all three lone and paired shapes appear.
    static const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    // Gaps vary so line ends do not fall on a fixed period: marks go at 97, then 194 (step 97),
    // 322 (step 128), 481 (step 159). The i + 4 < size guard keeps the four-byte end inside the
    // buffer, and sizes below 102 get no marks at all.
    for (qint64 i = 97, n = 0; i + 4 < size; i += 97 + (n * 31) % 700, ++n)
        std::memcpy(bytes.data() + i, ends[n % 4], std::strlen(ends[n % 4]));
    return bytes;
}

// Succeeds only when the file opened, every byte was written and the flush worked; an empty buffer
// writes 0 of 0 bytes, so it still creates an empty file.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Returns the hex digest. An unreadable file yields a text naming the path instead, which never
// equals a digest, so the comparison fails and the message shows which file.
QByteArray sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable " + path.toUtf8();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the whole open device into the hash.
    hash.addData(&file);
    return hash.result().toHex();
}

// Records everything the client reports, and the tests read it after each call returns. The byte
// counters add up only data-connection payload, so they equal exactly what a transfer moved. Both
// counters accumulate across a test unless reset.
struct TransferLog : CFTPClient::CNotification {
    void NotifyError(const QString& message, const char*, int) override { errors << message; }
    void NotifyCommand(const QString& command) override { commands << command; }
    void NotifyReply(const QString& reply) override { replies << reply; }
    void NotifyDataIn(const char*, qint64 count) override { bytesIn += count; }
    void NotifyDataOut(const char*, qint64 count) override { bytesOut += count; }
    QStringList errors;
    QStringList commands;
    QStringList replies;
    qint64 bytesIn = 0;
    qint64 bytesOut = 0;
};

// One test parameter: which server to run and whether data connections are passive.
struct Mode {
    FtpTestServer::Kind kind;
    bool passive;
};

// Lets gtest show the parameter in failure messages; the kind is printed by its own PrintTo
// overload.
void PrintTo(const Mode& mode, std::ostream* out)
{
    PrintTo(mode.kind, out);
    *out << (mode.passive ? " passive" : " active");
}

// pyftpdlib can always log on users; vsftpd only when the support code reports it can here.
bool userLogonAvailable(FtpTestServer::Kind kind)
{
    return kind == FtpTestServer::Kind::Pyftpdlib || FtpTestServer::vsftpdUserLogonAvailable();
}

// A logged-on client against a fresh server whose root is a temporary folder ("/" remotely).
class FtpTransfer : public testing::TestWithParam<Mode> {
protected:
    // Skips before creating anything. The observer is attached before LogOn so the logon exchange
    // is recorded too. Each ASSERT that fails here stops the test before its body runs.
    void SetUp() override
    {
        if (!userLogonAvailable(GetParam().kind))
            GTEST_SKIP() << "vsftpd cannot log on users here";
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_local.isValid());
        FtpTestServer::Options options;
        options.rootFolder = m_root.path();
        m_server = std::make_unique<FtpTestServer>(GetParam().kind, options);
        ASSERT_TRUE(m_server->start());
        m_client.AttachObserver(&m_log);
        m_client.SetTimeout(20);
        ASSERT_TRUE(m_client.LogOn(CFtpLogonParams(m_server->host(), m_server->port(), m_server->user(),
                                                   m_server->password(), QString())));
    }

    bool passive() const { return GetParam().passive; }
    // The on-disk path of a file the server serves, so tests can plant or hash server files
    // without FTP.
    QString served(const QString& name) const { return m_root.filePath(name); }
    QString local(const QString& name) const { return m_local.filePath(name); }
    // Filters the server's own command record by the verb, followed by a space or the line's end.
    // For example, "REST" matches "REST 1234567" and a bare "REST", but not "RESTART". The verb is
    // inserted into the pattern as written.
    QStringList serverCommands(const QString& verb) const
    {
        return m_server->commands().filter(QRegularExpression("^" + verb + "( |$)"));
    }
    // The control connection is in step: a NOOP gets its own 200.
    void expectInStep()
    {
        EXPECT_EQ(m_client.Noop(), CommandResult::Ok);
        // Stops before back() is called on an empty reply list.
        ASSERT_FALSE(m_log.replies.isEmpty());
        EXPECT_TRUE(m_log.replies.back().startsWith("200")) << m_log.replies.back().toStdString();
    }

    // Members are destroyed in reverse order. The client goes first, before the log it notifies,
    // and the server stops before its root folder is deleted.
    QTemporaryDir m_root;
    QTemporaryDir m_local;
    std::unique_ptr<FtpTestServer> m_server;
    TransferLog m_log;
    CFTPClient m_client;
};

} // namespace

TEST_P(FtpTransfer, UploadsAndDownloadsByteForByte)
{
    // Zero bytes, one byte and a large file exercise the empty, single-chunk and many-chunk paths.
    const struct Case {
        const char* name;
        qint64 size;
    } cases[] = {{"empty.bin", 0}, {"one.bin", 1}, {"large.bin", kLargeFileBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same seed for every size, cut to that size.
        ASSERT_TRUE(writeFile(local(c.name), randomBytesWithLineEnds(c.size, 7)));
        const QByteArray hash = sha256Of(local(c.name));

        EXPECT_EQ(m_client.UploadFile(local(c.name), "/" + QString(c.name), TransferType::Binary(), passive()),
                  TransferResult::Done);
        // Hashes the server's copy on disk, so the upload is checked apart from the download that
        // follows.
        EXPECT_EQ(sha256Of(served(c.name)), hash);

        const QString back = local(QString("back-") + c.name);
        EXPECT_EQ(m_client.DownloadFile("/" + QString(c.name), back, TransferType::Binary(), passive()),
                  TransferResult::Done);
        EXPECT_EQ(sha256Of(back), hash);
    }
    // Checked once after all three cases, so an error from any of them fails here.
    EXPECT_TRUE(m_log.errors.isEmpty()) << m_log.errors.join('\n').toStdString();
    expectInStep();
}

TEST_P(FtpTransfer, ListsAFolder)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath("docs/inner"));
    ASSERT_TRUE(writeFile(served("docs/a.txt"), "abc"));
    // A name with a space, to check that entry names are not split on whitespace.
    ASSERT_TRUE(writeFile(served("docs/b b.txt"), QByteArray(5000, 'x')));

    nsFTP::TFTPFileStatusShPtrVec entries;
    ASSERT_TRUE(m_client.List("/docs", entries, passive()));
    std::map<QString, qint64> sizes;
    for (const auto& entry : entries) {
        EXPECT_EQ(entry->path, "/docs");
        // Folders are stored as -2, so the map comparison tells a folder from a file without
        // relying on a size the server gives for folders.
        sizes[entry->name] = entry->mayChangeDirectory ? -2 : entry->size;
    }
    // Exactly three entries: the listing must not yield "." or "..".
    EXPECT_EQ(sizes, (std::map<QString, qint64>{{"a.txt", 3}, {"b b.txt", 5000}, {"inner", -2}}));
    EXPECT_TRUE(m_log.errors.isEmpty()) << m_log.errors.join('\n').toStdString();

    // A failed listing leaves what the caller had.
    if (GetParam().kind == FtpTestServer::Kind::Pyftpdlib) {
        EXPECT_FALSE(m_client.List("/missing", entries, passive()));
        // Still the three entries from the successful listing above.
        EXPECT_EQ(entries.size(), 3u);
    }
    expectInStep();
}

// Names a server could take for a pattern are asked for exactly, each beside a file its
// pattern would match; the working folder stays where it was.
TEST_P(FtpTransfer, TellsWhatExistsByTheExactName)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath("docs/inner"));
    // Each pattern-like name sits beside a plain name its glob would match: "brace{a,b}.txt" and
    // "bracea.txt", "[x].txt" and "x.txt", "star*.txt" and "starry.txt", "q?.txt" and "qX.txt".
    // "-l" looks like a listing option. Each file's content is its own name.
    for (const char* name : {"brace{a,b}.txt", "bracea.txt", "[x].txt", "x.txt", "star*.txt", "starry.txt", "q?.txt",
                             "qX.txt", "-l", ".hidden"})
        ASSERT_TRUE(writeFile(served(QStringLiteral("docs/") + name), name));
    // Brackets in a folder part of the path, not only in the file name.
    ASSERT_TRUE(QDir(m_root.path()).mkpath("sub[1]"));
    ASSERT_TRUE(QDir(m_root.path()).mkpath("elsewhere"));
    ASSERT_TRUE(writeFile(served("sub[1]/in.txt"), "in"));

    constexpr auto present = FilePresence::Present, missing = FilePresence::Missing;
    // vsftpd (without MLST) lists no name beginning with '.': such a name is not known missing.
    const FilePresence hiddenMissing = m_client.HasFeature("MLST") ? missing : FilePresence::Uncertain;
    const struct Case {
        const char* path;
        FilePresence presence;
    } cases[] = {
        {"/docs/brace{a,b}.txt", present},
        {"/docs/brace{c,d}.txt", missing},
        {"/docs/[x].txt", present},
        {"/docs/[y].txt", missing},
        {"/docs/star*.txt", present},
        {"/docs/sta*.txt", missing},
        {"/docs/q?.txt", present},
        {"/docs/q*.txt", missing},
        {"/docs/-l", present},
        {"/docs/-a", missing},
        {"/docs/.hidden", present},
        {"/docs/.gone", hiddenMissing},
        {"/docs/inner", present},
        {"/docs/none.txt", missing},
        {"/sub[1]/in.txt", present},
        {"/sub[1]/out.txt", missing},
        {"/none/a.txt", missing},
        {"/", present},
    };
    // The working folder is moved away from /docs, so any check that changed it would show in the
    // WorkingFolder result below.
    ASSERT_EQ(m_client.ChangeWorkingDirectory("/elsewhere"), CommandResult::Ok);
    for (const Case& c : cases)
        EXPECT_EQ(m_client.FileExists(c.path, passive()), c.presence) << c.path;
    QString working;
    EXPECT_EQ(m_client.WorkingFolder(working), CommandResult::Ok);
    EXPECT_EQ(working, "/elsewhere");
    // Nothing here calls for a LIST that names a file.
    EXPECT_EQ(serverCommands("LIST").filter(QRegularExpression("^LIST .")), QStringList{});
    expectInStep();
}

// A batch keeps the listing taken for a presence check and follows what this connection changes
// in that folder, so the checks that follow list nothing. SIZE is still asked first: a file
// another client stores meanwhile is seen.
TEST_P(FtpTransfer, KeptListingFollowsThisConnectionAndMissesNoFileOfAnother)
{
    ASSERT_TRUE(QDir(m_root.path()).mkpath("keep"));
    ASSERT_TRUE(QDir(m_root.path()).mkpath("other"));
    ASSERT_TRUE(writeFile(served("keep/old.txt"), "old"));
    ASSERT_TRUE(writeFile(local("up.txt"), "up"));
    // Counts the listing commands the client itself sent, over the whole test, so each expectation
    // below is a running total.
    const auto lists = [this] { return m_log.commands.filter(QRegularExpression("^(LIST|NLST|MLSD)( |$)")).size(); };
    const auto exists = [this](const QString& path) { return m_client.FileExists(path, passive()); };
    const auto upload = [this](const QString& path) {
        return m_client.UploadFile(local("up.txt"), path, TransferType::Binary(), passive());
    };
    constexpr auto present = FilePresence::Present, missing = FilePresence::Missing;
    // pyftpdlib answers every check by MLST and never needs a listing.
    const int listing = m_client.HasFeature("MLST") ? 0 : 1;
    // Resume off, so each upload stores the whole file.
    m_client.SetResumeMode(false);

    // Keeping starts here; the first check then lists /keep at most once.
    m_client.KeepFolderListings(true);
    EXPECT_EQ(exists("/keep/a.txt"), missing);
    EXPECT_EQ(lists(), listing);

    // Stored, made, renamed and removed by this connection: known without listing again.
    ASSERT_EQ(upload("/keep/a.txt"), TransferResult::Done);
    EXPECT_EQ(exists("/keep/a.txt"), present);
    EXPECT_EQ(exists("/keep/b.txt"), missing);
    ASSERT_EQ(m_client.MakeDirectory("/keep/sub"), CommandResult::Ok);
    EXPECT_EQ(exists("/keep/sub"), present); // SIZE sizes no folder
    ASSERT_EQ(m_client.Rename("/keep/sub", "/keep/moved"), CommandResult::Ok);
    EXPECT_EQ(exists("/keep/sub"), missing);
    EXPECT_EQ(exists("/keep/moved"), present);
    // A rename of the folder onto itself, written with a trailing slash; the kept entry must
    // survive it.
    ASSERT_EQ(m_client.Rename("/keep/moved", "/keep/moved/"), CommandResult::Ok); // onto itself
    EXPECT_EQ(exists("/keep/moved"), present);
    ASSERT_EQ(m_client.RemoveDirectory("/keep/moved"), CommandResult::Ok);
    EXPECT_EQ(exists("/keep/moved"), missing);
    ASSERT_EQ(m_client.Delete("/keep/old.txt"), CommandResult::Ok);
    EXPECT_EQ(exists("/keep/old.txt"), missing);
    // Still only the first listing, after six changes and nine checks.
    EXPECT_EQ(lists(), listing);

    // Another client's file is seen. Its folder is the window left open: the kept listing does
    // not have it, but no STOR can overwrite a folder, and the refusal drops the listing.
    ASSERT_TRUE(writeFile(served("keep/theirs.txt"), "theirs"));
    EXPECT_EQ(exists("/keep/theirs.txt"), present);
    ASSERT_TRUE(QDir(m_root.path()).mkpath("keep/their folder"));
    // Only when listings are used. The other client's folder is absent from the kept listing, and
    // SIZE does not size folders, so it reads as missing. The STOR onto it then fails, which drops
    // the listing, and the next check lists again, making the total 2.
    if (listing) {
        EXPECT_EQ(exists("/keep/their folder"), missing);
        EXPECT_EQ(upload("/keep/their folder"), TransferResult::Failed);
        // The refused upload left the folder in place.
        EXPECT_TRUE(QFileInfo(served("keep/their folder")).isDir());
    }
    EXPECT_EQ(exists("/keep/their folder"), present);
    EXPECT_EQ(lists(), 2 * listing);

    // A change elsewhere may be this folder by another name (a link): the listing goes.
    ASSERT_EQ(upload("/other/c.txt"), TransferResult::Done);
    // The upload went to /other, so c.txt is missing from /keep, but the kept /keep listing was
    // dropped and is taken again: total 3.
    EXPECT_EQ(exists("/keep/c.txt"), missing);
    EXPECT_EQ(lists(), 3 * listing);
    // The batch's end forgets it too.
    m_client.KeepFolderListings(false);
    // Keeping is off, so this check lists once more: total 4.
    EXPECT_EQ(exists("/keep/c.txt"), missing);
    EXPECT_EQ(lists(), 4 * listing);
    EXPECT_EQ(serverCommands("LIST").filter(QRegularExpression("^LIST .")), QStringList{});
    expectInStep();
}

TEST_P(FtpTransfer, ResumesADownloadStoppedHalfWay)
{
    const QByteArray content = randomBytesWithLineEnds(3 * 1000 * 1000, 11);
    ASSERT_TRUE(writeFile(served("r.bin"), content));
    // The first half as a broken-off download left it.
    ASSERT_TRUE(writeFile(local("r.bin"), content.left(1234567)));

    // The local file already holds 1,234,567 bytes, so the client sends REST with that offset.
    // Only the remaining 3,000,000 − 1,234,567 = 1,765,433 bytes come in.
    ASSERT_EQ(m_client.DownloadFile("/r.bin", local("r.bin"), TransferType::Binary(), passive()), TransferResult::Done);
    EXPECT_EQ(sha256Of(local("r.bin")), sha256Of(served("r.bin")));
    EXPECT_EQ(serverCommands("REST"), QStringList{"REST 1234567"});
    EXPECT_EQ(m_log.bytesIn, content.size() - 1234567);

    // An empty local file starts from the beginning without REST.
    ASSERT_TRUE(writeFile(local("empty-start.bin"), {}));
    ASSERT_EQ(m_client.DownloadFile("/r.bin", local("empty-start.bin"), TransferType::Binary(), passive()),
              TransferResult::Done);
    EXPECT_EQ(sha256Of(local("empty-start.bin")), sha256Of(served("r.bin")));
    // Still the one REST from the first download, so the empty-file download sent none.
    EXPECT_EQ(serverCommands("REST").size(), 1);
}

TEST_P(FtpTransfer, ResumesAnUploadWithTheMissingTailOnly)
{
    const QByteArray content = randomBytesWithLineEnds(2 * 1000 * 1000, 13);
    ASSERT_TRUE(writeFile(local("u.bin"), content));
    // The server already has the first 777,777 bytes.
    ASSERT_TRUE(writeFile(served("u.bin"), content.left(777777)));
    // Left in ASCII type by a listing: the size must still be asked, in binary.
    ASSERT_EQ(m_client.RepresentationType(TransferType::AsciiNonPrint()), CommandResult::Ok);

    // The upload learns the server's size and appends only the tail: 2,000,000 − 777,777 =
    // 1,222,223 bytes, with no STOR and no REST.
    ASSERT_EQ(m_client.UploadFile(local("u.bin"), "/u.bin", TransferType::Binary(), passive()), TransferResult::Done);
    EXPECT_EQ(sha256Of(served("u.bin")), sha256Of(local("u.bin")));
    EXPECT_EQ(serverCommands("APPE"), QStringList{"APPE /u.bin"});
    EXPECT_TRUE(serverCommands("STOR").isEmpty());
    EXPECT_TRUE(serverCommands("REST").isEmpty());
    EXPECT_EQ(m_log.bytesOut, content.size() - 777777);

    // Without resume the same situation sends the whole file again.
    m_log.bytesOut = 0;
    ASSERT_TRUE(writeFile(served("u.bin"), content.left(10)));
    m_client.SetResumeMode(false);
    ASSERT_EQ(m_client.UploadFile(local("u.bin"), "/u.bin", TransferType::Binary(), passive()), TransferResult::Done);
    EXPECT_EQ(sha256Of(served("u.bin")), sha256Of(local("u.bin")));
    // All 2,000,000 bytes are counted, even though the server already held 10 of them.
    EXPECT_EQ(m_log.bytesOut, content.size());
}

// Offsets past 4 GiB travel whole: sparse files on both sides, only the tail moves.
TEST_P(FtpTransfer, ResumesPastFourGibibytes)
{
    // Five billion bytes, above 2^32 = 4,294,967,296, so any offset kept in 32 bits would wrap.
    constexpr qint64 big = 5000000000LL;
    // Sets the length to size minus the tail, then writes the tail at the end; the unwritten span
    // is a hole that reads as zeros. An empty tail just sets the length.
    const auto sparse = [](const QString& path, qint64 size, const QByteArray& tail) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(size - tail.size()) && file.seek(size - tail.size())
               && file.write(tail) == tail.size();
    };
    ASSERT_TRUE(sparse(served("huge.bin"), big, "0123456789"));
    // The local copy lacks only the last 10 bytes, so the download resumes at 4,999,999,990.
    ASSERT_TRUE(sparse(local("huge.bin"), big - 10, {}));
    ASSERT_EQ(m_client.DownloadFile("/huge.bin", local("huge.bin"), TransferType::Binary(), passive()),
              TransferResult::Done);
    EXPECT_EQ(QFileInfo(local("huge.bin")).size(), big);
    EXPECT_EQ(serverCommands("REST"), QStringList{"REST 4999999990"});
    QFile tail(local("huge.bin"));
    ASSERT_TRUE(tail.open(QIODevice::ReadOnly) && tail.seek(big - 10));
    EXPECT_EQ(tail.readAll(), "0123456789");

    ASSERT_TRUE(sparse(local("up.bin"), big, "abcdefghij"));
    ASSERT_TRUE(sparse(served("up.bin"), big - 10, {}));
    ASSERT_EQ(m_client.UploadFile(local("up.bin"), "/up.bin", TransferType::Binary(), passive()), TransferResult::Done);
    EXPECT_EQ(QFileInfo(served("up.bin")).size(), big);
    // bytesOut counts only this upload, since the download above added to bytesIn.
    EXPECT_EQ(m_log.bytesOut, 10);
}

// The transfer pauses inside its loop once 10 MB have moved, until the abort has been asked.
struct AbortGate : CFTPClient::CNotification {
    void NotifyDataIn(const char*, qint64 count) override { moved(count); }
    void NotifyDataOut(const char*, qint64 count) override { moved(count); }
    // Runs on the thread doing the transfer. Below 10,000,000 bytes, or once released, it returns
    // at once. Otherwise, under the lock, it marks the gate reached, wakes the test thread and
    // blocks until released. After release every later call returns at once, so the transfer loop
    // can see the abort.
    void moved(qint64 count)
    {
        total += count;
        if (total < 10 * 1000 * 1000 || released)
            return;
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        // The predicate covers spurious wakeups and a release that happens before the wait starts.
        changed.wait(lock, [this] { return released; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    qint64 total = 0;
};

TEST_P(FtpTransfer, AbortFromAnotherThreadKeepsTheControlConnectionInStep)
{
    ASSERT_TRUE(writeFile(served("down.bin"), randomBytesWithLineEnds(kLargeFileBytes, 17)));
    ASSERT_TRUE(writeFile(local("up.bin"), randomBytesWithLineEnds(kLargeFileBytes, 18)));
    const struct Case {
        const char* what;
        bool upload;
        const char* name;
    } cases[] = {{"download", false, "down.bin"}, {"upload", true, "up.bin"}};
    // ABOR commands so far on this server across both cases: 1 after the download, 2 after the
    // upload.
    int aborts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto transfer = [&] {
            return c.upload ? m_client.UploadFile(local(c.name), "/" + QString(c.name), TransferType::Binary(), passive())
                            : m_client.DownloadFile("/" + QString(c.name), local(c.name), TransferType::Binary(),
                                                    passive());
        };
        const QString partial = c.upload ? served(c.name) : local(c.name);

        AbortGate gate;
        m_client.AttachObserver(&gate);
        TransferResult result = TransferResult::Failed;
        // The result is written by the worker and read only after join.
        std::thread worker([&] { result = transfer(); });
        {
            // The worker is parked inside its transfer loop, and its wait releases the mutex.
            // Abort is therefore called while data is still moving, and released is set under the
            // same lock the worker waits on.
            std::unique_lock lock(gate.mutex);
            EXPECT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(60), [&] { return gate.reached; }));
            EXPECT_TRUE(m_client.IsTransferringData());
            EXPECT_EQ(m_client.Abort(), 0);
            gate.released = true;
            gate.changed.notify_all();
        }
        worker.join();
        // gate is local to this loop pass, so it is detached before it is destroyed.
        m_client.DetachObserver(&gate);

        EXPECT_EQ(result, TransferResult::Aborted);
        EXPECT_FALSE(m_client.IsTransferringData());
        // The aborted transfer left only part of the file.
        EXPECT_LT(QFileInfo(partial).size(), kLargeFileBytes);
        EXPECT_EQ(serverCommands("ABOR").size(), ++aborts);
        expectInStep();

        // The same client goes on: the next transfer resumes where the aborted one stopped.
        EXPECT_EQ(transfer(), TransferResult::Done);
        EXPECT_EQ(sha256Of(local(c.name)), sha256Of(served(c.name)));
    }
}

TEST_P(FtpTransfer, FailuresAreReportedAndLeaveTheConnectionInStep)
{
    ASSERT_TRUE(writeFile(served("f.bin"), randomBytesWithLineEnds(4 * 1000 * 1000, 19)));

    // A full disk: the short write fails the transfer.
    EXPECT_EQ(m_client.DownloadFile("/f.bin", "/dev/full", TransferType::Binary(), passive()), TransferResult::Failed);
    EXPECT_FALSE(m_log.errors.isEmpty());
    expectInStep();

    // The server refuses the file.
    EXPECT_EQ(m_client.DownloadFile("/missing.bin", local("missing.bin"), TransferType::Binary(), passive()),
              TransferResult::Failed);
    expectInStep();

    // A local file that cannot be read: nothing is sent.
    const int before = m_server->commands().size();
    EXPECT_EQ(m_client.UploadFile(local("absent.bin"), "/absent.bin", TransferType::Binary(), passive()),
              TransferResult::Failed);
    EXPECT_EQ(m_server->commands().size(), before);
    expectInStep();

    // A local read error (a folder opens, but does not read) fails the upload.
    EXPECT_EQ(m_client.UploadFile(m_local.path(), "/folder.bin", TransferType::Binary(), passive()),
              TransferResult::Failed);
    expectInStep();

    // A second transfer asked for while one runs is refused at once.
    struct Reentrant : CFTPClient::CNotification {
        // Starts one nested download from inside the outer download's data notification, on the
        // same thread. The nested result stays empty until that first call, so only one nested
        // attempt is made.
        void NotifyDataIn(const char*, qint64) override
        {
            if (!nested)
                nested = client->DownloadFile("/f.bin", path, TransferType::Binary(), passive);
        }
        CFTPClient* client = nullptr;
        QString path;
        bool passive = true;
        std::optional<TransferResult> nested;
    } reentrant;
    reentrant.client = &m_client;
    reentrant.path = local("nested.bin");
    reentrant.passive = passive();
    m_client.AttachObserver(&reentrant);
    EXPECT_EQ(m_client.DownloadFile("/f.bin", local("outer.bin"), TransferType::Binary(), passive()), TransferResult::Done);
    m_client.DetachObserver(&reentrant);
    // The nested call was refused, created no file and did not disturb the outer transfer, which
    // still completes with the right content.
    EXPECT_EQ(reentrant.nested, TransferResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(local("nested.bin")));
    EXPECT_EQ(sha256Of(local("outer.bin")), sha256Of(served("f.bin")));
    expectInStep();
}

// Four instances: each server kind with passive and with active data connections.
INSTANTIATE_TEST_SUITE_P(FtpTransferServers, FtpTransfer,
                         testing::Values(Mode{FtpTestServer::Kind::Vsftpd, true},
                                         Mode{FtpTestServer::Kind::Vsftpd, false},
                                         Mode{FtpTestServer::Kind::Pyftpdlib, true},
                                         Mode{FtpTestServer::Kind::Pyftpdlib, false}),
                         testsupport::PrintedName());

// The source server sends straight to the target server, in either direction.
TEST(FtpTransferSiteToSite, CopiesABinaryBetweenTwoServers)
{
    // pyftpdlib always logs on users, so only vsftpd needs this check.
    if (!userLogonAvailable(FtpTestServer::Kind::Vsftpd))
        GTEST_SKIP() << "vsftpd cannot log on users here";
    QTemporaryDir vsftpdRoot;
    QTemporaryDir pyftpdlibRoot;
    // Each server gets its own temporary root, so the source and target files are separate files
    // on disk.
    FtpTestServer vsftpd(FtpTestServer::Kind::Vsftpd, {.rootFolder = vsftpdRoot.path()});
    FtpTestServer pyftpdlib(FtpTestServer::Kind::Pyftpdlib, {.rootFolder = pyftpdlibRoot.path()});
    ASSERT_TRUE(vsftpd.start());
    ASSERT_TRUE(pyftpdlib.start());
    const QByteArray content = randomBytesWithLineEnds(3 * 1000 * 1000, 23);
    ASSERT_TRUE(writeFile(vsftpdRoot.filePath("from-v.bin"), content));
    ASSERT_TRUE(writeFile(pyftpdlibRoot.filePath("from-p.bin"), content));

    const auto logOn = [](CFTPClient& client, const FtpTestServer& server) {
        client.SetTimeout(20);
        return client.LogOn(CFtpLogonParams(server.host(), server.port(), server.user(), server.password(), {}));
    };
    CFTPClient onVsftpd;
    CFTPClient onPyftpdlib;
    TransferLog vLog;
    TransferLog pLog;
    onVsftpd.AttachObserver(&vLog);
    onPyftpdlib.AttachObserver(&pLog);
    ASSERT_TRUE(logOn(onVsftpd, vsftpd));
    ASSERT_TRUE(logOn(onPyftpdlib, pyftpdlib));
    // Both in ASCII type first: the copy itself must switch both ends to binary.
    ASSERT_EQ(onVsftpd.RepresentationType(TransferType::AsciiNonPrint()), CommandResult::Ok);
    ASSERT_EQ(onPyftpdlib.RepresentationType(TransferType::AsciiNonPrint()), CommandResult::Ok);

    // from-v.bin is on vsftpd and to-p.bin ends up on pyftpdlib. The second copy swaps the clients
    // and the last flag, so both directions and both flag values run.
    EXPECT_EQ(CFTPClient::SiteToSiteCopy("/to-p.bin", onVsftpd, onPyftpdlib, "/from-v.bin", TransferType::Binary(),
                                         true),
              TransferResult::Done);
    EXPECT_EQ(CFTPClient::SiteToSiteCopy("/to-v.bin", onPyftpdlib, onVsftpd, "/from-p.bin", TransferType::Binary(),
                                         false),
              TransferResult::Done);
    // Hashes are compared on disk at each server's root.
    EXPECT_EQ(sha256Of(pyftpdlibRoot.filePath("to-p.bin")), sha256Of(vsftpdRoot.filePath("from-v.bin")));
    EXPECT_EQ(sha256Of(vsftpdRoot.filePath("to-v.bin")), sha256Of(pyftpdlibRoot.filePath("from-p.bin")));

    // A missing source fails, and both connections stay usable.
    EXPECT_EQ(CFTPClient::SiteToSiteCopy("/never.bin", onVsftpd, onPyftpdlib, "/missing.bin",
                                         TransferType::Binary(), true),
              TransferResult::Failed);
    EXPECT_EQ(onVsftpd.Noop(), CommandResult::Ok);
    EXPECT_EQ(onPyftpdlib.Noop(), CommandResult::Ok);
    // A NOOP's 200 as the last reply on each client shows that nothing from the failed copy was
    // left unread.
    EXPECT_TRUE(vLog.replies.back().startsWith("200"));
    EXPECT_TRUE(pLog.replies.back().startsWith("200"));
}

/*
 * Drives UpdateWorker end to end against a local HTTP test server whose answers are described in
 * JSON. It then checks what lands in the fixture's temporary program folder and what the worker
 * reported through a RecordingSink. Each test builds an update description from pack addresses,
 * runs the worker, then compares files, folder listings and the last status. Cancellation runs the
 * worker on a second thread and calls requestCancel from the test thread, or calls it from the
 * static unpack hook. The first test covers reading the description file itself.
 */
#include "update/core/PackInstaller.h"
#include "update/core/UpdateDescription.h"
#include "update/core/UpdateWorker.h"

#include "platform/UpdateFileNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/update/UpdaterFixture.h"
#include "tests/update/core/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace update;
using updatertest::program;
using updatertest::readFile;
using updatertest::UpdaterFixture;
using updatertest::writeFile;
using ziptest::makeZip;

namespace {

// Builds the server's site description: one JSON member per path, with the body carried in base64
// so any bytes survive. `extra` is spliced in as raw member text after a comma, so it must be
// whole members with no leading or trailing comma of its own; for example {{"/a", "hi"}} gives
// {"/a": {"body_base64": "aGk="}}.
QString siteJson(const QList<QPair<QString, QByteArray>>& files, const QString& extra = {})
{
    QStringList parts;
    for (const auto& [path, body] : files)
        parts << QStringLiteral("\"%1\": {\"body_base64\": \"%2\"}").arg(path, QString::fromLatin1(body.toBase64()));
    if (!extra.isEmpty())
        parts << extra;
    return "{" + parts.join(",") + "}";
}

// Collects everything the worker reports. Each call takes the mutex because the worker may report
// from its own thread while the test thread polls lastPosition and lastStatus. range and position
// stay -1 until the worker sets them.
struct RecordingSink : UpdateSink {
    QMutex mutex;
    QStringList statuses;
    QStringList percents;
    QStringList messages;
    qint64 range = -1;
    qint64 position = -1;
    bool done = false;
    bool wasCancelled = false;
    void setStatus(const QString& t) override
    {
        QMutexLocker l(&mutex);
        statuses << t;
    }
    void setProgressRange(qint64 m) override
    {
        QMutexLocker l(&mutex);
        range = m;
    }
    void setProgressPosition(qint64 p) override
    {
        QMutexLocker l(&mutex);
        position = p;
    }
    qint64 lastPosition()
    {
        QMutexLocker l(&mutex);
        return position;
    }
    QString lastStatus()
    {
        QMutexLocker l(&mutex);
        // Returns an empty string until the first status arrives, rather than reading from an
        // empty list.
        return statuses.isEmpty() ? QString() : statuses.last();
    }
    void setPercentText(const QString& t) override
    {
        QMutexLocker l(&mutex);
        percents << t;
    }
    void showMessage(const QString& t) override
    {
        QMutexLocker l(&mutex);
        messages << t;
    }
    void finished() override
    {
        QMutexLocker l(&mutex);
        done = true;
    }
    void cancelled() override
    {
        QMutexLocker l(&mutex);
        wasCancelled = true;
    }
};

} // namespace

TEST(UpdateDescription, ReadsKeysDefaultsAndFindsTheProgram)
{
    QTemporaryDir dir;
    // A folder with no description file yields an empty path.
    EXPECT_EQ(findDescriptionFile(dir.path()), QString());
    // The FTP client keeps its updater in ftp/, below the program.
    writeFile(dir.filePath("Tormise"), "old");
    // PackNumber says three but only two Pack keys exist, and no Version key is given, so the
    // defaults checked below come into play.
    writeFile(dir.filePath("ftp/Update.ini"),
              "[Program]\nAppName=Tormise\nWebsite=http://example.org/\n[Update]\nPackNumber=3\n"
              "Pack1=http://h/a/b/Tormise.zip\nPack2=nopath.zip\n");
    const QString file = findDescriptionFile(dir.filePath("ftp"));
    ASSERT_FALSE(file.isEmpty());
    // The description lives in ftp/ while the program is one folder up, so programPath must
    // resolve to the parent folder's Tormise as an absolute path.
    const UpdateDescription d = readUpdateDescription(file, dir.filePath("ftp"));
    EXPECT_EQ(d.appName, "Tormise");
    EXPECT_EQ(d.version, "1.0.0.0");
    EXPECT_EQ(d.website, "http://example.org/");
    ASSERT_EQ(d.packUrls.size(), 3);
    // In these two cases packFileName gives the part after the last slash, or the whole value when
    // there is no slash.
    EXPECT_EQ(packFileName(d.packUrls[0]), "Tormise.zip");
    EXPECT_EQ(packFileName(d.packUrls[1]), "nopath.zip");
    EXPECT_EQ(d.packUrls[2], "");
    EXPECT_EQ(d.programPath, QFileInfo(dir.filePath("Tormise")).absoluteFilePath());

    // A PackNumber far above the limit yields exactly kMaxPacks addresses.
    writeFile(dir.filePath(platform::kUpdateIni), "[Program]\nAppName=Quelvar\n[Update]\nPackNumber=2000000000\n");
    writeFile(dir.filePath("Quelvar"), "beside");
    // With the description beside the program, searching the program's own folder finds it, and
    // programPath is that folder's Quelvar.
    const UpdateDescription beside = readUpdateDescription(findDescriptionFile(dir.path()), dir.path());
    EXPECT_EQ(beside.programPath, QFileInfo(dir.filePath("Quelvar")).absoluteFilePath());
    EXPECT_EQ(beside.packUrls.size(), kMaxPacks);
    EXPECT_EQ(beside.packUrls.first(), ""); // a missing pack key is an empty address
}

TEST_F(UpdaterFixture, ZipPackReplacesFilesAndKeepsABackup)
{
    // The old program here is plain text, not a real executable; only the downloaded program is
    // checked.
    writeFile(path("Quelvar"), "old program");
    const QByteArray zip = makeZip({{"Quelvar", program("new")}, {"Language/English.ini", "[ALL]\nA=b\n"}});
    testsupport::HttpTestServer server({.siteJson = siteJson({{"/packs/Quelvar.zip", zip}})});
    ASSERT_TRUE(server.start());

    RecordingSink sink;
    UpdateWorker worker(description({server.url("/packs/Quelvar.zip")}), sink);
    // After run, the pack's program is in place and may run, the old bytes sit in Quelvar.bak, and
    // the listing shows no staging folder or other leftovers.
    EXPECT_TRUE(worker.run());
    EXPECT_EQ(readFile(path("Quelvar")), program("new"));
    EXPECT_TRUE(QFileInfo(path("Quelvar")).isExecutable());
    EXPECT_EQ(readFile(path("Quelvar.bak")), "old program");
    EXPECT_EQ(readFile(path("Language/English.ini")), "[ALL]\nA=b\n");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"Language", "Quelvar", "Quelvar.bak"}));
    EXPECT_TRUE(sink.done);
    // The progress range equals the zip's size in bytes.
    EXPECT_EQ(sink.range, zip.size());
    EXPECT_EQ(sink.statuses.first(), "Requesting the update file...");
    // At least one progress status matches the sizes-and-speed format, with the speed given to one
    // decimal.
    EXPECT_FALSE(sink.statuses.filter(QRegularExpression("^Download status: \\d+kb/\\d+kb Speed: \\d+\\.\\dkb/s$")).isEmpty());
    EXPECT_EQ(sink.statuses.last(), "Download finished, click to run the new version.");
    EXPECT_EQ(sink.percents.last(), "100%");
    EXPECT_TRUE(server.requests().first().endsWith(u'\t' + platform::kUpdaterName));
}

TEST_F(UpdaterFixture, FailedAnswersReplaceNothingAndLaterPacksStillRun)
{
    const QByteArray exe = program("new");
    testsupport::HttpTestServer server({.siteJson = siteJson({{"/Quelvar", exe}},
                                                             "\"/gone.zip\": {\"status\": 404, \"body\": \"not here\"}")});
    ASSERT_TRUE(server.start());

    const testsupport::ClosedPort closed;
    struct Case {
        QStringList urls;
        QByteArray program;
        QString lastStatus;
    };
    // The cases run in order in the same folder. A failed pack leaves the old program in place. In
    // the last case the 404 pack is passed over and the second pack, a bare program rather than a
    // zip, is installed. The wording for the closed port is not fixed, so only a non-empty status
    // is required there.
    const Case cases[] = {
        {{server.url("/gone.zip")}, "old program", "The server answered 404."},
        {{server.url("/status/500")}, "old program", "The server answered 500."},
        {{closed.url("/Quelvar")}, "old program", ""},
        {{server.url("/gone.zip"), server.url("/Quelvar")}, exe, "Download finished, click to run the new version."},
    };
    for (const Case& c : cases) {
        writeFile(path("Quelvar"), "old program");
        RecordingSink sink;
        UpdateWorker worker(description(c.urls), sink);
        // run returns true even when every pack failed; in these tests only a cancel makes it
        // return false.
        EXPECT_TRUE(worker.run());
        EXPECT_EQ(readFile(path("Quelvar")), c.program) << c.urls.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(path(kStagingFolder)));
        if (!c.lastStatus.isEmpty())
            EXPECT_EQ(sink.statuses.last(), c.lastStatus);
        else
            EXPECT_FALSE(sink.statuses.last().isEmpty());
        EXPECT_TRUE(sink.done);
    }
    // Checked after the loop, so these describe the last case: the installed program may run, and
    // its backup holds the old bytes written just before.
    EXPECT_TRUE(QFileInfo(path("Quelvar")).isExecutable());
    EXPECT_EQ(readFile(path("Quelvar.bak")), "old program");
}

// A download that is no whole program never takes the program's place: an answer cut off with
// no length announced reads as complete, and an error page may come with status 200.
TEST_F(UpdaterFixture, APackThatIsNoWholeProgramReplacesNothing)
{
    const QByteArray exe = program("new");
    const QByteArray page = "<html><body>Sorry, the file has moved.</body></html>";
    // The cut answer sends half the program and then closes with no length, so the client cannot
    // tell it ended early. The page answers carry no error status yet hold HTML: once as a bare
    // file, once with .exe, and once as the program inside an otherwise sound zip.
    testsupport::HttpTestServer server({.siteJson = siteJson(
                                            {{"/page/Quelvar", page},
                                             {"/page/Quelvar.exe", page},
                                             {"/page/Quelvar.zip", makeZip({{"Quelvar", page}, {"Language/English.ini", "new"}})}},
                                            QStringLiteral(R"("/cut/Quelvar": {"partial_bytes": %1, "body_base64": "%2",
                                                "headers": {"Transfer-Encoding": "identity", "Connection": "close"}})")
                                                .arg(exe.size() / 2)
                                                .arg(QString::fromLatin1(exe.toBase64())))});
    ASSERT_TRUE(server.start());
    for (const QString pack : {"/cut/Quelvar", "/page/Quelvar", "/page/Quelvar.exe", "/page/Quelvar.zip"}) {
        SCOPED_TRACE(pack.toStdString());
        writeFile(path("Quelvar"), "old program");
        writeFile(path("Language/English.ini"), "old");
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url(pack)}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), "old program");
        // The zip case also carries a new language file; it must stay old, so the pack is refused
        // as a whole.
        EXPECT_EQ(readFile(path("Language/English.ini")), "old");
        EXPECT_FALSE(QFile::exists(path(kStagingFolder)));
        // The status names the pack's file, for example Quelvar.zip for /page/Quelvar.zip.
        EXPECT_EQ(sink.statuses.last(), packFileName(pack) + " is not a program for this system.");
        EXPECT_TRUE(sink.done);
    }
    EXPECT_FALSE(QFile::exists(path("Quelvar.bak"))); // nothing was about to be replaced
}

TEST_F(UpdaterFixture, WithoutAProgramNamedNoPackIsWritten)
{
    testsupport::HttpTestServer server({.siteJson = siteJson({{"/Quelvar.zip", makeZip({{"stray", "x"}})}})});
    ASSERT_TRUE(server.start());
    UpdateDescription d = description({server.url("/Quelvar.zip")});
    d.appName.clear(); // update.ini without AppName: the program and its folder are unknown
    d.programPath.clear();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path())); // where a pack without a place would land
    RecordingSink sink;
    EXPECT_TRUE(UpdateWorker(d, sink).run());
    // The working folder is restored before the checks, so a failing expectation does not leave
    // later tests running in the temporary folder.
    QDir::setCurrent(before);
    // Neither the pack nor a staging folder may appear in the folder that was current during the
    // run.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(sink.statuses.last(), "Cannot write Quelvar.zip.");
    // Exactly one message text is shown.
    EXPECT_EQ(sink.messages, QStringList{"Error 1.0\n"});
}

// Whatever is wrong with an entry, it is found before any file of the pack takes its place.
TEST_F(UpdaterFixture, APackWithABadThirdEntryInstallsNothing)
{
    struct Case {
        const char* what;
        ziptest::EntrySpec third;
        bool damageData = false;
    };
    // Each bad entry is third of four, with two good entries before it and after.txt after it;
    // none of them may be installed. Two cases aim outside the program folder, one is a link to a
    // system file, and the last would write into the staging folder.
    const Case cases[] = {
        {"leaves the folder", {"../evil", "x"}},
        {"absolute", {"/tmp/evil", "x"}},
        {"a link", {"link", "/etc/passwd", ziptest::kUnixLink}},
        {"damaged data", {"damaged.bin", QByteArray(4000, 'd')}, true},
        {"into the staging folder", {kStagingFolder.toUtf8() + "/plan", "D x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("Quelvar"), "old program");
        writeFile(path("Language/English.ini"), "old");
        QByteArray zip = makeZip({{"Quelvar", program("new")}, {"Language/English.ini", "new"}, c.third, {"after.txt", "after"}});
        // Flips the lowest bit of the third entry's stored CRC, so its data no longer matches.
        if (c.damageData)
            ziptest::patchEntry(&zip, 2, ziptest::Field::Crc, ziptest::entryField(zip, 2, ziptest::Field::Crc) ^ 1);
        testsupport::HttpTestServer server({.siteJson = siteJson({{"/Quelvar.zip", zip}})});
        ASSERT_TRUE(server.start());
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url("/Quelvar.zip")}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), "old program");
        EXPECT_EQ(readFile(path("Language/English.ini")), "old");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"Language", "Quelvar"}));
        // "../evil" resolves from the program folder to its parent, so that is where an escape
        // would land.
        EXPECT_FALSE(QFile::exists(QFileInfo(m_dir.path()).absolutePath() + "/evil"));
        EXPECT_FALSE(QFile::exists("/tmp/evil"));
        EXPECT_EQ(sink.statuses.last(), "Cannot unpack Quelvar.zip.");
    }
}

TEST_F(UpdaterFixture, CancelDuringADownloadLeavesEverythingAsItWas)
{
    writeFile(path("Quelvar"), "old program");
    // The body starts but stalls far short of the announced 100000 bytes, so the worker stays
    // inside the download until it is cancelled.
    testsupport::HttpTestServer server(
        {.siteJson = R"({"/slow.zip": {"stall": true, "body": "PK partial", "headers": {"Content-Length": "100000"}}})"});
    ASSERT_TRUE(server.start());
    RecordingSink sink;
    UpdateWorker worker(description({server.url("/slow.zip"), server.url("/never.zip")}), sink);
    // run blocks, so it goes on its own thread; after the cancel it returns false.
    std::thread runner([&] { EXPECT_FALSE(worker.run()); });
    // Waiting for the request makes the cancel land mid-download, not before the worker has
    // started.
    EXPECT_EVENTUALLY(!server.requests().isEmpty()); // the download is under way
    worker.requestCancel();
    runner.join();
    EXPECT_TRUE(sink.wasCancelled);
    EXPECT_FALSE(sink.done);
    EXPECT_EQ(sink.statuses.last(), "User interrupted the download progress.");
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
    // Only the program remains: no backup, no staging folder and no partial download.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Quelvar"});
    // Once the first pack is cancelled, the second is never requested.
    EXPECT_EQ(server.requests().filter("never").size(), 0);
}

// A burst of data followed by silence: the bar and the status show all that arrived while
// the line is quiet, not just what the first report saw.
TEST_F(UpdaterFixture, ProgressCatchesUpWhileTheServerIsSilent)
{
    writeFile(path("Quelvar"), "old program");
    // The server sends 300000 of the 1000000 bytes and then stalls without closing.
    testsupport::HttpTestServer server({.siteJson = QStringLiteral(R"({"/half.zip": {"stall": true,
        "partial_bytes": 300000, "body": "%1"}})")
                                                        .arg(QString(1000000, u'z'))});
    ASSERT_TRUE(server.start());
    RecordingSink sink;
    UpdateWorker worker(description({server.url("/half.zip")}), sink);
    std::thread runner([&] { EXPECT_FALSE(worker.run()); });
    EXPECT_EVENTUALLY_EQ(sink.lastPosition(), 300000);
    // Sizes are in units of 1024 bytes, rounded down: 300000 gives 292 and 1000000 gives 976.
    EXPECT_TRUE(sink.lastStatus().startsWith("Download status: 292kb/976kb ")) << sink.lastStatus().toStdString();
    worker.requestCancel();
    runner.join();
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
}

TEST_F(UpdaterFixture, CancelDuringUnpackingInstallsNothing)
{
    writeFile(path("Quelvar"), "old program");
    // One program plus twenty 3000-byte data files makes 21 entries, so a cancel at the sixth
    // entry leaves most of them undone.
    std::vector<ziptest::EntrySpec> entries = {{"Quelvar", program("new")}};
    for (int i = 0; i < 20; ++i)
        entries.push_back({"data/" + QByteArray::number(i) + ".txt", QByteArray(3000, char('a' + i))});
    testsupport::HttpTestServer server({.siteJson = siteJson({{"/Quelvar.zip", makeZip(entries)}})});
    ASSERT_TRUE(server.start());
    RecordingSink sink;
    UpdateWorker worker(description({server.url("/Quelvar.zip"), server.url("/never.zip")}), sink);
    QList<int> unpacked;
    // The hook is static and captures this worker by reference, so it is cleared right after run,
    // before the worker goes away and before other tests run.
    UpdateWorker::setUnpackHook([&](int entry) {
        unpacked << entry;
        if (entry == 5)
            worker.requestCancel();
    });
    EXPECT_FALSE(worker.run());
    UpdateWorker::setUnpackHook({});
    // The hook sees entries in order from 0, and no entry after the cancel at 5 is unpacked.
    EXPECT_EQ(unpacked, QList<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(sink.wasCancelled);
    EXPECT_FALSE(sink.done);
    EXPECT_EQ(sink.statuses.last(), "User interrupted the download progress.");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Quelvar"});
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
    EXPECT_EQ(server.requests().filter("never").size(), 0);
}

TEST_F(UpdaterFixture, DamagedAndShortPacksAndALargeOne)
{
    writeFile(path("Quelvar"), "old program");
    QByteArray damaged = makeZip({{"Quelvar", QByteArray(4000, 'n')}});
    // Flip the stored checksum of the entry in the central directory and in its local header.
    const QByteArray crc = damaged.mid(14, 4);
    // QByteArray::replace swaps every occurrence of the four bytes taken from offset 14, the
    // CRC-32 field of the first local header. That is why the central directory's copy changes in
    // the same call.
    damaged.replace(crc, QByteArray(4, '\x5A'));

    QTemporaryDir root;
    // 30 MiB of random words from a fixed seed, so every run serves the same bytes; the prefix
    // from program() makes the result a whole program.
    QByteArray big(30 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    big = program(big);
    // Written under root, the folder handed to the server as rootDir, rather than embedded in the
    // JSON.
    writeFile(root.filePath("big.zip"), makeZip({{"Quelvar", big}}));
    // A chunked answer: no length known in advance.
    const QByteArray small = makeZip({{"Quelvar", program("chunked")}});
    QByteArray chunked;
    // Each 100-byte piece becomes a hex length line followed by the piece and CRLF; the
    // zero-length chunk ends the body.
    for (qsizetype at = 0; at < small.size(); at += 100) {
        const QByteArray piece = small.mid(at, 100);
        chunked += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    // short.zip announces 5000 bytes, sends only a few and closes, so the download is known to be
    // incomplete.
    testsupport::HttpTestServer server({.siteJson = siteJson({{"/bad.zip", damaged}},
                                                             QStringLiteral(R"("/chunked.zip": {"headers": {"Transfer-Encoding": "chunked"}, "body_base64": "%1"},)")
                                                                     .arg(QString::fromLatin1(chunked.toBase64()))
                                                                 + R"("/short.zip": {"headers": {"Content-Length": "5000", "Connection": "close"}, "body": "PK only a little"})"),
                                        .rootDir = root.path()});
    ASSERT_TRUE(server.start());

    {
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url("/bad.zip")}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), "old program"); // a checksum failure installs nothing
        EXPECT_EQ(sink.statuses.last(), "Cannot unpack bad.zip."); // never "Download finished"
        EXPECT_EQ(sink.percents.last(), "100%"); // the download itself was whole
    }
    {
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url("/short.zip")}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), "old program");
        EXPECT_FALSE(sink.statuses.last().startsWith("Download finished"));
        EXPECT_NE(sink.percents.last(), "100%"); // the bar is not full either
    }
    {
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url("/big.zip")}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), big);
        ASSERT_GE(sink.percents.size(), 2);
        EXPECT_EQ(sink.percents.first(), "0%") << sink.percents.join(" ").toStdString() << " range " << sink.range;
        int previous = 0;
        for (const QString& p : sink.percents) {
            // chopped(1) drops the percent sign before parsing, and the loop requires the
            // percentages never to go down.
            const int value = QStringView(p).chopped(1).toInt();
            EXPECT_GE(value, previous);
            previous = value;
        }
        EXPECT_EQ(sink.percents.last(), "100%");
    }
    {
        RecordingSink sink;
        EXPECT_TRUE(UpdateWorker(description({server.url("/chunked.zip")}), sink).run());
        EXPECT_EQ(readFile(path("Quelvar")), program("chunked"));
        EXPECT_EQ(sink.statuses.last(), "Download finished, click to run the new version.");
        EXPECT_EQ(sink.range, small.size()); // no length announced: the bar is filled at the end
        EXPECT_EQ(sink.percents.last(), "100%");
    }
    {
        RecordingSink sink; // no packs at all: straight to the end
        EXPECT_TRUE(UpdateWorker(description({}), sink).run());
        EXPECT_TRUE(sink.done);
        // A single 100% report, with no 0% before it.
        EXPECT_EQ(sink.percents, QStringList{"100%"});
    }
    // No staging folder survives any of the runs above.
    EXPECT_FALSE(QFile::exists(path(kStagingFolder)));
}

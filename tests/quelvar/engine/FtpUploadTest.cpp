#include "quelvar/engine/FtpUpload.h"

#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapWriter.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/SafeFormat.h"
#include "tests/quelvar/engine/RunDatabaseFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <thread>
#include <vector>

#include <ostream>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

struct OrderCase {
    const char* name;
    const char* present; // the files in the folder, separated by blanks
    const char* fileType;
    bool robots;
    const char* expected; // the upload order, separated by blanks
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

class FtpUploadOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(FtpUploadOrder, FollowsTheBitsAndThePartsOnDisk)
{
    QTemporaryDir dir;
    const OrderCase& c = GetParam();
    for (const QString& name : QString::fromLatin1(c.present).split(u' ', Qt::SkipEmptyParts))
        writeFile(dir.filePath(name), "x");
    FtpUploadJob job;
    job.folderPath = dir.path();
    job.fileType = QString::fromLatin1(c.fileType);
    job.uploadRobots = c.robots;
    EXPECT_EQ(FtpUploader::FileOrder(job).join(u' '), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FtpUploadOrder,
    testing::Values(
        // The parts before the index that names them, robots.txt (which names it too) last.
        OrderCase{"EveryKindWithParts", "sitemap.xml sitemap1.xml sitemap2.xml sitemap3.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl", "15", true, "sitemap1.xml sitemap2.xml sitemap3.xml sitemap.xsl sitemap.html sitemap.txt sitemap.xml sitemap.xml.gz robots.txt"},
        OrderCase{"CompressedFileNotChosen", "sitemap.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl", "13", true, "sitemap.xsl sitemap.html sitemap.txt sitemap.xml robots.txt"},
        // The first missing part ends the parts.
        OrderCase{"MissingPartEndsTheParts", "sitemap.xml sitemap1.xml sitemap3.xml", "1", false, "sitemap1.xml sitemap.xml"},
        OrderCase{"PartWithoutTheSitemap", "sitemap1.xml robots.txt", "1", true, "robots.txt"},
        // What the generation did not make (no style, no url set) stays out.
        OrderCase{"NoStylesheetNoUrlSet", "sitemap.html sitemap.txt robots.txt", "15", true, "sitemap.html sitemap.txt robots.txt"},
        OrderCase{"NoKindChosen", "sitemap.xml sitemap.html robots.txt sitemap.xsl", "0", true, "sitemap.xsl robots.txt"},
        OrderCase{"FileTypeNotANumber", "sitemap.xml sitemap.xsl robots.txt", "junk", false, "sitemap.xsl"}),
    testsupport::PrintedName());

using testsupport::FtpTestServer;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// The names the server received with `verb` (STOR, RNTO, ...), in order.
QStringList namesOf(const QStringList& commands, const QString& verb)
{
    QStringList names;
    for (const QString& command : commands)
        if (command.startsWith(verb + u' ', Qt::CaseInsensitive))
            names << QDir(command.mid(verb.size() + 1).trimmed()).dirName();
    return names;
}

int countOf(const QStringList& commands, const QString& verb)
{
    return int(namesOf(commands, verb).size());
}

QStringList temporaryNames(const QStringList& names)
{
    QStringList temporary;
    for (const QString& name : names)
        temporary << FtpUploader::TemporaryName(name);
    return temporary;
}

struct ServerCase {
    FtpTestServer::Kind kind;
    bool passive;
    const char* name;
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.name;
}

class FtpUploadServer : public testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        ASSERT_TRUE(m_remote.isValid());
        // Without mount namespaces vsftpd cannot check a password here (and an anonymous one
        // is not confined to its folder): the uploads then run against pyftpdlib only.
        if (GetParam().kind == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd cannot log on users here";
        ASSERT_TRUE(startServer({.rootFolder = m_remote.path()}));
        m_job.folderPath = m_local.path();
        m_job.fileType = QStringLiteral("15");
        m_job.server = m_server->host();
        m_job.user = m_server->user();
        m_job.password = m_server->password();
        m_job.passive = GetParam().passive;
    }

    bool startServer(const FtpTestServer::Options& options)
    {
        m_server = std::make_unique<FtpTestServer>(GetParam().kind, options);
        m_job.port = m_server->start() ? m_server->port() : 0;
        return m_job.port != 0;
    }
    void put(const QString& name, const QByteArray& bytes) { writeFile(m_local.filePath(name), bytes); }
    QByteArray remote(const QString& name) const { return readFile(m_remote.filePath(name)); }
    QStringList remoteNames() const { return QDir(m_remote.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

    QTemporaryDir m_local;
    QTemporaryDir m_remote;
    std::unique_ptr<FtpTestServer> m_server;
    FtpUploadJob m_job;
};

TEST_P(FtpUploadServer, PutsEveryFileBesideItsCopyThenAllIntoPlaceInOrderOverOneConnection)
{
    const QStringList names = {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap3.xml"),
                               QStringLiteral("sitemap.xsl"), QStringLiteral("sitemap.html"), QStringLiteral("sitemap.txt"),
                               QStringLiteral("sitemap.xml"), QStringLiteral("sitemap.xml.gz"), QStringLiteral("robots.txt")};
    const std::vector<int> sizes = {1024, 0, 1, 4030, 300000, 1023, 2048, 70000, 1025};
    for (qsizetype i = 0; i < names.size(); ++i)
        put(names[i], randomBytes(sizes[size_t(i)]));
    // An older, longer copy on the server is replaced whole.
    writeFile(m_remote.filePath(QStringLiteral("robots.txt")), randomBytes(5000));

    FtpUploader uploader(m_job);
    std::vector<FtpUploadFailure> failures;
    EXPECT_EQ(uploader.Run([&](const FtpUploadFailure& f) { failures.push_back(f); }), FtpUploadResult::Done);
    EXPECT_TRUE(failures.empty()) << failures.front().text.toStdString();
    EXPECT_EQ(uploader.Uploaded(), names);
    for (const QString& name : names)
        EXPECT_EQ(remote(name), readFile(m_local.filePath(name))) << name.toStdString();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(remoteNames(), sorted) << "nothing is left beside the files";

    const QStringList commands = m_server->commands();
    EXPECT_EQ(namesOf(commands, QStringLiteral("STOR")), temporaryNames(names));
    EXPECT_EQ(namesOf(commands, QStringLiteral("RNFR")), temporaryNames(names));
    EXPECT_EQ(namesOf(commands, QStringLiteral("RNTO")), names);
    const auto firstRename = std::find_if(commands.begin(), commands.end(),
                                          [](const QString& c) { return c.startsWith(QStringLiteral("RNFR ")); });
    EXPECT_EQ(countOf(QStringList(firstRename, commands.end()), QStringLiteral("STOR")), 0) << "every file is up before the first rename";
    EXPECT_EQ(countOf(commands, QStringLiteral("USER")), 1);
    EXPECT_EQ(countOf(commands, GetParam().passive ? QStringLiteral("PORT") : QStringLiteral("PASV")), 0);
    EXPECT_EQ(countOf(commands, GetParam().passive ? QStringLiteral("EPRT") : QStringLiteral("EPSV")), 0);
}

// A file the generation did not make (its bit off, or no style for a stylesheet) is not sent:
// the server keeps its own copy as it is.
TEST_P(FtpUploadServer, AFileTheGenerationDidNotMakeLeavesTheServersCopy)
{
    put(QStringLiteral("sitemap.xml"), "<urlset/>");
    put(QStringLiteral("robots.txt"), "User-agent: *");
    writeFile(m_remote.filePath(QStringLiteral("sitemap.html")), "keep");
    writeFile(m_remote.filePath(QStringLiteral("sitemap.xsl")), "keep too");
    m_job.fileType = QStringLiteral("5");

    FtpUploader uploader(m_job);
    EXPECT_EQ(uploader.Run({}), FtpUploadResult::Done);
    const QStringList sent = {QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")};
    EXPECT_EQ(uploader.Uploaded(), sent);
    EXPECT_EQ(namesOf(m_server->commands(), QStringLiteral("STOR")), temporaryNames(sent));
    EXPECT_EQ(remote(QStringLiteral("sitemap.xml")), QByteArray("<urlset/>"));
    EXPECT_EQ(remote(QStringLiteral("sitemap.html")), QByteArray("keep"));
    EXPECT_EQ(remote(QStringLiteral("sitemap.xsl")), QByteArray("keep too"));
}

TEST_P(FtpUploadServer, WrongPasswordReportsTheServersWords)
{
    put(QStringLiteral("sitemap.xml"), "<urlset/>");
    m_job.password = QStringLiteral("not the password");
    FtpUploader uploader(m_job);
    std::vector<FtpUploadFailure> failures;
    EXPECT_EQ(uploader.Run([&](const FtpUploadFailure& f) { failures.push_back(f); }), FtpUploadResult::Failed);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].text.startsWith(QStringLiteral("530"))) << failures[0].text.toStdString();
    EXPECT_EQ(failures[0].file, QString()) << "no file's failure";
    EXPECT_TRUE(failures[0].replaced.isEmpty());
    EXPECT_TRUE(remoteNames().isEmpty());
}

// The server stops in the middle of a file: what it holds is the earlier set whole, and the next
// upload puts the new set in place and leaves nothing beside it.
TEST_P(FtpUploadServer, AnUploadCutHalfWayLeavesTheEarlierSetAndTheNextPutsTheNewOneInPlace)
{
    const QStringList earlier = {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"),
                                 QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")};
    for (const QString& name : earlier)
        writeFile(m_remote.filePath(name), "earlier " + name.toUtf8());
    const QStringList fresh = {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap3.xml"),
                               QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")};
    constexpr int kCutFileBytes = 8 * 1024 * 1024;
    m_job.fileType = QStringLiteral("1");
    for (const QString& cut : {QStringLiteral("sitemap2.xml"), QStringLiteral("robots.txt")}) {
        SCOPED_TRACE(cut.toStdString());
        for (const QString& name : fresh)
            put(name, randomBytes(name == cut ? kCutFileBytes : 3000 + int(name.size())));
        // Slow enough that the file is still going up when the server goes.
        ASSERT_TRUE(startServer({.rootFolder = m_remote.path(), .maxBytesPerSecond = 256 * 1024}));
        FtpUploader uploader(m_job);
        std::vector<FtpUploadFailure> failures;
        FtpUploadResult result = FtpUploadResult::Done;
        std::thread worker([&] { result = uploader.Run([&](const FtpUploadFailure& f) { failures.push_back(f); }); });
        const QString partial = m_remote.filePath(FtpUploader::TemporaryName(cut));
        EXPECT_EVENTUALLY(QFileInfo(partial).size() > 0);
        m_server->kill();
        worker.join();

        EXPECT_EQ(result, FtpUploadResult::Failed);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].file, cut);
        EXPECT_TRUE(failures[0].replaced.isEmpty());
        EXPECT_LT(QFileInfo(partial).size(), kCutFileBytes);
        for (const QString& name : earlier)
            EXPECT_EQ(remote(name), "earlier " + name.toUtf8()) << name.toStdString();
        EXPECT_FALSE(QFile::exists(m_remote.filePath(QStringLiteral("sitemap3.xml"))));
    }

    ASSERT_TRUE(startServer({.rootFolder = m_remote.path()}));
    FtpUploader uploader(m_job);
    EXPECT_EQ(uploader.Run({}), FtpUploadResult::Done);
    for (const QString& name : fresh)
        EXPECT_EQ(remote(name), readFile(m_local.filePath(name))) << name.toStdString();
    QStringList sorted = fresh;
    sorted.sort();
    EXPECT_EQ(remoteNames(), sorted);
}

// A rename the server refuses (here a folder stands at the name) ends the upload; the failure
// names that file and the files already in place.
TEST_P(FtpUploadServer, ARefusedRenameNamesTheFileAndWhatIsAlreadyInPlace)
{
    for (const QString& name : {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")})
        put(name, "new " + name.toUtf8());
    ASSERT_TRUE(QDir(m_remote.path()).mkdir(QStringLiteral("robots.txt")));
    writeFile(m_remote.filePath(QStringLiteral("robots.txt/kept")), "kept");
    m_job.fileType = QStringLiteral("1");
    FtpUploader uploader(m_job);
    std::vector<FtpUploadFailure> failures;
    EXPECT_EQ(uploader.Run([&](const FtpUploadFailure& f) { failures.push_back(f); }), FtpUploadResult::Failed);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, QStringLiteral("robots.txt"));
    EXPECT_TRUE(failures[0].text.startsWith(QStringLiteral("55"))) << failures[0].text.toStdString();
    const QStringList inPlace = {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap.xml")};
    EXPECT_EQ(failures[0].replaced, inPlace);
    EXPECT_EQ(uploader.Uploaded(), inPlace);
    EXPECT_EQ(remote(QStringLiteral("sitemap.xml")), QByteArray("new sitemap.xml"));
    EXPECT_EQ(remote(QStringLiteral("robots.txt/kept")), QByteArray("kept"));
}

// The whole generation: files written, rows recorded, then the upload with the run's account.
TEST_P(FtpUploadServer, GenerationUploadsWhatItWroteAndPassesFailuresOn)
{
    const QString dbPath = m_local.filePath(QStringLiteral("run.mdb"));
    ASSERT_TRUE(copyTemplate(dbPath));
    RunDatabase database;
    ASSERT_EQ(database.open(dbPath), 0);
    SitemapSnapshot snapshot;
    snapshot.folderPath = m_local.path();
    snapshot.url = QStringLiteral("http://example.com/");
    snapshot.fileType = QStringLiteral("15");
    snapshot.style = QStringLiteral("3");
    snapshot.max = QStringLiteral("2");
    snapshot.htmlTemplates = {QStringLiteral("<ul>%s</ul>"), QStringLiteral("<ul>%s</ul>"), QStringLiteral("<ul>%s</ul>"),
                              QStringLiteral("<ul>%s</ul>")};
    snapshot.robotsText = QStringLiteral("User-agent: *\r\n");
    for (int i = 0; i < 3; ++i)
        snapshot.added << SitemapRow{QStringLiteral("http://example.com/%1.html").arg(i), QStringLiteral("0.5"),
                                     QString(), QStringLiteral("Daily"), QString()};
    // The account alone: the folder and the files to send are the snapshot's own.
    snapshot.ftp.server = m_job.server;
    snapshot.ftp.port = m_job.port;
    snapshot.ftp.user = m_job.user;
    snapshot.ftp.password = m_job.password;
    snapshot.ftp.passive = m_job.passive;

    std::vector<SitemapStage> stages;
    QStringList errors;
    const SitemapProgress progress{[&](SitemapStage s) { stages.push_back(s); }, [&](const FtpUploadFailure& f) { errors << f.text; },
                                   [&](const SitemapFailure& f) { errors << f.files.join(u' ') + f.text; },
                                   [&](const SitemapOmission&) { errors << QStringLiteral("omitted"); }};
    RunSitemapWriter(snapshot, database, progress);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    EXPECT_EQ(stages.back(), SitemapStage::Finished);
    const QStringList sent = {QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"), QStringLiteral("sitemap.xsl"),
                              QStringLiteral("sitemap.html"), QStringLiteral("sitemap.txt"), QStringLiteral("sitemap.xml"),
                              QStringLiteral("sitemap.xml.gz"), QStringLiteral("robots.txt")};
    EXPECT_EQ(namesOf(m_server->commands(), QStringLiteral("RNTO")), sent);
    for (const QString& name : sent)
        EXPECT_EQ(remote(name), readFile(m_local.filePath(name))) << name.toStdString();

    snapshot.ftp.password = QStringLiteral("wrong");
    stages.clear();
    RunSitemapWriter(snapshot, database, progress);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("530"))) << errors[0].toStdString();
    EXPECT_EQ(stages, (std::vector<SitemapStage>{SitemapStage::FilesWritten, SitemapStage::DatabaseUpdated,
                                                 SitemapStage::Finished}));
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpUploadServer, testing::Values(ServerCase{FtpTestServer::Kind::Pyftpdlib, true, "PyftpdlibPassive"}, ServerCase{FtpTestServer::Kind::Pyftpdlib, false, "PyftpdlibActive"}, ServerCase{FtpTestServer::Kind::Vsftpd, true, "VsftpdPassive"}, ServerCase{FtpTestServer::Kind::Vsftpd, false, "VsftpdActive"}),
                         testsupport::PrintedName());

// A server that renames only onto a free name, as Windows servers do, has its copy deleted
// just before the rename.
TEST(FtpUploadRenameOntoFreeNames, ReplacesTheServersCopyAllTheSame)
{
    QTemporaryDir local;
    QTemporaryDir remote;
    FtpTestServer server(FtpTestServer::Kind::Pyftpdlib, {.rootFolder = remote.path(), .renameOnlyToFreeNames = true});
    ASSERT_TRUE(server.start());
    writeFile(local.filePath(QStringLiteral("sitemap.xml")), "new");
    writeFile(remote.filePath(QStringLiteral("sitemap.xml")), "earlier");
    FtpUploadJob job;
    job.folderPath = local.path();
    job.fileType = QStringLiteral("1");
    job.uploadRobots = false;
    job.server = server.host();
    job.port = server.port();
    job.user = server.user();
    job.password = server.password();
    FtpUploader uploader(job);
    EXPECT_EQ(uploader.Run({}), FtpUploadResult::Done);
    EXPECT_EQ(readFile(remote.filePath(QStringLiteral("sitemap.xml"))), QByteArray("new"));
    EXPECT_EQ(QDir(remote.path()).entryList(QDir::Files), QStringList{QStringLiteral("sitemap.xml")});
    EXPECT_EQ(namesOf(server.commands(), QStringLiteral("DELE")), QStringList{QStringLiteral("sitemap.xml")});
}

struct RefusedCase {
    const char* name;
    const char* server;
    int port;
    const char* user;
    const char* password;
    const char* messageStart;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class FtpUploadRefused : public testing::TestWithParam<RefusedCase> {};

// Uploads a generated sitemap.xml with the account; the one message of the failure.
QString failureOf(const QString& server, int port, const QString& user = QStringLiteral("u"),
                  const QString& password = QStringLiteral("p"))
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("sitemap.xml")), "<urlset/>");
    FtpUploadJob job;
    job.folderPath = dir.path();
    job.fileType = QStringLiteral("1");
    job.server = server;
    job.port = port;
    job.user = user;
    job.password = password;
    std::vector<FtpUploadFailure> failures;
    EXPECT_EQ(FtpUploader(job).Run([&](const FtpUploadFailure& f) { failures.push_back(f); }), FtpUploadResult::Failed);
    EXPECT_EQ(failures.size(), 1u);
    return failures.empty() ? QString() : failures[0].text;
}

// Nothing that cannot be a host name or would break a command line goes out.
TEST_P(FtpUploadRefused, FailsWithAMessageBeforeConnecting)
{
    const RefusedCase& c = GetParam();
    const QString error = failureOf(QString::fromLatin1(c.server), c.port, QString::fromLatin1(c.user),
                                    QString::fromLatin1(c.password));
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.messageStart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Accounts, FtpUploadRefused, testing::Values(RefusedCase{"LineBreakInTheUser", "127.0.0.1", 21, "u\r\nDELE x", "p", "Login denied"}, RefusedCase{"LineBreakInThePassword", "127.0.0.1", 21, "u", "p\nQUIT", "Login denied"}),
                         testsupport::PrintedName());

// One server for the forms of an address, a generated sitemap.xml and sitemap.xsl to upload,
// and the English texts.
class FtpAddressForms : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        ASSERT_TRUE(m_remote.isValid());
        ASSERT_TRUE(m_server.start());
        for (const char* folder : {"www/site", "my folder"})
            ASSERT_TRUE(QDir(m_remote.path()).mkpath(QString::fromLatin1(folder)));
        writeFile(m_local.filePath(QStringLiteral("sitemap.xml")), "<urlset/>");
        writeFile(m_local.filePath(QStringLiteral("sitemap.xsl")), "<xsl/>");
        g_LanguageFile.set(QStringLiteral(QV_BIN_DIR "/Language/English.ini"));
    }
    void TearDown() override { g_LanguageFile.set(QString()); }

    // The address as typed, "%1" standing for the server's port.
    FtpUploadJob job(const char* typed, int port) const
    {
        FtpUploadJob j;
        j.folderPath = m_local.path();
        j.fileType = QStringLiteral("1");
        j.uploadRobots = false;
        j.server = QString::fromUtf8(typed).replace(QStringLiteral("%1"), QString::number(m_server.port()));
        j.port = port;
        j.user = m_server.user();
        j.password = m_server.password();
        return j;
    }

    QTemporaryDir m_local;
    QTemporaryDir m_remote;
    FtpTestServer m_server{FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Options{.rootFolder = m_remote.path()}};
};

// The files land in the folder the address names, below the login folder, on the port it
// names; the project's own port is then left unused.
TEST_F(FtpAddressForms, EachFormUploadsIntoItsFolder)
{
    const testsupport::ClosedPort unused;
    struct Form {
        const char* typed;
        bool portInAddress;
        const char* folder;
    };
    const Form forms[] = {
        {"127.0.0.1", false, ""},
        {"ftp://127.0.0.1", false, ""},
        {"  FTP://127.0.0.1/ ", false, ""},
        {"127.0.0.1:%1", true, ""},
        {"ftp://127.0.0.1:%1", true, ""},
        {"127.0.0.1/www", false, "www"},
        {"ftp://127.0.0.1:%1/www/site/", true, "www/site"},
        {"ftp://127.0.0.1/my folder", false, "my folder"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.typed);
        FtpUploader uploader(job(f.typed, f.portInAddress ? unused.port() : m_server.port()));
        QStringList errors;
        EXPECT_EQ(uploader.Run([&](const FtpUploadFailure& failure) { errors << failure.text; }), FtpUploadResult::Done);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
        const QDir folder(QDir(m_remote.path()).filePath(QString::fromLatin1(f.folder)));
        EXPECT_EQ(readFile(folder.filePath(QStringLiteral("sitemap.xml"))), "<urlset/>");
        EXPECT_EQ(readFile(folder.filePath(QStringLiteral("sitemap.xsl"))), "<xsl/>");
        // Gone again, so that the next form shows where it puts them.
        QFile::remove(folder.filePath(QStringLiteral("sitemap.xml")));
        QFile::remove(folder.filePath(QStringLiteral("sitemap.xsl")));
    }
}

// Anything else is refused in words that name it, before a connection is made.
TEST_F(FtpAddressForms, OtherTextsAreRefusedBeforeConnecting)
{
    const char* const refused[] = {
        "",
        "ftp://",
        "ftp:///www",
        "http://127.0.0.1:%1",
        "sftp://127.0.0.1:%1",
        "ftp:/127.0.0.1",
        "ftp:127.0.0.1",
        "tester@127.0.0.1:%1",
        "ftp://tester:secret@127.0.0.1:%1",
        "127.0.0.1:99999",
        "127.0.0.1:0",
        "127.0.0.1:port",
        "ftp://127.0.0.1:%1/www?x",
        "ftp://127.0.0.1:%1/#top",
        "ftp://127.0.0.1:%1/../up",
        "ftp://127.0.0.1:%1/www/./site",
        "ftp://127.0.0.1:%1/www%0D%0ADELE sitemap.xml",
        "127.0.0.1:%1\r\nDELE x",
        "exa mple.com",
    };
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        const FtpUploadJob j = job(typed, m_server.port());
        QStringList errors;
        EXPECT_EQ(FtpUploader(j).Run([&](const FtpUploadFailure& f) { errors << f.text; }), FtpUploadResult::Failed);
        EXPECT_EQ(errors, QStringList{platform::safeFormat(LangText(QStringLiteral("ID_MSG_FTP_ADDRESS_REFUSED")), {j.server})});
    }
    EXPECT_EQ(m_server.commands(), QStringList());
    EXPECT_EQ(QDir(m_remote.path()).entryList(QDir::Files), QStringList());
}

// A server that accepts and then says nothing is given up after the reply time-out.
TEST(FtpUploadRefused, SilentServerTimesOut)
{
    testsupport::HttpTestServer silent; // accepts, waits for a request, never greets
    ASSERT_TRUE(silent.start());
    const QString error = failureOf(QStringLiteral("127.0.0.1"), silent.port());
    // libcurl words it "...timeout..." or "Operation timed out after ... milliseconds".
    EXPECT_TRUE(error.contains(QRegularExpression(QStringLiteral("time ?out|timed out"),
                                                  QRegularExpression::CaseInsensitiveOption)))
        << error.toStdString();
}

TEST(FtpUploadRefused, ClosedPortReportsTheConnectionFailure)
{
    const testsupport::ClosedPort closed;
    const QString error = failureOf(QStringLiteral("127.0.0.1"), closed.port());
    EXPECT_TRUE(error.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << error.toStdString();
}

} // namespace

#include "quelvar/engine/FtpUpload.h"

#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapWriter.h"
#include "tests/quelvar/engine/RunDatabaseFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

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

INSTANTIATE_TEST_SUITE_P(Files, FtpUploadOrder, testing::Values(OrderCase{"EveryKindWithParts", "sitemap.xml sitemap1.xml sitemap2.xml sitemap3.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl", "15", true, "sitemap.xml sitemap1.xml sitemap2.xml sitemap3.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl"}, OrderCase{"CompressedFileNotChosen", "sitemap.xml sitemap.html sitemap.txt robots.txt sitemap.xml.gz sitemap.xsl", "13", true, "sitemap.xml sitemap.html sitemap.txt robots.txt sitemap.xsl"},
                                                                // The first missing part ends the group.
                                                                OrderCase{"MissingPartEndsTheGroup", "sitemap.xml sitemap1.xml sitemap3.xml", "1", false, "sitemap.xml sitemap1.xml sitemap.xsl"}, OrderCase{"PartWithoutTheSitemap", "sitemap1.xml", "1", true, "robots.txt sitemap.xsl"}, OrderCase{"NoKindChosen", "", "0", true, "robots.txt sitemap.xsl"}, OrderCase{"FileTypeNotANumber", "", "junk", false, "sitemap.xsl"}),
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

// The names of the files stored, in the order the server received them.
QStringList storedNames(const QStringList& commands)
{
    QStringList names;
    for (const QString& command : commands)
        if (command.startsWith(QStringLiteral("STOR "), Qt::CaseInsensitive))
            names << QDir(command.mid(5).trimmed()).dirName();
    return names;
}

int countOf(const QStringList& commands, const QString& verb)
{
    int count = 0;
    for (const QString& command : commands)
        count += command.startsWith(verb + u' ', Qt::CaseInsensitive) ? 1 : 0;
    return count;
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
        m_server = std::make_unique<FtpTestServer>(GetParam().kind, FtpTestServer::Options{.rootFolder = m_remote.path()});
        ASSERT_TRUE(m_server->start());
        m_job.folderPath = m_local.path();
        m_job.fileType = QStringLiteral("15");
        m_job.server = m_server->host();
        m_job.port = m_server->port();
        m_job.user = m_server->user();
        m_job.password = m_server->password();
        m_job.passive = GetParam().passive;
    }

    void put(const QString& name, const QByteArray& bytes) { writeFile(m_local.filePath(name), bytes); }
    QByteArray remote(const QString& name) const { return readFile(m_remote.filePath(name)); }

    QTemporaryDir m_local;
    QTemporaryDir m_remote;
    std::unique_ptr<FtpTestServer> m_server;
    FtpUploadJob m_job;
};

TEST_P(FtpUploadServer, PutsEveryFileIntoTheLoginFolderInOrderOverOneConnection)
{
    const QStringList names = {QStringLiteral("sitemap.xml"), QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"),
                               QStringLiteral("sitemap3.xml"), QStringLiteral("sitemap.html"), QStringLiteral("sitemap.txt"),
                               QStringLiteral("robots.txt"), QStringLiteral("sitemap.xml.gz"), QStringLiteral("sitemap.xsl")};
    const std::vector<int> sizes = {2048, 1024, 0, 1, 300000, 1023, 1025, 70000, 4030};
    for (qsizetype i = 0; i < names.size(); ++i)
        put(names[i], randomBytes(sizes[size_t(i)]));
    // An older, longer copy on the server is replaced whole.
    writeFile(m_remote.filePath(QStringLiteral("robots.txt")), randomBytes(5000));

    FtpUploader uploader(m_job);
    QStringList errors;
    EXPECT_EQ(uploader.Run([&](const QString& e) { errors << e; }), FtpUploadResult::Done);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    EXPECT_EQ(uploader.Uploaded(), names);
    for (const QString& name : names)
        EXPECT_EQ(remote(name), readFile(m_local.filePath(name))) << name.toStdString();
    const QStringList commands = m_server->commands();
    EXPECT_EQ(storedNames(commands), names);
    EXPECT_EQ(countOf(commands, QStringLiteral("USER")), 1);
    EXPECT_EQ(countOf(commands, GetParam().passive ? QStringLiteral("PORT") : QStringLiteral("PASV")), 0);
    EXPECT_EQ(countOf(commands, GetParam().passive ? QStringLiteral("EPRT") : QStringLiteral("EPSV")), 0);
}

// A file that was not generated ends the upload before anything is opened on the server, so
// the copy there keeps its content.
TEST_P(FtpUploadServer, StopsAtAMissingLocalFileWithoutTouchingTheServerCopy)
{
    put(QStringLiteral("sitemap.xml"), "<urlset/>");
    put(QStringLiteral("robots.txt"), "User-agent: *");
    writeFile(m_remote.filePath(QStringLiteral("sitemap.html")), "keep");
    writeFile(m_remote.filePath(QStringLiteral("sitemap.xsl")), "keep too");
    m_job.fileType = QStringLiteral("5");

    FtpUploader uploader(m_job);
    QStringList errors;
    EXPECT_EQ(uploader.Run([&](const QString& e) { errors << e; }), FtpUploadResult::LocalFileMissing);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(storedNames(m_server->commands()), QStringList({QStringLiteral("sitemap.xml")}));
    EXPECT_EQ(remote(QStringLiteral("sitemap.html")), QByteArray("keep"));

    // Without a stylesheet everything else goes up and the old one stays as it was.
    m_job.fileType = QStringLiteral("1");
    FtpUploader second(m_job);
    EXPECT_EQ(second.Run({}), FtpUploadResult::LocalFileMissing);
    EXPECT_EQ(second.Uploaded(), QStringList({QStringLiteral("sitemap.xml"), QStringLiteral("robots.txt")}));
    EXPECT_EQ(remote(QStringLiteral("sitemap.xsl")), QByteArray("keep too"));
}

TEST_P(FtpUploadServer, WrongPasswordReportsTheServersWords)
{
    put(QStringLiteral("sitemap.xml"), "<urlset/>");
    m_job.password = QStringLiteral("not the password");
    FtpUploader uploader(m_job);
    QStringList errors;
    EXPECT_EQ(uploader.Run([&](const QString& e) { errors << e; }), FtpUploadResult::Failed);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("530"))) << errors[0].toStdString();
    EXPECT_FALSE(QFile::exists(m_remote.filePath(QStringLiteral("sitemap.xml"))));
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
    const SitemapProgress progress{[&](SitemapStage s) { stages.push_back(s); }, [&](const QString& e) { errors << e; },
                                   [&](const SitemapFailure& f) { errors << f.files.join(u' ') + f.text; },
                                   [&](const SitemapOmission&) { errors << QStringLiteral("omitted"); }};
    RunSitemapWriter(snapshot, database, progress);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    EXPECT_EQ(stages.back(), SitemapStage::Finished);
    EXPECT_EQ(storedNames(m_server->commands()),
              QStringList({QStringLiteral("sitemap.xml"), QStringLiteral("sitemap1.xml"), QStringLiteral("sitemap2.xml"),
                           QStringLiteral("sitemap.html"), QStringLiteral("sitemap.txt"), QStringLiteral("robots.txt"),
                           QStringLiteral("sitemap.xml.gz"), QStringLiteral("sitemap.xsl")}));
    for (const QString& name : FtpUploader::FileOrder(snapshot.ftp))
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
    QStringList errors;
    EXPECT_EQ(FtpUploader(job).Run([&](const QString& e) { errors << e; }), FtpUploadResult::Failed);
    EXPECT_EQ(errors.size(), 1);
    return errors.value(0);
}

// Nothing that cannot be a host name or would break a command line goes out.
TEST_P(FtpUploadRefused, FailsWithAMessageBeforeConnecting)
{
    const RefusedCase& c = GetParam();
    const QString error = failureOf(QString::fromLatin1(c.server), c.port, QString::fromLatin1(c.user),
                                    QString::fromLatin1(c.password));
    EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.messageStart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Accounts, FtpUploadRefused, testing::Values(RefusedCase{"SchemeWithoutHost", "ftp://", 21, "u", "p", "Couldn't resolve host name"}, RefusedCase{"FolderInTheHost", "host/folder", 21, "u", "p", "Couldn't resolve host name"}, RefusedCase{"UserInTheHost", "evil@127.0.0.1", 21, "u", "p", "Couldn't resolve host name"}, RefusedCase{"LineBreakInTheUser", "127.0.0.1", 21, "u\r\nDELE x", "p", "Login denied"}, RefusedCase{"LineBreakInThePassword", "127.0.0.1", 21, "u", "p\nQUIT", "Login denied"}),
                         testsupport::PrintedName());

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

/*
 * Tests for CAutoUpdater. They check how version text is compared and formatted and read the
 * running program's own file version. They also check the update check, which fetches update.ini
 * from an update folder address and stores it in the program folder. Network tests run against a
 * local HttpTestServer whose paths and answers are given as JSON. The update folder is pointed at
 * that server through SetUpdateFolderOverride, and the program folder through
 * setProgramFolderOverride. The UpdateCheckServer fixture writes an earlier update.ini before each
 * test and clears both overrides afterwards, so every case can tell whether Check or Download
 * replaced the stored file.
 */
#include "quelvar/engine/UpdateCheck.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/UpdateFileNames.h"
#include "tests/support/TestServers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* a;
    const char* b;
    int expected;
};

TEST(UpdateCheckVersions, CompareVersions)
{
    // The result is 1, 0 or -1 for valid input. -21 marks the first argument as not a version and
    // -22 the second, with the first checked first, so two empty strings give -21. A version is
    // one to four dot-separated parts of plain digits, and missing parts count as zero.
    const VersionCase cases[] = {
        {"1.2.0.10", "1.2.0.9", 1},
        {"1.2.0.9", "1.2.0.10", -1},
        {"1.2", "1.2.0.0", 0},
        {"2.0", "10.0", -1}, // numbers, not text
        {"1.02", "1.2", 0}, // leading zeros
        {"1.99999999999999999999", "1.1", 1}, // no overflow
        {"3", "2.9.9.9", 1}, // the first part decides
        {"1.2a", "1.0", -21},
        {"1.0", "", -22},
        {"1.2.3.4.5", "1.0", -21},
        {"1.0", "1.2.3.4.5", -22},
        {"", "", -21},
        {"1..2", "1.0", -21},
        {"1.0.", "1.0", -21},
        {" 1.0", "1.0", -21},
        {"-1.0", "1.0", -21},
        {"1.0", "+1.0", -22},
        {"\xd9\xa1.0", "1.0", -21}, // an Arabic-Indic digit is not 0-9
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAutoUpdater::CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(UpdateCheckVersions, FormatFileVersion)
{
    struct Case {
        int parts[4];
        const char* expected;
    };
    // The last two parts are dropped when both are zero, all four are kept otherwise, and all
    // zeros give empty text.
    const Case cases[] = {
        {{1, 2, 0, 0}, "1.2"},
        {{1, 0, 0, 0}, "1.0"},
        {{0, 1, 0, 0}, "0.1"},
        {{1, 2, 3, 0}, "1.2.3.0"},
        {{1, 2, 0, 4}, "1.2.0.4"},
        {{0, 0, 0, 7}, "0.0.0.7"},
        {{0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAutoUpdater::FormatFileVersion(c.parts[0], c.parts[1], c.parts[2], c.parts[3]),
                  QString::fromLatin1(c.expected))
            << c.expected;
}

TEST(UpdateCheckVersions, FileVersionIsTheRunningProgramsOwn)
{
    const QString self = CAutoUpdater::GetModulePath();
    ASSERT_TRUE(QFile::exists(self));
    const QString version = CAutoUpdater::GetFileVersion(self);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(CAutoUpdater::CompareVersions(version, version), 0) << version.toStdString();

    QTemporaryDir dir;
    const QString link = dir.filePath("alias");
    // A link to the running program gives the same version. A copy at another path, a missing path
    // and an empty path all give empty text.
    ASSERT_TRUE(QFile::link(self, link));
    EXPECT_EQ(CAutoUpdater::GetFileVersion(link), version);

    const QString other = dir.filePath("other");
    ASSERT_TRUE(QFile::copy(self, other));
    EXPECT_EQ(CAutoUpdater::GetFileVersion(other), "");
    EXPECT_EQ(CAutoUpdater::GetFileVersion(dir.filePath("missing")), "");
    EXPECT_EQ(CAutoUpdater::GetFileVersion(""), "");
}

// A program folder of its own holding an earlier update.ini, and the update address
// pointed at the test's server.
class UpdateCheckServer : public testing::Test {
protected:
    // This is rewritten before each case, so a case that stores nothing must leave exactly these
    // bytes.
    static constexpr char kOldFile[] = "[Program]\nVersion=0.9\n";

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        platform::setProgramFolderOverride(m_folder.path());
        ASSERT_TRUE(platform::writeFileAtomically(localFile(), kOldFile));
    }
    void TearDown() override
    {
        platform::setProgramFolderOverride({});
        CAutoUpdater::SetUpdateFolderOverride({});
    }
    QString localFile() const { return m_folder.filePath(platform::kUpdateIni); }
    std::string localBytes() const
    {
        QByteArray bytes;
        (void)platform::readWholeFile(localFile(), &bytes); // a missing file reads as empty
        return bytes.toStdString();
    }

    QTemporaryDir m_folder;
};

TEST_F(UpdateCheckServer, AnswersOfTheServer)
{
    testsupport::HttpTestServer server({.siteJson = R"({
        "/newer/update.ini": {"body": "[Program]\nVersion=1.0.0.1\n"},
        "/equal/update.ini": {"body": "[Program]\nVersion=1.0\n"},
        "/older/update.ini": {"body": "[Program]\r\nVersion=0.9.9\r\n"},
        "/nokey/update.ini": {"body": "[Program]\nName=Quelvar\n"},
        "/missing/update.ini": {"status": 404, "body": "[Program]\nVersion=9.9\n"},
        "/broken/update.ini": {"status": 500, "body": "[Program]\nVersion=9.9\n"},
        "/moved/update.ini": {"status": 302, "headers": {"Location": "/newer/update.ini"}},
        "/cut/update.ini": {"body": "[Program]\nVersion=9.9\n",
                            "headers": {"Content-Length": "500", "Connection": "close"}}
    })"});
    ASSERT_TRUE(server.start());

    struct Case {
        const char* folder;
        CAutoUpdater::Result expected;
        const char* fileAfter; // nullptr: the earlier file stays
    };
    // Every whole 2xx answer is stored, even an equal, older or keyless one. NewerVersion is
    // reported only when the stored Version is greater than the "1.0" passed to Check. A 404 or
    // 500 keeps the old file, a 302 is followed, and a body shorter than its Content-Length gives
    // NotStored.
    const Case cases[] = {
        {"/newer/", CAutoUpdater::NewerVersion, "[Program]\nVersion=1.0.0.1\n"},
        {"/equal/", CAutoUpdater::NoNewerVersion, "[Program]\nVersion=1.0\n"},
        {"/older/", CAutoUpdater::NoNewerVersion, "[Program]\r\nVersion=0.9.9\r\n"},
        {"/nokey/", CAutoUpdater::NoNewerVersion, "[Program]\nName=Quelvar\n"},
        {"/missing/", CAutoUpdater::NoStatusOrNotFound, nullptr},
        {"/broken/", CAutoUpdater::NoStatusOrNotFound, nullptr},
        {"/moved/", CAutoUpdater::NewerVersion, "[Program]\nVersion=1.0.0.1\n"},
        {"/cut/", CAutoUpdater::NotStored, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // The old file is restored every round because the successful cases replace it.
        ASSERT_TRUE(platform::writeFileAtomically(localFile(), kOldFile));
        CAutoUpdater::SetUpdateFolderOverride(server.url(c.folder));
        CAutoUpdater updater;
        EXPECT_EQ(updater.Check("1.0"), c.expected);
        EXPECT_EQ(localBytes(), c.fileAfter ? c.fileAfter : kOldFile);
    }
    // Only update.ini is left in the folder, so no temporary file outlives any case.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{platform::kUpdateIni});

    const QStringList requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    // The first recorded request is the GET for /newer/update.ini, with AutoUpdateAgent after a
    // tab.
    EXPECT_EQ(requests.first(), "GET /newer/update.ini\tAutoUpdateAgent");
}

TEST_F(UpdateCheckServer, FailuresBeforeAnyAnswer)
{
    const QString plainFile = m_folder.filePath("plain");
    ASSERT_TRUE(platform::writeFileAtomically(plainFile, "x"));
    testsupport::HttpTestServer server({.siteJson = R"({"/update.ini": {"body": "[Program]\nVersion=2.0\n"}})"});
    ASSERT_TRUE(server.start());

    const testsupport::ClosedPort closed;
    struct Case {
        const char* name;
        QString updateFolder;
        QString programFolder;
        CAutoUpdater::Result expected;
    };
    // A port with no listener gives NoConnection. A program folder that is a plain file gives
    // NotStored, and an address with no host gives AddressNotOpened. In none of these is the
    // stored file touched.
    const Case cases[] = {
        {"no server", closed.url("/update/"), m_folder.path(), CAutoUpdater::NoConnection},
        {"unwritable folder", server.url("/"), plainFile, CAutoUpdater::NotStored},
        {"no address", QStringLiteral("http:///update/"), m_folder.path(), CAutoUpdater::AddressNotOpened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::setProgramFolderOverride(c.programFolder);
        CAutoUpdater::SetUpdateFolderOverride(c.updateFolder);
        CAutoUpdater updater;
        EXPECT_EQ(updater.Check("1.0"), c.expected);
        EXPECT_EQ(localBytes(), kOldFile);
    }
}

// Download on its own stores nothing but a whole 2xx answer.
TEST_F(UpdateCheckServer, DownloadStoresOnlyAWholeSuccessfulAnswer)
{
    testsupport::HttpTestServer server({.siteJson = R"({
        "/ok": {"body": "[Program]\nVersion=2.0\n"},
        "/missing": {"status": 404, "body": "[Program]\nVersion=9.9\n"},
        "/broken": {"status": 500, "body": "<html>error</html>"}
    })"});
    ASSERT_TRUE(server.start());
    // stored is the value Download returns: 1 when it stored the body, 0 when it did not.
    const struct {
        const char* path;
        int stored;
        const char* fileAfter;
    } cases[] = {
        {"/missing", 0, kOldFile},
        {"/broken", 0, kOldFile},
        {"/ok", 1, "[Program]\nVersion=2.0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CAutoUpdater updater;
        QString address = server.url(c.path);
        // OpenUrl takes the address by non-const reference and may rewrite it, as the last test
        // shows.
        const auto request = updater.OpenUrl(address);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(updater.Download(request.get(), localFile()), c.stored);
        EXPECT_EQ(localBytes(), c.fileAfter);
    }
}

// The real program, run end to end, is pointed at a local server through its environment;
// a test's own override still wins.
TEST(UpdateCheckAddress, TheEnvironmentNamesAnotherFolder)
{
    // Precedence runs from the test override, to QV_UPDATE_FOLDER, to kMakerUpdateFolder. Both the
    // override and the variable are cleared at the end so the default holds again for other tests.
    EXPECT_EQ(CAutoUpdater::UpdateFolderUrl(), QString::fromLatin1(CAutoUpdater::kMakerUpdateFolder));
    qputenv("QV_UPDATE_FOLDER", "http://127.0.0.1:1/e2e/");
    EXPECT_EQ(CAutoUpdater::UpdateFolderUrl(), "http://127.0.0.1:1/e2e/");
    CAutoUpdater::SetUpdateFolderOverride("http://127.0.0.1:2/test/");
    EXPECT_EQ(CAutoUpdater::UpdateFolderUrl(), "http://127.0.0.1:2/test/");
    CAutoUpdater::SetUpdateFolderOverride({});
    qunsetenv("QV_UPDATE_FOLDER");
    EXPECT_EQ(CAutoUpdater::UpdateFolderUrl(), QString::fromLatin1(CAutoUpdater::kMakerUpdateFolder));
}

TEST(UpdateCheckAddress, OpenUrlWritesTheCanonicalAddressBack)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    CAutoUpdater updater;
    QString address = "  " + server.url("/status/200?a b");
    const auto request = updater.OpenUrl(address);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->response.status, 200);
    // OpenUrl trims the leading spaces and percent-encodes the space in the query, then writes
    // that form back into address.
    EXPECT_EQ(address, server.url("/status/200?a%20b"));
}

} // namespace

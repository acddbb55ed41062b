/*
 * Tests the update check against a local HTTP server that serves update.ini bodies under several
 * folder paths, one per situation: a newer, equal, shorter, lettered or missing version, a 404
 * answer and a cut-off body. The fixture points the program folder at a temporary directory and
 * seeds it with an earlier update.ini. It also swaps message boxes and program starts for
 * recorders, and each case sets their answers before calling Check or CheckAndRun. The tests then
 * compare the result, the bytes left in update.ini, the recorded message texts and the programs
 * asked to start.
 */
#include "tormise/ftp/FtpUpdateCheck.h"

#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/LanguageManager.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "tests/support/TestServers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tormise::CAutoUpdater;

namespace {

// The earlier description every case starts from; it stays byte for byte whenever a check fails
// before a full download.
constexpr char kOldFile[] = "[Program]\nVersion=0.9\n";

// /missing/ answers with status 404 and /cut/ with partial_bytes 12, yet both carry a body with
// Version=9.9 that would count as newer, so their AddressNotOpened results come from the failed
// download and not from the text.
const char kSite[] = R"({
    "/newer/update.ini": {"body": "[Program]\nVersion=1.0.0.10\n"},
    "/equal/update.ini": {"body": "[Program]\nVersion=1.0.0.1\n"},
    "/shorter/update.ini": {"body": "[Program]\nVersion=1.0\n"},
    "/letter/update.ini": {"body": "[Program]\nVersion=1.0.b.2\n"},
    "/nokey/update.ini": {"body": "[Program]\nName=Tormise\n"},
    "/far/update.ini": {"body": "[Program]\nVersion=999.0\n"},
    "/old/update.ini": {"body": "[Program]\nVersion=0.1\n"},
    "/missing/update.ini": {"status": 404, "body": "[Program]\nVersion=9.9\n"},
    "/cut/update.ini": {"body": "[Program]\nVersion=9.9\n", "partial_bytes": 12}
})";

// The program folder of a test, with an earlier update.ini, a server with the site above,
// and recorders in place of message boxes and program starts.
class FtpUpdateCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // SetUp stops at the first failing ASSERT, and the ftp subfolder is created before the
        // earlier update.ini is written into the program folder.
        ASSERT_TRUE(folder.isValid());
        platform::setProgramFolderOverride(folder.path());
        ASSERT_TRUE(QDir(folder.path()).mkpath("ftp"));
        ASSERT_TRUE(platform::writeFileAtomically(descriptionPath(), kOldFile));
        ASSERT_TRUE(server.start());
        // The recorder keeps each message text and returns whatever answer holds at that moment,
        // so a case sets answer before the call that asks.
        platform::setMessageHandler([this](const platform::MessageRequest& request) {
            messages.append(request.text);
            return answer;
        });
        // Starts are only recorded, and startSucceeds decides what the launch reports back, which
        // lets a case act out an updater that fails to start.
        platform::setStartProgramHook([this](const QString& program, const QStringList&) {
            started.append(program);
            return startSucceeds;
        });
    }
    // Each hook and override is cleared so that later tests reach the real message boxes, program
    // starts, program folder and update folder again.
    void TearDown() override
    {
        platform::setMessageHandler({});
        platform::setStartProgramHook({});
        platform::setProgramFolderOverride({});
        CAutoUpdater::SetUpdateFolderOverride({});
    }

    QString descriptionPath() const { return folder.filePath(ftpfiles::kUpdateIni); }
    QString updaterPath() const { return folder.filePath(ftpfiles::kUpdater); }
    std::string descriptionBytes() const
    {
        QByteArray bytes;
        (void)platform::readWholeFile(descriptionPath(), &bytes); // a missing file reads as empty
        return bytes.toStdString();
    }
    // Fills the two paths and the four message texts; the short fixed texts let a test tell which
    // message was shown by plain string comparison.
    void prepare(CAutoUpdater& updater) const
    {
        updater.updaterPath = updaterPath();
        updater.descriptionPath = descriptionPath();
        updater.newerQuestion = "newer?";
        updater.updaterMissingText = "no updater";
        updater.noConnectionText = "no connection";
        updater.noNewerText = "no newer";
    }

    QTemporaryDir folder;
    testsupport::HttpTestServer server{{.siteJson = kSite}};
    // answer and startSucceeds are read by the recorders on each call, while messages and started
    // collect what they saw and are cleared by the loops between cases.
    platform::MessageAnswer answer = platform::MessageAnswer::Ok;
    bool startSucceeds = true;
    QStringList messages;
    QStringList started;
};

TEST_F(FtpUpdateCheckTest, CheckResults)
{
    struct Case {
        const char* folder;
        const char* own;
        platform::MessageAnswer answer;
        CAutoUpdater::Result expected;
        const char* fileAfter; // nullptr: the earlier file stays
    };
    using A = platform::MessageAnswer;
    const Case cases[] = {
        {"/newer/", "1.0.0.1", A::Ok, CAutoUpdater::NewerAccepted, "[Program]\nVersion=1.0.0.10\n"},
        {"/newer/", "1.0.0.1", A::Cancel, CAutoUpdater::NewerDeclined, "[Program]\nVersion=1.0.0.10\n"},
        {"/equal/", "1.0.0.1", A::Ok, CAutoUpdater::NoNewerVersion, "[Program]\nVersion=1.0.0.1\n"},
        {"/shorter/", "1.0.0.1", A::Ok, CAutoUpdater::NoNewerVersion, "[Program]\nVersion=1.0\n"},
        {"/letter/", "1.0", A::Ok, CAutoUpdater::NoNewerVersion, "[Program]\nVersion=1.0.b.2\n"},
        {"/nokey/", "0.9", A::Ok, CAutoUpdater::NewerAccepted, "[Program]\nName=Tormise\n"}, // 1.0.0.0
        {"/nokey/", "1.0.0.0", A::Ok, CAutoUpdater::NoNewerVersion, "[Program]\nName=Tormise\n"},
        {"/newer/", "", A::Ok, CAutoUpdater::NoOwnVersion, "[Program]\nVersion=1.0.0.10\n"},
        {"/missing/", "1.0", A::Ok, CAutoUpdater::AddressNotOpened, nullptr},
        {"/cut/", "1.0", A::Ok, CAutoUpdater::AddressNotOpened, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " own " + c.own);
        // Each case restores the earlier file, so fileAfter always compares against a fresh start
        // rather than against the previous case's download.
        ASSERT_TRUE(platform::writeFileAtomically(descriptionPath(), kOldFile));
        messages.clear();
        answer = c.answer;
        // A new updater per case carries no state from the previous check.
        CAutoUpdater updater;
        prepare(updater);
        EXPECT_EQ(updater.Check(server.url(c.folder), c.own), c.expected);
        EXPECT_EQ(descriptionBytes(), c.fileAfter ? c.fileAfter : kOldFile);
        // Only a newer version asks the question; Check itself shows no other text, not even for
        // failures or NoOwnVersion, which is left to CheckAndRun below.
        const bool asked = c.expected == CAutoUpdater::NewerAccepted || c.expected == CAutoUpdater::NewerDeclined;
        EXPECT_EQ(messages, asked ? QStringList{"newer?"} : QStringList{});
    }
    // The first recorded request belongs to the first case and shows that the fetched path is the
    // folder URL followed by update.ini, with AutoUpdateAgent after the tab.
    EXPECT_EQ(server.requests().first(), "GET /newer/update.ini\tAutoUpdateAgent");
}

TEST_F(FtpUpdateCheckTest, CheckFailsBeforeAnyAnswer)
{
    CAutoUpdater updater;
    prepare(updater);
    const testsupport::ClosedPort closed;
    // A closed port fails before any answer and gives NoConnection, while an address with no host
    // gives AddressNotOpened; neither touches update.ini.
    EXPECT_EQ(updater.Check(closed.url(), "1.0"), CAutoUpdater::NoConnection);
    EXPECT_EQ(updater.Check("http:///", "1.0"), CAutoUpdater::AddressNotOpened);
    EXPECT_EQ(descriptionBytes(), kOldFile);

    // update.ini that cannot be replaced: the check goes on with the file that is there.
    updater.descriptionPath = folder.filePath("ftp/no/such/folder/update.ini");
    // NoNewerVersion here, although the server offers 999.0, shows that the downloaded text is not
    // what gets compared once it cannot be stored.
    EXPECT_EQ(updater.Check(server.url("/far/"), "1.0"), CAutoUpdater::NoNewerVersion);
}

TEST_F(FtpUpdateCheckTest, CheckAndRunActsOnTheResult)
{
    // The running program (this test) carries the built-in version: far below 999.0, above 0.1.
    ASSERT_FALSE(CAutoUpdater::GetFileVersion(platform::programFile()).isEmpty());
    // A folder has no file version and reads as an empty string rather than failing.
    EXPECT_EQ(CAutoUpdater::GetFileVersion(folder.filePath("ftp")), "");

    struct Case {
        const char* name;
        const char* folder;
        bool silent;
        bool updaterExists;
        bool startSucceeds;
        bool windowCloses;
        platform::MessageAnswer answer;
        QStringList messages;
        bool closeAsked;
        bool startTried;
    };
    using A = platform::MessageAnswer;
    // Read across, the cases trace one path. A newer version asks newer?, and Cancel ends there.
    // Ok with no updater file adds no updater without closing. With the file, the window is asked
    // to close, only a closed window leads to a start, and a failed start again shows no updater.
    // Without a newer version only a non-silent check says no newer, and a failed download shows
    // no connection even when silent.
    const Case cases[] = {
        {"accepted", "/far/", true, true, true, true, A::Ok, {"newer?"}, true, true},
        {"declined", "/far/", true, true, true, true, A::Cancel, {"newer?"}, false, false},
        {"updater missing", "/far/", true, false, true, true, A::Ok, {"newer?", "no updater"}, false, false},
        {"updater does not start", "/far/", false, true, false, true, A::Ok, {"newer?", "no updater"}, true, true},
        {"window stays open", "/far/", false, true, true, false, A::Ok, {"newer?"}, true, false},
        {"no newer, silent", "/old/", true, true, true, true, A::Ok, {}, false, false},
        {"no newer, asked for", "/old/", false, true, true, true, A::Ok, {"no newer"}, false, false},
        {"no description, silent", "/missing/", true, true, true, true, A::Ok, {"no connection"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The updater is removed and rewritten only when the case needs it, so its existence never
        // carries over from the case before.
        QFile::remove(updaterPath());
        if (c.updaterExists) {
            ASSERT_TRUE(platform::writeFileAtomically(updaterPath(), "#!/bin/sh\n"));
        }
        messages.clear();
        started.clear();
        answer = c.answer;
        startSucceeds = c.startSucceeds;
        int closeAsked = 0;
        CAutoUpdater updater;
        prepare(updater);
        // Counts close requests and checks, at the moment of each request, that nothing has
        // started yet, which pins the order close first, then start.
        const auto closeWindow = [&] {
            ++closeAsked;
            EXPECT_TRUE(started.isEmpty()) << "the updater started before the window closed";
            return c.windowCloses;
        };
        // CheckAndRun returns 1 in every case here, so the outcome is read only from the
        // recorders.
        EXPECT_EQ(updater.CheckAndRun(server.url(c.folder), c.silent, closeWindow), 1);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(closeAsked, c.closeAsked ? 1 : 0);
        EXPECT_EQ(started, c.startTried ? QStringList{updaterPath()} : QStringList{});
    }
}

TEST_F(FtpUpdateCheckTest, ProgramCheckUsesTheFtpFolder)
{
    // An updater must exist, since the default answer Ok accepts the newer version and the check
    // goes on to close the window and start it.
    ASSERT_TRUE(platform::writeFileAtomically(updaterPath(), "#!/bin/sh\n"));
    // The override is what sends the program-level check to the /far/ folder of the test server.
    CAutoUpdater::SetUpdateFolderOverride(server.url("/far/"));
    // With no language folder in the program folder, the manager gives empty texts, which the
    // message recorder takes like any other.
    const CLanguageManager language;
    int closed = 0;
    tormise::CheckForUpdate(language, true, [&closed] {
        ++closed;
        return true;
    });
    // CheckForUpdate stores the download at the same description path the fixture reads and starts
    // the updater at updaterPath, after closing the window once.
    EXPECT_EQ(descriptionBytes(), "[Program]\nVersion=999.0\n");
    EXPECT_EQ(started, QStringList{updaterPath()});
    EXPECT_EQ(closed, 1);
}

} // namespace

/*
 * Tests the start-up update check against a local HTTP server whose update.ini declares version
 * 99.0. The updater's folder is pointed at that server. Each case sets the Is_Auto_Update key and
 * the age of the local update.ini, then calls StartupUpdateCheck. g_UpdateResult shows whether the
 * check ran: the test resets it to NoNewerVersion first, and only a request to the server can make
 * it NewerVersion.
 */
#include "ShellFixture.h"

#include "quelvar/gui/shell/SiteMapApp.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TestServers.h"

namespace {

// The maker's folder, served here, always publishes a newer version: a check that runs
// ends with 0, one that does not leaves the start value 7.
class StartupUpdateCheck : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(m_server.start());
        // The folder override needs the started server's URL, so it must come after start();
        // TearDown resets it so it does not carry into other tests.
        CAutoUpdater::SetUpdateFolderOverride(m_server.url("/"));
    }
    void TearDown() override
    {
        CAutoUpdater::SetUpdateFolderOverride(QString());
        ShellFixture::TearDown();
    }
    void describedDaysAgo(int days)
    {
        QFile description(path("update.ini"));
        // setFileTime only works on an open file, so update.ini is opened before its modification
        // time is moved back to the manual clock's time minus the given days.
        ASSERT_TRUE(description.open(QIODevice::ReadWrite));
        ASSERT_TRUE(description.setFileTime(m_clock.wallNow().addDays(-days), QFileDevice::FileModificationTime));
    }

    testsupport::ManualClock m_clock;
    testsupport::HttpTestServer m_server{{.siteJson = R"({"/update.ini": {"body": "[Program]\r\nVersion=99.0\r\n"}})"}};
};

TEST_F(StartupUpdateCheck, RunsWhenAskedForOrWhenTheDescriptionIsOlderThanFifteenDays)
{
    struct Case {
        const char* autoUpdate; // null: the key is missing
        int age; // days; -1: no update.ini
        bool checks;
    };
    const Case cases[] = {
        {"0", 16, true},
        {"0", 14, false},
        {"0", -1, true},
        {nullptr, 1, true},
        {"1", 1, true},
    };
    // The cases show the rule. With the key at "0", a 16-day-old description runs the check, a
    // 14-day-old one does not, and a missing file runs it. A missing key or "1" runs it even for a
    // 1-day-old description.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.autoUpdate ? c.autoUpdate : "missing") << ", " << c.age << " days");
        // Settings.ini is removed each round so the missing-key case really has no key and no
        // earlier case's value survives.
        QFile::remove(path("Settings.ini"));
        if (c.autoUpdate)
            setting("Is_Auto_Update", c.autoUpdate);
        writeFile("update.ini", "[Program]\r\nVersion=1.0\r\n");
        if (c.age < 0)
            ASSERT_TRUE(QFile::remove(path("update.ini")));
        else
            describedDaysAgo(c.age);
        g_UpdateResult = CAutoUpdater::NoNewerVersion;
        g_CurrentVersion.clear();

        EXPECT_EQ(CSiteMapApp::StartupUpdateCheck(1), 0);
        EXPECT_EQ(g_UpdateResult, c.checks ? CAutoUpdater::NewerVersion : CAutoUpdater::NoNewerVersion);
        // The current version is filled in whether or not the check went to the server.
        EXPECT_FALSE(g_CurrentVersion.isEmpty());
    }
}

} // namespace

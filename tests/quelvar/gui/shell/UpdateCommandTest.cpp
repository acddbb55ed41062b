// The Update button against the local HTTP server, and the updater started for real from the
// program folder once the window has ended.
#include "ShellFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/TagFile.h"

#include "platform/UpdateFileNames.h"
#include "skin/NStaticEx.h"
#include "tests/support/Wait.h"

#include <QSignalSpy>

namespace {

// The fixture adds one project, example.com, in a group and loads the tree. It serves two update
// folders: /newer declares 99.0, and /equal declares the running module's own file version, so
// that folder always reports no newer version.
class UpdateCommand : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addProject(addGroup("1", "Customer sites"), "11", "example.com");
        LoadProjectTree();
        const QByteArray own = CAutoUpdater::GetFileVersion(CAutoUpdater::GetModulePath()).toUtf8();
        m_server = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::Options{
            "{\"/newer/update.ini\": {\"body\": \"[Program]\\r\\nVersion=99.0\\r\\n\"},"
            " \"/equal/update.ini\": {\"body\": \"[Program]\\r\\nVersion="
            + QString::fromUtf8(own) + "\\r\\n\"}}"});
        ASSERT_TRUE(m_server->start());
    }

    // Collects the text of each message request the fixture captured, in the order they were made.
    QStringList texts() const
    {
        QStringList out;
        for (const platform::MessageRequest& request : requests)
            out << request.text;
        return out;
    }

    std::unique_ptr<testsupport::HttpTestServer> m_server;
};

TEST_F(UpdateCommand, SaysWhatTheServerAnswered)
{
    struct Case {
        const char* name;
        QString folder;
        int result;
        QStringList said;
        bool labelShown;
    };
    // ClosedPort gives an address nothing listens on, for the server-down case.
    const testsupport::ClosedPort down;
    const Case cases[] = {
        {"newer, no updater", m_server->url("/newer/"), CAutoUpdater::NewerVersion, {LangText("Update_Error")}, true},
        {"equal", m_server->url("/equal/"), CAutoUpdater::NoNewerVersion, {LangText("ID_MESSAGEBOX_UPDATE3")}, false},
        {"not found", m_server->url("/missing/"), CAutoUpdater::NoStatusOrNotFound, {}, false},
        {"server down", down.url("/update/"), CAutoUpdater::NoConnection, {LangText("ID_MESSAGEBOX_UPDATE2")}, false},
    };
    // One window serves every case. After the first case shows the label, the later cases' false
    // expectations also check that a non-newer answer hides it again.
    CDlgMain window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        CAutoUpdater::SetUpdateFolderOverride(c.folder);
        window.commandAction(CDlgMain::IDC_UPDATE)->trigger();
        // AddressNotOpened and NoConnection are folded together, so a closed port passes with
        // either result.
        EXPECT_EQ(g_UpdateResult == CAutoUpdater::AddressNotOpened ? int(CAutoUpdater::NoConnection) : g_UpdateResult, c.result);
        EXPECT_EQ(texts(), c.said);
        EXPECT_EQ(window.newVersionLabel()->isVisibleTo(&window), c.labelShown);
    }
    // After the equal, missing and down cases, g_NewVersion still holds 99.0 from the first case,
    // so later answers do not clear it.
    EXPECT_EQ(g_NewVersion, "99.0");
    CAutoUpdater::SetUpdateFolderOverride(m_server->url("/newer/"));
    // IDM_UPDATE is a second command for the same check. It must leave the label's text naming the
    // version and end with a warning under the program's caption.
    window.commandAction(CDlgMain::IDM_UPDATE)->trigger();
    EXPECT_EQ(window.newVersionLabel()->text(), "Version 99.0 is available: click to update");
    EXPECT_EQ(requests.back().icon, platform::MessageIcon::Warning);
    EXPECT_EQ(requests.back().caption, kProgramCaption);
}

// The start-up check waits while a dialog is open (the first-group wizard opens at the same
// time), so its message never lands on top of it.
TEST_F(UpdateCommand, TheStartUpCheckWaitsForAnOpenDialog)
{
    setting("Is_Auto_Update", "1");
    CDlgMain window;
    ASSERT_TRUE(window.isTimerActive(CDlgMain::kTimerAutoUpdate));
    whatOpens([&] { window.commandAction(CDlgMain::IDC_NEW)->trigger(); }, [&](QWidget& wizard) {
        // A tick while the wizard is open must neither show a message nor stop the timer, so the
        // check is only put off.
        window.SchedulerTick(CDlgMain::kTimerAutoUpdate);
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(window.isTimerActive(CDlgMain::kTimerAutoUpdate));
        static_cast<QDialog&>(wizard).reject(); });
    // Once the wizard is closed, the next tick runs the check, says ID_MESSAGEBOX_UPDATE2 and
    // stops the timer.
    window.SchedulerTick(CDlgMain::kTimerAutoUpdate);
    EXPECT_EQ(texts(), QStringList{LangText("ID_MESSAGEBOX_UPDATE2")});
    EXPECT_FALSE(window.isTimerActive(CDlgMain::kTimerAutoUpdate));
}

// Declining leaves the program running; accepting saves the selected project and ends the
// program, and only then does the updater start, without arguments.
TEST_F(UpdateCommand, AcceptingEndsTheProgramBeforeTheUpdaterStarts)
{
    writeStandIn(platform::kUpdaterName);
    CAutoUpdater::SetUpdateFolderOverride(m_server->url("/newer/"));
    CDlgMain window;
    QSignalSpy finished(&window, &QDialog::finished);
    CMyObject* project = find(g_ProjectList, "example.com");
    window.SelectRecord(project);

    // Answering Cancel to the OK/Cancel prompt must leave the dialog unfinished.
    answer = platform::MessageAnswer::Cancel;
    window.commandAction(CDlgMain::IDC_UPDATE)->trigger();
    EXPECT_EQ(texts(), QStringList{LangText("Update_need")});
    EXPECT_EQ(requests.back().buttons, platform::MessageButtons::OkCancel);
    EXPECT_TRUE(finished.isEmpty());

    // The link of the label asks again, once a newer version is known.
    requests.clear();
    // Emitting linkPressed plays a click on the label's link, which must ask the same question
    // again.
    emit window.newVersionLabel()->linkPressed();
    EXPECT_EQ(texts(), QStringList{LangText("Update_need")});

    answer = platform::MessageAnswer::Ok;
    // The project's URL is changed and loaded into the editor page, so the saved .dat file shows
    // whether accepting really saved the selected project.
    project->URL = QStringLiteral("http://example.com/new/");
    window.editorPage()->LoadProject(project);
    // The trigger is queued so it runs inside RunModal's loop. While the lambda still runs, the
    // dialog has finished once but the updater has not started.
    QTimer::singleShot(0, &window, [&] {
        window.commandAction(CDlgMain::IDC_UPDATE)->trigger();
        EXPECT_EQ(finished.size(), 1);
        EXPECT_FALSE(standInArguments(platform::kUpdaterName).has_value()) << "not while the window runs";
    });
    EXPECT_EQ(window.RunModal(), CDlgMain::kUpdaterResult);
    CNFileDat dat;
    ASSERT_TRUE(dat.Open(project->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(dat.GetValue(tags::kUrl), "http://example.com/new/");
    // The updater starts only after the window ends, so its arguments appear later and are polled
    // for; an empty list means it was started without arguments.
    EXPECT_EVENTUALLY(standInArguments(platform::kUpdaterName).has_value());
    EXPECT_EQ(standInArguments(platform::kUpdaterName), QStringList());
}

} // namespace

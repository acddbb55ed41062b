/*
 * Checks that the signals CDlgMain connects to reach it. The group page's request to select a
 * record selects the project in the tree and shows the editor. A double click on the tray icon
 * shows the hidden window. A change of a project's site URL reaches the robots tab only after the
 * pending events have been processed. Each test builds the window on the stack over one group
 * holding one project.
 */
#include "ShellFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/editor/DlgMainCProRot.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"
#include "quelvar/gui/shell/TrayIcon.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

namespace {

// The numbered messages the window connects itself; the list and link routes are driven by
// the results page and main command tests.
class MessageRoutes : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addProject(addGroup("1", "Customer sites"), "11", "example.com");
        LoadProjectTree();
    }
    CMyObject* project() { return find(g_ProjectList, QStringLiteral("example.com")); }
};

TEST_F(MessageRoutes, TheGroupPageAndTheTrayIconReachTheWindow)
{
    CDlgMain window;
    emit window.groupPage()->selectRecordRequested(project()); // 0x40D
    EXPECT_EQ(window.tree()->GetSelectedRecord(), project());
    EXPECT_EQ(window.currentPage(), window.editorPage());

    TrayIcon::SetAvailabilityOverride(true);
    window.show();
    ASSERT_TRUE(window.trayIcon().AddIcon());
    // Adding the icon hides the window that was just shown; the double click must bring it back.
    EXPECT_FALSE(window.isVisible());
    emit window.trayIcon().systemIcon()->activated(QSystemTrayIcon::DoubleClick); // 0x900
    EXPECT_TRUE(window.isVisible());
    window.trayIcon().RemoveIconIfShown();
    // Resetting to std::nullopt removes the override entirely, rather than setting it to false.
    TrayIcon::SetAvailabilityOverride(std::nullopt);
}

TEST_F(MessageRoutes, ANewStartUrlReachesTheRobotsTabOnlyAfterTheTabsOwnHandler)
{
    CDlgMain window;
    window.SelectRecord(project());
    project()->URL = QStringLiteral("http://moved.example/");
    emit window.editorPage()->siteInfoTab()->siteUrlChanged(); // 0x40F, posted
    const QPlainTextEdit* robots = window.editorPage()->robotsTab()->robotsEdit();
    // The robots tab is updated through a posted event, so right after the emit its text does not
    // contain the new host yet.
    EXPECT_FALSE(robots->toPlainText().contains(QStringLiteral("moved.example")));
    QApplication::processEvents();
    EXPECT_TRUE(robots->toPlainText().contains(QStringLiteral("moved.example"))) << robots->toPlainText().toStdString();
}

} // namespace

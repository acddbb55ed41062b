// The main window's New, Add, Rename and Settings commands with the real dialogs.
#include "ShellFixture.h"

#include "quelvar/gui/dialogs/DlgMainAdd.h"
#include "quelvar/gui/dialogs/DlgMainEdt.h"
#include "quelvar/gui/dialogs/DlgMainSet.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "skin/NButtonEx.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Fixture with one group holding one project; the records are loaded before the window is created,
// and the tests below expect that group to be the first top-level item.
class MainWindowDialogs : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addProject(addGroup("1", "Customer sites"), "11", "example.com");
        LoadProjectTree();
        m_window = std::make_unique<CDlgMain>();
    }
    void TearDown() override
    {
        // The window is destroyed before ShellFixture::TearDown runs.
        m_window.reset();
        ShellFixture::TearDown();
    }

    // Runs the command; the modal dialog it opens is handed to act, which must end it.
    template <class Dialog>
    bool runCommand(int command, const std::function<void(Dialog&)>& act, CMyObject* node = nullptr)
    {
        bool seen = false;
        // The posted call runs once the command's modal dialog has its own event loop; until act
        // ends the dialog, the command call below does not return.
        QTimer::singleShot(0, m_window.get(), [&] {
            EXPECT_EVENTUALLY(dynamic_cast<Dialog*>(QApplication::activeModalWidget()));
            // If no dialog of that type is modal, act is not called and seen stays false, so the
            // caller's assertion fails.
            if (auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
                seen = true;
                act(*dialog);
            }
        });
        // Given a node, the command goes through the tree-command handler, as a context-menu
        // choice does; otherwise, the window's action for the id is triggered.
        if (node)
            m_window->OnTreeCommand(command, node);
        else
            m_window->commandAction(command)->trigger();
        // seen is read only after the command has returned, that is, after act has ended the
        // dialog.
        return seen;
    }
    QTreeWidgetItem* itemOf(const CMyObject* record) const { return static_cast<QTreeWidgetItem*>(record->TreeItem); }

    std::unique_ptr<CDlgMain> m_window;
};

TEST_F(MainWindowDialogs, NewPutsTheNewGroupAndProjectIntoTheTreeAndSelectsTheProject)
{
    ASSERT_TRUE(runCommand<CDlgMainAdd>(CDlgMain::IDC_NEW, [](CDlgMainAdd& wizard) {
        wizard.newGroupRadio()->setChecked(true);
        wizard.groupEdit()->setText(QStringLiteral("Shops"));
        wizard.projectEdit()->setText(QStringLiteral("shop.example"));
        // OnCreate is called directly, as the wizard's create button would call it.
        wizard.OnCreate();
    }));
    CMyObject* project = find(g_ProjectList, QStringLiteral("shop.example"));
    ASSERT_TRUE(project && itemOf(project));
    EXPECT_EQ(itemOf(project)->parent(), itemOf(project->Parent));
    EXPECT_EQ(itemOf(project->Parent)->text(0), "Shops");
    // Index 1 places the new group after the fixture's group; the project opens on the editor's
    // first tab.
    EXPECT_EQ(m_window->tree()->indexOfTopLevelItem(itemOf(project->Parent)), 1);
    EXPECT_EQ(m_window->tree()->GetSelectedRecord(), project);
    EXPECT_EQ(m_window->editorPage()->currentProject(), project);
    EXPECT_EQ(m_window->editorPage()->currentTab(), 0);

    ASSERT_TRUE(runCommand<CDlgMainAdd>(CDlgMain::IDC_ADD, [](CDlgMainAdd& wizard) {
        // Index 0 of the group box is the fixture's group, as the parent check below confirms.
        wizard.groupBox()->setCurrentIndex(0);
        wizard.projectEdit()->setText(QStringLiteral("blog.example"));
        wizard.OnCreate();
    }));
    CMyObject* second = find(g_ProjectList, QStringLiteral("blog.example"));
    ASSERT_TRUE(second && itemOf(second));
    EXPECT_EQ(itemOf(second)->parent()->text(0), "Customer sites");
    EXPECT_EQ(itemOf(second)->parent()->childCount(), 2);
    // Adding into an existing group must not add another top-level item.
    EXPECT_EQ(m_window->tree()->topLevelItemCount(), 2) << "no second item for the existing group";
    EXPECT_EQ(m_window->tree()->GetSelectedRecord(), second);

    // The wizard must still open, but rejecting it creates nothing and leaves the selection as it
    // was.
    EXPECT_TRUE(runCommand<CDlgMainAdd>(CDlgMain::IDC_NEW, [](CDlgMainAdd& wizard) { wizard.reject(); }));
    EXPECT_EQ(m_window->tree()->GetSelectedRecord(), second) << "a cancelled wizard changes nothing";
}

TEST_F(MainWindowDialogs, RenameShowsTheNewNameInTheTreeAndTheEditor)
{
    CMyObject* project = find(g_ProjectList, QStringLiteral("example.com"));
    // The rename command is aimed at the project by selecting it first; the group rename below
    // passes its node explicitly.
    m_window->tree()->SelectRecord(project);
    ASSERT_TRUE(runCommand<CDlgMainEdt>(CDlgMain::IDC_RENAME, [](CDlgMainEdt& dialog) {
        dialog.nameEdit()->setText(QStringLiteral("example.org"));
        dialog.OnOK();
    }));
    EXPECT_EQ(itemOf(project)->text(0), "example.org");
    EXPECT_EQ(m_window->editorPage()->currentProject(), project);

    CMyObject* group = project->Parent;
    ASSERT_TRUE(runCommand<CDlgMainEdt>(
        CDlgMain::ID_TREE_GROUP_RENAME, [](CDlgMainEdt& dialog) {
            dialog.nameEdit()->setText(QStringLiteral("Clients"));
            dialog.OnOK();
        },
        group));
    EXPECT_EQ(itemOf(group)->text(0), "Clients");

    ASSERT_TRUE(runCommand<CDlgMainEdt>(
        CDlgMain::ID_TREE_GROUP_RENAME, [](CDlgMainEdt& dialog) {
            dialog.nameEdit()->setText(QStringLiteral("Ignored"));
            // The typed name must be discarded when the dialog is closed this way, so the group
            // keeps its name.
            dialog.closeButton()->click();
        },
        group));
    EXPECT_EQ(itemOf(group)->text(0), "Clients");
}

TEST_F(MainWindowDialogs, ALanguageChosenInSettingsRelabelsTheMainWindow)
{
    // A language file is written for the settings dialog to list; its only button text is for the
    // New button.
    writeFile("Language/Zz.ini", "[General Setting]\r\nLanguage_Name=Zz\r\nImage_index=3\r\n[ALL]\r\nIDC_BUTTON_NEW=Neu\r\n");
    ASSERT_TRUE(runCommand<CDlgMainSet>(CDlgMain::IDM_SETTINGS, [](CDlgMainSet& dialog) {
        const int zz = dialog.languageBox()->findText(QStringLiteral("Zz"));
        dialog.languageBox()->setCurrentIndex(zz);
        // setCurrentIndex alone does not emit activated, which Qt emits only on a user's choice,
        // so the signal is emitted by hand.
        emit dialog.languageBox()->activated(zz);
        dialog.closeButton()->click();
    }));
    EXPECT_EQ(m_window->button(CDlgMain::IDC_NEW)->toolTipText(), "Neu");
}

TEST_F(MainWindowDialogs, ACrawlRefusesTheDialogs)
{
    // During a crawl, none of these commands may open a modal dialog, so each trigger returns at
    // once.
    g_CrawlRunning = 1;
    for (const int command : {int(CDlgMain::IDC_NEW), int(CDlgMain::IDC_ADD), int(CDlgMain::IDM_SETTINGS)}) {
        m_window->commandAction(command)->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The head of g_GroupList is the fixture's only group.
    m_window->OnTreeCommand(CDlgMain::ID_TREE_GROUP_RENAME, g_GroupList);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

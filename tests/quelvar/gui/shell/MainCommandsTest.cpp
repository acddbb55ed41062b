// The main window's command table: what each command does, and what it refuses while an
// interactive crawl runs; the FTP program started for real; the set-up menu.
#include "ShellFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/MakerSite.h"

#include "platform/Launcher.h"
#include "skin/MenuXP.h"
#include "skin/NStaticEx.h"
#include "tests/support/Wait.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Records what a command does instead of letting it start programs or open addresses, so each case
// can be compared as a list of words.
class MainCommands : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addProject(addGroup("1", "Customer sites"), "11", "example.com");
        LoadProjectTree();
        // The tray is reported unavailable regardless of the host, so the results do not vary with
        // the desktop.
        TrayIcon::SetAvailabilityOverride(false);
        // Records the program's file name and its space-joined arguments, and reports success, so
        // nothing is launched.
        platform::setStartProgramHook([this](const QString& program, const QStringList& arguments) {
            effects << "starts " + QFileInfo(program).fileName() + " " + arguments.join(u' ');
            return true;
        });
        platform::setOpenDocumentHook([this](const QString& address) {
            effects << "opens " + address;
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared so later tests, such as the FTP one, start programs for real.
        platform::setStartProgramHook({});
        platform::setOpenDocumentHook({});
        ShellFixture::TearDown();
    }

    // Everything the command did to a fresh window with the project selected, in order.
    QStringList effectsOf(const std::function<void(CDlgMain&)>& command)
    {
        effects.clear();
        requests.clear();
        // Any confirmation is declined, so a delete leaves the project in place for the next case.
        answer = platform::MessageAnswer::No;
        // A fresh window for each call keeps one command's state, such as maximised or closed, out
        // of the next.
        CDlgMain window;
        window.SelectRecord(find(g_ProjectList, "example.com"));
        QSignalSpy finished(&window, &QDialog::finished);
        // The state is taken before the command, so any change afterwards counts as maximising.
        const int state = window.windowState();
        // whatOpens gives the class name of any window the command shows, for example CMenuXP for
        // a menu, or empty when nothing is shown.
        const QString opened = whatOpens([&] { command(window); });
        if (!opened.isEmpty())
            effects << "shows " + opened;
        for (const platform::MessageRequest& request : requests)
            effects << "says " + request.text;
        // Effects are added in a fixed order after the hook records, so each expected list in the
        // table follows that order.
        if (window.windowState() != state)
            effects << "maximises";
        if (window.isMinimized())
            effects << "minimises";
        if (window.isVisible())
            effects << "shows the window";
        if (!finished.isEmpty())
            effects << "ends";
        return effects;
    }

    QStringList effects;
};

TEST_F(MainCommands, EachCommandActsAndAllButTheWindowsOwnAreRefusedDuringACrawl)
{
    // Wraps a command id into a runner that triggers the window's action for it.
    const auto command = [](int id) { return [id](CDlgMain& window) { window.commandAction(id)->trigger(); }; };
    struct Case {
        const char* name;
        std::function<void(CDlgMain&)> run;
        QStringList idle; // what it does
        bool refused; // does nothing while a crawl runs
    };
    const QString homepage = "opens " + maker::kSite;
    const QString offline = "says " + LangText("ID_MESSAGEBOX_UPDATE2");
    // The exact two-line confirmation text, named after the selected project.
    const QString confirm = R"(says Delete "example.com"?
Everything stored under "example.com" is deleted from the disk with it.)";
    const Case cases[] = {
        {"set-up menu", command(CDlgMain::IDC_SETUP), {"shows CMenuXP"}, false},
        {"maximise", command(CDlgMain::IDC_MAXIMISE), {"maximises"}, false},
        {"minimise", command(CDlgMain::IDC_MINIMISE), {"minimises", "shows the window"}, false},
        {"new", command(CDlgMain::IDC_NEW), {"shows CDlgMainAdd"}, true},
        {"add", command(CDlgMain::IDC_ADD), {"shows CDlgMainAdd"}, true},
        {"ftp", command(CDlgMain::IDC_FTP), {"starts Tormise -L[English.ini]"}, true},
        {"ping", command(CDlgMain::IDC_PING), {"shows CDlgMainPing"}, true},
        {"scheduler", command(CDlgMain::IDC_SCHEDULER), {"shows CDlgMainSch"}, true},
        {"update", command(CDlgMain::IDC_UPDATE), {offline}, true},
        {"update item", command(CDlgMain::IDM_UPDATE), {offline}, true},
        {"settings item", command(CDlgMain::IDM_SETTINGS), {"shows CDlgMainSet"}, true},
        {"homepage item", command(CDlgMain::IDM_HOMEPAGE), {homepage}, false},
        {"delete", command(CDlgMain::IDC_DELETE), {confirm}, true},
        {"delete (left)", command(CDlgMain::IDC_DELETE_LEFT), {confirm}, true},
        {"rename", command(CDlgMain::IDC_RENAME), {"shows CDlgMainEdt"}, true},
        {"language menu", command(CDlgMain::IDC_LANGUAGE), {"shows CMenuXP"}, true},
        {"more languages item", [](CDlgMain& w) { w.SelectLanguage(CDlgMain::ID_LANGUAGE_MORE); }, {"opens " + maker::kLanguagePage}, false},
        {"close", command(CDlgMain::IDC_CLOSE), {"ends"}, true},
        {"tray show", command(TrayIcon::IDM_TRAY_SHOW), {"shows the window"}, false},
        {"tray exit", command(TrayIcon::IDM_TRAY_EXIT), {"ends"}, false},
        {"project delete", [](CDlgMain& w) { w.OnTreeCommand(CDlgMain::ID_TREE_PROJECT_DELETE, w.tree()->GetSelectedRecord()); }, {confirm}, true},
        {"project rename", [](CDlgMain& w) { w.OnTreeCommand(CDlgMain::ID_TREE_PROJECT_RENAME, w.tree()->GetSelectedRecord()); }, {"shows CDlgMainEdt"}, true},
        {"crawl-now", [](CDlgMain& w) { w.CrawlNow(); }, {"says " + LangText("MESSAGE_1")}, true},
        {"new-version link", [](CDlgMain& w) { emit w.newVersionLabel()->linkPressed(); }, {"says " + LangText("Update_Error")}, true},
    };
    // With no URL, crawl-now stops at its first check, so the expected message is MESSAGE_1.
    find(g_ProjectList, "example.com")->URL.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CrawlRunning = 0;
        g_UpdateResult = CAutoUpdater::NewerVersion; // as if a newer version were known
        EXPECT_EQ(effectsOf(c.run), c.idle);
        // Each case is then repeated as if a crawl were running; refused commands must leave no
        // effect at all.
        g_CrawlRunning = 1;
        // Set again so the crawling run starts from the same update state, whatever the first run
        // left.
        g_UpdateResult = CAutoUpdater::NewerVersion;
        EXPECT_EQ(effectsOf(c.run), c.refused ? QStringList() : c.idle);
    }
}

// Tormise is started for real from the program folder, with the current language's file name.
TEST_F(MainCommands, TheFtpButtonStartsTormiseWithTheLanguage)
{
    // Without the hook, the program is started for real from the program folder.
    platform::setStartProgramHook({});
    writeStandIn("Tormise");
    writeFile("Language/Chinese(Simplified).ini", "[General Setting]\r\nLanguage_Name=Chinese\r\nImage_index=0\r\n");
    CDlgMain window;
    window.commandAction(CDlgMain::IDC_FTP)->trigger();
    // The program is started without the test waiting on it, so the test waits until its arguments
    // have been written.
    EXPECT_EVENTUALLY(standInArguments("Tormise").has_value());
    // The Chinese file exists, but the current language is still English until it is chosen.
    EXPECT_EQ(standInArguments("Tormise"), QStringList{"-L[English.ini]"});

    // The old arguments are removed so the next wait sees only the new start.
    ASSERT_TRUE(QFile::remove(path("Tormise.args")));
    // The first language command picks the file whose image index is 0, the Chinese one written
    // above.
    window.SelectLanguage(CDlgMain::ID_LANGUAGE_FIRST);
    window.commandAction(CDlgMain::IDC_FTP)->trigger();
    EXPECT_EVENTUALLY(standInArguments("Tormise").has_value());
    EXPECT_EQ(standInArguments("Tormise"), QStringList{"-L[Chinese(Simplified).ini]"});

    ASSERT_TRUE(QFile::remove(path("Tormise")));
    window.commandAction(CDlgMain::IDC_FTP)->trigger();
    // A missing program gives no message box.
    EXPECT_TRUE(requests.empty()) << "a missing program is not said";
}

// Made anew at each opening in the current language: settings, update, homepage.
TEST_F(MainCommands, TheSetUpMenuOffersSettingsUpdateAndTheHomepage)
{
    CDlgMain window;
    // Opened twice, to check that the menu built anew gives the same three items each time.
    for (int opening = 0; opening < 2; ++opening) {
        QStringList items;
        int icons = 0;
        const QString opened = whatOpens([&] { window.commandAction(CDlgMain::IDC_SETUP)->trigger(); }, [&](QWidget& shown) {
            auto& menu = static_cast<CMenuXP&>(shown);
            for (QAction* action : menu.actions()) {
                const CMenuXPItem* item = menu.itemOf(action);
                items << QString::number(item->m_id) + " " + item->m_text;
                // Counts the items that have an icon; every one of the three must have one.
                icons += !item->m_icon.isNull();
            }
            menu.close(); });
        EXPECT_EQ(opened, "CMenuXP");
        EXPECT_EQ(items, (QStringList{"1025 Settings", "1026 Update", "1027 Quelvar on the web"}));
        EXPECT_EQ(icons, 3);
    }
    // Cleared so only the homepage choice is seen; the open hook set up in SetUp records it.
    effects.clear();
    whatOpens([&] { window.commandAction(CDlgMain::IDC_SETUP)->trigger(); }, [](QWidget& shown) {
        auto& menu = static_cast<CMenuXP&>(shown);
        // The item is chosen from the keyboard, just as a user would choose it.
        menu.setActiveAction(menu.actionOf(CDlgMain::IDM_HOMEPAGE));
        QTest::keyClick(&menu, Qt::Key_Return); });
    EXPECT_EQ(effects, QStringList{"opens " + maker::kSite});
}

} // namespace

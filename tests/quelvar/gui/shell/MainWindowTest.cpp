/*
 * Tests the main window CDlgMain over a fixture of two groups, two projects and one run. The areas
 * covered are: which page each tree node shows, saving the edited project when the selection moves
 * or the window ends, closing to the tray, deleting nodes, timers, language texts, and maximising
 * and dragging. Each test builds its window through open(), which also attaches a spy to
 * QDialog::finished, so ended() and endCode() can tell whether and how that window closed. Saved
 * state is read back from the project's data file through storedUrl, not from the record in
 * memory, so a check passes only when the window really wrote the file. Global flags such as
 * g_CrawlRunning are set around the steps they should block and cleared afterwards.
 */
#include "ShellFixture.h"

#include "quelvar/gui/dialogs/DlgMainAdd.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/pages/DlgMainCLog.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"
#include "tests/support/TimerIntervals.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

// One group with two projects (the first with a run), and a second group.
class MainWindow : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QString group = addGroup("1", "Customer sites");
        addRun(addProject(group, "11", "example.com"), "20260201000000001");
        addProject(group, "12", "shop.example.org", kScheduleWeekly);
        addGroup("2", "Own sites");
        LoadProjectTree();
    }

    // The spy is attached right after construction, so no finished emission of this window is
    // missed; each call replaces m_finished, so ended() and endCode() always refer to the window
    // opened last.
    std::unique_ptr<CDlgMain> open()
    {
        auto window = std::make_unique<CDlgMain>();
        m_finished = std::make_unique<QSignalSpy>(window.get(), &QDialog::finished);
        return window;
    }
    CMyObject* project(const char* name) { return find(g_ProjectList, QString::fromLatin1(name)); }
    CMyObject* group(const char* name) { return find(g_GroupList, QString::fromLatin1(name)); }
    // When the data file cannot be opened, the result is "(none)", so a missing file never equals
    // an expected URL.
    QString storedUrl(const CMyObject* record)
    {
        CNFileDat file;
        return file.Open(record->DatPath, CNFileDat::OpenExisting) ? file.GetValue(tags::kUrl) : QStringLiteral("(none)");
    }
    // This is false as well before any open() has created a spy.
    bool ended() const { return m_finished && !m_finished->isEmpty(); }
    // This reads the result argument of the last finished emission; it is only meaningful once
    // ended() is true.
    int endCode() const { return m_finished->constLast().constFirst().toInt(); }

    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(MainWindow, EachNodeKindShowsItsPageWithItsRecord)
{
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "Site Map Program");
    EXPECT_EQ(window->currentPage(), window->groupPage());
    EXPECT_EQ(window->tree()->GetSelectedRecord(), group("Customer sites"));

    window->SelectRecord(project("example.com"));
    EXPECT_EQ(window->currentPage(), window->editorPage());
    EXPECT_EQ(window->editorPage()->currentProject(), project("example.com"));

    // The fixture adds exactly one run, so the head of g_RunList is that run.
    CMyObject* run = g_RunList;
    window->SelectRecord(run);
    EXPECT_EQ(window->currentPage(), window->storedRunPage());
    EXPECT_EQ(window->storedRunPage()->record(), run);

    window->ShowPageOfKind(7);
    EXPECT_EQ(window->currentPage(), window->storedRunPage()) << "an unknown kind changes nothing";
    window->SelectRecord(group("Own sites"));
    EXPECT_EQ(window->currentPage(), window->groupPage());
}

// Typing into example.com and then selecting the shop must write the typed URL into example.com's
// data file.
TEST_F(MainWindow, LeavingAProjectSavesItButOnlyIntoTheProjectTheEditorLoaded)
{
    auto window = open();
    CMyObject* example = project("example.com");
    CMyObject* shop = project("shop.example.org");
    window->SelectRecord(example);
    window->editorPage()->siteInfoTab()->urlEdit()->setText(QStringLiteral("http://example.com/"));
    window->SelectRecord(shop);
    EXPECT_EQ(storedUrl(example), "http://example.com/");

    // A crawl starts with the shop loaded; meanwhile the selection moves to example.com
    // unheard, and the editor still holds the shop.
    g_CrawlRunning = 1;
    // While a crawl runs, this selection change is not reported to the window, so the editor keeps
    // the shop loaded.
    window->SelectRecord(example);
    g_CrawlRunning = 0;
    // Only the record in memory changes; if the window wrongly saved example.com, this URL would
    // reach its file.
    example->URL = QStringLiteral("http://changed.example/");
    // Leaving saves the editor's project, which is the shop, so example.com's file keeps the URL
    // written before.
    window->SelectRecord(group("Own sites"));
    EXPECT_EQ(storedUrl(example), "http://example.com/") << "the editor never loaded it";
    EXPECT_EQ(window->editorPage()->currentProject(), shop);
}

TEST_F(MainWindow, ARecordedRunGoesUnderItsProjectAndTheResultPageLoadsIt)
{
    auto window = open();
    window->SelectRecord(group("Own sites"));
    CMyObject* run = recordedRun(project("shop.example.org"), QStringLiteral("20260301000000001"));
    ASSERT_NE(run, nullptr);

    // A null run is ignored, and there is still no current run.
    window->AddRunToTree(nullptr);
    EXPECT_EQ(window->currentRun(), nullptr);
    // The run becomes current and gets an item under its project, while the selected group stays
    // selected.
    window->AddRunToTree(run);
    EXPECT_EQ(window->currentRun(), run);
    EXPECT_EQ(static_cast<QTreeWidgetItem*>(run->TreeItem)->parent(), project("shop.example.org")->TreeItem);
    EXPECT_EQ(window->tree()->GetSelectedRecord(), group("Own sites")) << "the selection stays";

    EXPECT_FALSE(window->ShowResultPage()) << "a group is selected";
    EXPECT_EQ(window->currentPage(), window->groupPage());
    // With the run's project selected, ShowResultPage succeeds and loads the current run into the
    // result page.
    window->SelectRecord(project("shop.example.org"));
    EXPECT_TRUE(window->ShowResultPage());
    EXPECT_EQ(window->currentPage(), window->resultPage());
    EXPECT_EQ(window->resultPage()->record(), run);
}

TEST_F(MainWindow, AGroupPageDoubleClickSelectsTheProjectInTheTree)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The first group is selected at open; its plain list holds one entry here, which the double
    // click below shows to be example.com.
    QListWidget* plain = window->groupPage()->plainList();
    ASSERT_EQ(plain->count(), 1);
    // The item must be laid out before its rectangle is used; otherwise the click would land on an
    // empty rectangle's centre.
    ASSERT_EVENTUALLY(!plain->visualItemRect(plain->item(0)).isEmpty());
    const QPoint item = plain->visualItemRect(plain->item(0)).center();
    QTest::mouseClick(plain->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(window->tree()->GetSelectedRecord(), group("Customer sites")) << "a single click selects nothing";
    QTest::mouseDClick(plain->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(window->tree()->GetSelectedRecord(), project("example.com"));
    EXPECT_EQ(window->currentPage(), window->editorPage());
}

// Close with Is_Close_To_TaskBar on, off or missing, with and without a notification area.
TEST_F(MainWindow, CloseGoesToTheTrayOnlyWhenAskedAndATrayExists)
{
    struct Case {
        const char* toTray; // null: the key is missing
        bool tray;
        bool hides;
    };
    // The window hides only when a tray exists and the key is "1" or missing; every other case
    // ends at once.
    const Case cases[] = {
        {"1", true, true},
        {nullptr, true, true},
        {"0", true, false},
        {"1", false, false},
        {nullptr, false, false},
        {"0", false, false},
    };
    // Each case gets its own URL, so a URL saved in an earlier round cannot satisfy a later check.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.toTray ? c.toTray : "missing") << (c.tray ? ", tray" : ", no tray"));
        const QString url = QStringLiteral("http://closed%1.example/").arg(++round);
        // Deleting the settings file drops the previous round's key, so the missing-key cases
        // really have no key.
        QFile::remove(path("Settings.ini"));
        // Starting in the tray is switched off; a missing switch counts as on, which would hide
        // the window at open.
        setting("IS_LOAD_TO_TASKBAR_WHEN_RUN", "0");
        if (c.toTray)
            setting("Is_Close_To_TaskBar", c.toTray);
        TrayIcon::SetAvailabilityOverride(c.tray);
        auto window = open();
        window->show();
        window->SelectRecord(project("example.com"));
        window->editorPage()->siteInfoTab()->urlEdit()->setText(url);

        window->commandAction(CDlgMain::IDC_CLOSE)->trigger();
        // Hidden to the tray, the window has not finished and has not saved yet; the icon stays
        // shown.
        if (c.hides) {
            EXPECT_FALSE(ended());
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(window->trayIcon().IsIconShown());
            EXPECT_NE(storedUrl(project("example.com")), url);
            // Closed again while hidden (the system asking): now it ends.
            window->reject();
        }
        // However the window ended, it finished with kCloseResult, removed the icon and saved the
        // typed URL.
        ASSERT_TRUE(ended());
        EXPECT_EQ(endCode(), CDlgMain::kCloseResult);
        EXPECT_FALSE(window->trayIcon().IsIconShown());
        EXPECT_EQ(storedUrl(project("example.com")), url);
    }
}

TEST_F(MainWindow, EveryWayOutSavesTheSelectedProject)
{
    // The tray is made available so that the tray-exit way can add its icon first.
    TrayIcon::SetAvailabilityOverride(true);
    const auto leave = [this](const char* how, const std::function<void(CDlgMain&)>& end) {
        SCOPED_TRACE(how);
        auto window = open();
        window->SelectRecord(project("example.com"));
        window->editorPage()->siteInfoTab()->urlEdit()->setText(QStringLiteral("http://") + how + "/");
        // The posted call runs inside RunModal's event loop, and RunModal returns once end has
        // closed the window.
        QTimer::singleShot(0, window.get(), [&window, &end] { end(*window); });
        window->RunModal();
        EXPECT_EQ(storedUrl(project("example.com")), QStringLiteral("http://") + how + "/");
        EXPECT_FALSE(window->trayIcon().IsIconShown());
    };
    // The three ways out are: Exit from the tray menu, EndProgram as the updater calls it, and
    // done(0) for a session end; each must save the typed URL and leave no icon.
    leave("tray-exit", [](CDlgMain& w) {
        ASSERT_TRUE(w.trayIcon().AddIcon());
        w.commandAction(TrayIcon::IDM_TRAY_EXIT)->trigger();
    });
    leave("updater", [](CDlgMain& w) { w.EndProgram(-1); });
    leave("session-end", [](CDlgMain& w) { w.done(0); });
}

TEST_F(MainWindow, EscapeAndEnterNeverCloseTheWindowAndACrawlRefusesClose)
{
    // Closing to the tray is off, so the final close() below ends the window instead of hiding it.
    setting("Is_Close_To_TaskBar", "0");
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Escape and Return are sent to the window, its current page and the tree; none of them may
    // end the window.
    for (QWidget* target : {static_cast<QWidget*>(window.get()), window->currentPage(), static_cast<QWidget*>(window->tree())}) {
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
    }
    EXPECT_FALSE(ended());
    EXPECT_TRUE(window->isVisible());

    // During a crawl, both the close command and close() are refused, and the window stays shown.
    g_CrawlRunning = 1;
    window->commandAction(CDlgMain::IDC_CLOSE)->trigger();
    window->close();
    EXPECT_FALSE(ended());
    EXPECT_TRUE(window->isVisible());
    g_CrawlRunning = 0;
    window->close();
    EXPECT_TRUE(ended());
}

TEST_F(MainWindow, DeleteAsksWithTheNameAndFreesTheNodeAfterEveryPageLetGo)
{
    auto window = open();
    CMyObject* example = project("example.com");
    // After these three calls, the stored run page, the editor and the current run all refer to
    // records of the group that is about to be deleted.
    window->SelectRecord(g_RunList);
    window->SelectRecord(example);
    window->AddRunToTree(g_RunList);
    const QString folder = group("Customer sites")->FolderPath;

    // Answering No leaves the group in place after a single question.
    answer = platform::MessageAnswer::No;
    window->SelectRecord(group("Customer sites"));
    window->commandAction(CDlgMain::IDC_DELETE)->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text,
              "Delete \"Customer sites\"?\nEverything stored under \"Customer sites\" is deleted from the disk with it.");
    EXPECT_EQ(requests[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_NE(group("Customer sites"), nullptr);

    // With Yes, the group is deleted through the tree command. It owned every project and run, so
    // all three lists end up empty and its folder is gone.
    answer = platform::MessageAnswer::Yes;
    window->OnTreeCommand(CDlgMain::ID_TREE_GROUP_DELETE, group("Customer sites"));
    EXPECT_EQ(group("Customer sites"), nullptr);
    EXPECT_EQ(g_ProjectList, nullptr);
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Every page must have let go of its record, so none keeps a pointer into the freed records.
    for (CMainPage* page : window->pages())
        EXPECT_EQ(page->record(), nullptr);
    EXPECT_EQ(window->currentRun(), nullptr);
    EXPECT_EQ(window->groupPage()->plainList()->count(), 0);
    // The remaining group is selected.
    EXPECT_EQ(window->tree()->GetSelectedRecord(), group("Own sites"));
    // Leaving now saves nothing into a freed project (AddressSanitizer would see it).
    window->EndProgram(0);
}

TEST_F(MainWindow, DeleteOfARunAsksWithItsNameAndNothingIsDeletedDuringARun)
{
    auto window = open();
    CMyObject* run = g_RunList;
    window->SelectRecord(run);

    // Four attempts must each be refused without asking: during a crawl, while a scheduled run is
    // active, and with a null node.
    g_CrawlRunning = 1;
    window->commandAction(CDlgMain::IDC_DELETE_LEFT)->trigger();
    g_CrawlRunning = 0;
    g_ScheduledRunActive = 1;
    window->OnTreeCommand(CDlgMain::ID_TREE_RUN_DELETE, run);
    g_ScheduledRunActive = 0;
    window->OnTreeCommand(CDlgMain::ID_TREE_RUN_DELETE, nullptr);
    EXPECT_TRUE(requests.empty());

    // With nothing blocking, the question is asked once with the run's name; the run is freed, and
    // the test expects its project's group to be selected.
    window->commandAction(CDlgMain::IDC_DELETE_LEFT)->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Delete the run 20260201000000001 and its files?");
    EXPECT_EQ(g_RunList, nullptr);
    EXPECT_EQ(window->tree()->GetSelectedRecord(), group("Customer sites"));
}

// A chosen item's command runs while its popup closes: the run's node and record go under
// the tree's own menu, and Exit ends the window from the tray's, with nothing touched after.
TEST_F(MainWindow, CommandsChosenInThePopupsRunAsTheyClose)
{
    TrayIcon::SetAvailabilityOverride(true);
    auto window = open();
    window->show();
    // The posted callback finds the open popup, makes the action with the given text active and
    // presses Return. It is armed before the event that opens the popup.
    const auto chooseInPopup = [](const QString& text) {
        QTimer::singleShot(0, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
    };
    CMyTreeCtrl* tree = window->tree();
    const auto* runItem = static_cast<QTreeWidgetItem*>(g_RunList->TreeItem);
    chooseInPopup("Delete run");
    // A right click on the run's row opens the tree's own menu, where "Delete run" is chosen.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(runItem).center());
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(g_RunList, nullptr);

    chooseInPopup("Exit");
    // A right button down on the tray icon opens the tray's menu, where "Exit" ends the window
    // with result 0.
    window->trayIcon().OnTrayNotify(TrayIcon::kIconId, TrayIcon::RightButtonDown, QPoint(100, 100));
    ASSERT_TRUE(ended());
    EXPECT_EQ(endCode(), 0);
    // The availability override is turned off again before the window is destroyed.
    TrayIcon::SetAvailabilityOverride(false);
}

TEST_F(MainWindow, TimersStartByTheGroupsAndTheSettings)
{
    {
        // With groups present, only the scheduler timer starts.
        auto window = open();
        EXPECT_TRUE(window->isTimerActive(CDlgMain::kTimerScheduler));
        EXPECT_FALSE(window->isTimerActive(CDlgMain::kTimerFirstGroup));
        EXPECT_FALSE(window->isTimerActive(CDlgMain::kTimerAutoUpdate));
    }
    // Without any group, and with automatic updates switched on, the first-group and update timers
    // start as well.
    FreeRecordLists();
    setting("Is_Auto_Update", "1");
    testsupport::ImmediateTimers immediate;
    auto window = open();
    EXPECT_TRUE(window->isTimerActive(CDlgMain::kTimerFirstGroup));
    EXPECT_TRUE(window->isTimerActive(CDlgMain::kTimerAutoUpdate));
    // Without a group the first-group timer opens the new-project wizard; it is closed here.
    int wizards = 0;
    // This zero-interval timer rejects every new-project wizard that becomes modal while the
    // timers settle, and counts the wizards it rejects.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&wizards] {
        if (auto* wizard = qobject_cast<CDlgMainAdd*>(QApplication::activeModalWidget())) {
            ++wizards;
            wizard->reject();
        }
    });
    closer.start();
    immediate.settle();
    closer.stop();
    EXPECT_EQ(wizards, 1);
    EXPECT_FALSE(window->isTimerActive(CDlgMain::kTimerFirstGroup)) << "each runs once";
    // The update check waited for the wizard to close; it runs at the next tick.
    EXPECT_EVENTUALLY(!window->isTimerActive(CDlgMain::kTimerAutoUpdate));
    // The scheduler keeps running after the one-shot timers are done.
    EXPECT_TRUE(window->isTimerActive(CDlgMain::kTimerScheduler));
}

TEST_F(MainWindow, StartingInTheTrayNeedsATray)
{
    // Without a settings file, the start-in-tray switch is missing, and a missing switch counts as
    // on.
    QFile::remove(path("Settings.ini"));
    TrayIcon::SetAvailabilityOverride(true);
    {
        auto window = open(); // a missing switch counts as on
        EXPECT_TRUE(window->trayIcon().IsIconShown());
        // Posted into RunModal's loop: the window starts hidden, the tray's Show command shows it,
        // and Exit ends it with 0.
        QTimer::singleShot(0, window.get(), [&window] {
            EXPECT_FALSE(window->isVisible());
            window->commandAction(TrayIcon::IDM_TRAY_SHOW)->trigger();
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->trayIcon().IsIconShown()) << "the icon stays until the program ends";
            window->commandAction(TrayIcon::IDM_TRAY_EXIT)->trigger();
        });
        EXPECT_EQ(window->RunModal(), 0);
    }
    TrayIcon::SetAvailabilityOverride(false);
    // With no tray available, the same missing switch cannot hide the window, so it shows and the
    // close command ends it with kCloseResult.
    auto window = open();
    EXPECT_FALSE(window->trayIcon().IsIconShown());
    QTimer::singleShot(0, window.get(), [&window] {
        EXPECT_TRUE(window->isVisible()) << "no tray: the window shows";
        window->commandAction(CDlgMain::IDC_CLOSE)->trigger();
    });
    EXPECT_EQ(window->RunModal(), CDlgMain::kCloseResult);
}

TEST_F(MainWindow, VersionLabelsAndButtonsTakeTheirTextsFromTheLanguageFile)
{
    // With no newer version known, the label shows "Version 1.0", the new-version label stays
    // hidden, and the buttons use the language file's texts.
    g_CurrentVersion = QStringLiteral("1.0");
    {
        auto window = open();
        EXPECT_EQ(window->versionLabel()->text(), "Version 1.0");
        EXPECT_FALSE(window->newVersionLabel()->isVisibleTo(window.get()));
        EXPECT_EQ(window->button(CDlgMain::IDC_NEW)->toolTipText(), "New");
        EXPECT_EQ(window->button(CDlgMain::IDC_DELETE_LEFT)->toolTipText(), "Delete");
    }
    // A newer version is known; the texts are no formats, whatever the language file holds.
    g_UpdateResult = CAutoUpdater::NewerVersion;
    // The newer version is read from update.ini, and its label sits directly after the version
    // label: its x is that label's right edge plus 1.
    writeFile("update.ini", "[Program]\r\nVersion=2.5\r\n");
    writeFile("Language/Other.ini", "[General Setting]\r\nImage_index=9\r\n[ALL]\r\nIDC_STC_MAIN_VERSION=v%s %d %n %s\r\n"
                                    "IDC_STC_MAIN_VERSION_NEW=%s%s%s new\r\nIDC_BUTTON_NEW=Nieuw\r\n"
                                    "IDC_STATIC_NORMAL=Gewoon\r\n");
    auto window = open();
    EXPECT_TRUE(window->newVersionLabel()->isVisibleTo(window.get()));
    EXPECT_EQ(window->newVersionLabel()->text(), "Version 2.5 is available: click to update");
    EXPECT_EQ(window->newVersionLabel()->x(), window->versionLabel()->geometry().right() + 1);
    g_LanguageFile.set(path("Language/Other.ini"));
    window->ApplyAllTexts();
    // Only the first %s receives a value. For example, "v%s %d %n %s" with "1.0" gives "v1.0 %d %n
    // %s", and "%s%s%s new" with "2.5" gives "2.5%s%s new".
    EXPECT_EQ(window->versionLabel()->text(), "v1.0 %d %n %s");
    EXPECT_EQ(window->newVersionLabel()->text(), "2.5%s%s new");
    EXPECT_EQ(window->button(CDlgMain::IDC_NEW)->toolTipText(), "Nieuw");
    EXPECT_EQ(window->button(CDlgMain::IDC_PING)->toolTipText(), "") << "a missing key gives an empty text";
    // The language file's IDC_STATIC_NORMAL text reaches label 2 of the group page through
    // ApplyAllTexts.
    EXPECT_EQ(window->groupPage()->label(2)->text(), "Gewoon");
}

TEST(MainWindowLanguageButton, ShowsEnglishForAnIndexOutsideTheTable)
{
    EXPECT_EQ(CDlgMain::languageButtonBitmap(0), 265);
    EXPECT_EQ(CDlgMain::languageButtonBitmap(2), 263);
    EXPECT_EQ(CDlgMain::languageButtonBitmap(7), 368);
    // Indexes 8 and -1 lie outside the table and give the same value as index 2.
    EXPECT_EQ(CDlgMain::languageButtonBitmap(8), 263);
    EXPECT_EQ(CDlgMain::languageButtonBitmap(-1), 263);
}

TEST_F(MainWindow, DoubleClickMaximisesAndTheButtonRestores)
{
    auto window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QSize normal = window->size();
    // A double click in the top band at (600, 30) maximises the window to the full screen
    // geometry.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(600, 30));
    EXPECT_EQ(window->windowState(), CDlgMain::Maximised);
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    // Maximised, the top band no longer drags the window.
    const auto drag = [&window](QPoint from, QPoint by) {
        const QPoint before = window->pos();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(window.get(), from + by);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, from + by);
        return window->pos() - before;
    };
    EXPECT_EQ(drag({600, 30}, {40, 30}), QPoint(0, 0));

    // The maximise command restores the window: its size returns to the one before, and a top-band
    // drag by (40, 30) moves it by exactly that offset.
    window->commandAction(CDlgMain::IDC_MAXIMISE)->trigger();
    EXPECT_EQ(window->windowState(), CDlgMain::Normal);
    EXPECT_EQ(window->size(), normal);
    EXPECT_EQ(drag({600, 30}, {40, 30}), QPoint(40, 30));
    EXPECT_EQ(drag({20, 400}, {40, 30}), QPoint(0, 0)) << "only the top band drags";
}

} // namespace

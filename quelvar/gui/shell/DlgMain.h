#pragma once

#include "quelvar/gui/bridge/QueuedScheduledRun.h"
#include "quelvar/gui/shell/TrayIcon.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/ScheduledRun.h"

#include "quelvar/gui/shell/TreeOwner.h"
#include "skin/MyDialog.h"

#include <QHash>
#include <QRect>
#include <QSystemTrayIcon>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class CBackGround;
class CMainPage;
class CDlgMainCGrp;
class CDlgMainCLog;
class CDlgMainCPro;
class CDlgMainCRes;
class CDlgMainCRun;
class CMenuXP;
class CMyTreeCtrl;
class CNButtonEx;
class CNStaticEx;
class CNStaticExLink;
class QAction;
class QStackedWidget;
namespace skin {
class FitLabel;
}

// The generator's one top-level window: the project tree on the left, a stack of five pages
// on the right (group page, project editor, stored-run page, crawl-run page, result page, in
// that order), the toolbar and window buttons of a captionless skinned frame, the version
// labels and the tray icon. The tree reports selections through ITreeOwner; the
// pages reach the window through the operations below. Commands are in MainCommands.cpp,
// crawl-now in CrawlNow.cpp, the update and language commands in UpdateCommand.cpp and
// LanguageMenu.cpp, the scheduler walk and the scheduled run in ScheduledRuns.cpp.
class CDlgMain : public CMyDialog, public ITreeOwner, private quelvar::ScheduledRunView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 102;
    static constexpr int kCloseResult = 102;

    // Control and command ids.
    enum : int {
        IDC_SETUP = 1001,
        IDC_MAXIMISE = 1004,
        IDC_MINIMISE = 1005,
        IDC_NEW = 1006,
        IDC_FTP = 1007,
        IDC_PING = 1008,
        IDC_SCHEDULER = 1009,
        IDC_UPDATE = 1010,
        IDC_TREE = 1011,
        IDM_SETTINGS = 1025,
        IDM_UPDATE = 1026,
        IDM_HOMEPAGE = 1027,
        IDC_DELETE = 1029,
        IDC_ADD = 1030,
        IDC_RENAME = 1031,
        IDC_DELETE_LEFT = 1032,
        IDC_LANGUAGE = 1230,
        // The language menu's items: 1056 + the language file's image index; 1064 (index 8)
        // is always the entry for more languages.
        ID_LANGUAGE_FIRST = 1056,
        ID_LANGUAGE_MORE = 1064,
        ID_LANGUAGE_LAST = 1168,
        IDC_CLOSE = 1284,
        IDC_VERSION = 1292,
        IDC_VERSION_NEW = 1293,
    };
    enum : int {
        ID_TREE_GROUP_DELETE = 1041,
        ID_TREE_GROUP_RENAME = 1042,
        ID_TREE_PROJECT_RENAME = 1045,
        ID_TREE_PROJECT_DELETE = 1046,
        ID_TREE_RUN_DELETE = 1054,
    };
    // Timers: the new-project prompt when there is no group, the scheduler walk, the
    // start-up update check.
    enum : int {
        kTimerScheduler = 1000,
        kTimerFirstGroup = 1001,
        kTimerAutoUpdate = 1002,
    };
    enum WindowState : int { Maximised = 1,
                             Normal = 3 };
    // The result the window ends with when the person lets the updater replace the program.
    static constexpr int kUpdaterResult = -1;
    // Page kinds of ShowPageOfKind: the node kinds.
    enum : int { GroupPage = 0,
                 EditorPage = 1,
                 StoredRunPage = 2 };

    explicit CDlgMain(QWidget* parent = nullptr);
    ~CDlgMain() override;

    // Shows the window (unless it went to the tray at set-up) and runs it until it ends;
    // returns its result code. The selected project is saved on the way out, whatever ended
    // the window; both crawlers are stopped and joined; then the updater starts when the
    // person accepted an update.
    int RunModal();

    // Called by the crawl-run page when a run has been recorded: remembers it and adds it
    // under its project's node. Null is ignored.
    void AddRunToTree(CMyObject* run);
    // The run page's Next: with a project selected, shows the result page and starts loading
    // the run recorded last. False (nothing done) otherwise.
    bool ShowResultPage();
    // 0 group page, 1 editor, 2 stored-run page; other kinds change nothing.
    void ShowPageOfKind(int kind);
    void OnTreeSelChanged(CMyObject* node) override;
    void OnTreeSelChanging(CMyObject* node) override;
    void OnTreeCommand(int commandId, CMyObject* node) override;

    // The action of a button's, a menu item's or the tray's command id; null for none. The
    // ids sharing a command (new and add, the two deletes, the two updates) share its action.
    QAction* commandAction(int commandId) const { return m_actions.value(commandId); }
    // The timers: the first-group prompt, the update check, the scheduler walk once a minute.
    void SchedulerTick(int timerId);

    // The editor's crawl-now: checks the selected project, saves it and starts its
    // interactive run on the crawl-run page; a failed check says which.
    void CrawlNow();
    // Starts the FTP program with the current language.
    void LaunchFtpProgram();
    // Asks the maker's server for a newer version; with one, offers to end the program and
    // start the updater.
    void CheckForUpdate();
    // A language menu item (1056 + image index): every text again from that language.
    void SelectLanguage(int commandId);

    // Saves the selected project through the editor (when a project is selected).
    void SaveSelectedProject();
    // Every way out of the program: saves the selected project, takes the icon out of the
    // tray and ends the window with the code.
    void EndProgram(int code);

    CMyTreeCtrl* tree() const { return m_tree; }
    TrayIcon& trayIcon() { return m_trayIcon; }
    CDlgMainCGrp* groupPage() const { return m_groupPage; }
    CDlgMainCPro* editorPage() const { return m_editorPage; }
    CDlgMainCLog* storedRunPage() const { return m_storedRunPage; }
    CDlgMainCRun* runPage() const { return m_runPage; }
    CDlgMainCRes* resultPage() const { return m_resultPage; }
    // The five pages in stack order.
    std::array<CMainPage*, 5> pages() const;
    QWidget* currentPage() const;
    CMyObject* currentRun() const { return m_currentRun; }
    CMyObject* scheduledJob() const { return m_scheduledJob; }
    ScheduledRun& scheduledRun() { return m_scheduledRun; }
    int windowState() const { return m_windowState; }
    QRect restoreRect() const { return m_restoreRect; }
    CNButtonEx* button(int id) const;
    CNStaticEx* versionLabel() const { return m_version; }
    CNStaticExLink* newVersionLabel() const { return m_versionNew; }
    // Whether the timer is running (the scheduler walk, the first-group prompt, the update).
    bool isTimerActive(int timerId) const;

    // The language button's bitmap for a language's image index (outside 0..7: English's).
    static int languageButtonBitmap(int imageIndex);
    // A language's flag, in the language menu and the settings' list, by its file's image
    // index (0, none, outside the table).
    static int languageFlagIcon(int imageIndex);

public slots:
    // A page asks for a record's node to be selected.
    void SelectRecord(CMyObject* record);
    // Every text again from the current language file: the window's own, then each page's.
    void ApplyAllTexts();
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    // The new-version label was clicked: the updater, when a newer version is known.
    void OnNewVersionLink();
    // The system's close and the dialog's cancel go through Close.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnInitDialog();
    void createActions();
    void createButtons();
    void createToolbarCaptions();
    void createPages();
    // The window's numbered messages (0x40D, 0x456, 0x900), each a direct call.
    void connectRoutes();
    void createTree();
    void startTimers();
    void ApplyOwnTexts();
    void ApplyActionTexts();
    void SetLanguageButton();
    void LayoutChildren();
    void ToggleMaximise();
    void killOneShot(int timerId);
    void OnClose();
    void OnDelete(CMyObject* node);
    void OnDeleteSelected();
    void OnRenameSelected();
    void OnNewWizard();
    void OnRename(CMyObject* node);
    void OnSettings();
    void OnPing();
    void OnScheduler();
    void OnSetupMenu();
    void OnLanguageMenu();
    void OpenHomepage();
    // The menus, built anew at each opening from the window's actions.
    std::unique_ptr<CMenuXP> buildSetupMenu();
    std::unique_ptr<CMenuXP> buildLanguageMenu();
    void ShowNewVersion(bool known);
    // Asks to end the program for the updater; launchUpdater starts it once the window has
    // ended and its workers are joined.
    void StartUpdater();
    void launchUpdater();
    void StartScheduledRun(CMyObject* project);
    void scheduledRunFinished(int result) override;
    // A run node under its project's node; the current run stays as it is.
    void insertRunNode(CMyObject* run);
    // Both crawlers stopped, then joined.
    void stopCrawlers();
    // Every page lets go of the records that are about to be freed.
    void DetachRecords(const QList<CMyObject*>& records);

    CMyObject* m_currentRun = nullptr;
    CMyObject* m_scheduledJob = nullptr;
    CMyTreeCtrl* m_tree = nullptr;
    QStackedWidget* m_pageStack = nullptr;
    CDlgMainCGrp* m_groupPage = nullptr;
    CDlgMainCPro* m_editorPage = nullptr;
    CDlgMainCLog* m_storedRunPage = nullptr;
    CDlgMainCRun* m_runPage = nullptr;
    CDlgMainCRes* m_resultPage = nullptr;
    TrayIcon m_trayIcon;
    int m_windowState = Normal;
    QRect m_restoreRect;
    std::unique_ptr<CBackGround> m_background;
    QHash<int, QAction*> m_actions; // command id -> action (children of the window)
    std::vector<std::pair<QAction*, QString>> m_actionTexts; // action -> its language key
    std::array<CNButtonEx*, 14> m_buttons{};
    std::array<skin::FitLabel*, 6> m_toolbarCaptions{};
    CNStaticEx* m_version = nullptr;
    CNStaticExLink* m_versionNew = nullptr;
    std::array<int, 3> m_timers{}; // Qt's timer ids of 1000, 1001, 1002; 0 when stopped
    bool m_ended = false;
    bool m_startUpdaterAtEnd = false;
    QHash<int, QString> m_languageFiles; // the language menu's items: command id -> file
    // The project the scheduler started last and the minute (since 1970) it started in: a
    // run that ends inside that minute is not started again.
    const CMyObject* m_lastScheduled = nullptr;
    qint64 m_lastScheduledMinute = -1;
    ScheduledRun m_scheduledRun;
    quelvar::QueuedScheduledRun m_scheduledReport{this, *this, m_scheduledRun};
};

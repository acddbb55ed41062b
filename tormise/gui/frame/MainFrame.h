#pragma once

#include "tormise/ftp/FtpRunner.h"
#include "tormise/gui/frame/FrameRouter.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class CDirectoryView;
class CExtStatusControlBar;
class CInformationView;
class CQueueView;
class CSplitterWndEx;
class CftpApp;
class QAction;
class QMenu;
class QProgressBar;

// The main window of the FTP client: two directory panes above, the transfer queue and the
// protocol log below, each split kept as a ratio of the window in the settings; the status
// bar with the transfer's progress and speed; the menus. The panes reach one another only
// through the frame's routing table.
class CMainFrame : public QMainWindow, private tormise::IFrameSide {
    Q_OBJECT
public:
    // Command ids of the menus.
    static constexpr int ID_LANGUAGE_FIRST = 106;
    static constexpr int ID_LANGUAGE_LAST = 136;
    static constexpr int ID_QUICK_CONNECT_FIRST = 137;
    static constexpr int ID_QUICK_CONNECT = 32783;
    static constexpr int ID_SITE_MANAGEMENT = 32787;
    static constexpr int ID_SETUP = 32789;
    static constexpr int ID_UPDATE = 32806;
    static constexpr int ID_WEB_ADDRESS = 32816;
    static constexpr int ID_APP_ABOUT = 57664;
    static constexpr int ID_APP_EXIT = 57665;
    // Status bar panes.
    static constexpr int ID_INDICATOR_CAPS = 59137;
    static constexpr int ID_INDICATOR_NUM = 59138;
    static constexpr int ID_INDICATOR_SCRL = 59139;
    static constexpr int ID_PROGRESS_PANE = 101;
    static constexpr int ID_SPEED_PANE = 102;
    // Per mille steps of the progress bar (transfer sizes are 64-bit).
    static constexpr int kProgressSteps = 1000;

    explicit CMainFrame(CftpApp& app, QWidget* parent = nullptr);
    ~CMainFrame() override;

    tormise::FrameRouter& Router() { return *m_router; }

    CDirectoryView* LeftPane() const { return m_left; }
    CDirectoryView* RightPane() const { return m_right; }
    CQueueView* QueuePane() const { return m_queue; }
    CInformationView* LogPane() const { return m_log; }
    CSplitterWndEx* OuterSplitter() const { return m_outer; }
    CSplitterWndEx* TopSplitter() const { return m_top; }
    CSplitterWndEx* BottomSplitter() const { return m_bottom; }
    CExtStatusControlBar* StatusBar() const { return m_statusBar; }
    QProgressBar* Progress() const { return m_progress; }
    QMenu* QuickConnectMenu() const { return m_quickConnect.get(); }
    QMenu* TopMenu(int position) const;
    // The menu command's action, null for an id that is none.
    QAction* commandAction(int commandId) const;

    double HeightRatio() const { return m_heightRatio; }
    double DirectoryRatio() const { return m_directoryRatio; }
    double QueueRatio() const { return m_queueRatio; }

    // The status-bar prompt of a menu command.
    QString GetMessageString(int commandId) const;
    // Menu texts from the current language.
    void SetMenuTexts();
    // The language menu command: the language with image index command - 106.
    void SwitchLanguage(int commandId);
    // Sizes the panes by the ratios (halves on a first run).
    void LayoutPanes();
    void StoreRatios() override;
    void RebuildQuickConnectMenu() override;
    // The directory pane that quick-connect commands go to: the one used last.
    CDirectoryView* ActiveDirectoryPane() const;
    // The site manager's Connect: every top pane that shows its remote side connects to the
    // site of tree.dat; none does while a transfer runs.
    void ConnectToSite(const QString& siteName);
    tormise::FtpRunner& Runner() { return *m_runner; }

signals:
    void quickConnectChosen(const QString& siteName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showProgressStep(int step);
    void createPanes();
    void attachSessions();
    void createStatusBar();
    // The lock keys' names in the current language.
    void setStatusTexts();
    void createActions();
    void createMenus();
    std::unique_ptr<QMenu> buildTopMenu(int position);
    std::unique_ptr<QMenu> buildQuickConnectMenu();
    void readRatios();

    void ProgressBegin(qint64 bytes) override;
    void ProgressPosition(qint64 bytes) override;
    void ProgressEnd() override;
    void ShowSpeed(const QString& text) override;

    CftpApp& m_app;
    CSplitterWndEx* m_outer = nullptr;
    CSplitterWndEx* m_top = nullptr;
    CSplitterWndEx* m_bottom = nullptr;
    CDirectoryView* m_left = nullptr;
    CDirectoryView* m_right = nullptr;
    CQueueView* m_queue = nullptr;
    CInformationView* m_log = nullptr;
    CExtStatusControlBar* m_statusBar = nullptr;
    QProgressBar* m_progress = nullptr;
    std::vector<QAction*> m_commandActions; // in the order of the command table
    QList<QAction*> m_languageActions;
    std::vector<std::unique_ptr<QMenu>> m_topMenus;
    std::unique_ptr<QMenu> m_quickConnect;
    std::unique_ptr<tormise::FtpRunner> m_runner;
    std::unique_ptr<tormise::FrameRouter> m_router;
    double m_heightRatio = 0.5;
    double m_directoryRatio = 0.5;
    double m_queueRatio = 0.5;
    bool m_ready = false;
    bool m_layingOut = false;
    qint64 m_progressTotal = 0;
    const QString m_title;
    QMetaObject::Connection m_focusWatch;
};

#pragma once

#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/sites/FtpSiteManagerDlg.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class CInformationView;
class CMainFrame;

namespace platform {
class SingleInstanceLock;
}

// The one application object of the FTP client: the state the panes, dialogs and workers
// share, the start-up and the application's menu commands.
class CftpApp {
public:
    // The maker's home page, opened from the Help menu; a reserved name until one is published.
    static constexpr char kMakerHomePage[] = "http://www.tormise.example/";
    // The site manager's Connect result.
    static constexpr int kSiteManagerConnect = CFtpSiteManagerDlg::kConnect;

    // Makes ftp/, ftp/parameter and ftp/jb under the program folder, scans the languages
    // and chooses the one to start with.
    CftpApp();
    ~CftpApp();
    CftpApp(const CftpApp&) = delete;
    CftpApp& operator=(const CftpApp&) = delete;

    // The application object of the running program; null before one is made.
    static CftpApp* instance();

    CLanguageManager& Language() { return m_language; }
    const CLanguageManager& Language() const { return m_language; }

    enum class StartResult { WindowShown,
                             AlreadyRunning };
    // The start-up after the Qt application exists: language argument, single instance, the
    // main frame shown maximised and, unless Auto_Update says otherwise, the silent update
    // check once the window is up. arguments as the program got them (the first is its path).
    StartResult InitInstance(const QStringList& arguments);
    // The language a "-L[<name>.ini]" argument asks for, for this run only.
    void ApplyCommandLineLanguage(const QStringList& arguments);
    // Whether Auto_Update asks for the check at start-up: empty or "true" in any case.
    static bool AutoUpdateAtStart();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    // Closes and deletes the main frame; the frame's close rules do not apply.
    void DestroyMainFrame();

    // From any thread: one line of the protocol log (dropped while there is no log pane).
    void LogLine(const QString& text, int flags);
    void SetLogPane(CInformationView* pane) { m_logPane = pane; }

    // The current local folder, trimmed in place, with name appended; the folder alone for
    // an empty name, the name alone when there is no folder.
    QString PathInLocalFolder(const QString& name);

    // The application's commands.
    void OnAppAbout();
    void OnAppExit();
    void OnSiteManager();
    void OnSystemSetup();
    void OnCheckForUpdate();
    void OnWebAddress();
    // Closes the main window for the updater; true when it really closed.
    bool CloseForUpdate();

    // Shared state, in the order the panes know it.
    QString m_siteFile;
    QString m_groupFile;
    QString m_sourceHistory;
    QString m_destinationHistory;
    QString m_scriptFolder;
    QString m_queueFile;
    int m_paneCounter = 10;
    int m_directoryViewWord = 0;
    const int m_keepAliveSeconds = 10;
    std::atomic<bool> m_transferRunning{false};
    std::atomic<bool> m_connecting{false};
    QIcon m_smallIcon;
    QString m_currentLocalFolder;

private:
    void checkForUpdate(bool silent);

    CLanguageManager m_language;
    std::atomic<CInformationView*> m_logPane{nullptr};
    std::unique_ptr<platform::SingleInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_frame;
};

namespace tormise {
// The program: the Qt application, the application object and the event loop.
int RunTormise(int argc, char** argv);
} // namespace tormise

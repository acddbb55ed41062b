#pragma once

#include "tormise/gui/frame/FramePane.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class CDirComboBox;
class CommandActions;
class CLanguageManager;
class CLocalDirListCtrl;
class CMenuXP;
class CNButtonEx;
class CRemoteDirListCtrl;
class CSummeryStatic;
class QComboBox;
struct RemotePaneContext;

namespace tormise {
class LocalFileHelper;
}

// One directory pane of the frame (top left or top right): its local side (the folder combo
// above the local file list) or its remote side (the remote folder box above the remote list),
// switched by the changer button; a row of buttons above, the summary panel below. It answers
// the messages the frame routes between the panes.
class CDirectoryView : public QWidget, public tormise::IDirectoryPane {
    Q_OBJECT
public:
    // Buttons.
    static constexpr int IDC_LOCAL_TRANSFER = 1096;
    static constexpr int IDC_LOCAL_REFRESH = 1051;
    static constexpr int IDC_CHANGER = 1047;
    static constexpr int IDC_QUICK_CONNECT = 1049;
    static constexpr int IDC_DISCONNECT = 1050;
    static constexpr int IDC_ABORT = 1057;
    static constexpr int IDC_REMOTE_TRANSFER = 1097;
    static constexpr int IDC_REMOTE_REFRESH = 1053;
    static constexpr int IDC_LOCAL_UP = 1052;
    static constexpr int IDC_REMOTE_UP = 1055;
    static constexpr int IDC_REMOTE_COMBO = 1056;
    static constexpr int IDC_SUMMARY = 1059;
    // Quick-connect menu: the site manager, then one item per stored site.
    static constexpr int ID_F4_QUICKCON = 136;
    static constexpr int ID_QUICK_SITE_FIRST = 137;

    CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent = nullptr);
    ~CDirectoryView() override;

    // Gives the pane its session: once, after the frame made both panes.
    void AttachRemote(const RemotePaneContext& context, std::function<void()> openSiteManager);
    // Before the FTP runner shuts down.
    void Shutdown();

    // What the frame routes to a directory pane.
    bool IsRemoteMode() const override { return m_remote; }
    bool IsConnected() const override;
    int UploadEntry(const QueueEntry& entry, const QString& mark) override;
    void ConnectSite(const QString& siteName) override;
    void Refresh(int what) override;
    void PauseKeepAlive(bool off) override;
    QString RemotePath() const override;
    QString SiteName() const override;
    // toOppositeSite: the entry's destination is the other pane's site, never a folder here.
    int DownloadEntry(const QueueEntry& entry, bool toOppositeSite) override;
    void SwitchToRemote() override;
    int SiteToSiteEntry(const QueueEntry& entry) override;
    void SetCaptionGrey(bool grey) override;
    // The focus came into one of the pane's controls: the person works in this pane now.
    void FocusEntered();
    void ResetCounters() override;
    void EnableControls(int group, bool enable) override;
    // After a queued transfer the local side follows it: into a folder that went up or came
    // down, else to the folder that holds the file.
    void RefreshAfterTransfer(const QString& path, int flags) override;
    void LanguageChanged() override;

    void SetSide(bool remote);
    CSummeryStatic* Summary() const { return m_summary; }
    CRemoteDirListCtrl* RemoteList() const { return m_remoteList; }
    tormise::LocalFileHelper& LocalHelper() const { return *m_helper; }
    CDirComboBox* LocalCombo() const { return m_localCombo; }
    CLocalDirListCtrl* LocalList() const { return m_localList; }
    // Shows a folder (or a place of the combo) in the local list; false when it is no folder.
    bool ShowLocalFolder(const QString& pathOrPlace);
    // The start folder: the Local_path setting when that folder exists, else the combo's
    // first place.
    void OpenStartFolder();
    QComboBox* RemoteCombo() const { return m_remoteCombo; }
    CNButtonEx* Button(int id) const;
    // The quick-connect popup as the button opens it; the caller owns it.
    std::unique_ptr<CMenuXP> BuildQuickConnectMenu();
    void OnQuickConnectCommand(int commandId, const QString& siteName) override;
    void ConnectTo(const QString& siteName);

signals:
    void transferFinished(const QString& path, int result);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ButtonFaces {
        int normal, hover, pressed, disabled;
    };
    void createButtons();
    CNButtonEx* addButton(int id, const ButtonFaces& faces, bool enabled);
    void setTexts();
    void layoutButtons();
    // group: a ButtonGroup.
    void enableButton(int group, bool enable);
    void showFaces(int id, bool enabled);
    void showSummary(const QString& fields);
    void refreshLocal();
    // What the buttons run.
    void localUp();
    void transferLocalSelection();
    void showQuickConnectMenu();
    void disconnectRemote();
    void abortRemote();
    void transferRemoteSelection();
    void showRemotePath(const QString& path, bool reset);
    void connectWhenNeeded(const QString& siteName);
    // The local list's last column: total space (at the computer) or times.
    void showTotalSpaceColumn(bool show);
    bool transferRunning() const;

    tormise::IFrameRouter& m_router;
    const CLanguageManager& m_language;
    CSummeryStatic* m_summary;
    CRemoteDirListCtrl* m_remoteList;
    QComboBox* m_remoteCombo;
    std::unique_ptr<tormise::LocalFileHelper> m_helper;
    CDirComboBox* m_localCombo = nullptr;
    CLocalDirListCtrl* m_localList = nullptr;
    // The last summary of each side, shown again after a switch or a language change.
    QString m_localSummary;
    QString m_remoteSummary;
    bool m_totalSpaceColumn = false;
    std::unique_ptr<CommandActions> m_buttonActions;
    std::map<int, CNButtonEx*> m_buttons;
    std::map<int, ButtonFaces> m_faces;
    std::function<void()> m_openSiteManager;
    QString m_siteFile;
    const std::atomic<bool>* m_transferRunning = nullptr;
    const std::atomic<bool>* m_connecting = nullptr;
    bool m_remote = false;
};

#pragma once

#include "tormise/ftp/QueueEntry.h"

#include <QString>
#include <QStringList>

namespace tormise {

// The panes of the main frame as the frame's routes reach them, one method per message; the
// number beside a method is its message in MessageRoutes.h. Panes never call one another: a
// pane asks the frame (IFrameRouter), which finds the receiver by the routing table. All of
// it runs on the GUI thread.
class IFramePane {
public:
    virtual ~IFramePane() = default;
    virtual void LanguageChanged() = 0; // 45
};

// The protocol log (bottom right).
class ILogPane : public IFramePane {
public:
    virtual void LogLine(const QString& text, int flags) = 0; // 1
};

// The transfer queue (bottom left).
class IQueuePane : public IFramePane {
public:
    // False when the queue refused the entry.
    virtual bool AddEntry(const QueueEntry& entry) = 0; // 27
    virtual void JobFinished(const QString& source, int resultFlags) = 0; // 39
    virtual void ShowList(int queue) = 0; // 40: 1 the queue list, 0 the script list
    // 1 when the script ran; its entries are queued and the queue runs.
    virtual int RunScript(const QString& path) = 0; // 41
    // False when nothing started (an empty queue or a run going).
    virtual bool RunQueue() = 0; // 42
    virtual void StopQueue() = 0; // 44
};

// A directory pane (top left or top right).
class IDirectoryPane : public IFramePane {
public:
    // The groups of pane buttons message 43 enables, by their numbers.
    enum ButtonGroup : int {
        kQuickConnectButton = 0,
        kDisconnectButton = 1,
        kAbortButton = 2,
        kLocalTransferButton = 3,
        kRemoteTransferButton = 4,
    };

    virtual bool IsRemoteMode() const = 0; // 2 (14 asks it of the opposite pane)
    virtual bool IsConnected() const = 0; // 3
    // mark: the upload mark when another pane sent it, else empty.
    virtual int UploadEntry(const QueueEntry& entry, const QString& mark) = 0; // 4
    virtual void ConnectSite(const QString& siteName) = 0; // 8, 34
    virtual void Refresh(int what) = 0; // 18: 1 the remote listing, other values the local one
    virtual void PauseKeepAlive(bool off) = 0; // 23
    virtual QString RemotePath() const = 0; // 28
    virtual QString SiteName() const = 0; // 30: "" when there is no session
    virtual int DownloadEntry(const QueueEntry& entry, bool toOppositeSite) = 0; // 31
    virtual void SwitchToRemote() = 0; // 32
    virtual int SiteToSiteEntry(const QueueEntry& entry) = 0; // 33
    virtual void SetCaptionGrey(bool grey) = 0; // 35
    virtual void ResetCounters() = 0; // 38, 51
    virtual void EnableControls(int group, bool enable) = 0; // 43: a ButtonGroup
    // A queued transfer ended: the local pane follows it.
    virtual void RefreshAfterTransfer(const QString& path, int flags) = 0; // 52
    virtual void OnQuickConnectCommand(int commandId, const QString& siteName) = 0; // 0x111
};

// What a queue entry handed to the frame came to. The queue's worker waits for a job's end
// only when something was started: an entry no rule fits must never be waited on.
enum class [[nodiscard]] QueueDispatch : int{NothingStarted = 0, Started = 1};

// The frame as the panes see it: one method per message a pane (or the frame) sends, with
// its number. sender is the pane that sends, for the routes that depend on it.
class IFrameRouter {
public:
    virtual ~IFrameRouter() = default;
    virtual void LogLine(const QString& text, int flags) = 0; // 1
    virtual bool IsOppositeConnected(const IFramePane* sender) = 0; // 3
    virtual void UploadOnOpposite(const IFramePane* sender, const QueueEntry& entry) = 0; // 4
    // Every top pane in remote mode connects to the site.
    virtual void ConnectSite(const QString& siteName) = 0; // 8
    virtual void ProgressBegin(qint64 bytes) = 0; // 9
    virtual void ProgressPosition(qint64 bytes) = 0; // 10
    virtual void ProgressEnd() = 0; // 11
    virtual bool IsOppositeRemote(const IFramePane* sender) = 0; // 14
    virtual void RefreshOpposite(const IFramePane* sender, int what) = 0; // 17
    virtual void PauseOppositeKeepAlive(const IFramePane* sender, bool off) = 0; // 23
    virtual void ShowSpeed(const QString& text) = 0; // 24
    virtual void AddToQueue(const QueueEntry& entry) = 0; // 27
    virtual QString OppositeRemotePath(const IFramePane* sender) = 0; // 28
    // The three rules for a queue entry's fields (source, destination, direction mark,
    // remark, flags, site, second site), each tried on its own.
    virtual QueueDispatch DispatchQueueEntry(const QStringList& fields) = 0; // 29
    virtual QString OppositeSiteName(const IFramePane* sender) = 0; // 30
    virtual void ConnectOpposite(const IFramePane* sender, const QString& siteName) = 0; // 34
    virtual void SetOppositeCaptionGrey(const IFramePane* sender, bool grey) = 0; // 35
    // The log flag of a pane's lines: 16 for the right top pane, 8 for any other.
    virtual int PaneColourOf(const IFramePane* sender) const = 0; // 36
    virtual void ResetOppositeCounters(const IFramePane* sender) = 0; // 38
    virtual void JobFinished(const QString& source, int resultFlags) = 0; // 39
    virtual void RunQueue() = 0; // 42
    // Each top pane in remote mode.
    virtual void EnableRemoteControls(int group, bool enable) = 0; // 43
    virtual void StopQueue() = 0; // 44
    // Every pane sets its texts again, in the table's order.
    virtual void BroadcastLanguageChanged() = 0; // 45
    virtual void StoreRatios() = 0; // 48
    virtual void RebuildQuickConnectMenu() = 0; // 49
    virtual void ResetCountersIfConnected() = 0; // 51
    // A quick-connect command of the frame's menu: the top pane used last carries it out.
    virtual void QuickConnectCommand(int commandId, const QString& siteName) = 0; // 0x111
};

} // namespace tormise

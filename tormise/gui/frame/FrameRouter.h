#pragma once

#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/frame/MessageRoutes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tormise {

// The frame's own answers to the messages routed to it.
class IFrameSide {
public:
    virtual ~IFrameSide() = default;
    virtual void ProgressBegin(qint64 bytes) = 0;
    virtual void ProgressPosition(qint64 bytes) = 0;
    virtual void ProgressEnd() = 0;
    virtual void ShowSpeed(const QString& text) = 0;
    virtual void StoreRatios() = 0;
    virtual void RebuildQuickConnectMenu() = 0;
};

// Carries out the routing table between the four panes and the frame, on the GUI thread. The
// frame owns one; it is the only object that knows which pane sits where. Each method asks
// the table who receives its message and calls that receiver's method.
class FrameRouter : public IFrameRouter {
public:
    struct Panes {
        IDirectoryPane* left = nullptr;
        IDirectoryPane* right = nullptr;
        IQueuePane* queue = nullptr;
        ILogPane* log = nullptr;
    };

    // The panes come later (SetPanes): they are made with the router.
    explicit FrameRouter(IFrameSide& frame);
    void SetPanes(Panes panes);

    void LogLine(const QString& text, int flags) override;
    bool IsOppositeConnected(const IFramePane* sender) override;
    void UploadOnOpposite(const IFramePane* sender, const QueueEntry& entry) override;
    void ConnectSite(const QString& siteName) override;
    void ProgressBegin(qint64 bytes) override;
    void ProgressPosition(qint64 bytes) override;
    void ProgressEnd() override;
    bool IsOppositeRemote(const IFramePane* sender) override;
    void RefreshOpposite(const IFramePane* sender, int what) override;
    void PauseOppositeKeepAlive(const IFramePane* sender, bool off) override;
    void ShowSpeed(const QString& text) override;
    void AddToQueue(const QueueEntry& entry) override;
    QString OppositeRemotePath(const IFramePane* sender) override;
    // When an upload's or a download's job has ended (its end is routed to the queue), the
    // local pane is told the local path and the flags, so that it follows the transfer.
    QueueDispatch DispatchQueueEntry(const QStringList& fields) override;
    QString OppositeSiteName(const IFramePane* sender) override;
    void ConnectOpposite(const IFramePane* sender, const QString& siteName) override;
    void SetOppositeCaptionGrey(const IFramePane* sender, bool grey) override;
    int PaneColourOf(const IFramePane* sender) const override;
    void ResetOppositeCounters(const IFramePane* sender) override;
    void JobFinished(const QString& source, int resultFlags) override;
    void RunQueue() override;
    void EnableRemoteControls(int group, bool enable) override;
    void StopQueue() override;
    void BroadcastLanguageChanged() override;
    void StoreRatios() override;
    void RebuildQuickConnectMenu() override;
    void ResetCountersIfConnected() override;
    void QuickConnectCommand(int commandId, const QString& siteName) override;

    const Panes& panes() const { return m_panes; }
    // The top pane the person used last: the frame's menu commands go there.
    void SetActiveTopPane(const IFramePane* pane);
    IDirectoryPane* activeTopPane() const { return m_active; }

private:
    // The receivers of a message as the table names them; empty when the table routes the
    // message elsewhere.
    QList<IDirectoryPane*> topPanes(int message, const IFramePane* sender) const;
    IDirectoryPane* topPane(int message, const IFramePane* sender) const;
    IQueuePane* queuePane(int message) const;
    ILogPane* logPane(int message) const;
    IFrameSide* frameSide(int message) const;

    IDirectoryPane* opposite(const IFramePane* sender) const;
    static bool isRemote(const IDirectoryPane* pane);
    // The remote pane for a transfer: the first top pane in remote mode, else the left one
    // switched to it.
    IDirectoryPane* remotePaneSwitching();
    IDirectoryPane* localPane() const;
    // The local pane follows the transfer whose job has just ended.
    void followUpTransfer();

    struct FollowUp {
        QString path;
        int flags = 0;
    };

    IFrameSide& m_frame;
    Panes m_panes;
    IDirectoryPane* m_active = nullptr;
    // What the local pane is told when the jobs of the last entry end, in their order.
    QList<FollowUp> m_followUps;
};

} // namespace tormise

#pragma once

#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/frame/MessageRoutes.h"

#include <QString>
#include <QStringList>

namespace tormise {

// What a queue entry handed to the frame came to. The queue's worker waits for a job's end
// only when something was started: an entry no rule fits must never be waited on.
enum class [[nodiscard]] QueueDispatch : int{NothingStarted = 0, Started = 1};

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
// frame owns one; it is the only object that knows which pane sits where.
class FrameRouter : public IFrameRouter {
public:
    struct Panes {
        IFramePane* left = nullptr;
        IFramePane* right = nullptr;
        IFramePane* queue = nullptr;
        IFramePane* log = nullptr;
    };

    FrameRouter(Panes panes, IFrameSide& frame);

    QVariant Send(IFramePane* sender, const FrameMessage& message) override;

    // The three rules for a queue entry's fields (source, destination, direction mark,
    // remark, flags, site, second site), each tried on its own. When an upload's or a
    // download's job has ended (its end is routed to the queue), the local pane is told the
    // local path and the flags, so that it follows the transfer.
    QueueDispatch DispatchQueueEntry(const QStringList& fields);
    // The log flag of a pane's lines: 16 for the right top pane, 8 for any other.
    int PaneColourOf(const IFramePane* pane) const;
    // Every pane sets its texts again, in the table's order.
    void BroadcastLanguageChanged();

    const Panes& panes() const { return m_panes; }
    // The top pane the person used last: the frame's menu commands go there.
    void SetActiveTopPane(IFramePane* pane);
    IFramePane* activeTopPane() const { return m_active; }

private:
    IFramePane* opposite(const IFramePane* sender) const;
    bool isRemote(IFramePane* pane) const;
    // The remote pane for a transfer: the first top pane in remote mode, else the left one
    // switched to it.
    IFramePane* remotePaneSwitching();
    IFramePane* localPane() const;
    QVariant deliver(IFramePane* target, const MessageRoute& route, const FrameMessage& incoming) const;
    QVariant answerHere(IFramePane* sender, const FrameMessage& message);
    // The local pane follows the transfer whose job has just ended.
    void followUpTransfer();

    Panes m_panes;
    IFrameSide& m_frame;
    IFramePane* m_active;
    // What the local pane is told when the jobs of the last entry end, in their order.
    QList<FrameMessage> m_followUps;
};

} // namespace tormise

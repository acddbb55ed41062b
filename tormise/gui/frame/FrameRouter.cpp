#include "tormise/gui/frame/FrameRouter.h"

#include "platform/IntegerText.h"

namespace tormise {

namespace {

FrameMessage message(int id, QVariant w = 0, QVariant l = 0)
{
    return FrameMessage{id, std::move(w), std::move(l)};
}

// The flags field as a C runtime would read it: leading digits, anything after them ignored.
int entryFlags(const QString& text)
{
    const platform::IntegerRules rules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Wrap};
    return platform::parseInteger<int>(text, rules).value_or(0);
}

} // namespace

FrameRouter::FrameRouter(Panes panes, IFrameSide& frame)
    : m_panes(panes), m_frame(frame), m_active(panes.left)
{
}

void FrameRouter::SetActiveTopPane(IFramePane* pane)
{
    if (pane && (pane == m_panes.left || pane == m_panes.right))
        m_active = pane;
}

QVariant FrameRouter::Send(IFramePane* sender, const FrameMessage& incoming)
{
    const MessageRoute* route = findRoute(incoming.id);
    if (!route)
        return {};
    QVariant result;
    switch (route->receiver) {
    case RouteReceiver::Opposite:
        result = deliver(opposite(sender), *route, incoming);
        break;
    case RouteReceiver::OppositeOrLeft:
        result = deliver(sender == m_panes.left ? m_panes.right : m_panes.left, *route, incoming);
        break;
    case RouteReceiver::EachRemoteTopPane: {
        const bool leftRemote = isRemote(m_panes.left);
        const bool rightRemote = isRemote(m_panes.right);
        if (leftRemote)
            deliver(m_panes.left, *route, incoming);
        if (rightRemote)
            deliver(m_panes.right, *route, incoming);
        break;
    }
    case RouteReceiver::LogPane:
        result = deliver(m_panes.log, *route, incoming);
        break;
    case RouteReceiver::QueuePane:
        result = deliver(m_panes.queue, *route, incoming);
        break;
    case RouteReceiver::AllPanes:
        for (IFramePane* pane : {m_panes.left, m_panes.right, m_panes.queue, m_panes.log})
            deliver(pane, *route, incoming);
        break;
    case RouteReceiver::ActiveTopPane:
        result = deliver(m_active, *route, incoming);
        break;
    case RouteReceiver::Frame:
        result = answerHere(sender, incoming);
        break;
    }
    if (incoming.id == msg::kJobFinished)
        followUpTransfer();
    return route->returnsResult ? result : QVariant();
}

void FrameRouter::followUpTransfer()
{
    if (m_followUps.isEmpty())
        return;
    const FrameMessage followUp = m_followUps.takeFirst();
    if (IFramePane* local = localPane())
        local->OnFrameMessage(followUp);
}

QVariant FrameRouter::answerHere(IFramePane* sender, const FrameMessage& message)
{
    switch (message.id) {
    case msg::kProgressBegin: m_frame.ProgressBegin(message.w.toLongLong()); break;
    case msg::kProgressPosition: m_frame.ProgressPosition(message.w.toLongLong()); break;
    case msg::kProgressEnd: m_frame.ProgressEnd(); break;
    case msg::kSpeedText: m_frame.ShowSpeed(message.w.toString()); break;
    case msg::kStoreRatios: m_frame.StoreRatios(); break;
    case msg::kRebuildQuickConnect: m_frame.RebuildQuickConnectMenu(); break;
    case msg::kPaneColour: return PaneColourOf(sender);
    case msg::kDispatchQueueEntry: return int(DispatchQueueEntry(message.w.toStringList()));
    default: break;
    }
    return {};
}

QVariant FrameRouter::deliver(IFramePane* target, const MessageRoute& route, const FrameMessage& incoming) const
{
    if (!target)
        return {};
    switch (route.params) {
    case RouteParams::None: return target->OnFrameMessage(message(route.forwardedAs));
    case RouteParams::Incoming: return target->OnFrameMessage(message(route.forwardedAs, incoming.w, incoming.l));
    case RouteParams::IncomingW: return target->OnFrameMessage(message(route.forwardedAs, incoming.w));
    case RouteParams::IncomingL: return target->OnFrameMessage(message(route.forwardedAs, incoming.l));
    case RouteParams::IncomingLWithUploadMark:
        return target->OnFrameMessage(message(route.forwardedAs, incoming.l, QString::fromLatin1(msg::kUploadMark)));
    }
    return {};
}

IFramePane* FrameRouter::opposite(const IFramePane* sender) const
{
    if (sender && sender == m_panes.left)
        return m_panes.right;
    if (sender && sender == m_panes.right)
        return m_panes.left;
    return nullptr;
}

bool FrameRouter::isRemote(IFramePane* pane) const
{
    return pane && pane->OnFrameMessage(message(msg::kIsRemoteMode)).toInt() != 0;
}

int FrameRouter::PaneColourOf(const IFramePane* pane) const
{
    return pane && pane == m_panes.right ? 16 : 8;
}

void FrameRouter::BroadcastLanguageChanged()
{
    (void)Send(nullptr, message(msg::kLanguageChanged)); // nobody answers a broadcast
}

IFramePane* FrameRouter::remotePaneSwitching()
{
    if (isRemote(m_panes.left))
        return m_panes.left;
    if (isRemote(m_panes.right))
        return m_panes.right;
    if (m_panes.left)
        m_panes.left->OnFrameMessage(message(msg::kSwitchToRemote, 1));
    return m_panes.left;
}

IFramePane* FrameRouter::localPane() const
{
    if (m_panes.left && !isRemote(m_panes.left))
        return m_panes.left;
    if (m_panes.right && !isRemote(m_panes.right))
        return m_panes.right;
    return nullptr;
}

QueueDispatch FrameRouter::DispatchQueueEntry(const QStringList& fields)
{
    // Fewer fields are no entry: nothing may be started that nobody will ever finish.
    if (fields.size() < 6 || !m_panes.left || !m_panes.right)
        return QueueDispatch::NothingStarted;
    const int flags = entryFlags(fields[4]);
    bool started = false;
    // A follow-up left by a job that never reported its end belongs to no job of this entry.
    m_followUps.clear();

    if ((flags & 4) && (flags & 1)) {
        m_followUps.append(message(msg::kRefreshAfterTransfer, fields[0], flags));
        remotePaneSwitching()->OnFrameMessage(message(msg::kUploadEntry, fields));
        started = true;
    }
    if ((flags & 2) && (flags & 0x40)) {
        const int toOppositeSite = fields[2].compare(QLatin1String("---"), Qt::CaseInsensitive) == 0 ? 1 : 0;
        m_followUps.append(message(msg::kRefreshAfterTransfer, fields[1], flags));
        remotePaneSwitching()->OnFrameMessage(message(msg::kDownloadEntry, fields, toOppositeSite));
        started = true;
    }
    if ((flags & 2) && (flags & 8)) {
        IFramePane* left = m_panes.left;
        IFramePane* right = m_panes.right;
        if (!isRemote(left))
            left->OnFrameMessage(message(msg::kSwitchToRemote, 1));
        left->OnFrameMessage(message(msg::kEnableControls, 2, 1));
        const bool rightWasRemote = isRemote(right);
        right->OnFrameMessage(message(msg::kEnableControls, 2, 1));
        if (!rightWasRemote)
            right->OnFrameMessage(message(msg::kSwitchToRemote, 1));
        const QString leftSite = left->OnFrameMessage(message(msg::kSiteName)).toString();
        const QString rightSite = right->OnFrameMessage(message(msg::kSiteName)).toString();
        IFramePane* target = left;
        if (leftSite.compare(fields[5], Qt::CaseInsensitive) != 0
            && rightSite.compare(fields[5], Qt::CaseInsensitive) == 0)
            target = right;
        target->OnFrameMessage(message(msg::kSiteToSiteEntry, fields));
        started = true;
    }
    return started ? QueueDispatch::Started : QueueDispatch::NothingStarted;
}

} // namespace tormise

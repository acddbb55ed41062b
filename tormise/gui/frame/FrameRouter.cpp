/*
 * Carries out the message routing table between the two directory panes, the queue pane, the log
 * pane and the frame. Each public method looks its message up with findRoute and hands the call to
 * whatever receiver that route names, or drops it when the route names another receiver. SetPanes
 * must run before routing reaches any pane, since every pane pointer starts null and the
 * constructor binds only the frame. DispatchQueueEntry turns a queued job's text fields into
 * transfers on the top panes and queues follow-ups. JobFinished later reports each job's end to
 * the queue and consumes the oldest follow-up, so the local pane refreshes.
 */
#include "tormise/gui/frame/FrameRouter.h"

#include "platform/IntegerText.h"

namespace tormise {

namespace {

// The flags field as a C runtime would read it: leading digits, anything after them ignored.
int entryFlags(const QString& text)
{
    const platform::IntegerRules rules{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Wrap};
    // Text with no leading digits (empty, or "x1") gives no value and so flags 0.
    return platform::parseInteger<int>(text, rules).value_or(0);
}

// The fields of a queued job as the queue hands them on, read leniently: the second site may
// be missing and the flags are their leading digits. Fewer than six fields are no entry.
std::optional<QueueEntry> dispatchedEntry(const QStringList& fields)
{
    // Fields 0 to 5 are indexed directly below, so this check guards them. Field 6 is read with
    // value(), which gives an empty string when there are exactly six fields.
    if (fields.size() < 6)
        return std::nullopt;
    return QueueEntry{.source = fields[0],
                      .destination = fields[1],
                      .sizeText = fields[2],
                      .remark = fields[3],
                      .flags = entryFlags(fields[4]),
                      .site = fields[5],
                      .secondSite = fields.value(6)};
}

} // namespace

FrameRouter::FrameRouter(IFrameSide& frame)
    : m_frame(frame)
{
}

void FrameRouter::SetPanes(Panes panes)
{
    m_panes = panes;
    // A new set of panes always makes the left one active again, until the focus moves.
    m_active = panes.left;
}

void FrameRouter::SetActiveTopPane(const IFramePane* pane)
{
    // Any other pointer (null, the queue or log pane, or a stale pane) leaves the active pane
    // unchanged.
    if (pane && pane == m_panes.left)
        m_active = m_panes.left;
    else if (pane && pane == m_panes.right)
        m_active = m_panes.right;
}

QList<IDirectoryPane*> FrameRouter::topPanes(int message, const IFramePane* sender) const
{
    const MessageRoute* route = findRoute(message);
    // A message the table does not know reaches no top pane.
    if (!route)
        return {};
    QList<IDirectoryPane*> panes;
    switch (route->receiver) {
    // A sender that is neither top pane gives null here, which is removed below.
    case RouteReceiver::Opposite: panes = {opposite(sender)}; break;
    // Any sender other than the left pane, including null, gets the left pane. Only the left
    // sender gets the right one.
    case RouteReceiver::OppositeOrLeft: panes = {sender == m_panes.left ? m_panes.right : m_panes.left}; break;
    case RouteReceiver::EachRemoteTopPane: {
        // Both are asked before either is told: telling one may change the other.
        const bool leftRemote = isRemote(m_panes.left);
        const bool rightRemote = isRemote(m_panes.right);
        if (leftRemote)
            panes.append(m_panes.left);
        if (rightRemote)
            panes.append(m_panes.right);
        break;
    }
    case RouteReceiver::ActiveTopPane: panes = {m_active}; break;
    // AllPanes also satisfies queuePane and logPane, so a broadcast reaches all four panes.
    case RouteReceiver::AllPanes: panes = {m_panes.left, m_panes.right}; break;
    // Routes to the frame, queue or log give an empty list here.
    default: break;
    }
    // Drops panes not yet set and unmatched senders, so callers can loop and call without null
    // checks.
    panes.removeAll(nullptr);
    return panes;
}

IDirectoryPane* FrameRouter::topPane(int message, const IFramePane* sender) const
{
    const QList<IDirectoryPane*> panes = topPanes(message, sender);
    // Only the first receiver is used. With EachRemoteTopPane and both panes remote, that is the
    // left one.
    return panes.isEmpty() ? nullptr : panes.front();
}

IQueuePane* FrameRouter::queuePane(int message) const
{
    const MessageRoute* route = findRoute(message);
    const bool reaches = route && (route->receiver == RouteReceiver::QueuePane || route->receiver == RouteReceiver::AllPanes);
    // Both the route and the pane must exist; a route to the queue before SetPanes still gives
    // null.
    return reaches ? m_panes.queue : nullptr;
}

ILogPane* FrameRouter::logPane(int message) const
{
    const MessageRoute* route = findRoute(message);
    const bool reaches = route && (route->receiver == RouteReceiver::LogPane || route->receiver == RouteReceiver::AllPanes);
    return reaches ? m_panes.log : nullptr;
}

IFrameSide* FrameRouter::frameSide(int message) const
{
    const MessageRoute* route = findRoute(message);
    // The frame is held by reference, so only the route decides whether it is reached.
    return route && route->receiver == RouteReceiver::Frame ? &m_frame : nullptr;
}

void FrameRouter::LogLine(const QString& text, int flags)
{
    if (ILogPane* log = logPane(msg::kLogLine))
        log->LogLine(text, flags);
}

bool FrameRouter::IsOppositeConnected(const IFramePane* sender)
{
    const IDirectoryPane* pane = topPane(msg::kIsConnected, sender);
    // No routed pane counts as not connected.
    return pane && pane->IsConnected();
}

void FrameRouter::UploadOnOpposite(const IFramePane* sender, const QueueEntry& entry)
{
    if (IDirectoryPane* pane = topPane(msg::kUploadEntry, sender))
        (void)pane->UploadEntry(entry, QString::fromLatin1(msg::kUploadMark)); // the sender does not wait for it
}

void FrameRouter::ConnectSite(const QString& siteName)
{
    // A null sender suits only routes that ignore it; an Opposite route yields no pane here.
    for (IDirectoryPane* pane : topPanes(msg::kConnectSite, nullptr))
        pane->ConnectSite(siteName);
}

void FrameRouter::ProgressBegin(qint64 bytes)
{
    if (IFrameSide* frame = frameSide(msg::kProgressBegin))
        frame->ProgressBegin(bytes);
}

void FrameRouter::ProgressPosition(qint64 bytes)
{
    if (IFrameSide* frame = frameSide(msg::kProgressPosition))
        frame->ProgressPosition(bytes);
}

void FrameRouter::ProgressEnd()
{
    if (IFrameSide* frame = frameSide(msg::kProgressEnd))
        frame->ProgressEnd();
}

bool FrameRouter::IsOppositeRemote(const IFramePane* sender)
{
    const IDirectoryPane* pane = topPane(msg::kIsOtherRemote, sender);
    return pane && pane->IsRemoteMode();
}

void FrameRouter::RefreshOpposite(const IFramePane* sender, int what)
{
    if (IDirectoryPane* pane = topPane(msg::kRefreshOther, sender))
        pane->Refresh(what);
}

void FrameRouter::PauseOppositeKeepAlive(const IFramePane* sender, bool off)
{
    if (IDirectoryPane* pane = topPane(msg::kKeepAlive, sender))
        pane->PauseKeepAlive(off);
}

void FrameRouter::ShowSpeed(const QString& text)
{
    if (IFrameSide* frame = frameSide(msg::kSpeedText))
        frame->ShowSpeed(text);
}

void FrameRouter::AddToQueue(const QueueEntry& entry)
{
    if (IQueuePane* queue = queuePane(msg::kQueueEntry))
        (void)queue->AddEntry(entry); // a refused entry logs itself
}

QString FrameRouter::OppositeRemotePath(const IFramePane* sender)
{
    const IDirectoryPane* pane = topPane(msg::kRemotePath, sender);
    return pane ? pane->RemotePath() : QString();
}

QString FrameRouter::OppositeSiteName(const IFramePane* sender)
{
    const IDirectoryPane* pane = topPane(msg::kSiteName, sender);
    return pane ? pane->SiteName() : QString();
}

void FrameRouter::ConnectOpposite(const IFramePane* sender, const QString& siteName)
{
    if (IDirectoryPane* pane = topPane(msg::kConnectOther, sender))
        pane->ConnectSite(siteName);
}

void FrameRouter::SetOppositeCaptionGrey(const IFramePane* sender, bool grey)
{
    if (IDirectoryPane* pane = topPane(msg::kCaptionColour, sender))
        pane->SetCaptionGrey(grey);
}

int FrameRouter::PaneColourOf(const IFramePane* sender) const
{
    // The right pane gets 16. The left pane, null and any other pointer get 8.
    return sender && sender == m_panes.right ? 16 : 8;
}

void FrameRouter::ResetOppositeCounters(const IFramePane* sender)
{
    if (IDirectoryPane* pane = topPane(msg::kResetCounters, sender))
        pane->ResetCounters();
}

void FrameRouter::JobFinished(const QString& source, int resultFlags)
{
    if (IQueuePane* queue = queuePane(msg::kJobFinished))
        queue->JobFinished(source, resultFlags);
    // Runs whether or not the queue was reached, so each finished job consumes one follow-up.
    followUpTransfer();
}

void FrameRouter::RunQueue()
{
    if (IQueuePane* queue = queuePane(msg::kRunQueue))
        (void)queue->RunQueue(); // an empty queue or a run going starts nothing
}

void FrameRouter::EnableRemoteControls(int group, bool enable)
{
    for (IDirectoryPane* pane : topPanes(msg::kEnableControls, nullptr))
        pane->EnableControls(group, enable);
}

void FrameRouter::StopQueue()
{
    if (IQueuePane* queue = queuePane(msg::kStopQueue))
        queue->StopQueue();
}

void FrameRouter::BroadcastLanguageChanged()
{
    for (IDirectoryPane* pane : topPanes(msg::kLanguageChanged, nullptr))
        pane->LanguageChanged();
    if (IQueuePane* queue = queuePane(msg::kLanguageChanged))
        queue->LanguageChanged();
    if (ILogPane* log = logPane(msg::kLanguageChanged))
        log->LanguageChanged();
}

void FrameRouter::StoreRatios()
{
    if (IFrameSide* frame = frameSide(msg::kStoreRatios))
        frame->StoreRatios();
}

void FrameRouter::RebuildQuickConnectMenu()
{
    if (IFrameSide* frame = frameSide(msg::kRebuildQuickConnect))
        frame->RebuildQuickConnectMenu();
}

void FrameRouter::ResetCountersIfConnected()
{
    for (IDirectoryPane* pane : topPanes(msg::kResetCountersIfConnected, nullptr))
        pane->ResetCounters();
}

void FrameRouter::QuickConnectCommand(int commandId, const QString& siteName)
{
    if (IDirectoryPane* pane = topPane(msg::kMenuCommand, nullptr))
        pane->OnQuickConnectCommand(commandId, siteName);
}

void FrameRouter::followUpTransfer()
{
    if (m_followUps.isEmpty())
        return;
    // Follow-ups are consumed first in, first out. For an entry that uploads and downloads, the
    // upload's source comes before the download's destination.
    const FollowUp followUp = m_followUps.takeFirst();
    // With no local pane (both remote or unset), the follow-up is still consumed and dropped.
    if (IDirectoryPane* local = localPane())
        local->RefreshAfterTransfer(followUp.path, followUp.flags); // 52
}

IDirectoryPane* FrameRouter::opposite(const IFramePane* sender) const
{
    if (sender && sender == m_panes.left)
        return m_panes.right;
    if (sender && sender == m_panes.right)
        return m_panes.left;
    return nullptr;
}

bool FrameRouter::isRemote(const IDirectoryPane* pane)
{
    return pane && pane->IsRemoteMode();
}

IDirectoryPane* FrameRouter::remotePaneSwitching()
{
    // Left is preferred. The switch below happens only when neither pane is already remote.
    if (isRemote(m_panes.left))
        return m_panes.left;
    if (isRemote(m_panes.right))
        return m_panes.right;
    if (m_panes.left)
        m_panes.left->SwitchToRemote();
    return m_panes.left;
}

IDirectoryPane* FrameRouter::localPane() const
{
    // A pane counts as local whenever it is not in remote mode; left is preferred.
    if (m_panes.left && !isRemote(m_panes.left))
        return m_panes.left;
    if (m_panes.right && !isRemote(m_panes.right))
        return m_panes.right;
    return nullptr;
}

QueueDispatch FrameRouter::DispatchQueueEntry(const QStringList& fields)
{
    const std::optional<QueueEntry> entry = dispatchedEntry(fields);
    // Fewer fields are no entry: nothing may be started that nobody will ever finish.
    if (!entry || !m_panes.left || !m_panes.right)
        return QueueDispatch::NothingStarted;
    bool started = false;
    // A follow-up left by a job that never reported its end belongs to no job of this entry.
    m_followUps.clear();

    // The flags are tested independently. One entry can start up to three jobs and queue up to two
    // follow-ups.
    if (QueueEntry::isUpload(entry->flags)) {
        m_followUps.append({entry->source, entry->flags});
        (void)remotePaneSwitching()->UploadEntry(*entry, QString()); // its end is reported to the queue
        started = true;
    }
    if (QueueEntry::isDownload(entry->flags)) {
        // Only the size text "---", in any letter case, sets toOppositeSite; a numeric size sets
        // it to false.
        const bool toOppositeSite = entry->sizeText.compare(QLatin1String("---"), Qt::CaseInsensitive) == 0;
        m_followUps.append({entry->destination, entry->flags});
        (void)remotePaneSwitching()->DownloadEntry(*entry, toOppositeSite);
        started = true;
    }
    // A site-to-site copy puts both panes into remote mode and enables both abort buttons.
    if (QueueEntry::isBetweenSites(entry->flags)) {
        IDirectoryPane* left = m_panes.left;
        IDirectoryPane* right = m_panes.right;
        if (!isRemote(left))
            left->SwitchToRemote();
        left->EnableControls(IDirectoryPane::kAbortButton, true);
        // The right pane's mode is read before its controls are enabled, so the switch below
        // depends on the mode it had on entry. The left pane is switched before its controls are
        // enabled.
        const bool rightWasRemote = isRemote(right);
        right->EnableControls(IDirectoryPane::kAbortButton, true);
        if (!rightWasRemote)
            right->SwitchToRemote();
        IDirectoryPane* target = left;
        // Site names compare case-insensitively. Example: with site "Alpha", left "beta" and right
        // "ALPHA", the right pane runs it. If both differ or both match, the left pane runs it.
        if (left->SiteName().compare(entry->site, Qt::CaseInsensitive) != 0
            && right->SiteName().compare(entry->site, Qt::CaseInsensitive) == 0)
            target = right;
        (void)target->SiteToSiteEntry(*entry);
        started = true;
    }
    // Flags naming none of the three kinds give NothingStarted, even though the follow-ups were
    // already cleared.
    return started ? QueueDispatch::Started : QueueDispatch::NothingStarted;
}

} // namespace tormise

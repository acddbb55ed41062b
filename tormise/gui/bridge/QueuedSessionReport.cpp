#include "tormise/gui/bridge/QueuedSessionReport.h"

#include "tormise/gui/bridge/QueuedSessionHost.h"

namespace tormise {

QueuedSessionReport::QueuedSessionReport(QObject* owner, RemoteSessionView& view, RemoteSessionWorker& worker)
    : m_bridge(owner), m_view(&view), m_worker(worker)
{
    m_worker.setReport(this);
}

QueuedSessionReport::~QueuedSessionReport()
{
    m_worker.clearReport(this);
}

void QueuedSessionReport::connectFinished(bool connected, const RemoteSnapshot& snapshot)
{
    m_bridge.post([view = m_view, connected, snapshot] { view->ConnectFinished(connected, snapshot); });
}

void QueuedSessionReport::disconnected()
{
    m_bridge.post([view = m_view] { view->Disconnected(); });
}

void QueuedSessionReport::listed(bool ok, const RemoteSnapshot& snapshot)
{
    m_bridge.post([view = m_view, ok, snapshot] { view->Listed(ok, snapshot); });
}

void QueuedSessionReport::downloadFinished(const QString& source, int result, bool siteToSite)
{
    m_bridge.post([view = m_view, source, result, siteToSite] { view->DownloadFinished(source, result, siteToSite); });
}

void QueuedSessionReport::uploadFinished(const QString& path, int result)
{
    m_bridge.post([view = m_view, path, result] { view->UploadFinished(path, result); });
}

void QueuedSessionReport::connectionLost(const QString& path)
{
    m_bridge.post([view = m_view, path] { view->ConnectionLost(path); });
}

void QueuedSessionReport::reconnected(bool connected, const RemoteSnapshot& snapshot)
{
    m_bridge.post([view = m_view, connected, snapshot] { view->Reconnected(connected, snapshot); });
}

void QueuedSessionReport::clientChanged(nsFTP::CFTPClient* client)
{
    if (QueuedSessionHost* host = m_oppositeHost)
        host->SetOtherPaneClient(client);
}

} // namespace tormise

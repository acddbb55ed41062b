/*
 * Posts the session worker's reports to the remote pane's view on the owner's thread, and each
 * listing is turned into rows before it leaves the runner. The object registers itself with the
 * worker when it is constructed and unregisters when it is destroyed, so the worker can reach it
 * only between the two. A changed client never goes through the pane: it goes straight to the
 * opposite pane's host, still on the runner.
 */
#include "tormise/gui/bridge/QueuedSessionReport.h"

#include "tormise/gui/bridge/QueuedSessionHost.h"

#include <memory>

namespace tormise {

namespace {

// The rows, made here on the runner, travel in a shared holder (a posted call is copied) and
// are moved out on the pane's thread.
std::shared_ptr<RemoteRows> madeRows(RemoteSnapshot snapshot)
{
    return std::make_shared<RemoteRows>(MakeRemoteRows(std::move(snapshot)));
}

} // namespace

QueuedSessionReport::QueuedSessionReport(QObject* owner, RemoteSessionView& view, RemoteSessionWorker& worker)
    : m_bridge(owner), m_view(&view), m_worker(worker)
{
    m_worker.setReport(this);
}

QueuedSessionReport::~QueuedSessionReport()
{
    m_worker.clearReport(this);
}

void QueuedSessionReport::connectFinished(bool connected, RemoteSnapshot snapshot)
{
    m_bridge.post([view = m_view, connected, rows = madeRows(std::move(snapshot))] {
        // The rows are moved out of the shared holder into the view's call rather than copied.
        view->ConnectFinished(connected, std::move(*rows));
    });
}

void QueuedSessionReport::disconnected()
{
    m_bridge.post([view = m_view] { view->Disconnected(); });
}

void QueuedSessionReport::listed(bool ok, RemoteSnapshot snapshot)
{
    m_bridge.post([view = m_view, ok, rows = madeRows(std::move(snapshot))] { view->Listed(ok, std::move(*rows)); });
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

void QueuedSessionReport::reconnected(bool connected, RemoteSnapshot snapshot)
{
    m_bridge.post([view = m_view, connected, rows = madeRows(std::move(snapshot))] {
        view->Reconnected(connected, std::move(*rows));
    });
}

void QueuedSessionReport::clientChanged(nsFTP::CFTPClient* client)
{
    // Loaded once; until SetOppositeHost has been called, the client is dropped here.
    if (QueuedSessionHost* host = m_oppositeHost)
        host->SetOtherPaneClient(client);
}

} // namespace tormise

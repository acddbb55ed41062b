#pragma once

#include "platform/WorkerBridge.h"
#include "tormise/ftp/RemoteSessionWorker.h"
#include "tormise/gui/panes/RemoteRows.h"

#include <atomic>

class QObject;

namespace tormise {

class QueuedSessionHost;

// The remote pane's side of its session's jobs, called on the pane's thread in the order the
// jobs reported. A listing comes with its rows made.
class RemoteSessionView {
public:
    virtual ~RemoteSessionView() = default;
    virtual void ConnectFinished(bool connected, RemoteRows listing) = 0;
    virtual void Disconnected() = 0;
    virtual void Listed(bool ok, RemoteRows listing) = 0;
    virtual void DownloadFinished(const QString& source, int result, bool siteToSite) = 0;
    virtual void UploadFinished(const QString& path, int result) = 0;
    virtual void ConnectionLost(const QString& path) = 0;
    virtual void Reconnected(bool connected, RemoteRows listing) = 0;
};

// Carries the session worker's reports, made on the runner, to the pane through the owner's
// thread. A listing's rows are made on the runner before it goes: the pane only takes them. The client handed over for site-to-site copies stays on the runner: it goes
// straight to the opposite pane's host. Made before the first job; destroyed after the
// runner has ended (late reports are dropped with the bridge).
class QueuedSessionReport final : public RemoteSessionReport {
public:
    QueuedSessionReport(QObject* owner, RemoteSessionView& view, RemoteSessionWorker& worker);
    ~QueuedSessionReport() override;
    QueuedSessionReport(const QueuedSessionReport&) = delete;
    QueuedSessionReport& operator=(const QueuedSessionReport&) = delete;

    // On the window's thread, before the opposite pane's first job: the host that gets this
    // session's client.
    void SetOppositeHost(QueuedSessionHost* host) { m_oppositeHost = host; }

private:
    void connectFinished(bool connected, RemoteSnapshot snapshot) override;
    void disconnected() override;
    void listed(bool ok, RemoteSnapshot snapshot) override;
    void downloadFinished(const QString& source, int result, bool siteToSite) override;
    void uploadFinished(const QString& path, int result) override;
    void connectionLost(const QString& path) override;
    void reconnected(bool connected, RemoteSnapshot snapshot) override;
    void clientChanged(nsFTP::CFTPClient* client) override;

    platform::WorkerBridge m_bridge;
    RemoteSessionView* m_view;
    RemoteSessionWorker& m_worker;
    std::atomic<QueuedSessionHost*> m_oppositeHost{nullptr};
};

} // namespace tormise

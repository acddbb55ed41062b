/*
 * Relays a ping run's four reports to a PingView. Each override posts a closure through m_bridge
 * that calls the matching view method. The object hooks itself onto the run when it is made and
 * unhooks itself when it is destroyed.
 */
#include "quelvar/gui/bridge/QueuedPingReport.h"

namespace quelvar {

QueuedPingReport::QueuedPingReport(QObject* owner, PingView& view, PingRun& run)
    : m_bridge(owner), m_view(&view), m_run(run)
{
    m_run.setReport(this);
}

QueuedPingReport::~QueuedPingReport()
{
    m_run.clearReport(this);
}

void QueuedPingReport::linesCleared()
{
    // Only the view pointer is copied into the closure, never this, so the posted call does not
    // reach back into this object.
    m_bridge.post([view = m_view] { view->clearLines(); });
}

void QueuedPingReport::lineAdded(const QString& line)
{
    m_bridge.post([view = m_view, line] { view->addLine(line); });
}

void QueuedPingReport::exchangeFailed(const QString& error)
{
    m_bridge.post([view = m_view, error] { view->showExchangeError(error); });
}

void QueuedPingReport::finished()
{
    m_bridge.post([view = m_view] { view->pingFinished(); });
}

} // namespace quelvar

/*
 * Relays an interactive run's three reports to a RunView. Each report is posted through m_bridge
 * as a closure holding the view pointer and any code.
 */
#include "quelvar/gui/bridge/QueuedRunReport.h"

namespace quelvar {

QueuedRunReport::QueuedRunReport(QObject* owner, RunView& view, InteractiveRun& run)
    : m_bridge(owner), m_view(&view), m_run(run)
{
    // m_run is a reference, so the run must outlive this object, whose destructor calls back into
    // it.
    m_run.setReport(this);
}

QueuedRunReport::~QueuedRunReport()
{
    m_run.clearReport(this);
}

void QueuedRunReport::prepareFailed(int code)
{
    m_bridge.post([view = m_view, code] { view->prepareFailed(code); });
}

void QueuedRunReport::crawlStarted()
{
    m_bridge.post([view = m_view] { view->crawlStarted(); });
}

void QueuedRunReport::finished(int result)
{
    m_bridge.post([view = m_view, result] { view->runFinished(result); });
}

} // namespace quelvar

/*
 * Relays a scheduled run's single finished report to the main window's view, posted through
 * m_bridge with the result copied into the closure.
 */
#include "quelvar/gui/bridge/QueuedScheduledRun.h"

namespace quelvar {

QueuedScheduledRun::QueuedScheduledRun(QObject* owner, ScheduledRunView& view, ScheduledRun& run)
    : m_bridge(owner), m_view(&view), m_run(run)
{
    m_run.setReport(this);
}

QueuedScheduledRun::~QueuedScheduledRun()
{
    m_run.clearReport(this);
}

void QueuedScheduledRun::finished(int result)
{
    m_bridge.post([view = m_view, result] { view->scheduledRunFinished(result); });
}

} // namespace quelvar

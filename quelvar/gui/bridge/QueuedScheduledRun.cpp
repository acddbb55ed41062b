#include "quelvar/gui/bridge/QueuedScheduledRun.h"

#include "quelvar/engine/ScheduledRun.h"

namespace quelvar {

QueuedScheduledRun::QueuedScheduledRun(QObject* owner, ScheduledRunView& view, ScheduledRun& run)
    : m_bridge(owner)
{
    ScheduledRunView* const target = &view;
    // Direct: the call runs on the worker and only queues the report.
    m_connection = QObject::connect(
        &run, &ScheduledRun::finished, &run,
        [this, target](int result) { m_bridge.post([target, result] { target->scheduledRunFinished(result); }); },
        Qt::DirectConnection);
}

QueuedScheduledRun::~QueuedScheduledRun()
{
    QObject::disconnect(m_connection);
}

} // namespace quelvar

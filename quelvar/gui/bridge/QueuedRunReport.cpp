#include "quelvar/gui/bridge/QueuedRunReport.h"

#include "quelvar/engine/InteractiveRun.h"

namespace quelvar {

QueuedRunReport::QueuedRunReport(QObject* owner, RunView& view, InteractiveRun& run)
    : m_bridge(owner)
{
    RunView* const target = &view;
    // Direct: the calls run on the worker and only queue the report.
    m_connections = {
        QObject::connect(
            &run, &InteractiveRun::prepareFailed, &run,
            [this, target](int code) { m_bridge.post([target, code] { target->prepareFailed(code); }); },
            Qt::DirectConnection),
        QObject::connect(
            &run, &InteractiveRun::crawlStarted, &run,
            [this, target] { m_bridge.post([target] { target->crawlStarted(); }); }, Qt::DirectConnection),
        QObject::connect(
            &run, &InteractiveRun::finished, &run,
            [this, target](int result) { m_bridge.post([target, result] { target->runFinished(result); }); },
            Qt::DirectConnection),
    };
}

QueuedRunReport::~QueuedRunReport()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

} // namespace quelvar

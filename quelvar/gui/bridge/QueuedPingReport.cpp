#include "quelvar/gui/bridge/QueuedPingReport.h"

#include "quelvar/engine/PingRun.h"

namespace quelvar {

QueuedPingReport::QueuedPingReport(QObject* owner, PingView& view, PingRun& run)
    : m_bridge(owner)
{
    PingView* const target = &view;
    // Direct: the calls run on the worker and only queue the report.
    m_connections = {
        QObject::connect(
            &run, &PingRun::linesCleared, &run,
            [this, target] { m_bridge.post([target] { target->clearLines(); }); }, Qt::DirectConnection),
        QObject::connect(
            &run, &PingRun::lineAdded, &run,
            [this, target](const QString& line) { m_bridge.post([target, line] { target->addLine(line); }); },
            Qt::DirectConnection),
        QObject::connect(
            &run, &PingRun::exchangeFailed, &run,
            [this, target](const QString& error) {
                m_bridge.post([target, error] { target->showExchangeError(error); });
            },
            Qt::DirectConnection),
        QObject::connect(
            &run, &PingRun::finished, &run,
            [this, target] { m_bridge.post([target] { target->pingFinished(); }); }, Qt::DirectConnection),
    };
}

QueuedPingReport::~QueuedPingReport()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

} // namespace quelvar

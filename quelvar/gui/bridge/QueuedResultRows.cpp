#include "quelvar/gui/bridge/QueuedResultRows.h"

namespace quelvar {

QueuedResultRows::QueuedResultRows(QObject* owner, ResultRowsView& view, ResultLoader& loader)
    : m_bridge(owner)
{
    ResultRowsView* const target = &view;
    // Direct: the calls run on the worker and only queue the rows.
    m_connections = {
        QObject::connect(
            &loader, &ResultLoader::pagesLoaded, &loader,
            [this, target](const QList<ResultPageRow>& rows) { m_bridge.post([target, rows] { target->addPages(rows); }); },
            Qt::DirectConnection),
        QObject::connect(
            &loader, &ResultLoader::deadLinksLoaded, &loader,
            [this, target](const QList<RunDeadLinkRow>& rows) {
                m_bridge.post([target, rows] { target->addDeadLinks(rows); });
            },
            Qt::DirectConnection),
        QObject::connect(
            &loader, &ResultLoader::finished, &loader,
            [this, target](int result) { m_bridge.post([target, result] { target->loadFinished(result); }); },
            Qt::DirectConnection),
    };
}

QueuedResultRows::~QueuedResultRows()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

} // namespace quelvar

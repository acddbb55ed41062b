#include "quelvar/gui/bridge/QueuedStoredRunRows.h"

namespace quelvar {

template <class Rows>
void QueuedStoredRunRows::forward(const Rows& rows, void (StoredRunRowsView::*add)(const Rows&)) const
{
    m_bridge.post([view = m_view, rows, add] { (view->*add)(rows); });
}

QueuedStoredRunRows::QueuedStoredRunRows(QObject* owner, StoredRunRowsView& view, StoredRunLoader& loader)
    : m_bridge(owner), m_view(&view)
{
    using V = StoredRunRowsView;
    // Direct: the calls run on the worker and only queue the rows.
    m_connections = {
        QObject::connect(
            &loader, &StoredRunLoader::addedLoaded, &loader,
            [this](const QList<ResultPageRow>& rows) { forward(rows, &V::addPages); }, Qt::DirectConnection),
        QObject::connect(
            &loader, &StoredRunLoader::deletedLoaded, &loader,
            [this](const QList<ResultPageRow>& rows) { forward(rows, &V::addDeletedPages); }, Qt::DirectConnection),
        QObject::connect(
            &loader, &StoredRunLoader::deadLinksLoaded, &loader,
            [this](const QList<RunDeadLinkRow>& rows) { forward(rows, &V::addDeadLinks); }, Qt::DirectConnection),
        QObject::connect(
            &loader, &StoredRunLoader::finished, &loader,
            [this](int result) { m_bridge.post([view = m_view, result] { view->loadFinished(result); }); },
            Qt::DirectConnection),
    };
}

QueuedStoredRunRows::~QueuedStoredRunRows()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
}

} // namespace quelvar

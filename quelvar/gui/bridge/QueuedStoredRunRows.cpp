/*
 * Relays one stored-run load to a StoredRunRowsView. Added rows, deleted rows, dead links and the
 * final result each become a closure posted through m_bridge. The object registers with the loader
 * in its constructor and unregisters in its destructor.
 */
#include "quelvar/gui/bridge/QueuedStoredRunRows.h"

namespace quelvar {

QueuedStoredRunRows::QueuedStoredRunRows(QObject* owner, StoredRunRowsView& view, StoredRunLoader& loader)
    : m_bridge(owner), m_view(&view), m_loader(loader)
{
    m_loader.setReport(this);
}

QueuedStoredRunRows::~QueuedStoredRunRows()
{
    m_loader.clearReport(this);
}

void QueuedStoredRunRows::addedLoaded(const QList<ResultPageRow>& rows)
{
    m_bridge.post([view = m_view, rows] { view->addPages(rows); });
}

void QueuedStoredRunRows::deletedLoaded(const QList<ResultPageRow>& rows)
{
    m_bridge.post([view = m_view, rows] { view->addDeletedPages(rows); });
}

void QueuedStoredRunRows::deadLinksLoaded(const QList<RunDeadLinkRow>& rows)
{
    m_bridge.post([view = m_view, rows] { view->addDeadLinks(rows); });
}

void QueuedStoredRunRows::finished(int result)
{
    m_bridge.post([view = m_view, result] { view->loadFinished(result); });
}

} // namespace quelvar

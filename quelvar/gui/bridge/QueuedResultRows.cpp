/*
 * Relays a result loader's reports to a ResultRowsView. Each override posts a closure through
 * m_bridge that calls the matching view method, and the object registers with the loader for as
 * long as it lives.
 */
#include "quelvar/gui/bridge/QueuedResultRows.h"

namespace quelvar {

QueuedResultRows::QueuedResultRows(QObject* owner, ResultRowsView& view, ResultLoader& loader)
    : m_bridge(owner), m_view(&view), m_loader(loader)
{
    m_loader.setReport(this);
}

QueuedResultRows::~QueuedResultRows()
{
    m_loader.clearReport(this);
}

void QueuedResultRows::pagesLoaded(const QList<ResultPageRow>& rows)
{
    // rows is captured by value, so the closure carries its own copy of the batch to the view's
    // thread.
    m_bridge.post([view = m_view, rows] { view->addPages(rows); });
}

void QueuedResultRows::deadLinksLoaded(const QList<RunDeadLinkRow>& rows)
{
    m_bridge.post([view = m_view, rows] { view->addDeadLinks(rows); });
}

void QueuedResultRows::finished(int result)
{
    m_bridge.post([view = m_view, result] { view->loadFinished(result); });
}

} // namespace quelvar

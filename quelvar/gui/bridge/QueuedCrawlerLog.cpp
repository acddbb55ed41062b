#include "quelvar/gui/bridge/QueuedCrawlerLog.h"

namespace quelvar {

QueuedCrawlerLog::QueuedCrawlerLog(QObject* owner, CrawlerLogView& view, int lines)
    : m_bridge(owner), m_view(view), m_lines(lines)
{
}

void QueuedCrawlerLog::insertLine(int position, const QString& line)
{
    ++m_lines;
    m_bridge.post([view = &m_view, position, line] { view->insertLine(position, line); });
}

// A list removes only a line it has; the count follows it.
void QueuedCrawlerLog::removeLine(int position)
{
    if (position < 0 || position >= m_lines)
        return;
    --m_lines;
    m_bridge.post([view = &m_view, position] { view->removeLine(position); });
}

} // namespace quelvar

#include "quelvar/gui/bridge/QueuedCrawlerLog.h"

namespace quelvar {

QueuedCrawlerLog::QueuedCrawlerLog(QObject* owner, CrawlerLogView& view, int lines)
    : m_lines(lines),
      m_edits(owner, kBatchEdits, kBurstInterval, [&view](std::vector<CrawlerLogEdit> edits) { view.applyEdits(edits); })
{
}

void QueuedCrawlerLog::insertLine(int position, const QString& line)
{
    ++m_lines;
    m_edits.add({position, line, false});
}

// A list removes only a line it has; the count follows it.
void QueuedCrawlerLog::removeLine(int position)
{
    if (position < 0 || position >= m_lines)
        return;
    --m_lines;
    m_edits.add({position, QString(), true});
}

} // namespace quelvar

#pragma once

#include "platform/WorkerBridge.h"
#include "quelvar/engine/CrawlerLog.h"

#include <atomic>

class QObject;

namespace quelvar {

// The crawl-run page's side of the crawler's log, called on the page's thread in the order
// the crawler wrote.
class CrawlerLogView {
public:
    virtual ~CrawlerLogView() = default;
    virtual void insertLine(int position, const QString& line) = 0;
    virtual void removeLine(int position) = 0;
};

// The log a crawler on a worker writes to the page's list. The lines reach the view through
// the page's thread; the count is kept here, on the crawler's side, so lineCount() never
// waits for the page.
class QueuedCrawlerLog : public CrawlerLog {
public:
    // lines: how many the view holds when the crawl starts.
    QueuedCrawlerLog(QObject* owner, CrawlerLogView& view, int lines);

    int lineCount() const override { return m_lines; }
    void insertLine(int position, const QString& line) override;
    void removeLine(int position) override;

private:
    platform::WorkerBridge m_bridge;
    CrawlerLogView& m_view;
    std::atomic<int> m_lines;
};

} // namespace quelvar

#pragma once

#include "quelvar/engine/CrawlerLog.h"
#include "skin/BurstQueue.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <vector>

class QObject;

namespace quelvar {

// One change the crawler made to its list: a line put in at a position (past the end: at the
// end), or the line at a position taken out (none there: nothing).
struct CrawlerLogEdit {
    int position = 0;
    QString line;
    bool removal = false;
};

// The crawl-run page's side of the crawler's log: the crawler's changes, called on the page's
// thread in the order the crawler made them, many at a time.
class CrawlerLogView {
public:
    virtual ~CrawlerLogView() = default;
    virtual void applyEdits(const std::vector<CrawlerLogEdit>& edits) = 0;
};

// The log a crawler on a worker writes to the page's list. The changes reach the view in
// bursts on the page's thread, so a fast crawl costs the page one update a burst, not one a
// line; the count is kept here, on the crawler's side, so lineCount() never waits for the page.
class QueuedCrawlerLog : public CrawlerLog {
public:
    // Changes taken into the list at one go at the most.
    static constexpr std::size_t kBatchEdits = 4096;
    // A burst reaches the list at most this often. A crawl brings a screenful of new lines
    // in less than that; ten updates a second keep the log moving at half the painting.
    static constexpr std::chrono::milliseconds kBurstInterval{100};

    // lines: how many the view holds when the crawl starts.
    QueuedCrawlerLog(QObject* owner, CrawlerLogView& view, int lines);

    int lineCount() const override { return m_lines; }
    void insertLine(int position, const QString& line) override;
    void removeLine(int position) override;

    // On the page's thread: every change the crawler made so far reaches the view now, before
    // the run's end is shown.
    void flush() { m_edits.takeAll(); }

private:
    std::atomic<int> m_lines;
    skin::BurstQueue<CrawlerLogEdit> m_edits;
};

} // namespace quelvar

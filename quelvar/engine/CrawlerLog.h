#pragma once

#include <QString>

// Where a crawler writes its log: the crawl-run page's list, or nothing for a scheduled run.
// The crawler calls it on its own thread only; an implementation that shows the lines in a
// window forwards them to the window's thread and answers lineCount() without asking it.
class CrawlerLog {
public:
    virtual ~CrawlerLog() = default;
    virtual int lineCount() const = 0;
    virtual void insertLine(int position, const QString& line) = 0;
    virtual void removeLine(int position) = 0;
};

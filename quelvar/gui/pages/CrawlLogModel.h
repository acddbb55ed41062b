#pragma once

#include "quelvar/gui/bridge/QueuedCrawlerLog.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <deque>
#include <vector>

namespace quelvar {

// The lines of the crawl-run page's log, as the crawler puts them: each page's block on top.
// A burst of the crawler's changes is taken in with one removal and one insertion for each
// run of rows it takes out or puts in (for a crawl, one of each), so the list is laid out
// once a burst and a selected line stays selected.
class CrawlLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CrawlLogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The changes one after another, as the crawler made them.
    void applyEdits(const std::vector<CrawlerLogEdit>& edits);
    void clear();
    // The row of the line of most characters, -1 when there is none.
    int longestRow() const { return m_longestRow; }

private:
    void findLongestRow();

    std::deque<QString> m_lines;
    int m_longestRow = -1;
};

// Every row of the log as high as one line and as wide as its longest line, measured on that
// line alone: the list's rows are of one size (uniformItemSizes), so a long line still scrolls
// into view, and no other line is laid out to size the list. A row looks as the style draws
// it, but its text is laid out once, not three times (to place it, to elide it, to draw it):
// every burst of a crawl brings the whole view new lines.
class CrawlLogRowDelegate : public QStyledItemDelegate {
public:
    CrawlLogRowDelegate(const CrawlLogModel& lines, QObject* parent)
        : QStyledItemDelegate(parent), m_lines(lines) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CrawlLogModel& m_lines;
};

} // namespace quelvar

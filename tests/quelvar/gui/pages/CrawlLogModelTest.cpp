// The crawl-run page's log lines: a burst of the crawler's changes leaves the list as the
// changes one after another would, told to a view in a few consistent steps.

#include "quelvar/gui/pages/CrawlLogModel.h"

#include "quelvar/engine/SiteCrawler.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QListView>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using quelvar::CrawlerLogEdit;

QStringList lines(const quelvar::CrawlLogModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data().toString();
    return out;
}

// The list as a list widget changed one call at a time would hold it.
QStringList oneByOne(QStringList list, const std::vector<CrawlerLogEdit>& edits)
{
    for (const CrawlerLogEdit& edit : edits) {
        if (!edit.removal)
            list.insert(edit.position < 0 ? list.size() : qMin<qsizetype>(edit.position, list.size()), edit.line);
        else if (edit.position >= 0 && edit.position < list.size())
            list.removeAt(edit.position);
    }
    return list;
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(i);
    return out;
}

// What the crawler writes for `pages` pages into a list of `held` lines: each page's block on
// top, the bottom line let go past the limit.
std::vector<CrawlerLogEdit> crawlerBlocks(int held, int pages)
{
    std::vector<CrawlerLogEdit> edits;
    for (int page = 0; page < pages; ++page)
        for (int position = 0; position < 4; ++position) {
            edits.push_back({position, QStringLiteral("page %1 line %2").arg(page).arg(position)});
            if (++held > SiteCrawler::kMaxLogLines)
                edits.push_back({--held, QString(), true});
        }
    return edits;
}

struct Case {
    const char* name;
    QStringList before;
    std::vector<CrawlerLogEdit> edits;
    int insertions; // runs of new lines told to the view
    int removals; // runs of rows let go
};

TEST(CrawlLogModel, ABurstOfChangesLeavesTheListAsTheChangesOneByOneWould)
{
    const QStringList full = numbered(QStringLiteral("old "), SiteCrawler::kMaxLogLines - 2);
    const Case cases[] = {
        {"pages of a crawl on a nearly full list", full, crawlerBlocks(int(full.size()), 30), 1, 1},
        {"more pages than the list keeps", numbered(QStringLiteral("old "), 10), crawlerBlocks(10, 300), 1, 1},
        {"into an empty list", {}, crawlerBlocks(0, 2), 1, 0},
        {"lines in the middle and at the end, a line taken out between",
         numbered(QStringLiteral("old "), 4),
         {{2, "x"}, {-1, "end"}, {9, "past the end"}, {1, {}, true}, {0, "top"}},
         3,
         1},
        {"a new line taken out again, nothing there to take out",
         numbered(QStringLiteral("old "), 3),
         {{1, "gone soon"}, {1, {}, true}, {3, {}, true}, {-1, {}, true}},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quelvar::CrawlLogModel model;
        model.applyEdits([&] {
            std::vector<CrawlerLogEdit> fill;
            for (const QString& line : c.before)
                fill.push_back({-1, line});
            return fill;
        }());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal); // an inconsistent signal ends the test
        std::vector<QPersistentModelIndex> held; // a selected line follows its line
        for (int row = 0; row < model.rowCount(); ++row)
            held.emplace_back(model.index(row));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        model.applyEdits(c.edits);
        const QStringList expected = oneByOne(c.before, c.edits);
        EXPECT_EQ(lines(model), expected);
        EXPECT_EQ(inserted.size(), c.insertions);
        EXPECT_EQ(removed.size(), c.removals);
        for (std::size_t row = 0; row < held.size(); ++row) {
            const QString line = c.before[qsizetype(row)];
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(held[row].isValid(), expected.contains(line));
            if (held[row].isValid()) {
                EXPECT_EQ(held[row].data().toString(), line);
            }
        }
        const auto longest = std::max_element(expected.begin(), expected.end(),
                                              [](const QString& a, const QString& b) { return a.size() < b.size(); });
        EXPECT_EQ(model.longestRow(), expected.isEmpty() ? -1 : int(longest - expected.begin()));
    }
}

// The style's own painting of a row, to compare the log's against.
class StyleDrawnRows : public quelvar::CrawlLogRowDelegate {
public:
    using CrawlLogRowDelegate::CrawlLogRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
    }
};

struct Look {
    const char* name;
    int width;
    Qt::LayoutDirection direction;
    bool enabled;
    bool focused;
};

// The log draws its rows' text itself; every row must look as the style draws it, selected or
// not, current or not, cut at the list's edge or not, left to right and right to left.
TEST(CrawlLogModel, RowsLookAsTheStyleDrawsThem)
{
    quelvar::CrawlLogModel model;
    model.applyEdits({{-1, QStringLiteral("09:05:07  12/08/2026      Fetching http://127.0.0.1/a&b.html?q=1")},
                      {-1, QStringLiteral("09:05:07  12/08/2026      Page answered")},
                      {-1, QString()},
                      {-1, QStringLiteral("09:05:08  12/08/2026      Страница ответила — ページ 応答")},
                      {-1, QStringLiteral("09:05:08  12/08/2026      \u0635\u0641\u062d\u0629 20 new links found")},
                      {-1, QStringLiteral("--------------------------------------------------")}});
    const Look looks[] = {
        {"wide, focused", 700, Qt::LeftToRight, true, true},
        {"narrow: lines cut at the edge", 140, Qt::LeftToRight, true, true},
        {"not focused", 700, Qt::LeftToRight, true, false},
        {"disabled", 700, Qt::LeftToRight, false, false},
        {"right to left", 300, Qt::RightToLeft, true, true},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        QImage pictures[2];
        for (int k = 0; k < 2; ++k) {
            QListView list;
            list.setLayoutDirection(look.direction);
            list.setModel(&model);
            list.setUniformItemSizes(true);
            list.setTextElideMode(Qt::ElideNone);
            if (k == 0)
                list.setItemDelegate(new quelvar::CrawlLogRowDelegate(model, &list));
            else
                list.setItemDelegate(new StyleDrawnRows(model, &list));
            list.resize(look.width, 160);
            list.setEnabled(look.enabled);
            list.show();
            if (look.focused) {
                list.activateWindow();
                list.setFocus();
            }
            list.setCurrentIndex(model.index(1));
            list.selectionModel()->select(model.index(3), QItemSelectionModel::Select);
            pictures[k] = list.grab().toImage();
        }
        EXPECT_FALSE(pictures[0].isNull());
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

} // namespace

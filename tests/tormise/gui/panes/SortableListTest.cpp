// The sortable list bases: header clicks, marks and the text comparison.

#include "tormise/gui/panes/ListCtrlSortable.h"

#include <gtest/gtest.h>

// Each case compares two texts in one column and keeps only the sign of the result. Column 1 reads
// sizes as byte counts: "1.5 MB" and "1536 KB" both come to 1572864 and tie, and "1.5 MB" is one
// byte more than "1572863", so it orders after it. Other columns compare code units, so "B" (0x42)
// sorts before "a" (0x61).
TEST(SortItemsEx, SizesCompareByTheNumberTheyStandForOtherColumnsByCodeUnits)
{
    struct Case {
        int column;
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {1, "1.5 MB", "1572863", 1},
        {1, "1.5 MB", "1536 KB", 0},
        {1, "5.00 GB", "900 MB", 1}, // 64-bit: never wraps below a small size
        {1, "12", "3", 1},
        {0, "B", "a", -1},
        {0, "a", "a", 0},
        {2, "2026-01-02", "2025-12-31", 1},
    };
    for (const Case& c : cases) {
        const int order = CListCtrl_SortItemsEx::CompareTexts(c.column, c.a, c.b);
        // (order > 0) - (order < 0) turns any positive or negative result into 1 or -1, so only
        // the direction has to match.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
    }
}

TEST(SortItemsEx, HeaderClicksFlipTheDirectionAndMoveTheMark)
{
    CListCtrl_SortItemsEx list;
    list.InsertColumn(0, "Name");
    list.InsertColumn(1, "Size");
    for (const char* name : {"b", "c", "a"})
        list.InsertItem(list.GetItemCount(), name);
    list.SetHeadings({"Name", "Size"});
    const auto names = [&list] {
        QStringList texts;
        for (int item = 0; item < list.GetItemCount(); ++item)
            texts << list.GetItemText(item, 0);
        return texts;
    };
    const auto heading = [&list](int column) { return list.Rows()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); };

    // Without the comparison the mark moves and the order stays.
    list.OnColumnClick(0);
    EXPECT_EQ(heading(0), QString("Name ") + CListCtrl_Sortable::kAscendingMark);
    EXPECT_EQ(names(), (QStringList{"b", "c", "a"}));

    // Until the comparison is switched on, a click moves the mark but leaves the rows in place.
    // After that, clicking the marked column flips its direction. Clicking another column clears
    // the old heading's mark and starts ascending.
    list.SetUseComparison(true);
    list.OnColumnClick(0);
    EXPECT_EQ(heading(0), QString("Name ") + CListCtrl_Sortable::kDescendingMark);
    EXPECT_EQ(names(), (QStringList{"c", "b", "a"}));
    list.OnColumnClick(1);
    EXPECT_EQ(heading(0), "Name");
    EXPECT_EQ(heading(1), QString("Size ") + CListCtrl_Sortable::kAscendingMark);
    list.OnColumnClick(0);
    EXPECT_TRUE(list.IsAscending()); // another column always starts ascending
    EXPECT_EQ(names(), (QStringList{"a", "b", "c"}));
}

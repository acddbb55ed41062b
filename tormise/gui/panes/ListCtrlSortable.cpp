/*
 * Implements header-click sorting for the report lists. A click on a header section reaches
 * OnColumnClick, which picks the column and the direction and calls the virtual Sort. When Sort
 * reports success, UpdateHeaderMarks rewrites every heading so that only the sorted one carries
 * the arrow. The SortItemsEx list copies each row together with its column text, stable-sorts the
 * copies by CompareTexts and hands the reordered rows back to the model.
 */
#include "tormise/gui/panes/ListCtrlSortable.h"

#include "tormise/ftp/FtpHelpers.h"

#include <algorithm>

CListCtrl_Sortable::CListCtrl_Sortable(QWidget* parent)
    : CNListCtrlEx(parent)
{
    // The list sorts by its own rules: the skin's click-to-sort stays off.
    SetSortable(0);
    // Matches m_sortColumn's start value of -1, so no column begins as the sorted one.
    Header()->sortColumn = -1;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    Header()->setSectionsMovable(true);
    connect(Header(), &QHeaderView::sectionClicked, this, &CListCtrl_Sortable::OnColumnClick);
}

void CListCtrl_Sortable::OnColumnClick(int column)
{
    setFocus();
    // Example: a first click on column 2 sorts it ascending, a second click on 2 makes it
    // descending, and a click on column 0 then starts ascending again.
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    if (Sort(m_sortColumn, m_ascending))
        UpdateHeaderMarks();
}

void CListCtrl_Sortable::SetHeadings(const QStringList& headings)
{
    m_headings = headings;
    UpdateHeaderMarks();
}

void CListCtrl_Sortable::UpdateHeaderMarks()
{
    // Stops at the shorter of the column count and the heading list, so surplus headings or
    // surplus columns are left untouched.
    for (int column = 0; column < GetColumnCount() && column < m_headings.size(); ++column) {
        QString text = m_headings[column];
        if (column == m_sortColumn)
            text += QLatin1Char(' ') + (m_ascending ? kAscendingMark : kDescendingMark);
        SetColumnText(column, text);
    }
}

CListCtrl_SortItemsEx::CListCtrl_SortItemsEx(QWidget* parent)
    : CListCtrl_Sortable(parent)
{
}

int CListCtrl_SortItemsEx::CompareTexts(int column, const QString& a, const QString& b)
{
    if (column == 1) {
        // 64-bit sizes: a 5 GB text must not wrap below a small one.
        const std::uint64_t left = ParseFileSize(a);
        const std::uint64_t right = ParseFileSize(b);
        return left < right ? -1 : left > right ? 1
                                                : 0;
    }
    // Code unit by code unit, as the texts stand.
    return a.left(256).compare(b.left(256), Qt::CaseSensitive);
}

bool CListCtrl_SortItemsEx::Sort(int column, bool ascending)
{
    // With comparison off, the true result still lets OnColumnClick move the header mark.
    if (!m_useComparison)
        return true;
    // Each row's text of the column read once, not once per comparison.
    struct Keyed {
        QString key;
        CListRowsModel::Row row;
    };
    std::vector<Keyed> rows;
    rows.reserve(size_t(GetItemCount()));
    for (int item = 0; item < GetItemCount(); ++item) {
        const CListRowsModel::Row& row = *Rows()->row(item);
        rows.push_back({row.cells.value(column), row});
    }
    // stable_sort keeps rows with equal texts in their present order, so after a sort by another
    // column the ties stay ordered by the earlier one.
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const Keyed& a, const Keyed& b) {
        const int order = CompareTexts(column, a.key, b.key);
        return ascending ? order < 0 : order > 0;
    });
    std::vector<CListRowsModel::Row> sorted;
    sorted.reserve(rows.size());
    for (Keyed& keyed : rows)
        sorted.push_back(std::move(keyed.row));
    Rows()->setRows(std::move(sorted));
    return true;
}

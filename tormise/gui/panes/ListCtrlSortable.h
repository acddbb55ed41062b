#pragma once

#include "skin/NListCtrlEx.h"

// The base of the FTP client's report lists: full-row selection and sorting by a click on a
// column header, with the sort mark in that header. Each list sorts in its own Sort.
class CListCtrl_Sortable : public CNListCtrlEx {
    Q_OBJECT
public:
    static constexpr QChar kAscendingMark = QChar(0x25B2);
    static constexpr QChar kDescendingMark = QChar(0x25BC);

    explicit CListCtrl_Sortable(QWidget* parent = nullptr);

    // Sorts the rows by the column; true when the list was sorted (the header mark follows).
    virtual bool Sort(int column, bool ascending) = 0;

    // A header click: the sorted column flips its direction, another one starts ascending.
    void OnColumnClick(int column);
    // The column headings without marks; the mark is added to the sorted one.
    void SetHeadings(const QStringList& headings);
    // The header marks for the current sort column and direction.
    void UpdateHeaderMarks();

    int SortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }

protected:
    bool m_ascending = false;
    int m_sortColumn = -1;

private:
    QStringList m_headings;
};

// A sortable list whose Sort orders the rows by their texts: the size column (1) by the
// number a size text stands for, any other column code unit by code unit. With use
// comparison off, a header click moves the mark but keeps the order.
class CListCtrl_SortItemsEx : public CListCtrl_Sortable {
    Q_OBJECT
public:
    explicit CListCtrl_SortItemsEx(QWidget* parent = nullptr);

    bool Sort(int column, bool ascending) override;
    void SetUseComparison(bool use) { m_useComparison = use; }

    // Negative, 0 or positive as a comes before, with or after b in ascending order.
    static int CompareTexts(int column, const QString& a, const QString& b);

private:
    bool m_useComparison = false;
};

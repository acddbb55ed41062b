#pragma once

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/SitemapWriter.h"

#include <QObject>
#include <QRect>

#include <array>
#include <deque>
#include <functional>

class CNButtonEx;
class CNListCtrlEx;
class CSkinTab;
class QDialog;
class QLabel;
class QWidget;

// Where a page puts the entry lists: its control ids and the band the lists and the tools
// start at (the results page has them at the top, the stored-run page under its settings).
struct EntryListsPlace {
    int tabId = 0;
    int addedId = 0;
    int deletedId = 0;
    int deadLinkId = 0;
    int totalId = 0;
    std::array<int, 4> moveIds{}; // "<<", "<", ">", ">>"
    int editId = 0;
    int deleteId = 0;
    int restoreId = 0;
    int timeId = 0;
    int clearId = 0;
    int filterId = 0;
    QRect tabStrip; // left, top, right, bottom as the page's design has them
    int listTop = 0; // the lists and the column of tools begin here
    QPoint total; // the total label: x, and its distance above the bottom edge
    std::array<int, 4> pageColumns{}; // proportions of the page lists' columns
    std::array<int, 2> deadLinkColumns{};
};

// The three lists of a run's entries (pages to add, deleted pages, dead links) in a tab strip,
// with the tools that work on them: move, delete, restore, edit, time, clear a dead link,
// filter, open an address; and the total of the tab shown. Each page row carries a
// ValueTextEntry (its index when it joined the lists, its title) that the lists own; the
// row's item data points at it. Multi-row changes go to the lists in one change each. A click
// on a heading sorts its list by that column; the order shown is the order written and saved.
class CEntryLists : public QObject {
    Q_OBJECT
public:
    enum Tab { AddedTab = 0,
               DeletedTab = 1,
               DeadLinkTab = 2 };

    CEntryLists(QWidget* page, const EntryListsPlace& place);
    ~CEntryLists() override;

    // What the page decides: the priority a restored dead link gets (empty when the address
    // is not the site's), and the removal of a cleared dead link from the run's database.
    std::function<QString(const QString& address)> restoredPriority;
    std::function<void(const QString& address)> forgetDeadLink;
    // Runs a modal dialog; the pages' tests leave it as it is and drive the dialog.
    std::function<int(QDialog&)> runModal;

    void addPages(const QList<ResultPageRow>& rows);
    // Pages that a stored run keeps as deleted.
    void addDeletedPages(const QList<ResultPageRow>& rows);
    void addDeadLinks(const QList<RunDeadLinkRow>& rows);
    // Empties the three lists and frees their entries.
    void clear();
    // The rows as they stand, for the writer or the run database.
    QList<SitemapRow> addedRows() const;
    QList<SitemapRow> deletedRows() const;

    // The tools, on the rows the person selected.
    void MoveFirstSelected(int tool); // index into moveIds
    void OnDelete();
    void OnRestore();
    void OnEdit();
    void OnTime();
    void OnClear();
    void OnFilter();
    void ShowTab(int tab);
    // Lays the lists, the tools of the tab shown and the total out for the page's size.
    void layOut(int width, int height);
    void ApplyLanguage();
    void refreshTotal();

    // The entry's title of a page row; empty when it has none.
    QString titleOf(const CNListCtrlEx* list, int row) const;

    CSkinTab* tabStrip() const { return m_tab; }
    CNListCtrlEx* list(int tab) const { return m_lists[size_t(tab)]; }
    CNListCtrlEx* addedList() const { return list(AddedTab); }
    CNListCtrlEx* deletedList() const { return list(DeletedTab); }
    CNListCtrlEx* deadLinkList() const { return list(DeadLinkTab); }
    QLabel* totalLabel() const { return m_total; }
    CNButtonEx* button(int id) const;
    int shownTab() const { return m_shownTab; }

public slots:
    // A double click on a row: the entry editor for a page row.
    void EditRow(CNListCtrlEx* list, int row);
    // A press on a row's icon: its address in the desktop's browser.
    void OpenRow(CNListCtrlEx* list, int row);
    void OnTabChanged(int previous, int current);

protected:
    // A list's viewport that changes its size (the page, a scroll bar) sizes its columns.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        int id;
        CNButtonEx* button;
    };
    ValueTextEntry* newEntry(int value, const QString& title);
    void appendPages(int tab, const QList<ResultPageRow>& rows);
    ValueTextEntry* entryOf(const CNListCtrlEx* list, int row) const;
    QList<SitemapRow> rowsOf(const CNListCtrlEx* list) const;
    void moveSelected(CNListCtrlEx* from, CNListCtrlEx* to);
    void restoreDeadLink();
    int modal(QDialog& dialog);
    void placeTools();
    void sizeColumns(int tab);

    QWidget* m_page;
    EntryListsPlace m_place;
    CSkinTab* m_tab;
    std::array<CNListCtrlEx*, 3> m_lists{};
    QLabel* m_total;
    std::vector<Tool> m_tools;
    int m_shownTab = AddedTab;
    std::deque<ValueTextEntry> m_entries; // item data of the rows; stable addresses
};

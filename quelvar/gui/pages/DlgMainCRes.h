#pragma once

#include "quelvar/engine/ResultLoader.h"
#include "quelvar/gui/bridge/QueuedResultRows.h"
#include "quelvar/gui/shell/MainPage.h"

#include <memory>

class CNListCtrlEx;
class QLabel;
class SiteCrawler;

// The result page: the addresses a crawl found, to review, filter and generate from.
class CDlgMainCRes : public CMainPage, private quelvar::ResultRowsView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 162;
    static constexpr int IDC_STC_MAIN_CLOG_TOTAL = 1283;
    static constexpr int IDC_LIST_ADDED = 1288;
    static constexpr int IDC_LIST_DEADLINK = 1289;
    static constexpr int IDC_LIST_DELETED = 1290;
    enum Tab { AddedTab = 0,
               DeletedTab = 1,
               DeadLinkTab = 2 };

    // crawler: the interactive crawler (g_Crawler), whose open database the load reads.
    explicit CDlgMainCRes(QWidget* parent = nullptr, SiteCrawler* crawler = nullptr);
    ~CDlgMainCRes() override;

    // Shows the run's addresses, loading them in the background from the crawler's open
    // database; false when nothing loads.
    bool StartLoad(CMyObject* run);

    CNListCtrlEx* addedList() const { return m_added; }
    CNListCtrlEx* deletedList() const { return m_deleted; }
    CNListCtrlEx* deadLinkList() const { return m_deadLinks; }
    QLabel* totalLabel() const { return m_total; }
    int shownTab() const { return m_tab; }
    bool isLoading() const { return m_loader.isRunning(); }

private:
    void addPages(const QList<ResultPageRow>& rows) override;
    void addDeadLinks(const QList<RunDeadLinkRow>& rows) override;
    void loadFinished(int result) override;

    SiteCrawler& m_crawler;
    CNListCtrlEx* m_added;
    CNListCtrlEx* m_deleted;
    CNListCtrlEx* m_deadLinks;
    QLabel* m_total;
    int m_tab = AddedTab;

    ResultLoader m_loader;
    std::unique_ptr<quelvar::QueuedResultRows> m_rows;
};

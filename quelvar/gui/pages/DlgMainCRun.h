#pragma once

#include "quelvar/engine/InteractiveRun.h"
#include "quelvar/gui/bridge/QueuedCrawlerLog.h"
#include "quelvar/gui/bridge/QueuedRunReport.h"
#include "quelvar/gui/shell/MainPage.h"

#include <memory>

class CNButtonEx;
class QLabel;
class QListView;
class SiteCrawler;

namespace quelvar {
class CrawlLogModel;
}

// The crawl-run page: the log of an interactive crawl under way, Stop and Next. The run
// itself is an InteractiveRun on a worker; its log lines and reports come back through the
// bridge, and the run list, the tree and the buttons change here, on the page's thread.
class CDlgMainCRun : public CMainPage, private quelvar::CrawlerLogView, private quelvar::RunView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 244;
    static constexpr int IDC_BTN_STOP = 1200;
    static constexpr int IDC_LIST_LOG = 1225;
    static constexpr int IDC_STC_TITLE_LOG = 1266;
    static constexpr int IDC_MAIN_NEXT = 1286;

    // crawler: the interactive crawler (g_Crawler), which the results page reads after.
    explicit CDlgMainCRun(QWidget* parent = nullptr, SiteCrawler* crawler = nullptr);
    ~CDlgMainCRun() override;

    // Starts an interactive crawl of the project; 1 without waiting for it.
    int Start(CMyObject* project);
    void OnStop();
    void OnNext();
    void ApplyLanguage() override;
    void DetachRecord(const CMyObject* record) override;

    // The log's list; its model holds the lines, the newest page's on top.
    QListView* logList() const { return m_log; }
    CNButtonEx* stopButton() const { return m_stop; }
    CNButtonEx* nextButton() const { return m_next; }
    bool isRunning() const { return m_run.isRunning(); }
    // Until the run's thread has ended (program exit, after OnStop).
    void WaitForRun() { m_run.wait(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void FinishRun(std::unique_ptr<CMyObject> run);
    void returnToProject();

    void applyEdits(const std::vector<quelvar::CrawlerLogEdit>& edits) override;
    void prepareFailed(int code) override;
    void crawlStarted() override;
    void runFinished(int result) override;

    SiteCrawler& m_crawler;
    QLabel* m_title;
    QListView* m_log;
    quelvar::CrawlLogModel* m_lines;
    CNButtonEx* m_stop;
    CNButtonEx* m_next;
    CMyObject* m_project = nullptr; // the project of the run under way or last run
    bool m_recorded = false; // the last run was recorded, so Next shows its results

    InteractiveRun m_run;
    std::unique_ptr<quelvar::QueuedCrawlerLog> m_logSink;
    std::unique_ptr<quelvar::QueuedRunReport> m_report;
};

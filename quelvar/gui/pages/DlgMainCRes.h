#pragma once

#include "quelvar/engine/ResultLoader.h"
#include "quelvar/engine/SitemapGeneration.h"
#include "quelvar/gui/bridge/QueuedResultRows.h"
#include "quelvar/gui/bridge/QueuedSitemapProgress.h"
#include "quelvar/gui/shell/MainPage.h"

#include <memory>

class CDlgMainCResFile;
class CEntryLists;
class CNButtonEx;
class CNListCtrlEx;
class QDialog;
class QLabel;
class SiteCrawler;

// The results page: the addresses a crawl found, to review, filter and then either save as
// the run's stored result (Prev) or generate and upload from (Generate). Both read and write
// through the crawler's database, which stays open until one of them has succeeded; then the
// crawl-running flag is cleared and the window gets its tree back.
class CDlgMainCRes : public CMainPage, private quelvar::ResultRowsView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 162;
    enum ControlIds {
        IDC_BTN_PREV = 1161,
        IDC_TAB = 1206,
        IDC_BTN_ADDPAGE_EDT = 1231,
        IDC_BTN_ADDPAGE_DEL = 1232,
        IDC_BTN_ADDPAGE_BOF = 1233,
        IDC_BTN_ADDPAGE_LAST = 1234,
        IDC_BTN_ADDPAGE_NEXT = 1235,
        IDC_BTN_ADDPAGE_EOF = 1236,
        IDC_BTN_DELPAGE_REV = 1237,
        IDM_TIME = 1270,
        IDM_CLS = 1271,
        IDM_FILTER = 1282,
        IDC_STC_MAIN_CLOG_TOTAL = 1283,
        IDC_LIST_ADDED = 1288,
        IDC_LIST_DEADLINK = 1289,
        IDC_LIST_DELETED = 1290,
        IDC_BTN_GEN_XML = 1291,
    };

    // crawler: the interactive crawler (g_Crawler), whose open database the page reads.
    explicit CDlgMainCRes(QWidget* parent = nullptr, SiteCrawler* crawler = nullptr);
    ~CDlgMainCRes() override;

    // Shows the run's addresses, loading them in the background from the crawler's open
    // database; false when nothing loads.
    bool StartLoad(CMyObject* run);
    // Saves the reviewed rows as the run's result and shows the stored run.
    void OnPrev();
    // Writes, saves and uploads the files, with the generated-files page meanwhile, and goes
    // back to the project; a generation that could not store its results stays here.
    void OnGenerate();
    void ApplyLanguage() override;

    // Prev or Generate could not store the results (a database that cannot be written, a full
    // disk): the crawl is still in the database and the window still locked.
    bool saveFailed() const { return m_saveFailed; }
    // Leaves the run as its database holds it, unsaved: the window gets its tree back.
    void EndWithoutSaving();

    // Runs a modal dialog of the page (generated-files page, editor, prompt, filter); tests
    // put their own driver here.
    void SetModalRunner(std::function<int(QDialog&)> runner);

    CEntryLists* lists() const { return m_lists; }
    CNListCtrlEx* addedList() const;
    CNListCtrlEx* deletedList() const;
    CNListCtrlEx* deadLinkList() const;
    QLabel* totalLabel() const;
    int shownTab() const;
    CNButtonEx* prevButton() const { return m_prev; }
    CNButtonEx* generateButton() const { return m_generate; }
    CDlgMainCResFile* filesPage() const { return m_files; }
    bool isLoading() const { return m_loading; }
    bool isGenerating() const { return m_generation.isRunning(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPages(const QList<ResultPageRow>& rows) override;
    void addDeadLinks(const QList<RunDeadLinkRow>& rows) override;
    void loadFinished(int result) override;
    QString restoredPriority(const QString& address) const;
    void forgetDeadLink(const QString& address) const;
    // The run is over: the lists emptied, the crawler's database closed, the window's tree
    // and commands given back.
    void endRun();
    void layOut();

    SiteCrawler& m_crawler;
    CEntryLists* m_lists;
    CNButtonEx* m_prev;
    CNButtonEx* m_generate;
    CDlgMainCResFile* m_files;
    std::function<int(QDialog&)> m_runModal;
    bool m_loading = false; // from StartLoad until the loader's last report is here
    bool m_saveFailed = false;

    ResultLoader m_loader;
    std::unique_ptr<quelvar::QueuedResultRows> m_rows;
    SitemapGeneration m_generation;
    std::unique_ptr<quelvar::QueuedSitemapProgress> m_progress;
};

/*
 * Runs the page that follows a crawl: the crawler's addresses are loaded, reviewed and then either
 * stored as the run's result or written out as sitemap files. StartLoad binds the run, makes a
 * fresh queued bridge for the loader and starts it; the loader's rows come back through addPages,
 * addDeadLinks and loadFinished. OnPrev and OnGenerate both write through the crawler's database
 * and, on success, call endRun, which closes that database and resets g_CrawlRunning. A load, a
 * generation and the two ways out exclude one another through m_loading and the workers' isRunning
 * checks.
 */
#include "quelvar/gui/pages/DlgMainCRes.h"

#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/pages/EntryLists.h"
#include "quelvar/gui/pages/PageButton.h"
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"

#include "quelvar/engine/SitemapStyles.h"

#include <QDialog>
#include <QDir>

namespace {

// Control ids and geometry handed to CEntryLists: the tab strip spans y 8 to 45 and the lists
// start just below it at 46.
EntryListsPlace resultsPlace()
{
    EntryListsPlace place;
    place.tabId = CDlgMainCRes::IDC_TAB;
    place.addedId = CDlgMainCRes::IDC_LIST_ADDED;
    place.deletedId = CDlgMainCRes::IDC_LIST_DELETED;
    place.deadLinkId = CDlgMainCRes::IDC_LIST_DEADLINK;
    place.totalId = CDlgMainCRes::IDC_STC_MAIN_CLOG_TOTAL;
    place.moveIds = {CDlgMainCRes::IDC_BTN_ADDPAGE_BOF, CDlgMainCRes::IDC_BTN_ADDPAGE_LAST,
                     CDlgMainCRes::IDC_BTN_ADDPAGE_NEXT, CDlgMainCRes::IDC_BTN_ADDPAGE_EOF};
    place.editId = CDlgMainCRes::IDC_BTN_ADDPAGE_EDT;
    place.deleteId = CDlgMainCRes::IDC_BTN_ADDPAGE_DEL;
    place.restoreId = CDlgMainCRes::IDC_BTN_DELPAGE_REV;
    place.timeId = CDlgMainCRes::IDM_TIME;
    place.clearId = CDlgMainCRes::IDM_CLS;
    place.filterId = CDlgMainCRes::IDM_FILTER;
    place.tabStrip = QRect(QPoint(6, 8), QPoint(680, 45));
    place.listTop = 46;
    place.total = QPoint(200, 50);
    place.pageColumns = {320, 50, 150, 80};
    place.deadLinkColumns = {320, 271};
    return place;
}

} // namespace

// With no crawler given, the page binds to g_Crawler for its whole life, since m_crawler is a
// reference.
CDlgMainCRes::CDlgMainCRes(QWidget* parent, SiteCrawler* crawler)
    : CMainPage(parent), m_crawler(crawler ? *crawler : g_Crawler)
{
    m_lists = new CEntryLists(this, resultsPlace());
    // The lists ask the page for a restored row's priority and tell it when a dead link is
    // removed, so both answers come from this run's crawler and record.
    m_lists->restoredPriority = [this](const QString& address) { return restoredPriority(address); };
    m_lists->forgetDeadLink = [this](const QString& address) { forgetDeadLink(address); };
    m_prev = quelvar::makePageButton(this, IDC_BTN_PREV, {420, 421, 422, 423});
    m_generate = quelvar::makePageButton(this, IDC_BTN_GEN_XML, {424, 425, 426, 427});
    m_files = new CDlgMainCResFile(this);
    connect(m_prev, &QPushButton::clicked, this, &CDlgMainCRes::OnPrev);
    connect(m_generate, &QPushButton::clicked, this, &CDlgMainCRes::OnGenerate);
    resize(700, 500);
    layOut();
    ApplyLanguage();
}

CDlgMainCRes::~CDlgMainCRes()
{
    // The workers post through the bridges: they end before the bridges go.
    m_loader.wait();
    m_generation.wait();
}

void CDlgMainCRes::SetModalRunner(std::function<int(QDialog&)> runner)
{
    // The runner is kept for the files page and also given to the lists, so every modal dialog of
    // the page goes through one driver.
    m_runModal = runner;
    m_lists->runModal = std::move(runner);
}

CNListCtrlEx* CDlgMainCRes::addedList() const
{
    return m_lists->addedList();
}

CNListCtrlEx* CDlgMainCRes::deletedList() const
{
    return m_lists->deletedList();
}

CNListCtrlEx* CDlgMainCRes::deadLinkList() const
{
    return m_lists->deadLinkList();
}

QLabel* CDlgMainCRes::totalLabel() const
{
    return m_lists->totalLabel();
}

int CDlgMainCRes::shownTab() const
{
    return m_lists->shownTab();
}

void CDlgMainCRes::ApplyLanguage()
{
    m_lists->ApplyLanguage();
    m_lists->button(IDC_BTN_ADDPAGE_EDT)->SetToolTipText(LangText(QStringLiteral("IDC_BTN_ADDPAGE_EDT")));
    m_generate->SetText(LangText(QStringLiteral("IDC_BTN_GEN_XML")));
    m_prev->SetText(LangText(QStringLiteral("IDC_BTN_PREV")));
    m_files->ApplyLanguage();
}

void CDlgMainCRes::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    layOut();
}

void CDlgMainCRes::layOut()
{
    const int w = width();
    const int h = height();
    m_lists->layOut(w, h);
    // Buttons are pinned to the bottom corners: at 700 by 500, Generate goes to (540, 450) and
    // Prev to (15, 450).
    m_generate->move(w - 160, h - 50);
    m_prev->move(15, h - 50);
}

// --- loading ------------------------------------------------------------------------------

bool CDlgMainCRes::StartLoad(CMyObject* run)
{
    // Refused while a load or generation runs, before the record is changed, so a running worker
    // never sees its run replaced.
    if (!run || m_loader.isRunning() || m_generation.isRunning())
        return false;
    setRecord(run);
    // The old bridge is destroyed before a new one is bound to the same loader.
    m_loader.wait();
    m_rows.reset();
    // A page left without Prev or Generate (a failed generation) still holds its rows.
    m_lists->clear();
    // A new load starts with no save failure pending.
    m_saveFailed = false;
    m_rows = std::make_unique<quelvar::QueuedResultRows>(this, static_cast<quelvar::ResultRowsView&>(*this), m_loader);
    // StartLoad returns the same value that m_loading holds, so a false return leaves no load
    // counted as under way.
    m_loading = m_loader.start(m_crawler, run->URL, run->LastTime);
    return m_loading;
}

void CDlgMainCRes::addPages(const QList<ResultPageRow>& rows)
{
    m_lists->addPages(rows);
}

void CDlgMainCRes::addDeadLinks(const QList<RunDeadLinkRow>& rows)
{
    m_lists->addDeadLinks(rows);
}

void CDlgMainCRes::loadFinished(int result)
{
    // Clearing m_loading is what lets Prev and Generate act again.
    m_loading = false;
    // A load cut short keeps the rows it gave and shows no total.
    if (result == -1)
        m_lists->refreshTotal();
}

// --- the lists' questions -----------------------------------------------------------------

QString CDlgMainCRes::restoredPriority(const QString& address) const
{
    QString link = address;
    int depth = 0;
    // Only a depth from 1 to RunDatabase::kDepthTables has a priority; any other result, or a link
    // the crawler rejects, gives an empty string.
    if (m_crawler.NormalizeLink(&link, &depth) != crawlcode::kOk || depth < 1 || depth > RunDatabase::kDepthTables)
        return QString();
    return FormatPriority(m_crawler.Priority(depth));
}

// On a connection of its own: the crawler's may be the loader's at this moment.
void CDlgMainCRes::forgetDeadLink(const QString& address) const
{
    // With no record nothing is deleted; the call's result is ignored.
    if (const CMyObject* run = record())
        (void)DeleteDeadLinkFromRun(run->RunDbPath, address); // the row has left the list either way
}

// --- the ways out -------------------------------------------------------------------------

void CDlgMainCRes::OnPrev()
{
    CMyObject* run = record();
    // Nothing is stored while rows are still arriving or a generation holds the database.
    if (!run || m_loading || m_generation.isRunning())
        return;
    QString error;
    // Stored whole or not at all: a row that cannot be stored keeps the crawl's tables.
    if (m_crawler.Database().storeSitemapRowsAndDropDepthTables(ToSitemapInfoRows(m_lists->addedRows()),
                                                                ToSitemapInfoRows(m_lists->deletedRows()), true,
                                                                &error)
        != crawlcode::kOk) {
        // On failure the page stays as it is, database open, with the error text shown in the
        // message.
        m_saveFailed = true;
        platform::showMessage({QString(),
                               platform::safeFormat(LangText(QStringLiteral("ID_MSG_RESULTS_NOT_SAVED")), {error}),
                               platform::MessageButtons::Ok, platform::MessageIcon::Error});
        return;
    }
    // The run is ended before the tree selects it, so the database is closed and the flag cleared
    // by the time the stored run is shown.
    endRun();
    if (owner())
        owner()->SelectRecord(run);
}

void CDlgMainCRes::OnGenerate()
{
    CMyObject* run = record();
    if (!run || m_loading || m_generation.isRunning())
        return;
    SitemapSnapshot snapshot = SitemapSnapshot::FromRecord(*run);
    snapshot.added = m_lists->addedRows();
    snapshot.deleted = m_lists->deletedRows();
    // The files page is reset with the sitemap path inside the run's folder.
    m_files->Reset(QDir(run->FolderPath).filePath(kSitemapXml));
    m_progress = m_files->MakeProgress();
    // A generation that cannot start is reported as a failure through the same progress, so the
    // files page still receives an end.
    if (!m_generation.start(std::move(snapshot), m_crawler.Database(), m_progress->progress()))
        m_progress->progress().failed({SitemapStage::FilesWritten, {}, QString()});
    (void)(m_runModal ? m_runModal(*m_files) : m_files->exec()); // it ends only after the generation
    // The writer has reported its end; its thread is joined before the connection closes.
    m_generation.wait();
    m_progress.reset();
    // A failed generation keeps the database open and the rows in place.
    if (m_files->failed()) {
        m_saveFailed = true;
        return; // the crawl is still in the database: the person can generate again or save
    }
    endRun();
    // On success the window shows the run's parent node, but only when the run has one.
    if (owner() && run->Parent)
        owner()->OnTreeSelChanged(run->Parent);
}

void CDlgMainCRes::EndWithoutSaving()
{
    // Ignored while a load or generation is running, since both still use the database endRun
    // closes.
    if (!m_loading && !m_generation.isRunning())
        endRun();
}

void CDlgMainCRes::endRun()
{
    // The crawl-running flag is cleared last, after the lists are emptied and the database is
    // closed.
    m_saveFailed = false;
    m_lists->clear();
    m_crawler.Database().close();
    g_CrawlRunning.store(0);
}

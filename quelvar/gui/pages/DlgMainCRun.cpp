/*
 * Runs an interactive crawl and shows its log. Start clears the log, sets g_CrawlRunning, builds
 * the queued log sink and run report that bring the worker's output back to this thread, then
 * starts the InteractiveRun. Log edits reach the list model through applyEdits, and the run's
 * reports arrive as prepareFailed, crawlStarted and runFinished. runFinished flushes the sink and
 * takes the run. A failed preparation sends the person back to the project; a run ending with 0 is
 * recorded and added to the tree. Next then shows the results of a recorded run, or the project
 * otherwise.
 */
#include "quelvar/gui/pages/DlgMainCRun.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/gui/pages/CrawlLogModel.h"
#include "quelvar/gui/pages/PageButton.h"
#include "quelvar/gui/shell/DlgMain.h"

#include "platform/MessageBox.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"

#include <QLabel>
#include <QListView>

namespace {

// Fixed texts, as the program always had them.
const QString kFolderFailedText = QStringLiteral("Create Directory failed!");
const QString kCopyFailedText = QStringLiteral("Copy file failed!");

} // namespace

CDlgMainCRun::CDlgMainCRun(QWidget* parent, SiteCrawler* crawler)
    : CMainPage(parent), m_crawler(crawler ? *crawler : g_Crawler)
{
    m_title = new QLabel(this);
    skin::setControlId(m_title, IDC_STC_TITLE_LOG);
    m_title->move(10, 15);
    m_log = new QListView(this);
    skin::setControlId(m_log, IDC_LIST_LOG);
    m_lines = new quelvar::CrawlLogModel(m_log);
    m_log->setModel(m_lines);
    // A crawl adds lines by the thousand: rows of one size, so no line is laid out to size
    // the list.
    m_log->setUniformItemSizes(true);
    m_log->setItemDelegate(new quelvar::CrawlLogRowDelegate(*m_lines, m_log));
    m_log->setTextElideMode(Qt::ElideNone);
    m_stop = quelvar::makePageButton(this, IDC_BTN_STOP, {290, 289, 291, 312});
    m_next = quelvar::makePageButton(this, IDC_MAIN_NEXT, {330, 329, 328, 339});
    connect(m_stop, &QPushButton::clicked, this, &CDlgMainCRun::OnStop);
    connect(m_next, &QPushButton::clicked, this, &CDlgMainCRun::OnNext);
    // Places the controls for the starting size; resizeEvent repeats this for every later size.
    layOut();
    ApplyLanguage();
}

CDlgMainCRun::~CDlgMainCRun()
{
    // The worker writes into the log sink and the report's bridge: it ends before they go.
    m_run.stop();
    m_run.wait();
}

void CDlgMainCRun::ApplyLanguage()
{
    m_next->SetText(LangText(QStringLiteral("IDC_MAIN_NEXT")));
    m_stop->SetText(LangText(QStringLiteral("IDC_BTN_STOP")));
    m_title->setText(LangText(QStringLiteral("IDC_STC_TITLE_LOG")));
    // The label takes the size of the new text, which differs by language.
    m_title->adjustSize();
}

void CDlgMainCRun::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    layOut();
}

void CDlgMainCRun::layOut()
{
    const int w = width();
    const int h = height();
    // The log keeps 10 pixels on the left and 14 on the right, starts 40 down and leaves 60 below
    // for the buttons: on an 800 by 600 page it is 776 wide and 500 high.
    m_log->setGeometry(10, 40, w - 14 - 10, h - 60 - 40);
    // Both buttons sit 40 above the bottom edge, with Stop 150 pixels left of Next.
    m_stop->move(w - 305, h - 40);
    m_next->move(w - 155, h - 40);
}

int CDlgMainCRun::Start(CMyObject* project)
{
    // A null project or a run still under way changes nothing; the result is 1 in every case.
    if (!project || m_run.isRunning())
        return 1;
    m_lines->clear();
    m_project = project;
    m_recorded = false;
    setRecord(project);
    // Set before the worker starts; here only returnToProject clears it.
    g_CrawlRunning.store(1);
    // The previous run's thread has ended before its sinks are replaced.
    m_run.wait();
    m_report.reset();
    m_logSink = std::make_unique<quelvar::QueuedCrawlerLog>(this, static_cast<quelvar::CrawlerLogView&>(*this), 0);
    m_report = std::make_unique<quelvar::QueuedRunReport>(this, static_cast<quelvar::RunView&>(*this), m_run);
    // A run that cannot start takes the same path as a folder failure from the worker, so
    // g_CrawlRunning is cleared and the project is shown again.
    if (!m_run.start(MakeRunRecord(project, RunOrigin::Interactive), project->TemplateDbPath, m_crawler,
                     m_logSink.get()))
        runFinished(runcode::kFolderFailed);
    return 1;
}

void CDlgMainCRun::DetachRecord(const CMyObject* record)
{
    CMainPage::DetachRecord(record);
    // Keeps returnToProject from handing a detached record to the tree.
    if (m_project == record)
        m_project = nullptr;
}

void CDlgMainCRun::OnStop()
{
    m_run.stop();
}

void CDlgMainCRun::OnNext()
{
    if (m_run.isRunning())
        return;
    // m_recorded is reset by Start and set only when FinishRun adds the run, so any other ending
    // leads back to the project.
    if (!m_recorded) {
        returnToProject();
        return;
    }
    if (owner())
        (void)owner()->ShowResultPage(); // false when the project is no longer selected
}

void CDlgMainCRun::returnToProject()
{
    g_CrawlRunning.store(0);
    if (owner() && m_project)
        owner()->OnTreeSelChanged(m_project);
}

void CDlgMainCRun::applyEdits(const std::vector<quelvar::CrawlerLogEdit>& edits)
{
    m_lines->applyEdits(edits);
}

void CDlgMainCRun::prepareFailed(int code)
{
    // Only kCopyFailed has its own text; every other code shows the folder text.
    platform::showMessage({QString(), code == runcode::kCopyFailed ? kCopyFailedText : kFolderFailedText,
                           platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

void CDlgMainCRun::crawlStarted()
{
    // While the crawl runs only Stop works; runFinished swaps the two back.
    m_stop->EnableButton(1);
    m_next->EnableButton(0);
}

void CDlgMainCRun::runFinished(int result)
{
    // The run's last lines are in the list before its end is shown.
    if (m_logSink)
        m_logSink->flush();
    // The run is taken on every outcome, so the worker's object is released here even when nothing
    // is recorded.
    std::unique_ptr<CMyObject> run = m_run.takeRun();
    if (result == runcode::kFolderFailed || result == runcode::kCopyFailed) {
        // Nothing was crawled: the project is the person's again.
        returnToProject();
        return;
    }
    // Only result 0 with a run object is recorded; other results just turn the buttons back.
    if (result == 0 && run)
        FinishRun(std::move(run));
    m_stop->EnableButton(0);
    m_next->EnableButton(1);
}

void CDlgMainCRun::FinishRun(std::unique_ptr<CMyObject> run)
{
    // A null result means the run was not added, and m_recorded stays false.
    CMyObject* added = AddRecord(std::move(run));
    if (!added)
        return;
    m_recorded = true;
    setRecord(added);
    if (owner())
        owner()->AddRunToTree(added);
}

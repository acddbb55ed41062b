// The timers: once a minute the scheduler walks the projects and runs the first one due on a
// worker of its own, beside any interactive crawl.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/pages/DlgMainCGrp.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/RunProcedure.h"
#include "quelvar/engine/Schedule.h"

#include "platform/Clock.h"

#include <QApplication>
#include <QListWidget>

void CDlgMain::SchedulerTick(int timerId)
{
    switch (timerId) {
    case kTimerFirstGroup:
        killOneShot(timerId);
        OnNewWizard();
        return;
    case kTimerAutoUpdate:
        // Its message would land on top of a dialog still open (the first-group wizard opens
        // at the same time): the check waits for the next tick without one.
        if (QApplication::activeModalWidget())
            return;
        killOneShot(timerId);
        CheckForUpdate();
        break; // and walks the schedule
    case kTimerScheduler: break;
    default: return;
    }
    // Only one scheduled run at a time; none once the window is ending for the updater.
    if (m_ended || g_ScheduledRunActive.load())
        return;
    m_groupPage->runningList()->clear();
    const QDateTime now = platform::wallNow();
    CMyObject* due = FindDueProject(g_ProjectList, now);
    if (!due)
        return;
    // A run that ended inside its start minute is due again at the next tick of that minute.
    const qint64 minute = now.toSecsSinceEpoch() / 60;
    if (due == m_lastScheduled && minute == m_lastScheduledMinute)
        return;
    m_lastScheduled = due;
    m_lastScheduledMinute = minute;
    StartScheduledRun(due);
}

// Everything the lists, the tree and the group page hold changes here, on the window's
// thread; the worker gets the run record made from the project before it starts.
void CDlgMain::StartScheduledRun(CMyObject* project)
{
    m_scheduledJob = project;
    project->ScheduledRunActive = 1;
    m_groupPage->SetRunning(project);
    g_ScheduledRunActive.store(1);
    if (!m_scheduledRun.start(MakeRunRecord(project, RunOrigin::Scheduled), project->TemplateDbPath))
        scheduledRunFinished(runcode::kFolderFailed);
}

// A crawled and recorded run joins the run list and the tree; a failed one leaves its folder
// on disk and nothing else. Either way Delete and the next walk are free again.
void CDlgMain::scheduledRunFinished(int result)
{
    std::unique_ptr<CMyObject> run = m_scheduledRun.takeRun();
    if (result == 0 && run) {
        if (CMyObject* added = AddRecord(std::move(run)))
            insertRunNode(added);
    }
    g_ScheduledRunActive.store(0);
    if (m_scheduledJob)
        m_scheduledJob->ScheduledRunActive = 0;
    m_groupPage->SetRunning(nullptr);
}

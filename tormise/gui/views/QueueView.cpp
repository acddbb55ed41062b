/*
 * Holds the queue list and the script list in one rectangle and shows only one at a time. The
 * frame's calls go on to the queue list, and RunScript queues a script's entries through the
 * script list before starting the whole queue. Without a CftpApp instance, neither list is
 * attached or filled at construction, so Queue() stays null.
 */
#include "tormise/gui/views/QueueView.h"

#include "tormise/ftp/QueueEntry.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/ScriptListCtrl.h"

CQueueView::CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_list(new CQueueListCtrl(router, language, this)),
      m_scripts(new CScriptListCtrl(*this, language, this))
{
    m_list->SetStripedRows(1);
    m_scripts->SetStripedRows(1);
    m_list->InsertColumns();
    m_scripts->SetupColumns(0);
    setTexts();
    if (CftpApp* app = CftpApp::instance()) {
        QueueListContext context;
        context.queueFile = app->m_queueFile;
        context.siteFile = app->m_siteFile;
        context.transferRunning = &app->m_transferRunning;
        context.logLine = [app](const QString& text, int flags) { app->LogLine(text, flags); };
        m_list->Attach(context);
        m_scripts->Refill();
    }
    // The queue list's script command switches to the script list; construction ends with the
    // queue list shown.
    connect(m_list, &CQueueListCtrl::scriptListWanted, this, [this] { ShowList(0); });
    ShowList(1);
}

CQueueView::~CQueueView() = default;

void CQueueView::Shutdown()
{
    m_list->Shutdown();
}

TransferQueue* CQueueView::Queue() const
{
    return m_list->Queue();
}

void CQueueView::ShowList(int queue)
{
    m_list->setVisible(queue != 0);
    m_scripts->setVisible(queue == 0);
    // The script list is refilled on each switch to it, so it shows the folder's files as they are
    // now.
    if (queue == 0)
        m_scripts->Refill();
}

void CQueueView::setTexts()
{
    m_list->SetTexts();
    m_scripts->SetTexts();
}

void CQueueView::LanguageChanged()
{
    setTexts();
}

bool CQueueView::AddEntry(const QueueEntry& entry)
{
    // Every entry switches the view back to the queue list, even one that is then refused.
    ShowList(1);
    // A '?' in a field would move every later field of queue.dat.
    return entry.isWritable() && m_list->AddEntry(entry);
}

void CQueueView::JobFinished(const QString& source, int resultFlags)
{
    m_list->OnJobFinished(source, resultFlags);
}

int CQueueView::RunScript(const QString& path)
{
    const int ran = m_scripts->RunScript(path);
    ShowList(1);
    (void)m_list->RunAll(); // an empty queue or a run going starts nothing
    return ran;
}

bool CQueueView::RunQueue()
{
    return m_list->RunAll();
}

void CQueueView::StopQueue()
{
    m_list->Stop();
}

void CQueueView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
    m_scripts->setGeometry(1, 1, width() - 2, height() - 2);
}

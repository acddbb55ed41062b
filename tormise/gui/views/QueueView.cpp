#include "tormise/gui/views/QueueView.h"

#include "tormise/ftp/QueueEntry.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/ScriptListCtrl.h"

CQueueView::CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_list(new CQueueListCtrl(router, *this, language, this)),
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
    if (queue == 0)
        m_scripts->Refill();
}

void CQueueView::setTexts()
{
    m_list->SetTexts();
    m_scripts->SetTexts();
}

QVariant CQueueView::OnFrameMessage(const tormise::FrameMessage& message)
{
    namespace msg = tormise::msg;
    switch (message.id) {
    case msg::kLanguageChanged: setTexts(); return 1;
    case msg::kQueueEntry: {
        ShowList(1);
        const std::optional<QueueEntry> entry = QueueEntry::fromFields(message.w.toStringList());
        return entry && m_list->AddEntry(*entry) ? 1 : 0;
    }
    case msg::kJobFinished: m_list->OnJobFinished(message.w.toString(), message.l.toInt()); return 1;
    case msg::kShowList:
        ShowList(message.w.toInt());
        return 1;
    case msg::kRunScript: {
        const int ran = m_scripts->RunScript(message.w.toString());
        ShowList(1);
        (void)m_list->RunAll(); // an empty queue or a run going starts nothing
        return ran;
    }
    case msg::kRunQueue: return m_list->RunAll() ? 1 : 0;
    case msg::kStopQueue: m_list->Stop(); return 1;
    default: return {};
    }
}

void CQueueView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
    m_scripts->setGeometry(1, 1, width() - 2, height() - 2);
}

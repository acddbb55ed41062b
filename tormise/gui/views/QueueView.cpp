#include "tormise/gui/views/QueueView.h"

#include "skin/NListCtrlEx.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/MessageRoutes.h"

CQueueView::CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_list(new CNListCtrlEx(this))
{
    m_list->SetStripedRows(1);
    if (const CftpApp* app = CftpApp::instance()) {
        m_queue = std::make_unique<TransferQueue>(app->m_queueFile);
        const StringArrayFileResult loaded = m_queue->load();
        // A queue.dat that cannot be read is never overwritten by new entries.
        m_queueReadable = loaded == StringArrayFileResult::Ok || loaded == StringArrayFileResult::Created;
    }
}

CQueueView::~CQueueView() = default;

QVariant CQueueView::OnFrameMessage(const tormise::FrameMessage& message)
{
    switch (message.id) {
    case tormise::msg::kLanguageChanged: return 1;
    case tormise::msg::kQueueEntry: {
        const std::optional<QueueEntry> entry = QueueEntry::fromFields(message.w.toStringList());
        if (!entry || !m_queue || !m_queueReadable || !m_queue->append(*entry))
            return 0;
        CListRowsModel::Row row;
        row.cells = QStringList{entry->source, entry->destination, entry->sizeText, entry->remark};
        row.image = QueueEntryImage(entry->flags);
        m_list->AppendItems({row});
        return 1;
    }
    default: return {};
    }
}

void CQueueView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
}

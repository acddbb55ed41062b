#include "tormise/gui/views/QueueView.h"

#include "skin/NListCtrlEx.h"
#include "tormise/gui/frame/MessageRoutes.h"

CQueueView::CQueueView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_list(new CNListCtrlEx(this))
{
    m_list->SetStripedRows(1);
}

QVariant CQueueView::OnFrameMessage(const tormise::FrameMessage& message)
{
    if (message.id == tormise::msg::kLanguageChanged)
        return 1;
    return {};
}

void CQueueView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
}

#include "tormise/gui/views/InformationView.h"

#include "platform/Clock.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/views/InfoListBox.h"

CInformationView::CInformationView(const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_language(language), m_list(new CInfoListBox(language, this)), m_bridge(this)
{
    takeLabels();
}

CInformationView::~CInformationView() = default;

void CInformationView::takeLabels()
{
    const QString left = m_language.GetText(QStringLiteral("LEFT_VIEW_HINT"));
    const QString right = m_language.GetText(QStringLiteral("RIGHT_VIEW_HINT"));
    std::lock_guard lock(m_pendingMutex);
    m_leftLabel = left;
    m_rightLabel = right;
}

void CInformationView::AddLine(const QString& text, int flags)
{
    const QTime time = platform::wallNow().time();
    std::lock_guard lock(m_pendingMutex);
    const QString label = (flags & protocollog::kRightPane)  ? m_rightLabel
                          : (flags & protocollog::kLeftPane) ? m_leftLabel
                                                             : QString();
    m_pending.push_back({protocollog::FormatLine(time, label, text), flags});
    // One flush on its way collects every line that arrives until it runs.
    if (!m_flushPosted) {
        m_flushPosted = true;
        m_bridge.post([this] { flushPending(); });
    }
}

void CInformationView::flushPending()
{
    std::vector<tormise::InfoLogModel::Line> batch;
    {
        std::lock_guard lock(m_pendingMutex);
        batch.swap(m_pending);
        m_flushPosted = false;
    }
    tormise::InfoLogModel* lines = m_list->Lines();
    lines->appendLines(std::move(batch));
    // The newest line is selected and in view.
    const QModelIndex last = lines->index(lines->rowCount() - 1);
    m_list->setCurrentIndex(last);
    m_list->scrollTo(last);
}

QVariant CInformationView::OnFrameMessage(const tormise::FrameMessage& message)
{
    switch (message.id) {
    case tormise::msg::kLogLine:
        AddLine(message.w.toString(), message.l.toInt());
        return 1;
    case tormise::msg::kLanguageChanged:
        takeLabels();
        return 1;
    default: return {};
    }
}

void CInformationView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
}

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
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &CInformationView::flushPending);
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
    QString label;
    {
        std::lock_guard lock(m_pendingMutex);
        label = (flags & protocollog::kRightPane) ? m_rightLabel : (flags & protocollog::kLeftPane) ? m_leftLabel
                                                                                                    : QString();
    }
    // Formatted outside the lock: the senders and the window's thread only meet to hand over.
    tormise::InfoLogModel::Line line{protocollog::FormatLine(time, label, text), flags};
    std::lock_guard lock(m_pendingMutex);
    m_pending.push_back(std::move(line));
    // One flush on its way collects every line that arrives until it runs.
    if (!m_flushPosted) {
        m_flushPosted = true;
        m_bridge.post([this] { scheduleFlush(); });
    }
}

void CInformationView::scheduleFlush()
{
    // A line after a quiet spell shows at once; the rest of a burst follows in one take.
    const qint64 since = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : kFlushIntervalMs;
    if (since >= kFlushIntervalMs)
        flushPending();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(int(kFlushIntervalMs - since));
}

void CInformationView::flushPending()
{
    std::vector<tormise::InfoLogModel::Line> batch;
    {
        std::lock_guard lock(m_pendingMutex);
        if (m_pending.size() <= kBatchLines) {
            batch.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(m_pending.end()));
            m_pending.clear();
            m_flushPosted = false;
        } else {
            // A bounded piece at a time, so the window's other events run in between.
            const auto end = m_pending.begin() + kBatchLines;
            batch.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(end));
            m_pending.erase(m_pending.begin(), end);
            m_bridge.post([this] { flushPending(); });
        }
    }
    m_sinceFlush.start();
    tormise::InfoLogModel* lines = m_list->Lines();
    lines->appendLines(std::move(batch));
    // The newest line is selected and in view.
    const QModelIndex last = lines->index(lines->rowCount() - 1);
    m_list->setCurrentIndex(last);
    m_list->scrollTo(last);
}

void CInformationView::LogLine(const QString& text, int flags)
{
    AddLine(text, flags);
}

void CInformationView::LanguageChanged()
{
    takeLabels();
}

void CInformationView::resizeEvent(QResizeEvent*)
{
    m_list->setGeometry(1, 1, width() - 2, height() - 2);
}

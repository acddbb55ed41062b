/*
 * Each line gets the wall-clock time and a pane label on the sender's thread, then waits in
 * m_pending. The queue hands lines over in batches of at most kBatchLines, no more often than
 * kFlushInterval, to takeLines on the window's thread. The two labels are read by senders and
 * rewritten on a language change, so every read and write of them goes under m_labelMutex.
 */
#include "tormise/gui/views/InformationView.h"

#include "platform/Clock.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/views/InfoListBox.h"

CInformationView::CInformationView(const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_language(language), m_list(new CInfoListBox(language, this)),
      m_pending(this, kBatchLines, kFlushInterval, [this](std::vector<tormise::InfoLogModel::Line> lines) {
          takeLines(std::move(lines));
      })
{
    takeLabels();
}

CInformationView::~CInformationView() = default;

void CInformationView::takeLabels()
{
    // Both texts are looked up before the lock is taken, so a sender waits only for the two
    // assignments.
    const QString left = m_language.GetText(QStringLiteral("LEFT_VIEW_HINT"));
    const QString right = m_language.GetText(QStringLiteral("RIGHT_VIEW_HINT"));
    std::lock_guard lock(m_labelMutex);
    m_leftLabel = left;
    m_rightLabel = right;
}

void CInformationView::AddLine(const QString& text, int flags)
{
    const QTime time = platform::wallNow().time();
    QString label;
    {
        std::lock_guard lock(m_labelMutex);
        // When both pane flags are set the right label wins; a line with neither flag gets an
        // empty label.
        label = (flags & protocollog::kRightPane) ? m_rightLabel : (flags & protocollog::kLeftPane) ? m_leftLabel
                                                                                                    : QString();
    }
    // Formatted outside the lock: the senders and the window's thread only meet to hand over.
    m_pending.add({protocollog::FormatLine(time, label, text), flags});
}

void CInformationView::takeLines(std::vector<tormise::InfoLogModel::Line> batch)
{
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

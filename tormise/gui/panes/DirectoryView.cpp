#include "tormise/gui/panes/DirectoryView.h"

#include "platform/ProgramFolder.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/SummeryStatic.h"

#include <QDir>
#include <QPalette>

namespace {
constexpr int kSummaryHeight = 36;
}

CDirectoryView::CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_summary(new CSummeryStatic(this))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setTexts();
}

void CDirectoryView::setTexts()
{
    const QString kind = m_language.GetText(m_remote ? QStringLiteral("REMOTE_VIEW_TITLE") : QStringLiteral("LOCAL_VIEW_TITLE"));
    m_summary->SetText(kind + QLatin1String(CSummeryStatic::kSeparator) + QDir::toNativeSeparators(platform::programFolder()));
}

QVariant CDirectoryView::OnFrameMessage(const tormise::FrameMessage& message)
{
    switch (message.id) {
    case tormise::msg::kIsRemoteMode: return m_remote ? 1 : 0;
    case tormise::msg::kSwitchToRemote:
        m_remote = true;
        setTexts();
        return 1;
    case tormise::msg::kLanguageChanged:
        setTexts();
        return 1;
    case tormise::msg::kCaptionColour:
        if (message.w.toInt() == 1)
            m_summary->SetColours(CSummeryStatic::kInactiveTop, CSummeryStatic::kInactiveBottom);
        else
            m_summary->SetColours(CSummeryStatic::kActiveTop, CSummeryStatic::kActiveBottom);
        return {};
    default: return {};
    }
}

void CDirectoryView::resizeEvent(QResizeEvent*)
{
    m_summary->setGeometry(0, 0, width(), kSummaryHeight);
}

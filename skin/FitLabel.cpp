#include "skin/FitLabel.h"

#include "skin/FitText.h"

namespace skin {

FitLabel::FitLabel(QWidget* parent)
    : QLabel(parent), m_baseFont(font())
{
}

void FitLabel::setFullText(const QString& text)
{
    m_fullText = text;
    fit();
}

void FitLabel::setBaseFont(const QFont& font)
{
    m_baseFont = font;
    fit();
}

void FitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FitLabel::fit()
{
    const int margin = this->margin();
    const int room = contentsRect().width() - 2 * margin - std::max(0, indent());
    const FittedText fitted = fitInWidth(m_baseFont, m_fullText, room, smallestFittedSize(m_baseFont));
    setFont(fitted.font);
    setText(fitted.text);
    setToolTip(fitted.cut ? m_fullText : QString());
}

} // namespace skin

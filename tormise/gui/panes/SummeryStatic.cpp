#include "tormise/gui/panes/SummeryStatic.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>

namespace {

QFont summaryFont()
{
    QFont font(QStringLiteral("Verdana"));
    if (!QFontDatabase::families().contains(font.family()))
        font = QFont(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

} // namespace

CSummeryStatic::CSummeryStatic(QWidget* parent)
    : QFrame(parent)
{
}

void CSummeryStatic::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CSummeryStatic::SetColours(std::uint32_t top, std::uint32_t bottom)
{
    m_top = top;
    m_bottom = bottom;
    update();
}

void CSummeryStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawSummary(painter, rect(), m_text, m_top, m_bottom);
}

void CSummeryStatic::DrawSummary(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t top,
                                 std::uint32_t bottom)
{
    if (text.isEmpty())
        return;
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    QLinearGradient gradient(x, y, x, y + h);
    gradient.setColorAt(0, QColor::fromRgba(top));
    gradient.setColorAt(1, QColor::fromRgba(bottom));
    painter.fillRect(rect, gradient);

    const int at = text.indexOf(QLatin1String(kSeparator));
    if (at >= 0) {
        painter.setFont(summaryFont());
        painter.setPen(QColor::fromRgba(0xFF000000));
        painter.drawText(QRect(x, y, w, h / 2), Qt::AlignCenter, text.left(at));
        painter.drawText(QRect(x, y + h / 2, w, h / 2), Qt::AlignCenter,
                         text.mid(at + int(sizeof(kSeparator)) - 1));
    }
    painter.setPen(QColor::fromRgba(0xFFD2D2D2));
    painter.drawLine(x + w - 5, y + h / 2, x + 5, y + h / 2);
}

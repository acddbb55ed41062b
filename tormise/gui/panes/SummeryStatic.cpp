/*
 * Paints a two-line summary header on a gradient and keeps its tooltip in step with what is drawn.
 * SetText and resizeEvent re-check, at the current width, whether either line has to be cut, and
 * set the joined lines as tooltip only then. paintEvent forwards to the static DrawSummary, which
 * fills the gradient, draws each line fitted into half the height and rules a line between them.
 * Both paths fit lines through fittedLine, so the tooltip test and the drawing agree.
 */
#include "tormise/gui/panes/SummeryStatic.h"

#include "skin/FitText.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

QFont summaryFont()
{
    QFont font(QStringLiteral("Verdana"));
    // Falls back when Verdana is not installed; the style hint still asks for a sans-serif face.
    if (!QFontDatabase::families().contains(font.family()))
        font = QFont(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// The two lines of a summary; none without the separator.
QStringList linesOf(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1String(CSummeryStatic::kSeparator));
    if (at < 0)
        return {};
    // sizeof counts the terminating NUL, hence the -1: "AKV&NDB" gives "A" and "B". Only the first
    // separator splits; any later one stays in the second line.
    return {text.left(at), text.mid(at + qsizetype(sizeof(CSummeryStatic::kSeparator)) - 1)};
}

// A line as it fits the pane's width, a little inside its edges.
skin::FittedText fittedLine(const QString& line, int width)
{
    const QFont font = summaryFont();
    // 8 leaves 4 pixels on each side.
    return skin::fitInWidth(font, line, width - 8, skin::smallestFittedSize(font));
}

} // namespace

CSummeryStatic::CSummeryStatic(QWidget* parent)
    : QFrame(parent)
{
}

void CSummeryStatic::SetText(const QString& text)
{
    m_text = text;
    updateToolTip();
    update();
}

void CSummeryStatic::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateToolTip();
}

void CSummeryStatic::updateToolTip()
{
    const QStringList lines = linesOf(m_text);
    const bool cut = std::any_of(lines.begin(), lines.end(), [this](const QString& line) { return fittedLine(line, width()).cut; });
    // An empty string clears the tooltip once every line fits again.
    setToolTip(cut ? lines.join(u'\n') : QString());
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

    const QStringList lines = linesOf(text);
    painter.setPen(QColor::fromRgba(0xFF000000));
    for (int i = 0; i < lines.size(); ++i) {
        const skin::FittedText line = fittedLine(lines[i], w);
        painter.setFont(line.font);
        // Line i fills row i of height h/2; with h = 41 the rows are 20 pixels each and the odd
        // pixel is left at the bottom.
        painter.drawText(QRect(x, y + i * (h / 2), w, h / 2), Qt::AlignCenter, line.text);
    }
    painter.setPen(QColor::fromRgba(0xFFD2D2D2));
    // The rule runs at mid-height, 5 pixels in from each side.
    painter.drawLine(x + w - 5, y + h / 2, x + 5, y + h / 2);
}

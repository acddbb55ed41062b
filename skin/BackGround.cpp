/*
 * Paints a skinned window frame from eight pieces numbered 1 to 8 (corners 1, 3, 6 and 8; edges 2,
 * 4, 5 and 7) over a fill colour, and cuts the window's shape from that frame. The composed frame
 * is cached by window size and rectangle size; any change of piece or colour clears the cache and
 * the shape record, and a Resize seen by the event filter recomputes the mask. Paint draws the
 * cached frame, adding the title on a copy when one is set.
 */
#include "skin/BackGround.h"

#include "skin/Artwork.h"
#include "skin/SkinFont.h"
#include "skin/SkinColour.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

// shapeOf masks each pixel's alpha off before comparing, so every corner pixel of this colour is
// cut out of the window.
constexpr QRgb kTransparentKey = 0xFF00FF; // as RGB: magenta

// Copies the piece over the rectangle row by row, each copy clipped to the rectangle so the
// last row and column never spill over the neighbouring pieces.
void tile(QPainter& painter, const QPixmap& piece, const QRect& area)
{
    if (piece.isNull() || area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    // Example: a 16-wide piece over x 301 to 900 is drawn at 301, 317 and on, and the last copy at
    // 893 is clipped at 900.
    for (int y = area.top(); y < area.y() + area.height(); y += piece.height()) {
        for (int x = area.left(); x < area.x() + area.width(); x += piece.width())
            painter.drawPixmap(x, y, piece);
    }
    painter.restore();
}

// A rectangle from Win32-style edges (right and bottom excluded).
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CBackGround::CBackGround(QObject* parent)
    : QObject(parent) {}

void CBackGround::SetBitmap(int part, int bitmapId)
{
    // Part numbers outside 1 to 8 are ignored before any loading, so m_parts is never indexed out
    // of range.
    if (part < 1 || part > 8)
        return;
    SetBitmap(part, skin::loadBitmap(bitmapId));
}

void CBackGround::SetBitmap(int part, const QPixmap& piece)
{
    if (part < 1 || part > 8)
        return;
    // One-based part to zero-based slot; piecesChanged then drops the cached frame and the mask
    // size.
    m_parts[part - 1] = piece;
    piecesChanged();
}

void CBackGround::SetTitle(const QString& text, int x, int y)
{
    m_title = text;
    m_titleX = x;
    m_titleY = y;
}

void CBackGround::SetBkColor(std::uint32_t color)
{
    // Returns early for the same colour, which spares a recompose and a new mask.
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    piecesChanged();
}

QSize CBackGround::partSize(int part) const
{
    return part >= 1 && part <= 8 ? m_parts[part - 1].size() : QSize();
}

void CBackGround::SetWindow(QWidget* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    // Cleared so updateShape recomputes even when the new window has the old one's size.
    m_shapeSize = QSize();
    if (m_window) {
        m_window->installEventFilter(this);
        updateShape();
    }
}

bool CBackGround::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the resize reach the window itself.
    if (watched == m_window && event->type() == QEvent::Resize)
        updateShape();
    return false;
}

void CBackGround::piecesChanged()
{
    m_frame = QImage();
    m_shapeSize = QSize();
    if (m_window)
        updateShape();
}

void CBackGround::updateShape()
{
    const QSize size = m_window->size();
    // Skips a size already shaped, and empty sizes.
    if (size == m_shapeSize || size.isEmpty())
        return;
    m_shapeSize = size;
    // The whole window serves as the rectangle, so the mask matches what Paint draws when given
    // the window's own rect.
    m_window->setMask(shapeOf(frameFor(size, size)));
    ++m_shapeUpdates;
}

const QImage& CBackGround::frameFor(const QSize& windowSize, const QSize& rectSize)
{
    // A null image forces a compose after piecesChanged; otherwise the cache holds while both
    // sizes stay the same.
    if (m_frame.isNull() || m_frameWindowSize != windowSize || m_frameRectSize != rectSize) {
        m_frame = composeFrame(windowSize, rectSize);
        m_frameWindowSize = windowSize;
        m_frameRectSize = rectSize;
    }
    return m_frame;
}

QImage CBackGround::composeFrame(const QSize& windowSize, const QSize& rectSize) const
{
    QImage image(windowSize, QImage::Format_RGB32);
    image.fill(skin::colourOf(m_fillColor));
    QPainter painter(&image);
    const int W = windowSize.width(), H = windowSize.height();
    // Corners sit against the window size W by H, but edges stop at the rectangle size w by h, so
    // a smaller rect leaves fill colour beyond its edges.
    const int w = rectSize.width(), h = rectSize.height();
    const auto& p = m_parts;
    const auto width = [&p](int part) { return p[part - 1].width(); };
    const auto height = [&p](int part) { return p[part - 1].height(); };
    const auto draw = [&painter, &p](int part, int x, int y) {
        if (!p[part - 1].isNull())
            painter.drawPixmap(x, y, p[part - 1]);
    };
    draw(1, 0, 0);
    draw(3, W - width(3), 0);
    draw(6, 0, H - height(6));
    draw(8, W - width(8), H - height(8));
    // The top edge runs between the top corners at piece 2's height; with 301 and 200 pixel
    // corners on an 800-wide window it spans x 301 to 600.
    tile(painter, p[1], edges(width(1), 0, w - width(3), height(2)));
    tile(painter, p[3], edges(0, height(1), width(4), h - height(6)));
    tile(painter, p[4], edges(w - width(5), height(3), w, h - height(8)));
    tile(painter, p[6], edges(width(6), h - height(7), w - width(8), h));
    return image;
}

QRegion CBackGround::shapeOf(const QImage& frame, int cornerSquare)
{
    const int W = frame.width(), H = frame.height();
    QRegion region(0, 0, W, H);
    // Only the four corner squares are scanned pixel by pixel, and the rest of the window always
    // stays in the region; the clamping below keeps a square inside the image when the window is
    // smaller than it.
    const int xs[2] = {0, W - cornerSquare};
    const int ys[2] = {0, H - cornerSquare};
    for (int cy : ys) {
        for (int cx : xs) {
            for (int y = std::max(cy, 0); y < std::min(cy + cornerSquare, H); ++y) {
                for (int x = std::max(cx, 0); x < std::min(cx + cornerSquare, W); ++x) {
                    if ((frame.pixel(x, y) & 0xFFFFFF) == kTransparentKey)
                        region -= QRegion(x, y, 1, 1);
                }
            }
        }
    }
    return region;
}

void CBackGround::Paint(QPainter* target, const QRect& rect)
{
    // Without a window the frame is composed at the rectangle's own size.
    const QSize windowSize = m_window ? m_window->size() : rect.size();
    if (windowSize.isEmpty())
        return;
    // Painting the title detaches this QImage, so the cached frame never gets the text.
    QImage image = frameFor(windowSize, rect.size());
    if (!m_title.isEmpty()) {
        QPainter painter(&image);
        const QFont base = m_window ? m_window->font() : QFont();
        painter.setFont(skin::makeFont(base, QString(), 17, 600));
        painter.setPen(Qt::white);
        const QFontMetrics metrics(painter.font());
        // The text box is one line high and as wide as the title's advance, placed at the stored
        // title position.
        const QRect textRect(m_titleX, m_titleY, metrics.horizontalAdvance(m_title), metrics.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, m_title);
    }
    target->drawImage(rect.topLeft(), image);
}

#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QPainter;

// Paints the skinned frame of a captionless window: a flat fill, four corner pieces, four edge
// pieces tiled along the sides and a caption; and cuts the window's corners round by leaving
// out the corner pixels drawn in magenta (0xFF00FF). The shape is worked out when the window
// is attached, resized or given new pieces, never while painting.
//
// Pieces: 1 top-left, 2 top edge, 3 top-right, 4 left edge, 5 right edge, 6 bottom-left,
// 7 bottom edge, 8 bottom-right.
class CBackGround : public QObject {
    Q_OBJECT
public:
    explicit CBackGround(QObject* parent = nullptr);

    // Loads the bitmap resource into the part; a part outside 1..8 changes nothing.
    void SetBitmap(int part, int bitmapId);
    void SetBitmap(int part, const QPixmap& piece);
    // No repaint.
    void SetTitle(const QString& text, int x, int y);
    void SetBkColor(std::uint32_t color);

    // The window that is painted and shaped (not owned); null detaches.
    void SetWindow(QWidget* window);
    QWidget* window() const { return m_window; }

    // Paints the attached window's frame; rect is its client rectangle.
    void Paint(QPainter* target, const QRect& rect);

    QString title() const { return m_title; }
    QSize partSize(int part) const;
    // How often the window's shape has been set (once per size or set of pieces).
    int shapeUpdateCount() const { return m_shapeUpdates; }

    // The fill and the pieces for a window of windowSize, edges tiled within rectSize.
    QImage composeFrame(const QSize& windowSize, const QSize& rectSize) const;
    // The whole rectangle less the magenta pixels of the four corner squares.
    static constexpr int kCornerSquare = 10;
    static QRegion shapeOf(const QImage& frame, int cornerSquare = kCornerSquare);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void piecesChanged();
    void updateShape();
    const QImage& frameFor(const QSize& windowSize, const QSize& rectSize);

    QPointer<QWidget> m_window;
    QString m_title;
    int m_titleX = 0;
    int m_titleY = 0;
    std::array<QPixmap, 8> m_parts;
    std::uint32_t m_fillColor = 0xFFFFFF;

    QImage m_frame; // composed frame of the last size painted or shaped
    QSize m_frameWindowSize;
    QSize m_frameRectSize;
    QSize m_shapeSize;
    int m_shapeUpdates = 0;
};

/*
 * Helpers for building skin images: blank images in transparent or opaque formats, gradient fills,
 * bordered rounded panels, magenta corner masking and lighter or darker variants of a colour.
 */
#include "Painting.h"

#include <QLinearGradient>

#include <cmath>

QImage transparentImage(int width, int height)
{
    // Premultiplied ARGB, cleared to fully transparent so only what is painted shows.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage solidImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void verticalGradient(QPainter& p, const QRectF& r, QColor top, QColor bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

void roundedPanel(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom, QColor border)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    // An invalid border colour draws no outline.
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    // The 0.5 px inset centres a 1 px border on pixel centres, inside the rect.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void cutRoundCorners(QImage& image, int radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    const int w = image.width(), h = image.height();
    const auto cut = [&](int cx, int cy, int x0, int y0) {
        for (int y = y0; y < y0 + radius; ++y)
            for (int x = x0; x < x0 + radius; ++x) {
                // Tests each pixel's centre against the corner circle: with radius 4, pixel (0, 0)
                // has centre (0.5, 0.5), 4.95 from (4, 4), so it turns magenta.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (std::sqrt(dx * dx + dy * dy) > radius)
                    image.setPixelColor(x, y, palette::magenta);
            }
    };
    if (topLeft)
        cut(radius, radius, 0, 0);
    if (topRight)
        cut(w - radius, radius, w - radius, 0);
    if (bottomLeft)
        cut(radius, h - radius, 0, h - radius);
    if (bottomRight)
        cut(w - radius, h - radius, w - radius, h - radius);
}

QColor lifted(QColor c, int percent)
{
    // Positive percent lightens and negative darkens by the same amount: 20 gives lighter(120),
    // -20 gives darker(120).
    return percent >= 0 ? c.lighter(100 + percent) : c.darker(100 - percent);
}

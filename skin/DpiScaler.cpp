/*
 * Scales design lengths from 96 DPI by the screen's logical resolution, read once on first use
 * through a replaceable reader. MulDiv does the arithmetic in 64 bits, so n times the DPI cannot
 * overflow int.
 */
#include "skin/DpiScaler.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdint>

namespace {

std::optional<QSize> primaryScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // Logical DPI can be fractional, so it is rounded to whole dots per inch.
    return QSize(int(std::lround(screen->logicalDotsPerInchX())), int(std::lround(screen->logicalDotsPerInchY())));
}

} // namespace

CDpiScaler::CDpiScaler()
    : m_reader(primaryScreenResolution) {}

CDpiScaler::CDpiScaler(ResolutionReader reader)
    : m_reader(std::move(reader)) {}

int CDpiScaler::MulDiv(int n, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(n) * numerator;
    // Adding half the divisor to the magnitudes before dividing rounds halves away from zero.
    // Example: MulDiv(-5, 3, 2) has product -15, (15 + 1) / 2 = 8, giving -8.
    const std::int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return int(negative ? -magnitude : magnitude);
}

void CDpiScaler::readResolutionOnce()
{
    if (m_initialised)
        return;
    // A failed read keeps 96 x 96 for good: it is not tried again.
    m_initialised = true;
    if (!m_reader)
        return;
    if (const std::optional<QSize> dpi = m_reader(); dpi && dpi->width() > 0 && dpi->height() > 0) {
        m_dpiX = dpi->width();
        m_dpiY = dpi->height();
    }
}

int CDpiScaler::ScaleX(int n)
{
    readResolutionOnce();
    return MulDiv(n, m_dpiX, 96);
}

int CDpiScaler::ScaleY(int n)
{
    readResolutionOnce();
    return MulDiv(n, m_dpiY, 96);
}

void CDpiScaler::ScaleRect(QRect& rect)
{
    // Edges are scaled on their own so rectangles sharing an edge still meet. Example at 144 DPI:
    // x 1 and width 1 become left 2 and right 3.
    const int left = ScaleX(rect.x());
    const int right = ScaleX(rect.x() + rect.width());
    const int top = ScaleY(rect.y());
    const int bottom = ScaleY(rect.y() + rect.height());
    rect = QRect(left, top, right - left, bottom - top);
}

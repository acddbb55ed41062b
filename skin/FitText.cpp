/*
 * Fits a string into a pixel width, first by shrinking its font a pixel size at a time, then by
 * cutting it to a prefix with "...". fitInWidth tries the sizes and falls back on fitText at the
 * last size tried; withoutMnemonic strips the caption's marks.
 */
#include "skin/FitText.h"

#include <QFontInfo>

#include <algorithm>

namespace skin {

QString fitText(const QFontMetrics& metrics, const QString& text, int width, int margin)
{
    if (text.isEmpty() || width >= margin + metrics.horizontalAdvance(text))
        return text;
    static const QString dots = QStringLiteral("...");
    // Room left for the prefix once the dots are drawn: width 100, margin 0 and dots 12 wide leave
    // 88.
    const int room = width - margin - metrics.horizontalAdvance(dots);
    // Widths grow with the prefix length, so the longest prefix that fits is found by halving.
    qsizetype low = 1, high = text.size() - 1, best = 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= room) {
            best = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return text.left(best) + dots;
}

} // namespace skin

namespace skin {

QString withoutMnemonic(QString text)
{
    // Each "&&" is parked as a placeholder so that removing the single marks spares it, then
    // turned back into one "&".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

int smallestFittedSize(const QFont& font)
{
    // A 16-pixel font gives 12; nothing goes below 8.
    return std::max(8, QFontInfo(font).pixelSize() * 3 / 4);
}

FittedText fitInWidth(const QFont& font, const QString& text, int width, int smallestPixelSize)
{
    FittedText fitted{font, text};
    if (text.isEmpty() || QFontMetrics(font).horizontalAdvance(text) <= width)
        return fitted;
    for (int size = QFontInfo(font).pixelSize() - 1; size >= smallestPixelSize; --size) {
        fitted.font.setPixelSize(size);
        if (QFontMetrics(fitted.font).horizontalAdvance(text) <= width)
            return fitted;
    }
    // Reached only when no size tried fits; fitted.font keeps the last size tried, or the original
    // size when smallestPixelSize leaves none to try.
    fitted.text = fitText(QFontMetrics(fitted.font), text, width, 0);
    fitted.cut = true;
    return fitted;
}

} // namespace skin

#include "skin/FitText.h"

namespace skin {

QString fitText(const QFontMetrics& metrics, const QString& text, int width, int margin)
{
    if (text.isEmpty() || width >= margin + metrics.horizontalAdvance(text))
        return text;
    static const QString dots = QStringLiteral("...");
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

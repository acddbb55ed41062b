#include "skin/SkinFont.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace skin {

int pixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    QFont probe(font);
    int size = std::max(1, cellHeight);
    probe.setPixelSize(size);
    // Start from the proportional guess, then step down until the cell fits.
    const int measured = QFontMetrics(probe).height();
    if (measured > 0)
        size = std::max(1, cellHeight * size / measured);
    for (;;) {
        probe.setPixelSize(size);
        if (size <= 1 || QFontMetrics(probe).height() <= cellHeight)
            break;
        --size;
    }
    while (true) {
        probe.setPixelSize(size + 1);
        if (QFontMetrics(probe).height() > cellHeight)
            break;
        ++size;
    }
    return size;
}

QFont makeFont(const QFont& base, const QString& face, int height, int weight)
{
    QFont font(base);
    // A face name holds at most 31 characters, as the font descriptions the callers pass.
    if (!face.isEmpty())
        font.setFamilies(QStringList{face.left(31)});
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(pixelSizeForCellHeight(font, height));
    font.setWeight(QFont::Weight(weight <= 0 ? 400 : std::min(weight, 1000)));
    return font;
}

} // namespace skin

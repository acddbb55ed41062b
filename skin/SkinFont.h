#pragma once

#include <QFont>
#include <QString>

// Fonts described the way the skinned controls describe them: a face (empty keeps the base
// face), a height in pixels where a negative value is the character height and a positive one
// the cell height (ascent plus descent), 0 keeping the base size, and a weight from 1 to 1000
// (400 normal, 700 bold).
namespace skin {

QFont makeFont(const QFont& base, const QString& face, int height, int weight);

// The pixel size whose cell height (ascent + descent) is at most cellHeight, as close as the
// font allows.
int pixelSizeForCellHeight(const QFont& font, int cellHeight);

} // namespace skin

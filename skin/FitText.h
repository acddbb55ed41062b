#pragma once

#include <QFontMetrics>
#include <QString>

namespace skin {

// The text as it fits in `width` pixels with `margin` to spare: unchanged when it fits,
// otherwise the longest prefix that fits followed by "..." (at least one character).
QString fitText(const QFontMetrics& metrics, const QString& text, int width, int margin);

} // namespace skin

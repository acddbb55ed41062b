#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace skin {

// The text as it fits in `width` pixels with `margin` to spare: unchanged when it fits,
// otherwise the longest prefix that fits followed by "..." (at least one character).
QString fitText(const QFontMetrics& metrics, const QString& text, int width, int margin);

// A caption as it shows: "&" marks the mnemonic and is not drawn, "&&" is one "&".
QString withoutMnemonic(QString text);

// A text in the font it is drawn with, made to fit a width.
struct FittedText {
    QFont font;
    QString text;
    bool cut = false; // shortened with "...": the whole text belongs in a tooltip
};

// The text as it fits in `width` pixels: in `font` when it fits; otherwise in that font made
// smaller a pixel at a time, down to `smallestPixelSize`; otherwise in the smallest size, cut
// with "..." as fitText cuts it.
FittedText fitInWidth(const QFont& font, const QString& text, int width, int smallestPixelSize);

// The smallest size fitInWidth shrinks a font to before it cuts: three quarters of its size.
int smallestFittedSize(const QFont& font);

} // namespace skin

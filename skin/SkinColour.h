#pragma once

#include "platform/Colour.h"

#include <QColor>

#include <cstdint>

namespace skin {

// A colour of the skin (0x00BBGGRR, red in the low byte) as Qt's.
inline QColor colourOf(std::uint32_t colorRef)
{
    return QColor::fromRgb(platform::rgbFromColorRef(colorRef));
}

} // namespace skin

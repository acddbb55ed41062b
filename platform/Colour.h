#pragma once

#include <cstdint>

namespace platform {

// Colours are stored as 0x00BBGGRR (red in the low byte). Qt wants 0xAARRGGBB (QRgb):
// QColor(platform::rgbFromColorRef(c)).
constexpr std::uint32_t rgbFromColorRef(std::uint32_t ref)
{
    const std::uint32_t r = ref & 0xFFu, g = (ref >> 8) & 0xFFu, b = (ref >> 16) & 0xFFu;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

constexpr std::uint32_t colorRefFromRgb(std::uint32_t rgb)
{
    const std::uint32_t r = (rgb >> 16) & 0xFFu, g = (rgb >> 8) & 0xFFu, b = rgb & 0xFFu;
    return r | (g << 8) | (b << 16);
}

constexpr std::uint32_t makeColorRef(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}

} // namespace platform

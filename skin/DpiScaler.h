#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

// Converts lengths designed for a 96 DPI screen into pixels of the current screen. Qt already
// multiplies by the device pixel ratio, so the resolution read here is the screen's logical
// DPI, which is 96 whenever Qt does the scaling itself: a length is never scaled twice.
class CDpiScaler {
public:
    // Gives the horizontal and vertical DPI, or nothing when the screen cannot be asked.
    using ResolutionReader = std::function<std::optional<QSize>()>;

    CDpiScaler();
    explicit CDpiScaler(ResolutionReader reader);

    int ScaleX(int n);
    int ScaleY(int n);
    // Left and right by ScaleX, top and bottom by ScaleY (edges, not the size).
    void ScaleRect(QRect& rect);

    // Rounds n * numerator / denominator to the nearest integer, halves away from zero;
    // -1 for a zero denominator.
    static int MulDiv(int n, int numerator, int denominator);

private:
    void readResolutionOnce();

    ResolutionReader m_reader;
    bool m_initialised = false;
    int m_dpiX = 96;
    int m_dpiY = 96;
};

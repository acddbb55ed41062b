#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

class CNButtonEx;
class QPainter;
class QWidget;

// Skin helpers every dialog and page embeds: plain backgrounds, centred text, the close button
// of a captionless window and the window's cut-corner shape. Colours are 0x00BBGGRR.
class CDlgSkinHelper {
public:
    static constexpr int kCloseNormal = 149;
    static constexpr int kCloseHover = 153;
    static constexpr int kClosePressed = 150;

    void SetBkColor(std::uint32_t color) { m_backgroundColour = color; }
    void SetTitle(const QString& title) { m_title = title; }
    std::uint32_t bkColor() const { return m_backgroundColour; }
    QString title() const { return m_title; }

    // The rectangle made relative to the origin, its size kept.
    static void OffsetRect(const QPoint& origin, QRect& rect);
    // Moves the button (not resized) to (client right - 30, client top + 5), style 2, close
    // bitmaps.
    static void PlaceCloseButton(QWidget* dialog, CNButtonEx* button);
    // Text centred on the point in the window's font with face "Verdana", the given height
    // (negative: character height; positive: cell height) and weight 400. An opaque mode
    // (bkMode 2) fills the text's box with the painter's background colour first.
    static void DrawCenteredText(QPainter& painter, QWidget* window, const QString& text, const QPoint& centre,
                                 std::uint32_t color, int fontHeight, int bkMode = 1);
    static void FillBackground(QPainter& painter, QWidget* window, std::uint32_t color);
    static void FillWhite(QPainter& painter, QWidget* window);
    // Window shape: the client rectangle less an a x b notch at the bottom-left and a c x d
    // notch at the top-right.
    static void SetCutCornerRegion(QWidget* dialog, int a, int b, int c, int d);
    static void SetDefaultRegion(QWidget* dialog);

private:
    std::uint32_t m_backgroundColour = 0xFFFFFF;
    QString m_title;
};

// One caption of the main window, drawn horizontally centred in its rectangle in a font built
// from the base window's font.
struct LabelRecord {
    QString text;
    const QWidget* window = nullptr;
    QRect rect;
    std::uint32_t color = 0;
    QString faceName;
    int fontHeight = 0;
    int fontWeight = 400;
};

void DrawLabelText(QPainter& painter, const LabelRecord& label);

// Centres the window on the available area of its screen (the primary screen when it has none).
void CenterWindow(QWidget* window);

// Moves the rectangle's edge away from the taskbar. The taskbar is what the screen's
// available geometry leaves out of its full geometry.
void AdjustForTaskbar(QRect& rect);
// The same against a given taskbar rectangle (screen coordinates).
void AdjustForTaskbar(QRect& rect, const QRect& taskbar);
// The taskbar rectangle between a screen's full and available geometry (empty when none).
QRect taskbarRect(const QRect& screen, const QRect& available);

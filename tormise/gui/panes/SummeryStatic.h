#pragma once

#include <QFrame>

#include <cstdint>

class QPainter;

// The header of a directory pane: two lines of summary centred on a vertical colour gradient,
// the lines split at the separator "KV&ND" of the text, a thin line between them. A line too
// wide for the pane is drawn smaller, or cut with "..." and the whole summary as tooltip.
class CSummeryStatic : public QFrame {
    Q_OBJECT
public:
    static constexpr char kSeparator[] = "KV&ND";
    static constexpr std::uint32_t kActiveTop = 0xFF5582B4; // 0xAARRGGBB
    static constexpr std::uint32_t kActiveBottom = 0xFFABD6F5;
    static constexpr std::uint32_t kInactiveTop = 0xFF929292;
    static constexpr std::uint32_t kInactiveBottom = 0xFFD9D9D9;

    explicit CSummeryStatic(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString text() const { return m_text; }
    // The gradient's top and bottom colours, 0xAARRGGBB.
    void SetColours(std::uint32_t top, std::uint32_t bottom);
    std::uint32_t topColour() const { return m_top; }
    std::uint32_t bottomColour() const { return m_bottom; }

    // Paints the summary into rect; nothing for an empty text, only the gradient and the
    // middle line for a text without the separator.
    static void DrawSummary(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t top,
                            std::uint32_t bottom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The whole summary as tooltip while a line is cut.
    void updateToolTip();

    QString m_text;
    std::uint32_t m_top = kActiveTop;
    std::uint32_t m_bottom = kActiveBottom;
};

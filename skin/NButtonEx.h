#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>

// The push button of every skinned dialog: one of four bitmap faces (normal, hover, pressed,
// disabled), optionally with a centred caption in its own font, and a tooltip that shows after
// 250 ms. Style 2 draws the bitmaps only, style 4 bitmaps and caption; 0, or no style ever
// set, the plain button; any other style draws nothing. Colours are 0x00BBGGRR; "&" in a caption marks the mnemonic.
class CNButtonEx : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kToolTipDelayMs = 250;

    explicit CNButtonEx(QWidget* parent = nullptr);

    void SetDrawStyle(int style);
    // Four bitmap resource ids; the button takes the normal bitmap's size, keeping its place.
    void SetBitmaps(int normal, int hover, int pressed, int disabled);
    void SetBitmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, const QPixmap& disabled);
    void SetTextColor(std::uint32_t color);
    void SetDisabledTextColor(std::uint32_t color);
    void SetText(const QString& caption);
    void SetImageOffset(int x, int y);
    void EnableButton(int enabled);
    // An empty text takes the button's window text.
    void SetToolTipText(const QString& text, int on = 1);

    int drawStyle() const { return m_drawStyle; }
    bool isHovering() const { return m_hovering; }
    bool isEnabledFlag() const { return m_enabled != 0; }
    QString toolTipText() const { return m_toolTipText; }
    bool toolTipOn() const { return m_toolTipOn != 0; }
    std::uint32_t textColor() const { return m_textColor; }
    std::uint32_t disabledTextColor() const { return m_disabledTextColor; }

    // The caption font: the widget's font with the button's face, cell height and weight.
    QFont captionFont() const;
    // Where the caption is drawn: the caption, the text shown for it and its font, its
    // rectangle, and the part of the face free for a caption. A caption too wide for that
    // part is drawn smaller, and when even that is too wide, cut with "..." (cut is set).
    struct CaptionLayout {
        QString caption;
        QString shown;
        QFont font;
        QRect rect;
        QRect area;
        bool cut = false;
    };
    CaptionLayout captionLayout() const;
    // The tooltip hovering shows: the one set, or else the whole caption when it is cut.
    QString shownToolTip() const;
    // Where a caption of the given extent goes on a client of the given size.
    static QRect CaptionRect(const QSize& client, const QPoint& imageOffset, const QSize& extent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showToolTip();

    bool m_hovering = false;
    int m_imageOffsetX = 0;
    int m_imageOffsetY = 0;
    QMargins m_captionMargins; // the face's own picture, which the caption keeps clear of
    int m_drawStyle = -1;
    bool m_ownerDrawn = false; // set by any nonzero style; until then a plain button
    QString m_faceName = QStringLiteral("Verdana");
    int m_fontHeight = 17;
    int m_fontWeight = 400;
    std::uint32_t m_textColor = 0;
    QString m_caption;
    std::uint32_t m_disabledTextColor = 0x5F6566;
    std::array<QPixmap, 4> m_bitmaps; // normal, hover, pressed, disabled
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    int m_enabled = 1;
    int m_toolTipOn = 0;
    QString m_toolTipText;
    QTimer m_toolTipTimer;
};

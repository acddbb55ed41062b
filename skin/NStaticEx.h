#pragma once

#include <QFont>
#include <QLabel>

#include <cstdint>

// Static text of the skinned dialogs: its own colour, optionally its own font, drawn on a
// transparent background over the parent's skin. After every change the piece of the parent
// under it is repainted, so an old, longer text leaves no trace. Colours are 0x00BBGGRR.
class CNStaticEx : public QLabel {
    Q_OBJECT
public:
    explicit CNStaticEx(QWidget* parent = nullptr);

    void SetText(const QString& text);
    void SetTextColor(std::uint32_t color);
    // Empty face keeps the face, height -1 keeps the height (negative other values are the
    // character height, positive the cell height); the weight is always replaced. No repaint.
    void SetFontStyle(const QString& face, int height, int weight);
    void RedrawOnParent();

    std::uint32_t textColor() const { return m_textColor; }
    bool hasOwnFont() const { return m_ownFont; }
    QFont ownFont() const { return m_font; }
    // The font the text is drawn in.
    QFont paintFont() const { return m_ownFont ? m_font : font(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_ownFont = false;
    QFont m_font;
    std::uint32_t m_textColor = 0;
};

// A CNStaticEx that acts as a link: a hand cursor over it, and each press of the left button
// emits linkPressed (the main window's version label starts the update flow from it).
class CNStaticExLink : public CNStaticEx {
    Q_OBJECT
public:
    explicit CNStaticExLink(QWidget* parent = nullptr);

signals:
    void linkPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

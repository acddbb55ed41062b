/*
 * Implements a label drawn on a transparent background that paints its own text in a chosen colour
 * and optionally its own font. After each text or colour change, it repaints the part of its
 * parent that lies beneath it. The link variant takes left presses itself and emits a signal
 * instead of passing them on.
 */
#include "skin/NStaticEx.h"

#include "skin/SkinFont.h"
#include "skin/SkinColour.h"

#include <QMouseEvent>
#include <QPainter>

CNStaticEx::CNStaticEx(QWidget* parent)
    : QLabel(parent)
{
    // No background fill, so the parent's skin shows through; that is why changes repaint the
    // parent rather than only this widget.
    setAutoFillBackground(false);
}

void CNStaticEx::SetText(const QString& text)
{
    setText(text);
    RedrawOnParent();
}

void CNStaticEx::SetTextColor(std::uint32_t color)
{
    m_textColor = color;
    RedrawOnParent();
}

void CNStaticEx::SetFontStyle(const QString& face, int height, int weight)
{
    m_ownFont = true;
    // A height of -1 is passed on as 0; the font is only stored here and is used from the next
    // paint on.
    m_font = skin::makeFont(font(), face, height == -1 ? 0 : height, weight);
}

void CNStaticEx::RedrawOnParent()
{
    QWidget* parent = parentWidget();
    if (!parent) {
        // Without a parent there is nothing beneath the label to refresh, so only the label itself
        // is repainted.
        update();
        return;
    }
    // Outside a paint the parent can be repainted at once; otherwise it is queued.
    if (parent->isVisible() && !parent->paintingActive())
        parent->repaint(geometry());
    else
        parent->update(geometry());
}

void CNStaticEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(paintFont());
    painter.setPen(skin::colourOf(m_textColor));
    // The label's alignment is kept, and an & in the text marks a mnemonic instead of being drawn.
    int flags = int(alignment()) | Qt::TextShowMnemonic;
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.drawText(contentsRect(), flags, text());
}

void CNStaticEx::mousePressEvent(QMouseEvent* event)
{
    // The parent's area is repainted before the label's usual press handling runs.
    RedrawOnParent();
    QLabel::mousePressEvent(event);
}

CNStaticExLink::CNStaticExLink(QWidget* parent)
    : CNStaticEx(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CNStaticExLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit linkPressed();
        // Taken here: a press on the link must not also start moving the window.
        event->accept();
        return;
    }
    // Other buttons fall through to the base label's handling.
    CNStaticEx::mousePressEvent(event);
}

/*
 * Draws a push button from up to four bitmap faces, with an optional fitted caption and its own
 * delayed tooltip. Setters only store state and schedule a repaint. paintEvent stacks the faces by
 * enabled, hover and pressed state and, for style 4, draws the caption placed by captionLayout,
 * which shrinks or cuts it through the FitText helpers and centres it with CaptionRect. Hover
 * state is set in enterEvent and cleared in leaveEvent. It drives both the hover face and the
 * single-shot tooltip timer, and a cut caption becomes the tooltip when none was set.
 */
#include "skin/NButtonEx.h"

#include "platform/Clock.h"
#include "skin/Artwork.h"
#include "skin/FitText.h"
#include "skin/SkinFont.h"
#include "skin/SkinColour.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

CNButtonEx::CNButtonEx(QWidget* parent)
    : QPushButton(parent)
{
    // A skinned button is never the dialog's default button by itself; Enter is the dialog's.
    setAutoDefault(false);
    m_toolTipTimer.setSingleShot(true);
    connect(&m_toolTipTimer, &QTimer::timeout, this, &CNButtonEx::showToolTip);
}

void CNButtonEx::SetDrawStyle(int style)
{
    m_drawStyle = style;
    // Style 0 hands painting back to QPushButton; any other value makes paintEvent take over.
    m_ownerDrawn = style != 0;
    update();
}

void CNButtonEx::SetBitmaps(int normal, int hover, int pressed, int disabled)
{
    SetBitmaps(skin::loadBitmap(normal), skin::loadBitmap(hover), skin::loadBitmap(pressed), skin::loadBitmap(disabled));
    // Assigned after the pixmap overload has run, so the margins come from the same normal
    // resource that set the size.
    m_captionMargins = skin::captionMargins(normal);
}

void CNButtonEx::SetBitmaps(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed, const QPixmap& disabled)
{
    m_bitmaps = {normal, hover, pressed, disabled};
    // This size, not the widget's, is the area paintEvent copies from each face.
    m_bitmapWidth = normal.width();
    m_bitmapHeight = normal.height();
    // A missing normal bitmap leaves the size alone rather than shrinking the button to nothing.
    if (!normal.isNull() && size() != normal.size())
        resize(normal.size());
    update();
}

void CNButtonEx::SetTextColor(std::uint32_t color)
{
    m_textColor = color;
}

void CNButtonEx::SetDisabledTextColor(std::uint32_t color)
{
    m_disabledTextColor = color;
}

void CNButtonEx::SetText(const QString& caption)
{
    m_caption = caption;
    setText(caption);
    update();
}

void CNButtonEx::SetImageOffset(int x, int y)
{
    m_imageOffsetX = x;
    m_imageOffsetY = y;
}

void CNButtonEx::EnableButton(int enabled)
{
    m_enabled = enabled;
    update();
    // The flag read by paintEvent is stored and a repaint queued before the widget's own enabled
    // state changes.
    setEnabled(enabled != 0);
}

void CNButtonEx::SetToolTipText(const QString& text, int on)
{
    m_toolTipOn = on;
    m_toolTipText = text.isEmpty() ? this->text() : text;
    // A tip already on screen is shown again at once with the new text, rather than waiting for
    // the next hover.
    if (m_hovering && m_toolTipOn && QToolTip::isVisible())
        showToolTip();
}

void CNButtonEx::showToolTip()
{
    const QString tip = shownToolTip();
    if (m_hovering && !tip.isEmpty())
        QToolTip::showText(QCursor::pos(), tip, this, rect());
}

void CNButtonEx::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    if (!shownToolTip().isEmpty())
        m_toolTipTimer.start(platform::timerInterval(std::chrono::milliseconds(kToolTipDelayMs)));
    QPushButton::enterEvent(event);
}

void CNButtonEx::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_toolTipTimer.stop();
    update();
    QPushButton::leaveEvent(event);
}

bool CNButtonEx::event(QEvent* event)
{
    // Our own timer shows the tip; Qt's slower one would show it a second time.
    if (event->type() == QEvent::ToolTip && !shownToolTip().isEmpty())
        return true;
    return QPushButton::event(event);
}

QFont CNButtonEx::captionFont() const
{
    return skin::makeFont(font(), m_faceName, m_fontHeight, m_fontWeight);
}

QRect CNButtonEx::CaptionRect(const QSize& client, const QPoint& imageOffset, const QSize& extent)
{
    const int W = client.width(), H = client.height();
    const int ox = imageOffset.x(), oy = imageOffset.y();
    const int cx = extent.width(), cy = extent.height();
    int left = 0, right = 0;
    // Example: a client 100 by 24, offset 0,0 and a caption 40 by 16 give 90 > 40, so left = 10 +
    // 25 = 35, right = 75 and top = 4. A caption 95 wide fails the test and spans -5 to 95.
    if (W - ox - 10 > cx) {
        left = ox + 10 + (W - ox - 10 - cx) / 2;
        right = left + cx;
    } else {
        left = ox - 5;
        right = W - 5;
    }
    const int top = (H - oy - cy) / 2;
    return QRect(left, top, right - left, cy);
}

CNButtonEx::CaptionLayout CNButtonEx::captionLayout() const
{
    CaptionLayout layout;
    layout.caption = m_caption.isEmpty() ? text() : m_caption;
    // The face's own picture narrows the part a caption is centred in, as an image offset does.
    const int offsetX = std::max(m_imageOffsetX, m_captionMargins.left() - 10);
    const int right = width() - m_captionMargins.right();
    layout.area = QRect(offsetX + 10, 0, right - offsetX - 10, height());
    // CaptionRect centres only a caption narrower than the part.
    const skin::FittedText fitted = skin::fitInWidth(captionFont(), skin::withoutMnemonic(layout.caption), layout.area.width() - 1,
                                                     skin::smallestFittedSize(captionFont()));
    layout.shown = fitted.cut ? fitted.text : layout.caption;
    layout.font = fitted.font;
    layout.cut = fitted.cut;
    const QFontMetrics metrics(layout.font);
    const QSize extent(metrics.horizontalAdvance(skin::withoutMnemonic(layout.shown)), metrics.height());
    layout.rect = CaptionRect(QSize(right, height()), QPoint(offsetX, m_imageOffsetY), extent);
    return layout;
}

QString CNButtonEx::shownToolTip() const
{
    if (m_toolTipOn)
        return m_toolTipText;
    // captionLayout runs twice here, once for cut and once for the caption.
    return m_drawStyle == 4 && captionLayout().cut ? captionLayout().caption : QString();
}

void CNButtonEx::paintEvent(QPaintEvent* event)
{
    if (!m_ownerDrawn) {
        QPushButton::paintEvent(event);
        return;
    }
    if (m_drawStyle != 2 && m_drawStyle != 4)
        return;

    QPainter painter(this);
    const QRect area(0, 0, m_bitmapWidth, m_bitmapHeight);
    // Each face is copied from its own top-left corner at the normal bitmap's size; a null face is
    // skipped, so the face below shows through.
    const auto face = [&painter, &area](const QPixmap& bitmap) {
        if (!bitmap.isNull())
            painter.drawPixmap(area.topLeft(), bitmap, area);
    };
    if (m_enabled) {
        face(m_bitmaps[0]);
        // Hover and pressed faces are drawn over the normal one, not instead of it, so each needs
        // only the pixels it changes.
        if (m_hovering)
            face(m_bitmaps[1]);
        if (isDown())
            face(m_bitmaps[2]);
    } else {
        face(m_bitmaps[3]);
    }
    if (m_drawStyle == 2)
        return;

    const CaptionLayout caption = captionLayout();
    painter.setFont(caption.font);
    painter.setPen(skin::colourOf(m_enabled ? m_textColor : m_disabledTextColor));
    // The clip keeps a caption whose rectangle starts left of the button or runs past it, as in
    // CaptionRect's narrow case, inside the widget.
    painter.setClipRect(caption.rect.intersected(rect()));
    painter.drawText(caption.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, caption.shown);
}

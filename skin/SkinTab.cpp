/*
 * Implements a bitmap tab strip. SetTabCount comes first, because it resets every per-tab setting;
 * the owner then sets each tab's rectangle, inset, three pixmaps and text, plus the strip-wide
 * format and colours. paintEvent draws each tab's normal or hover face and overlays the selected
 * face on the current tab. It then draws the caption with captionFont, captionRect, captionColour
 * and shownCaption. Mouse moves track the hovered tab and arm a single-shot tooltip timer. Clicks
 * and SelectTab go through changeTo, which repaints at once and posts tabChanged.
 */
#include "skin/SkinTab.h"

#include "platform/Clock.h"
#include "skin/Artwork.h"
#include "skin/SkinFont.h"
#include "skin/SkinColour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Format bits tested by name: wrap at word breaks, and draw without clipping to the caption
// rectangle.
constexpr unsigned kWordBreak = 0x10;
constexpr unsigned kNoClip = 0x100;

// The caption's text-drawing flags as a Qt alignment: 1 centre, 2 right; 0x20 a single line
// that 4 centres and 8 puts at the bottom; 0x10 wraps at word breaks, nothing else does.
int alignmentOf(unsigned format)
{
    // Centre wins over right when both bits are set.
    int flags = (format & 1) ? Qt::AlignHCenter : (format & 2) ? Qt::AlignRight
                                                               : Qt::AlignLeft;
    // Example: 0x25 gives one line centred both ways; 0x11 gives wrapped text, centred
    // horizontally, at the top.
    if (format & 0x20)
        flags |= Qt::TextSingleLine | ((format & 4) ? Qt::AlignVCenter : (format & 8) ? Qt::AlignBottom
                                                                                      : Qt::AlignTop);
    else
        flags |= Qt::AlignTop | ((format & kWordBreak) ? Qt::TextWordWrap : 0);
    return flags;
}

} // namespace

CSkinTab::CSkinTab(QWidget* parent)
    : QWidget(parent)
{
    // Move events then arrive with no button pressed, which hover and tooltips need.
    setMouseTracking(true);
    m_toolTipTimer.setSingleShot(true);
    connect(&m_toolTipTimer, &QTimer::timeout, this, &CSkinTab::showToolTip);
}

void CSkinTab::SetTabCount(int count)
{
    m_tabCount = std::max(0, count);
    // Every tab's rectangle, bitmaps, text and height return to defaults, even when the count is
    // unchanged.
    m_tabs.assign(std::size_t(m_tabCount), Tab{});
    // A selection or hover beyond the new count is dropped, so paintEvent never matches an index
    // past m_tabs.
    if (!valid(m_current))
        m_current = -1;
    if (!valid(m_hover))
        m_hover = -1;
    m_lastTipTab = -1;
    update();
}

void CSkinTab::ActivateToolTips(int on)
{
    m_toolTipOn = on != 0;
    if (!m_toolTipOn) {
        m_toolTipTimer.stop();
        QToolTip::hideText();
    }
}

void CSkinTab::SetTextFormat(unsigned format)
{
    m_textFormat = format;
}

void CSkinTab::SetColors(std::uint32_t selected, std::uint32_t normal)
{
    m_selectedColor = selected;
    m_normalColor = normal;
}

void CSkinTab::SetTabRect(int tab, int left, int top, int right, int bottom)
{
    if (valid(tab))
        m_tabs[std::size_t(tab)].rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CSkinTab::SetTabPoint(int tab, QPoint inset)
{
    if (valid(tab))
        m_tabs[std::size_t(tab)].inset = inset;
}

void CSkinTab::SetTabFont(int tab, int height, const QString&, int)
{
    if (!valid(tab))
        return;
    // A height of -1 here falls back to m_defaultHeight in captionFont.
    m_tabs[std::size_t(tab)].height = height;
    m_perTabFonts = true;
}

void CSkinTab::SetTabBitmaps(int tab, int normal, int hover, int selected)
{
    SetTabBitmaps(tab, skin::loadBitmap(normal), skin::loadBitmap(hover), skin::loadBitmap(selected));
}

void CSkinTab::SetTabBitmaps(int tab, const QPixmap& normal, const QPixmap& hover, const QPixmap& selected)
{
    if (!valid(tab))
        return;
    Tab& t = m_tabs[std::size_t(tab)];
    t.normal = normal;
    t.hover = hover;
    t.selected = selected;
    update();
}

void CSkinTab::SetTabToolTip(int tab, const QString& text)
{
    if (valid(tab))
        m_tabs[std::size_t(tab)].text = text;
}

void CSkinTab::SetCurSel(int tab)
{
    // -1 clears the selection; any valid index is taken even when it is already current.
    if (tab != -1 && !valid(tab))
        return;
    m_current = tab;
    update();
}

void CSkinTab::SelectTab(int tab)
{
    // An owner shows the page of the new index; never hand it one that does not exist.
    if (tab != m_current && (tab == -1 || valid(tab)))
        changeTo(tab);
}

void CSkinTab::changeTo(int tab)
{
    const int previous = m_current;
    m_current = tab;
    // repaint draws synchronously, so the new selection is on screen before the queued signal
    // reaches its receivers.
    repaint();
    // previous and tab are captured by value, so each emission reports the pair as it was at its
    // own change.
    QMetaObject::invokeMethod(
        this, [this, previous, tab] { emit tabChanged(previous, tab); }, Qt::QueuedConnection);
}

QRect CSkinTab::tabRect(int tab) const
{
    return valid(tab) ? m_tabs[std::size_t(tab)].rect : QRect();
}

QString CSkinTab::tabText(int tab) const
{
    return valid(tab) ? m_tabs[std::size_t(tab)].text : QString();
}

int CSkinTab::tabAt(const QPoint& point, int skip) const
{
    // Where rectangles overlap, the lowest index wins; skip excludes one index from the search.
    for (int i = 0; i < m_tabCount; ++i)
        if (i != skip && m_tabs[std::size_t(i)].rect.contains(point))
            return i;
    return -1;
}

QFont CSkinTab::captionFont(int tab, CaptionState state) const
{
    QFont base = font();
    if (m_perTabFonts && valid(tab)) {
        const int height = m_tabs[std::size_t(tab)].height;
        // With the default -12, makeFont's negative-height rule gives a 12-pixel character height.
        base = skin::makeFont(base, m_faceName, height == -1 ? m_defaultHeight : height, base.weight());
    }
    // Hover and Selected captions are drawn Black; Normal ones take m_fontWeight only once per-tab
    // fonts are on, otherwise they keep the widget font's weight.
    if (state != Normal)
        base.setWeight(QFont::Black);
    else if (m_perTabFonts)
        base.setWeight(QFont::Weight(m_fontWeight));
    return base;
}

QRect CSkinTab::captionRect(int tab, CaptionState state) const
{
    if (!valid(tab))
        return {};
    const Tab& t = m_tabs[std::size_t(tab)];
    // The inset moves the left and top edges in and raises the bottom by the same vertical amount;
    // the right edge stays.
    QRect rect = t.rect.adjusted(t.inset.x(), t.inset.y(), 0, -t.inset.y());
    // A selected caption sits 1 pixel lower than its rectangle, the others 2.
    return rect.translated(0, state == Selected ? 1 : 2);
}

bool CSkinTab::captionWraps() const
{
    return (alignmentOf(m_textFormat) & Qt::TextWordWrap) != 0;
}

skin::FittedText CSkinTab::shownCaption(int tab, CaptionState state) const
{
    const QFont font = captionFont(tab, state);
    // Wrapping captions are shown whole; the others go through fitInWidth with the caption
    // rectangle's width.
    if (captionWraps())
        return {font, tabText(tab)};
    return skin::fitInWidth(font, tabText(tab), captionRect(tab, state).width(), skin::smallestFittedSize(font));
}

QColor CSkinTab::captionColour(int, CaptionState state) const
{
    return skin::colourOf(state == Selected ? m_selectedColor : m_normalColor);
}

void CSkinTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (int i = 0; i < m_tabCount; ++i) {
        const Tab& t = m_tabs[std::size_t(i)];
        const auto face = [&](const QPixmap& bitmap) {
            // Only the tab's size is taken from the pixmap's top-left corner, so a larger bitmap
            // is cropped.
            painter.drawPixmap(t.rect.topLeft(), bitmap, QRect(QPoint(0, 0), t.rect.size()));
        };
        CaptionState state = Normal;
        // Hover replaces the normal face; the selected face is then drawn over whichever came
        // first, and Selected outranks Hover for the caption.
        if (i == m_hover) {
            face(t.hover);
            state = Hover;
        } else {
            face(t.normal);
        }
        if (i == m_current) {
            face(t.selected);
            state = Selected;
        }
        const QRect caption = captionRect(i, state);
        // save and restore keep one tab's clip, font and pen from carrying into the next tab.
        painter.save();
        // A caption wider than its tab is cut at the tab's edges, not drawn over its neighbours.
        if (!(m_textFormat & kNoClip))
            painter.setClipRect(caption);
        const skin::FittedText shown = shownCaption(i, state);
        painter.setFont(shown.font);
        painter.setPen(captionColour(i, state));
        painter.drawText(caption, alignmentOf(m_textFormat), shown.text);
        painter.restore();
    }
}

void CSkinTab::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_lastPoint = point;
    // Skipping the hovered tab means only a move onto a different tab changes m_hover; empty space
    // keeps the last hover until leaveEvent.
    const int tab = tabAt(point, m_hover);
    if (tab >= 0) {
        m_hover = tab;
        update();
    }
    if (m_toolTipOn) {
        const int under = tabAt(point, -1);
        // The timer restarts only on reaching a different tab, so moving within one tab does not
        // postpone its tooltip.
        if (under >= 0 && under != m_lastTipTab) {
            m_lastTipTab = under;
            QToolTip::hideText();
            m_toolTipTimer.start(platform::timerInterval(std::chrono::milliseconds(kToolTipDelayMs)));
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CSkinTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Skipping the current tab means a click on it finds nothing, unless another tab overlaps,
        // and emits nothing.
        const int tab = tabAt(event->position().toPoint(), m_current);
        if (tab >= 0)
            changeTo(tab);
    }
    QWidget::mousePressEvent(event);
}

void CSkinTab::leaveEvent(QEvent* event)
{
    m_hover = -1;
    // Clearing this lets the same tab's tooltip show again once the pointer returns.
    m_lastTipTab = -1;
    m_toolTipTimer.stop();
    update();
    QWidget::leaveEvent(event);
}

void CSkinTab::showToolTip()
{
    // m_lastTipTab is -1 after SetTabCount or leaveEvent, so a late timeout shows nothing; rect()
    // hides the tip once the pointer leaves the widget.
    if (m_toolTipOn && valid(m_lastTipTab))
        QToolTip::showText(mapToGlobal(m_lastPoint), m_tabs[std::size_t(m_lastTipTab)].text, this, rect());
}

/*
 * Gives QSplitter a flat look and a fixed sizing rule. The bars between panes (FlatHandle) and the
 * kBorder frame around them are both filled with kBarColour through skin::colourOf. SetIdealSizes
 * measures the room inside the border and passes it, with the handle width, to SplitSizes, and the
 * result goes straight to setSizes. The resized signal fires after QSplitter has spread its own
 * sizes, so an owner can apply the rule again afterwards.
 */
#include "tormise/gui/frame/SplitterWndEx.h"

#include "skin/SkinColour.h"

#include <QPainter>
#include <QSplitterHandle>

#include <algorithm>
#include <climits>

namespace {

// A bar filled with the splitter's colour; no grip is drawn.
class FlatHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // The base class is not called, so the style draws no grip: the whole handle is one solid
    // fill.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), skin::colourOf(CSplitterWndEx::kBarColour));
    }
};

} // namespace

CSplitterWndEx::CSplitterWndEx(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(kBarWidth);
    setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    // Lets a pane shrink to nothing, matching the 0 sizes SplitSizes can give. Opaque resize moves
    // the panes live while a bar is dragged.
    setChildrenCollapsible(true);
    setOpaqueResize(true);
}

QSplitterHandle* CSplitterWndEx::createHandle()
{
    return new FlatHandle(orientation(), this);
}

void CSplitterWndEx::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = skin::colourOf(kBarColour);
    const QRect outer = rect();
    const QRect inner = contentsRect();
    // Four strips fill the margin between rect() and contentsRect(). QRect's right and bottom
    // edges are inclusive, so the right and lower strips start one pixel past the inner edge.
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), inner.top() - outer.top()), colour);
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), outer.bottom() - inner.bottom()), colour);
    painter.fillRect(QRect(outer.left(), inner.top(), inner.left() - outer.left(), inner.height()), colour);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), outer.right() - inner.right(), inner.height()), colour);
}

void CSplitterWndEx::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    emit resized();
}

std::vector<int> CSplitterWndEx::paneSizes() const
{
    const QList<int> current = sizes();
    return {current.begin(), current.end()};
}

int CSplitterWndEx::availableLength() const
{
    const QRect inner = contentsRect();
    return orientation() == Qt::Horizontal ? inner.width() : inner.height();
}

void CSplitterWndEx::SetIdealSizes(const std::vector<int>& ideal)
{
    const std::vector<int> sized = SplitSizes(availableLength(), handleWidth(), ideal, kMinimumPane);
    setSizes(QList<int>(sized.begin(), sized.end()));
}

// Example with 500 available, gap 5, ideal {200} and minimum 50: the first pane keeps 200 and the
// gap leaves 295. The last pane, which asks for INT_MAX, is cut to 295. With an ideal of 30
// instead, the first pane is hidden as 0 but still costs its gap, and the last pane gets 495.
std::vector<int> CSplitterWndEx::SplitSizes(int available, int gap, const std::vector<int>& ideal, int minimum)
{
    const std::size_t count = ideal.size() + 1;
    std::vector<int> current(count, 0);
    for (std::size_t i = 0; i + 1 < count; ++i)
        current[i] = ideal[i] < minimum ? 0 : ideal[i];
    current[count - 1] = INT_MAX; // the last pane takes whatever is left

    int left = std::max(available, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (left == 0) {
            current[i] = 0;
            continue;
        }
        // When less than a minimum is left for a later pane, that pane is hidden and the previous
        // pane takes the remainder plus 2. For example, with 280 available and ideal {250}, 25
        // remain after the gap, so the result is {277, 0}.
        if (left < minimum && i != 0) {
            current[i] = 0;
            current[i - 1] += left + 2;
            left = 0;
        } else if (current[i] == 0) {
            // hidden: it stays so
        } else if (left < current[i]) {
            current[i] = left;
            left = 0;
        } else {
            left -= current[i];
        }
        if (i + 1 < count) {
            if (left > gap) {
                left -= gap;
            } else {
                // When there is no room for a full gap, the pane absorbs what is left, less gap -
                // 2. For example, with 203 available and ideal {200}, 3 remain; the pane grows to
                // 203, then drops to 200, and every later pane is 0.
                current[i] += left;
                if (current[i] > gap - 2)
                    current[i] -= gap - 2;
                left = 0;
            }
        }
    }
    return current;
}

/*
 * Makes a widget drag its top-level window through an event filter. A left press inside the
 * optional area first asks the window system to move the window. If that is refused, the filter
 * keeps the pointer's offset and moves the window on each mouse move until the left button is
 * released.
 */
#include "skin/WindowDrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace skin {

namespace {

class DragFilter : public QObject {
public:
    // The widget is the filter's parent, so the filter is deleted with it.
    DragFilter(QWidget* widget, std::function<bool(const QPoint&)> inDragArea)
        : QObject(widget), m_widget(widget), m_inDragArea(std::move(inDragArea))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (m_inDragArea && !m_inDragArea(mouse->position().toPoint()))
                return false;
            QWidget* window = m_widget->window();
            // After a successful system move, m_dragging stays false: the window system follows
            // the pointer itself.
            if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
                return true;
            m_dragging = true;
            // Example: a press at global (500,300) on a window at (400,200) stores (100,100); a
            // move to (520,310) puts the window at (420,210).
            m_offset = mouse->globalPosition().toPoint() - window->pos();
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                auto* mouse = static_cast<QMouseEvent*>(event);
                m_widget->window()->move(mouse->globalPosition().toPoint() - m_offset);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_dragging = false;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    QWidget* m_widget;
    std::function<bool(const QPoint&)> m_inDragArea;
    bool m_dragging = false;
    QPoint m_offset;
};

} // namespace

void makeDraggable(QWidget* widget, std::function<bool(const QPoint&)> inDragArea)
{
    widget->installEventFilter(new DragFilter(widget, std::move(inDragArea)));
}

} // namespace skin

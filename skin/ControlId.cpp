/*
 * Stores a child's control id as the dynamic Qt property "controlId" and reads it back, giving 0
 * when it was never set; findControl searches only the dialog's direct non-window children and
 * returns the first match in child order.
 */
#include "skin/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace skin {

namespace {
constexpr const char* kProperty = "controlId";
}

void setControlId(QWidget* widget, int id)
{
    widget->setProperty(kProperty, id);
}

int controlId(const QWidget* widget)
{
    const QVariant value = widget->property(kProperty);
    return value.isValid() ? value.toInt() : 0;
}

QWidget* findControl(const QWidget* dialog, int id)
{
    for (QObject* child : dialog->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && controlId(widget) == id)
            return widget;
    }
    return nullptr;
}

} // namespace skin

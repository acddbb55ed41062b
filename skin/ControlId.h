#pragma once

class QWidget;

// The control id of a child widget of a dialog (the number the dialogs, the layout table and
// the language keys know it by). A widget without one has id 0.
namespace skin {

void setControlId(QWidget* widget, int id);
int controlId(const QWidget* widget);
// The direct child of the dialog with that id, or null.
QWidget* findControl(const QWidget* dialog, int id);

} // namespace skin

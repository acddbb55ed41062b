#pragma once

#include <QPoint>

#include <functional>

class QWidget;

// Captionless skinned windows are moved by pressing the left button on their own surface (a
// child that takes the press, such as a button, keeps it). The window system moves the window
// when it can; where it refuses, the window follows the pointer until the button is released.
namespace skin {

// inDragArea chooses the points (in the widget's coordinates) that start a move; empty means
// every point.
void makeDraggable(QWidget* widget, std::function<bool(const QPoint&)> inDragArea = {});

} // namespace skin

#pragma once

#include <array>

class CNButtonEx;
class QWidget;

namespace quelvar {

// The captioned buttons at the foot of the run pages (Stop, Next, Prev, Generate): the pages'
// caption colour on four bitmaps (normal, hover, pressed, disabled), never taking the focus.
CNButtonEx* makePageButton(QWidget* parent, int id, const std::array<int, 4>& bitmaps);

} // namespace quelvar

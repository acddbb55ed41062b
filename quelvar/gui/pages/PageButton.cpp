/*
 * Builds one run-page footer button as a child of parent, with its control id, caption colour,
 * draw style 4 and four state bitmaps, and never taking keyboard focus.
 */
#include "quelvar/gui/pages/PageButton.h"

#include "skin/ControlId.h"
#include "skin/NButtonEx.h"

namespace quelvar {

CNButtonEx* makePageButton(QWidget* parent, int id, const std::array<int, 4>& bitmaps)
{
    constexpr std::uint32_t kButtonTextColour = 0xB47841;
    auto* button = new CNButtonEx(parent);
    skin::setControlId(button, id);
    button->SetTextColor(kButtonTextColour);
    button->SetDrawStyle(4);
    button->SetBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[3]);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace quelvar

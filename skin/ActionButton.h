#pragma once

class CNButtonEx;
class QAction;

namespace skin {

// Makes the button a face of the action: a click triggers it and the action's enabled state
// greys the button. The button keeps its own bitmaps, caption and tooltip.
void bindButton(CNButtonEx* button, QAction* action);

} // namespace skin

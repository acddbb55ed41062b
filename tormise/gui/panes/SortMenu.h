#pragma once

#include <optional>

class CMenuXP;
class CLanguageManager;
class QWidget;

namespace tormise {

// Command ids of the file lists' sort menu.
constexpr int ID_MENU_REMOTE_SORT_NAME = 156;
constexpr int ID_MENU_REMOTE_SORT_SIZE = 157;
constexpr int ID_MENU_REMOTE_SORT_DATE = 158;
constexpr int ID_MENU_REMOTE_SORT_DESCENDING = 159;
constexpr int ID_MENU_REMOTE_SORT_ASCENDING = 160;
constexpr int ID_MENU_REMOTE_SORT_TYPE = 161;

// Bits of the flag byte that mark an item checked.
namespace sortflag {
constexpr unsigned kName = 0x01;
constexpr unsigned kSize = 0x02;
constexpr unsigned kDate = 0x04;
constexpr unsigned kAscending = 0x08;
constexpr unsigned kDescending = 0x10;
constexpr unsigned kType = 0x20;
} // namespace sortflag

// The sort popup of the file lists: name, size, date (and type when asked for), then the two
// directions; a checked item shows its mark, an unchecked one the empty mark. The caller
// shows it and acts on the chosen id.
// The flags after the sort item commandId: a column keeps the direction, a direction keeps
// the column; nothing for an id that is no sort item.
std::optional<unsigned> SortFlagsAfter(int commandId, unsigned flags);

CMenuXP* BuildSortMenu(const CLanguageManager& language, unsigned flags, bool withType, QWidget* parent = nullptr);

} // namespace tormise

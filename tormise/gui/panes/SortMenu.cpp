/*
 * Builds the sort popup of the file lists and works out the flags a chosen command leaves. Both
 * are driven by the kColumns and kDirections tables: SortFlagsAfter finds the command id and
 * replaces either the column bit or the direction bits, and BuildSortMenu appends one item per
 * table row, picking its mark bitmap by whether the row's flag bit is set.
 */
#include "tormise/gui/panes/SortMenu.h"

#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"

namespace tormise {

namespace {

constexpr int kCheckMark = 195;
constexpr int kRadioMark = 196;
constexpr int kNoMark = 197;

struct SortItem {
    int id;
    TextKey key;
    // The sortflag bit that marks this item checked.
    unsigned flag;
    // Bitmap shown when the item is checked; kNoMark otherwise.
    int checkedMark;
};

// clang-format off
constexpr SortItem kColumns[] = {
    {ID_MENU_REMOTE_SORT_NAME, TextKey("ID_MENU_REMOTE_SORT_NAME"), sortflag::kName, kCheckMark},
    {ID_MENU_REMOTE_SORT_SIZE, TextKey("ID_MENU_REMOTE_SORT_SIZE"), sortflag::kSize, kCheckMark},
    {ID_MENU_REMOTE_SORT_DATE, TextKey("ID_MENU_REMOTE_SORT_DATE"), sortflag::kDate, kCheckMark},
    {ID_MENU_REMOTE_SORT_TYPE, TextKey("ID_MENU_REMOTE_SORT_TYPE"), sortflag::kType, kCheckMark},
};
constexpr SortItem kDirections[] = {
    {ID_MENU_REMOTE_SORT_DESCENDING, TextKey("ID_MENU_REMOTE_SORT_DESCENDING"), sortflag::kDescending, kRadioMark},
    {ID_MENU_REMOTE_SORT_ASCENDING, TextKey("ID_MENU_REMOTE_SORT_ASCENDING"), sortflag::kAscending, kRadioMark},
};
// clang-format on
constexpr unsigned kDirectionFlags = sortflag::kAscending | sortflag::kDescending;

} // namespace

std::optional<unsigned> SortFlagsAfter(int commandId, unsigned flags)
{
    for (const SortItem& item : kColumns)
        if (item.id == commandId)
            return item.flag | (flags & kDirectionFlags);
    for (const SortItem& item : kDirections)
        if (item.id == commandId)
            return (flags & ~kDirectionFlags) | item.flag;
    return std::nullopt;
}

CMenuXP* BuildSortMenu(const CLanguageManager& language, unsigned flags, bool withType, QWidget* parent)
{
    auto* menu = new CMenuXP(parent);
    const auto append = [&](const SortItem& item) {
        // A set bit picks the item's own mark; any other item shows the empty mark.
        const QIcon mark(skin::loadBitmap(flags & item.flag ? item.checkedMark : kNoMark));
        menu->AppendItem(0, new CMenuXPText(item.id, language.GetText(item.key), mark));
    };
    for (const SortItem& item : kColumns)
        if (item.id != ID_MENU_REMOTE_SORT_TYPE || withType)
            append(item);
    menu->addSeparator();
    for (const SortItem& item : kDirections)
        append(item);
    return menu;
}

} // namespace tormise

/*
 * Holds the artwork catalogue as plain constexpr data: enums that pick a program and a kind, a
 * table of entries giving id, drawn size, role and an optional file suffix, a table of caption
 * rooms keyed by role family, and three helpers that turn program and kind into path pieces. The
 * skin loaders join these helpers into ":/<program folder>/<kind folder>/<id><suffix><extension>",
 * scan kEntries for icon sizes and caption families, and read the hot-spot constants for cursors.
 * Ids repeat across programs and across the sizes of one icon, so an entry is known only by
 * program, kind, id and suffix together.
 */
#pragma once

// Every bitmap, icon and animation that Quelvar and Tormise ask for, by program and resource
// id, with the size it is drawn at. The artwork generator (tools/artwork) draws exactly these
// and the resource test checks them; nothing here depends on Qt so the generator can use it.
namespace artwork {

// Chooses one program's id space; the same number can name different artwork in each, e.g. bitmap
// 175 is a main-frame piece under Quelvar and a transfer button under Tormise.
enum class Program { Quelvar,
                     // programFolder returns "tormise" for any value that is not Quelvar, so a
                     // third value added here would share that folder until the helper changes.
                     Tormise };
// The kind decides the folder, the file extension, and which loader reads the resource:
// loadBitmap, loadIcon, loadAnimation or loadCursor.
enum class Kind { Bitmap,
                  // Icons are the only kind that loadIcon gathers by scanning the table, one file
                  // per entry, which is how one id carries several sizes.
                  Icon,
                  // Animations are the only kind stored as .gif; loadAnimation returns their raw
                  // bytes, not a pixmap.
                  Animation,
                  // Cursors are PNG files in the "cur" folder; loadCursor pairs the picture with
                  // the hot-spot constants below and falls back to the arrow cursor when the file
                  // is missing.
                  Cursor };

// Every drawn cursor is an arrow whose tip, the hot spot, is at this pixel.
inline constexpr int kCursorHotSpotX = 1;
// Both coordinates count pixels from the image's top-left corner and go to QCursor unchanged, so
// on a 32 by 32 cursor entry the hot spot lands at (1, 1).
inline constexpr int kCursorHotSpotY = 1;

// One row per file: program, kind and id fix the resource path, width and height give its drawn
// size, and role names what is drawn. At run time only the icon and caption lookups read size or
// role; bitmaps, cursors and animations are loaded by path alone and take whatever size the file
// holds.
struct Entry {
    // Compared with the requested program in loadIcon and with the current artwork program in
    // captionMargins.
    Program program;
    // Together with program and id, decides which table scans can match the entry: loadIcon looks
    // only at icons, captionMargins only at bitmaps.
    Kind kind;
    // Resource id, used as the stem of the file name; icon entries may share one id and differ
    // only by suffix and size.
    int id;
    // Width in pixels; loadIcon passes width and height to QIcon::addFile as that file's size.
    int width;
    int height;
    // captionMargins keeps the text before the first slash as the family, so
    // "button-stop/disabled" is matched against the "button-stop" room; a role with no slash keeps
    // its whole text.
    const char* role; // "<family>/<state>" — the generator draws by it
    // Defaults to empty, giving "<id>.png"; the icon 128 entries add "-32" and "-48" for their 32
    // and 48 pixel files.
    const char* suffix = ""; // extra size of the same icon: file "<id><suffix>.png"
};

using P = Program;
using K = Kind;

// clang-format off
inline constexpr Entry kEntries[] = {
    // Close button of every captionless small dialog.
    {P::Quelvar, K::Bitmap, 149, 20, 20, "dialog-close/normal"},
    {P::Quelvar, K::Bitmap, 153, 20, 20, "dialog-close/hover"},
    {P::Quelvar, K::Bitmap, 150, 20, 20, "dialog-close/pressed"},

    // Frame of the main window (painted by its own background painter).
    {P::Quelvar, K::Bitmap, 173, 301, 134, "main-frame/top-left"},
    {P::Quelvar, K::Bitmap, 174, 16, 134, "main-frame/top"},
    {P::Quelvar, K::Bitmap, 175, 200, 134, "main-frame/top-right"},
    {P::Quelvar, K::Bitmap, 179, 301, 16, "main-frame/left"},
    {P::Quelvar, K::Bitmap, 180, 18, 16, "main-frame/right"},
    {P::Quelvar, K::Bitmap, 176, 301, 48, "main-frame/bottom-left"},
    {P::Quelvar, K::Bitmap, 177, 16, 48, "main-frame/bottom"},
    {P::Quelvar, K::Bitmap, 178, 200, 48, "main-frame/bottom-right"},

    // Frame shared by the small dialogs.
    {P::Quelvar, K::Bitmap, 235, 40, 34, "dialog-frame/top-left"},
    {P::Quelvar, K::Bitmap, 236, 8, 34, "dialog-frame/top"},
    {P::Quelvar, K::Bitmap, 237, 40, 34, "dialog-frame/top-right"},
    {P::Quelvar, K::Bitmap, 242, 4, 8, "dialog-frame/left"},
    {P::Quelvar, K::Bitmap, 241, 4, 8, "dialog-frame/right"},
    {P::Quelvar, K::Bitmap, 238, 12, 12, "dialog-frame/bottom-left"},
    {P::Quelvar, K::Bitmap, 239, 8, 12, "dialog-frame/bottom"},
    {P::Quelvar, K::Bitmap, 240, 12, 12, "dialog-frame/bottom-right"},

    // Window buttons of the main window.
    {P::Quelvar, K::Bitmap, 192, 32, 24, "win-setup/normal"},
    {P::Quelvar, K::Bitmap, 191, 32, 24, "win-setup/hover"},
    {P::Quelvar, K::Bitmap, 181, 32, 24, "win-setup/pressed"},
    {P::Quelvar, K::Bitmap, 189, 32, 24, "win-minimise/normal"},
    {P::Quelvar, K::Bitmap, 188, 32, 24, "win-minimise/hover"},
    {P::Quelvar, K::Bitmap, 190, 32, 24, "win-minimise/pressed"},
    {P::Quelvar, K::Bitmap, 186, 32, 24, "win-maximise/normal"},
    {P::Quelvar, K::Bitmap, 185, 32, 24, "win-maximise/hover"},
    {P::Quelvar, K::Bitmap, 187, 32, 24, "win-maximise/pressed"},
    {P::Quelvar, K::Bitmap, 305, 32, 24, "win-restore/normal"},
    {P::Quelvar, K::Bitmap, 304, 32, 24, "win-restore/hover"},
    {P::Quelvar, K::Bitmap, 303, 32, 24, "win-restore/pressed"},
    {P::Quelvar, K::Bitmap, 183, 32, 24, "win-close/normal"},
    {P::Quelvar, K::Bitmap, 182, 32, 24, "win-close/hover"},
    {P::Quelvar, K::Bitmap, 184, 32, 24, "win-close/pressed"},

    // Language button, by the language's image index 0..7.
    {P::Quelvar, K::Bitmap, 265, 28, 20, "language-button/zh-hans"},
    {P::Quelvar, K::Bitmap, 262, 28, 20, "language-button/zh-hant"},
    {P::Quelvar, K::Bitmap, 263, 28, 20, "language-button/en"},
    {P::Quelvar, K::Bitmap, 366, 28, 20, "language-button/fr"},
    {P::Quelvar, K::Bitmap, 388, 28, 20, "language-button/el"},
    {P::Quelvar, K::Bitmap, 264, 28, 20, "language-button/ja"},
    {P::Quelvar, K::Bitmap, 367, 28, 20, "language-button/pt"},
    {P::Quelvar, K::Bitmap, 368, 28, 20, "language-button/es"},

    // Toolbar of the main window.
    {P::Quelvar, K::Bitmap, 220, 70, 62, "tool-new/normal"},
    {P::Quelvar, K::Bitmap, 219, 70, 62, "tool-new/hover"},
    {P::Quelvar, K::Bitmap, 221, 70, 62, "tool-new/pressed"},
    {P::Quelvar, K::Bitmap, 214, 70, 62, "tool-delete/normal"},
    {P::Quelvar, K::Bitmap, 213, 70, 62, "tool-delete/hover"},
    {P::Quelvar, K::Bitmap, 215, 70, 62, "tool-delete/pressed"},
    {P::Quelvar, K::Bitmap, 217, 70, 62, "tool-ftp/normal"},
    {P::Quelvar, K::Bitmap, 216, 70, 62, "tool-ftp/hover"},
    {P::Quelvar, K::Bitmap, 218, 70, 62, "tool-ftp/pressed"},
    {P::Quelvar, K::Bitmap, 223, 70, 62, "tool-ping/normal"},
    {P::Quelvar, K::Bitmap, 222, 70, 62, "tool-ping/hover"},
    {P::Quelvar, K::Bitmap, 224, 70, 62, "tool-ping/pressed"},
    {P::Quelvar, K::Bitmap, 229, 70, 62, "tool-scheduler/normal"},
    {P::Quelvar, K::Bitmap, 228, 70, 62, "tool-scheduler/hover"},
    {P::Quelvar, K::Bitmap, 212, 70, 62, "tool-scheduler/pressed"},
    {P::Quelvar, K::Bitmap, 226, 70, 62, "tool-update/normal"},
    {P::Quelvar, K::Bitmap, 225, 70, 62, "tool-update/hover"},
    {P::Quelvar, K::Bitmap, 227, 70, 62, "tool-update/pressed"},

    // Left panel beside the project tree.
    {P::Quelvar, K::Bitmap, 195, 32, 32, "panel-add/normal"},
    {P::Quelvar, K::Bitmap, 194, 32, 32, "panel-add/hover"},
    {P::Quelvar, K::Bitmap, 196, 32, 32, "panel-add/pressed"},
    {P::Quelvar, K::Bitmap, 202, 32, 32, "panel-rename/normal"},
    {P::Quelvar, K::Bitmap, 201, 32, 32, "panel-rename/hover"},
    {P::Quelvar, K::Bitmap, 203, 32, 32, "panel-rename/pressed"},
    {P::Quelvar, K::Bitmap, 199, 32, 32, "panel-delete/normal"},
    {P::Quelvar, K::Bitmap, 198, 32, 32, "panel-delete/hover"},
    {P::Quelvar, K::Bitmap, 200, 32, 32, "panel-delete/pressed"},

    // Tree, combo and group-page images.
    {P::Quelvar, K::Bitmap, 166, 16, 16, "node/group"},
    {P::Quelvar, K::Bitmap, 273, 16, 16, "node/project"},
    {P::Quelvar, K::Bitmap, 164, 16, 16, "node/run"},
    {P::Quelvar, K::Bitmap, 283, 32, 32, "project-large/plain"},
    {P::Quelvar, K::Bitmap, 282, 32, 32, "project-large/scheduled"},
    {P::Quelvar, K::Bitmap, 284, 32, 32, "project-large/running"},
    {P::Quelvar, K::Bitmap, 359, 48, 16, "result-rows/strip"},

    // Captioned dialog buttons (blue caption).
    {P::Quelvar, K::Bitmap, 280, 96, 28, "button-blue/normal"},
    {P::Quelvar, K::Bitmap, 279, 96, 28, "button-blue/hover"},
    {P::Quelvar, K::Bitmap, 278, 96, 28, "button-blue/pressed"},
    {P::Quelvar, K::Bitmap, 275, 96, 28, "button-start/normal"},
    {P::Quelvar, K::Bitmap, 274, 96, 28, "button-start/hover"},
    {P::Quelvar, K::Bitmap, 276, 96, 28, "button-start/pressed"},
    {P::Quelvar, K::Bitmap, 287, 96, 28, "button-start/disabled"},
    {P::Quelvar, K::Bitmap, 290, 110, 32, "button-stop/normal"},
    {P::Quelvar, K::Bitmap, 289, 110, 32, "button-stop/hover"},
    {P::Quelvar, K::Bitmap, 291, 110, 32, "button-stop/pressed"},
    {P::Quelvar, K::Bitmap, 312, 110, 32, "button-stop/disabled"},
    {P::Quelvar, K::Bitmap, 300, 96, 28, "button-save/normal"},
    {P::Quelvar, K::Bitmap, 299, 96, 28, "button-save/hover"},
    {P::Quelvar, K::Bitmap, 297, 96, 28, "button-save/pressed"},
    {P::Quelvar, K::Bitmap, 298, 96, 28, "button-save/disabled"},
    {P::Quelvar, K::Bitmap, 272, 140, 32, "button-crawl/normal"},
    {P::Quelvar, K::Bitmap, 271, 140, 32, "button-crawl/hover"},
    {P::Quelvar, K::Bitmap, 270, 140, 32, "button-crawl/pressed"},
    {P::Quelvar, K::Bitmap, 327, 110, 32, "button-last/normal"},
    {P::Quelvar, K::Bitmap, 335, 110, 32, "button-last/hover"},
    {P::Quelvar, K::Bitmap, 334, 110, 32, "button-last/pressed"},
    {P::Quelvar, K::Bitmap, 338, 110, 32, "button-last/disabled"},
    {P::Quelvar, K::Bitmap, 330, 110, 32, "button-next/normal"},
    {P::Quelvar, K::Bitmap, 329, 110, 32, "button-next/hover"},
    {P::Quelvar, K::Bitmap, 328, 110, 32, "button-next/pressed"},
    {P::Quelvar, K::Bitmap, 339, 110, 32, "button-next/disabled"},
    {P::Quelvar, K::Bitmap, 420, 140, 32, "button-prev-wide/normal"},
    {P::Quelvar, K::Bitmap, 421, 140, 32, "button-prev-wide/hover"},
    {P::Quelvar, K::Bitmap, 422, 140, 32, "button-prev-wide/pressed"},
    {P::Quelvar, K::Bitmap, 423, 140, 32, "button-prev-wide/disabled"},
    {P::Quelvar, K::Bitmap, 424, 140, 32, "button-generate/normal"},
    {P::Quelvar, K::Bitmap, 425, 140, 32, "button-generate/hover"},
    {P::Quelvar, K::Bitmap, 426, 140, 32, "button-generate/pressed"},
    {P::Quelvar, K::Bitmap, 427, 140, 32, "button-generate/disabled"},

    // Small picture buttons.
    {P::Quelvar, K::Bitmap, 321, 24, 24, "small-delete/normal"},
    {P::Quelvar, K::Bitmap, 322, 24, 24, "small-delete/hover"},
    {P::Quelvar, K::Bitmap, 320, 24, 24, "small-delete/pressed"},
    {P::Quelvar, K::Bitmap, 352, 24, 22, "small-now/normal"},
    {P::Quelvar, K::Bitmap, 353, 24, 22, "small-now/hover"},
    {P::Quelvar, K::Bitmap, 354, 24, 22, "small-now/pressed"},

    // Tools beside the result lists, in the order of their bitmaps (normal, hover, pressed).
    {P::Quelvar, K::Bitmap, 390, 26, 26, "list-top/normal"},
    {P::Quelvar, K::Bitmap, 391, 26, 26, "list-top/hover"},
    {P::Quelvar, K::Bitmap, 392, 26, 26, "list-top/pressed"},
    {P::Quelvar, K::Bitmap, 393, 26, 26, "list-up/normal"},
    {P::Quelvar, K::Bitmap, 394, 26, 26, "list-up/hover"},
    {P::Quelvar, K::Bitmap, 395, 26, 26, "list-up/pressed"},
    {P::Quelvar, K::Bitmap, 396, 26, 26, "list-down/normal"},
    {P::Quelvar, K::Bitmap, 397, 26, 26, "list-down/hover"},
    {P::Quelvar, K::Bitmap, 398, 26, 26, "list-down/pressed"},
    {P::Quelvar, K::Bitmap, 399, 26, 26, "list-bottom/normal"},
    {P::Quelvar, K::Bitmap, 400, 26, 26, "list-bottom/hover"},
    {P::Quelvar, K::Bitmap, 401, 26, 26, "list-bottom/pressed"},
    {P::Quelvar, K::Bitmap, 402, 26, 26, "list-edit/normal"},
    {P::Quelvar, K::Bitmap, 403, 26, 26, "list-edit/hover"},
    {P::Quelvar, K::Bitmap, 404, 26, 26, "list-edit/pressed"},
    {P::Quelvar, K::Bitmap, 405, 26, 26, "list-delete/normal"},
    {P::Quelvar, K::Bitmap, 406, 26, 26, "list-delete/hover"},
    {P::Quelvar, K::Bitmap, 407, 26, 26, "list-delete/pressed"},
    {P::Quelvar, K::Bitmap, 408, 26, 26, "list-restore/normal"},
    {P::Quelvar, K::Bitmap, 409, 26, 26, "list-restore/hover"},
    {P::Quelvar, K::Bitmap, 410, 26, 26, "list-restore/pressed"},
    {P::Quelvar, K::Bitmap, 411, 26, 26, "list-time/normal"},
    {P::Quelvar, K::Bitmap, 412, 26, 26, "list-time/hover"},
    {P::Quelvar, K::Bitmap, 413, 26, 26, "list-time/pressed"},
    {P::Quelvar, K::Bitmap, 414, 26, 26, "list-clear/normal"},
    {P::Quelvar, K::Bitmap, 415, 26, 26, "list-clear/hover"},
    {P::Quelvar, K::Bitmap, 416, 26, 26, "list-clear/pressed"},
    {P::Quelvar, K::Bitmap, 417, 26, 26, "list-filter/normal"},
    {P::Quelvar, K::Bitmap, 418, 26, 26, "list-filter/hover"},
    {P::Quelvar, K::Bitmap, 419, 26, 26, "list-filter/pressed"},

    // Tabs of the project editor and the result pages.
    {P::Quelvar, K::Bitmap, 160, 130, 30, "tab/normal"},
    {P::Quelvar, K::Bitmap, 159, 130, 30, "tab/hover"},
    {P::Quelvar, K::Bitmap, 158, 130, 30, "tab/selected"},

    // Sort mark of the list header. The header shows 308 while its flag is set, which from the
    // first click on is while the list stands in descending order.
    {P::Quelvar, K::Bitmap, 308, 8, 8, "sort/descending"},
    {P::Quelvar, K::Bitmap, 307, 8, 8, "sort/ascending"},

    // Previews of the four sitemap styles, and the splash.
    {P::Quelvar, K::Bitmap, 286, 80, 104, "style-preview/1"},
    {P::Quelvar, K::Bitmap, 384, 80, 104, "style-preview/2"},
    {P::Quelvar, K::Bitmap, 385, 80, 104, "style-preview/3"},
    {P::Quelvar, K::Bitmap, 386, 80, 104, "style-preview/4"},
    {P::Quelvar, K::Bitmap, 232, 456, 300, "splash/welcome"},

    // Icons: the program, language flags by menu position, set-up menu items.
    {P::Quelvar, K::Icon, 128, 16, 16, "app/quelvar"},
    {P::Quelvar, K::Icon, 128, 32, 32, "app/quelvar", "-32"},
    {P::Quelvar, K::Icon, 128, 48, 48, "app/quelvar", "-48"},
    {P::Quelvar, K::Icon, 131, 16, 16, "flag/zh"},
    {P::Quelvar, K::Icon, 132, 16, 16, "flag/en"},
    {P::Quelvar, K::Icon, 363, 16, 16, "flag/fr"},
    {P::Quelvar, K::Icon, 387, 16, 16, "flag/el"},
    {P::Quelvar, K::Icon, 134, 16, 16, "flag/ja"},
    {P::Quelvar, K::Icon, 364, 16, 16, "flag/pt"},
    {P::Quelvar, K::Icon, 365, 16, 16, "flag/es"},
    {P::Quelvar, K::Icon, 348, 16, 16, "menu/settings"},
    {P::Quelvar, K::Icon, 136, 16, 16, "menu/update"},
    {P::Quelvar, K::Icon, 346, 16, 16, "menu/homepage"},

    // The ping dialog's animation (six frames).
    {P::Quelvar, K::Animation, 302, 135, 123, "ping/radar"},

    // Tormise: buttons of a directory pane.
    {P::Tormise, K::Bitmap, 175, 45, 45, "pane-transfer/normal"},
    {P::Tormise, K::Bitmap, 176, 45, 45, "pane-transfer/hover"},
    {P::Tormise, K::Bitmap, 177, 45, 45, "pane-transfer/pressed"},
    {P::Tormise, K::Bitmap, 178, 45, 45, "pane-transfer/disabled"},
    {P::Tormise, K::Bitmap, 158, 45, 45, "pane-refresh/normal"},
    {P::Tormise, K::Bitmap, 156, 45, 45, "pane-refresh/hover"},
    {P::Tormise, K::Bitmap, 157, 45, 45, "pane-refresh/pressed"},
    {P::Tormise, K::Bitmap, 163, 45, 45, "pane-changer/normal"},
    {P::Tormise, K::Bitmap, 162, 45, 45, "pane-changer/hover"},
    {P::Tormise, K::Bitmap, 164, 45, 45, "pane-changer/pressed"},
    {P::Tormise, K::Bitmap, 155, 45, 45, "pane-connect/normal"},
    {P::Tormise, K::Bitmap, 153, 45, 45, "pane-connect/hover"},
    {P::Tormise, K::Bitmap, 154, 45, 45, "pane-connect/pressed"},
    {P::Tormise, K::Bitmap, 172, 45, 45, "pane-connect/disabled"},
    {P::Tormise, K::Bitmap, 152, 45, 45, "pane-disconnect/normal"},
    {P::Tormise, K::Bitmap, 165, 45, 45, "pane-disconnect/hover"},
    {P::Tormise, K::Bitmap, 166, 45, 45, "pane-disconnect/pressed"},
    {P::Tormise, K::Bitmap, 173, 45, 45, "pane-disconnect/disabled"},
    {P::Tormise, K::Bitmap, 161, 45, 45, "pane-abort/normal"},
    {P::Tormise, K::Bitmap, 159, 45, 45, "pane-abort/hover"},
    {P::Tormise, K::Bitmap, 160, 45, 45, "pane-abort/pressed"},
    {P::Tormise, K::Bitmap, 174, 45, 45, "pane-abort/disabled"},
    {P::Tormise, K::Bitmap, 170, 25, 25, "pane-up/normal"},
    {P::Tormise, K::Bitmap, 169, 25, 25, "pane-up/hover"},
    {P::Tormise, K::Bitmap, 168, 25, 25, "pane-up/pressed"},

    // Tormise: sort menu marks, header sort marks, list images.
    {P::Tormise, K::Bitmap, 195, 13, 13, "menu-mark/check"},
    {P::Tormise, K::Bitmap, 196, 13, 13, "menu-mark/radio"},
    {P::Tormise, K::Bitmap, 197, 13, 13, "menu-mark/none"},
    {P::Tormise, K::Bitmap, 73, 8, 8, "sort/ascending"},
    {P::Tormise, K::Bitmap, 74, 8, 8, "sort/descending"},
    {P::Tormise, K::Bitmap, 140, 16, 16, "site/group"},
    {P::Tormise, K::Bitmap, 141, 16, 16, "site/site"},
    {P::Tormise, K::Bitmap, 190, 16, 16, "script/file"},
    {P::Tormise, K::Bitmap, 150, 16, 16, "queue/download"},
    {P::Tormise, K::Bitmap, 182, 16, 16, "queue/upload"},
    {P::Tormise, K::Bitmap, 179, 16, 16, "queue/site-to-site"},
    {P::Tormise, K::Bitmap, 183, 16, 16, "queue/upload-aborted"},
    {P::Tormise, K::Bitmap, 184, 16, 16, "queue/download-aborted"},
    {P::Tormise, K::Bitmap, 186, 16, 16, "queue/upload-failed"},
    {P::Tormise, K::Bitmap, 185, 16, 16, "queue/download-failed"},

    // Tormise: icons.
    {P::Tormise, K::Icon, 128, 16, 16, "app/tormise"},
    {P::Tormise, K::Icon, 128, 32, 32, "app/tormise", "-32"},
    {P::Tormise, K::Icon, 128, 48, 48, "app/tormise", "-48"},
    {P::Tormise, K::Icon, 187, 16, 16, "list/parent-folder"},
    {P::Tormise, K::Icon, 192, 16, 16, "list/cached-overlay"},

    // Tormise: cursors of the local list while items are marked for moving or copying.
    {P::Tormise, K::Cursor, 188, 32, 32, "cursor/move"},
    {P::Tormise, K::Cursor, 189, 32, 32, "cursor/copy"},
};
// clang-format on

// Where a captioned button's face leaves room for its caption: `left` and `right` pixels from
// its edges stay clear, for the face's picture (an arrow, a globe) or its rounded border. A
// caption is centred in the room between.
struct CaptionRoom {
    // Matched against the part of Entry::role before its slash; a bitmap whose family has no row
    // here gets empty margins.
    const char* family;
    // Clear pixels from the left edge, returned as the QMargins left value.
    int left;
    // Clear pixels from the right edge; e.g. button-next, 110 pixels wide, keeps 10 and 26,
    // leaving 74 pixels for its caption.
    int right;
};
// captionMargins returns the first row whose family matches, so a repeated family would leave the
// later row unused; the widest face, button-crawl at 140, keeps 30 and 10 and leaves 100 pixels
// between.
inline constexpr CaptionRoom kCaptionRooms[] = {
    {"button-blue", 10, 10},
    {"button-start", 10, 10},
    {"button-stop", 10, 10},
    {"button-save", 10, 10},
    {"button-next", 10, 26},
    {"button-generate", 10, 26},
    {"button-last", 26, 10},
    {"button-prev-wide", 26, 10},
    {"button-crawl", 30, 10},
};

// Maps a program to its top resource folder; any value other than Program::Quelvar yields
// "tormise".
constexpr const char* programFolder(Program p)
{
    return p == Program::Quelvar ? "quelvar" : "tormise";
}
// A chain of tests in which Animation is the fall-through case and yields "jif", so a new Kind
// value would land in that folder too.
constexpr const char* kindFolder(Kind k)
{
    return k == Kind::Bitmap ? "bmp" : k == Kind::Icon ? "ico"
                                   : k == Kind::Cursor ? "cur"
                                                       : "jif";
}
// Only animations end in ".gif" and every other kind ends in ".png"; e.g. animation 302 is read
// from ":/quelvar/jif/302.gif".
constexpr const char* kindExtension(Kind k)
{
    return k == Kind::Animation ? ".gif" : ".png";
}

} // namespace artwork

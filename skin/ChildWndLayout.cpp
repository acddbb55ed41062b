/*
 * Records each child's attach-time geometry with layout rules looked up by control id in a
 * built-in table, then recomputes each recorded child's rectangle when the dialog reports a new
 * client size. Attach must run first: it fills the per-widget records that OnSize reads through
 * recordOf, and placeChild turns one record and a size into a rectangle. The table is shared by
 * all dialogs and built once on first use. Ids missing from it get 1 for every column, so their
 * children only scale their position.
 */
#include "skin/ChildWndLayout.h"

#include "skin/ControlId.h"

#include <cmath>
#include <initializer_list>

namespace {

// One table row: the control bits and the raw top, right and bottom margins; the left margin
// always reads as 0.
struct LayoutRow {
    int id;
    unsigned bits;
    int top;
    int right;
    int bottom;
};

// One table for every dialog of the program, in table order (the first row of an id wins).
const std::vector<LayoutRow>& layoutTable()
{
    // Built by the lambda on the first call, and C++ makes this static initialisation thread-safe.
    // Rows keep the order of the add calls, which matters because a lookup stops at the first row
    // with the id.
    static const std::vector<LayoutRow> rows = [] {
        std::vector<LayoutRow> table;
        auto add = [&table](std::initializer_list<int> ids, unsigned bits, int top, int right, int bottom) {
            for (int id : ids)
                table.push_back({id, bits, top, right, bottom});
        };
        add({1010, 1009, 1008, 1007, 1006}, 0x400, 0, 0, 0);
        add({1001}, 0x80, 6, 116, 0);
        add({1004}, 0x80, 6, 46, 0);
        add({1005}, 0x80, 6, 81, 0);
        add({1284}, 0x80, 6, 11, 0);
        add({1230}, 0x80, 6, 151, 0);
        add({1030, 1031, 1032}, 0x400, 0, 0, 0);
        add({1011}, 0x200, 140, 0, 28);
        add({244, 243, 129}, 0x40, 0, 28, 28);
        add({1015, 1016, 1017, 1210, 1208, 1209, 1107}, 0x3, 0, 0, 0);
        add({171, 170, 169, 155}, 0x40, 0, 8, 70);
        add({1101}, 0x100, 0, 28, 28);
        add({1238, 1237, 1236, 1233, 1193}, 0x3, 0, 0, 0);
        return table;
    }();
    return rows;
}

// Child length from a ratio, truncated toward zero. The small nudge keeps a product that is
// mathematically whole (the attach size times its own ratio) from truncating one pixel short.
int scaleByRatio(int size, double ratio)
{
    // A product that comes out as 209.9999999 truncates to 209 without the nudge and to 210 with
    // it; a shortfall larger than 1e-6 still truncates down.
    const double product = size * ratio;
    return int(product + (product >= 0 ? 1e-6 : -1e-6));
}

double ratioOf(int part, int whole)
{
    // A zero whole gives ratio 0 instead of dividing by zero, so children of a zero-sized dialog
    // scale to 0.
    return whole == 0 ? 0.0 : double(part) / whole;
}

} // namespace

int LookupLayoutValue(int id, const QString& column)
{
    // Linear scan: the first matching row answers, and a known id with an unknown column name also
    // gives 1.
    for (const LayoutRow& row : layoutTable()) {
        if (row.id != id)
            continue;
        if (column == QLatin1String("ControlBits"))
            return int(row.bits);
        if (column == QLatin1String("RawLMargin"))
            return 0;
        if (column == QLatin1String("RawTMargin"))
            return row.top;
        if (column == QLatin1String("RawRMargin"))
            return row.right;
        if (column == QLatin1String("RawBMargin"))
            return row.bottom;
        return 1;
    }
    return 1;
}

int ChildWndLayout::keyOf(const QWidget* child) const
{
    // The widget's own control id wins; the map is asked only when that id is 0 and a map was
    // given. A child found in neither gets 0, which no row has, so its flags become 1.
    const int id = skin::controlId(child);
    if (id != 0 || !m_idMap)
        return id;
    return m_idMap->value(child, 0);
}

void ChildWndLayout::Attach(QWidget* dialog, const QHash<const QWidget*, int>* idMap)
{
    m_dialog = dialog;
    m_idMap = idMap;
    // Old records go even when the new dialog is null, so Attach(nullptr) leaves OnSize doing
    // nothing.
    m_records.clear();
    if (!dialog)
        return;
    m_clientRect = dialog->rect();
    const int cw = m_clientRect.width();
    const int ch = m_clientRect.height();
    for (QObject* object : dialog->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        const QRect r = child->geometry();
        ChildWndInfo info;
        info.id = keyOf(child);
        // Ratios are taken against the attach-time client size. Example: a child at x 200 in a
        // 400-wide client gets xRatio 0.5 and, with ScalePosition, lands at 300 when OnSize gets
        // 600.
        info.xRatio = ratioOf(r.x() - m_clientRect.x(), cw);
        info.yRatio = ratioOf(r.y() - m_clientRect.y(), ch);
        info.widthRatio = ratioOf(r.width(), cw);
        info.heightRatio = ratioOf(r.height(), ch);
        info.left = r.x();
        info.top = r.y();
        info.width = r.width();
        info.height = r.height();
        info.flags = unsigned(LookupLayoutValue(info.id, QStringLiteral("ControlBits")));
        const auto value = [&info](const char* column) { return LookupLayoutValue(info.id, QLatin1String(column)); };
        // Only the margins a set bit uses are read; the others stay 0. Several bits may set the
        // same margin, but all read the same row, so the values agree.
        if (info.flags & layoutbits::StretchBottom)
            info.bottomMargin = value("RawBMargin");
        if (info.flags & layoutbits::StretchRight)
            info.rightMargin = value("RawRMargin");
        if (info.flags & layoutbits::StretchRightBottom) {
            info.rightMargin = value("RawRMargin");
            info.bottomMargin = value("RawBMargin");
        }
        if (info.flags & layoutbits::PinTopStretchBottom) {
            info.topMargin = value("RawTMargin");
            info.bottomMargin = value("RawBMargin");
        }
        if (info.flags & layoutbits::PinTopRight) {
            info.rightMargin = value("RawRMargin");
            info.topMargin = value("RawTMargin");
        }
        if (info.flags & layoutbits::PinBottomRight) {
            info.rightMargin = value("RawRMargin");
            info.bottomMargin = value("RawBMargin");
        }
        m_records.emplace_back(child, info);
    }
}

QRect ChildWndLayout::placeChild(const ChildWndInfo& c, int cx, int cy)
{
    using namespace layoutbits;
    int width = c.width, height = c.height;
    // Rules run in this order, and each later set bit overwrites the edges chosen so far, so
    // Fixed, tested last, restores the attach rectangle over every other bit.
    if (c.flags & ScaleSize) {
        width = scaleByRatio(cx, c.widthRatio);
        height = scaleByRatio(cy, c.heightRatio);
    }
    int left = c.left, top = c.top;
    if (c.flags & ScalePosition) {
        left = scaleByRatio(cx, c.xRatio);
        top = scaleByRatio(cy, c.yRatio);
    }
    int right = left + width, bottom = top + height;
    if (c.flags & StretchRight) {
        left = c.left, top = c.top, right = cx - c.rightMargin, bottom = c.top + c.height;
    }
    if (c.flags & StretchBottom) {
        left = c.left, top = c.top, right = c.left + c.width, bottom = cy - c.bottomMargin;
    }
    if (c.flags & StretchRightBottom) {
        left = c.left, top = c.top, right = cx - c.rightMargin, bottom = cy - c.bottomMargin;
    }
    if (c.flags & PinTopStretchBottom) {
        left = c.left, top = c.topMargin, right = c.left + c.width, bottom = cy - c.bottomMargin;
    }
    if (c.flags & PinTopRight) {
        // Example with bits 0x80, top 6 and right 116: for cx 800 and a 100 by 20 child, right is
        // 684, left 584, top 6 and bottom 26.
        top = c.topMargin, bottom = c.topMargin + c.height, right = cx - c.rightMargin, left = right - c.width;
    }
    if (c.flags & PinBottomRight) {
        bottom = cy - c.bottomMargin, top = bottom - c.height, right = cx - c.rightMargin, left = right - c.width;
    }
    if (c.flags & Fixed) {
        left = c.left, top = c.top, right = c.left + c.width, bottom = c.top + c.height;
    }
    return QRect(left, top, right - left, bottom - top);
}

const ChildWndInfo* ChildWndLayout::recordOf(const QWidget* child) const
{
    for (const auto& [widget, info] : m_records) {
        // A deleted child's QPointer reads null and never matches.
        if (widget && widget == child)
            return &info;
    }
    return nullptr;
}

void ChildWndLayout::OnSize(int cx, int cy)
{
    if (!m_dialog)
        return;
    // Walks the dialog's current children, not the records, so a child added after Attach has no
    // record and keeps its geometry.
    for (QObject* object : m_dialog->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        if (const ChildWndInfo* info = recordOf(child))
            child->setGeometry(placeChild(*info, cx, cy));
    }
}

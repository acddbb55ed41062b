/*
 * Implements a report-style list in three layers. CListRowsModel holds columns (heading, format)
 * and rows (cells, image index, user data) and reports changes through Qt's model signals.
 * CNHeaderCtrlEx paints header sections with drawn faces, a hover face and a sort arrow.
 * CNListCtrlEx is a QTreeView that owns both, offers index-based item calls that go straight to
 * the model, and paints whole rows itself in drawRow. Header clicks sort the model through
 * sortByColumn, and both sorting and multi-row removal remap persistent indexes so selection
 * follows the rows.
 */
#include "skin/NListCtrlEx.h"

#include "skin/Artwork.h"
#include "skin/FitText.h"
#include "skin/FixedHeightDelegate.h"
#include "skin/SkinColour.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <initializer_list>

namespace {

using skin::colourOf;

// Shared by header and row text: one line, centred vertically; each caller adds its horizontal
// alignment.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;
constexpr int kFitMargin = CNListCtrlEx::kFitMargin;
constexpr int kTextInset = 6;

// Joined horizontal or vertical segments drawn as the faces were designed: each segment stops
// one pixel short of its end point, so a line "to right - 1" leaves the edge column alone.
void drawLines(QPainter* p, const QColor& colour, std::initializer_list<QPoint> points)
{
    const QPoint* from = points.begin();
    for (const QPoint* to = from + 1; to != points.end(); from = to++) {
        // step is the unit direction, each component -1, 0 or 1. For (0,5) to (10,5) it is (1,0),
        // so the filled rectangle covers columns 0 to 9 of row 5.
        const QPoint step((to->x() > from->x()) - (to->x() < from->x()), (to->y() > from->y()) - (to->y() < from->y()));
        // A zero-length segment, where both points are equal, fills nothing.
        if (!step.isNull())
            p->fillRect(QRect(*from, *to - step).normalized(), colour);
    }
}

Qt::Alignment alignmentFor(int format)
{
    // Any format other than right or centre, unknown values included, aligns left.
    switch (format) {
    case LVCFMT_RIGHT: return Qt::AlignRight;
    case LVCFMT_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// ---- rows -------------------------------------------------------------------------------

int CListRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CListRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant CListRowsModel::data(const QModelIndex& index, int role) const
{
    // Only the display role carries cell text; every other role gets an empty variant.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_rows[size_t(index.row())].cells.value(index.column());
}

QVariant CListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return {};
    return m_columns[size_t(section)].heading;
}

bool CListRowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    // Both display and edit roles are accepted, and a section outside the columns is refused with
    // false.
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0
        || section >= int(m_columns.size()))
        return false;
    m_columns[size_t(section)].heading = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

int CListRowsModel::insertColumn(int column, const QString& heading, int format)
{
    // Out-of-range positions are clamped, so -3 inserts first and anything past the end appends;
    // the position actually used is returned.
    column = std::clamp(column, 0, int(m_columns.size()));
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, format});
    // Only rows whose cells already reach the new position get an empty cell inserted there;
    // shorter rows are left as they are.
    for (Row& r : m_rows)
        if (column <= r.cells.size())
            r.cells.insert(column, {});
    endInsertColumns();
    return column;
}

void CListRowsModel::fillColumn(int column, const QString& text)
{
    // With no rows nothing is emitted, since the range end index(-1, column) would be invalid.
    if (column < 0 || column >= int(m_columns.size()) || m_rows.empty())
        return;
    for (Row& r : m_rows)
        r.cells.set(column, text);
    // One signal covers the whole column.
    emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column));
}

void CListRowsModel::setHeading(int column, const QString& heading)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[size_t(column)].heading = heading;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int CListRowsModel::columnFormat(int column) const
{
    // A column outside the model reports LVCFMT_LEFT.
    return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)].format : LVCFMT_LEFT;
}

int CListRowsModel::insertRow(int index, Row value)
{
    // Clamped like insertColumn; the returned index is where the row really went.
    index = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows({}, index, index);
    m_rows.insert(m_rows.begin() + index, std::move(value));
    endInsertRows();
    return index;
}

void CListRowsModel::appendRows(std::vector<Row> rows)
{
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    // Example: with 10 rows, appending 3 announces rows 10 to 12.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void CListRowsModel::setRows(std::vector<Row> rows)
{
    // The swap leaves the old rows in the local vector, which drops them on return; views are
    // reset rather than told row by row.
    beginResetModel();
    m_rows.swap(rows);
    endResetModel();
}

void CListRowsModel::removeRowsAt(std::vector<int> rows)
{
    // Sorting, removing duplicates and removing out-of-range values turn {5, 2, 2, -1, 9} on six
    // rows into {2, 5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= int(m_rows.size()); }),
               rows.end());
    if (rows.empty())
        return;
    // A single row takes the ordinary remove notification.
    if (rows.size() == 1) {
        beginRemoveRows({}, rows[0], rows[0]);
        m_rows.erase(m_rows.begin() + rows[0]);
        endRemoveRows();
        return;
    }
    // Many rows at once: compact in one pass rather than one notification per row. The rows
    // that stay keep their selection and the view its place; the removed ones drop out of both.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // -1 marks a removed row; persistent indexes on such rows become invalid below.
    std::vector<int> newPosition(m_rows.size(), -1);
    std::vector<Row> kept;
    kept.reserve(m_rows.size() - rows.size());
    size_t next = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // rows is sorted, so one cursor walks it alongside i. Removing {2, 5} of six rows maps 0,
        // 1, 3, 4 to 0, 1, 2, 3.
        if (next < rows.size() && int(i) == rows[next]) {
            ++next;
            continue;
        }
        newPosition[i] = int(kept.size());
        kept.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(kept);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        const int moved = newPosition[size_t(i.row())];
        after << (moved < 0 ? QModelIndex() : index(moved, i.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void CListRowsModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

CListRowsModel::Row* CListRowsModel::row(int index)
{
    // Out of range gives null, so callers test the pointer instead of the index.
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
}

const CListRowsModel::Row* CListRowsModel::row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
}

void CListRowsModel::setCell(int r, int column, const QString& text)
{
    Row* target = row(r);
    // An invalid row or column is ignored without a signal.
    if (!target || column < 0 || column >= int(m_columns.size()))
        return;
    target->cells.set(column, text);
    emit dataChanged(index(r, column), index(r, column));
}

void CListRowsModel::sortByColumn(int column, bool ascending)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<int> order(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Cells are compared as views, without copying their text.
    auto text = [&](int r) { return m_rows[size_t(r)].cells.view(column); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QStringView ta = text(a);
        const QStringView tb = text(b);
        // Shorter text sorts first, and only equal lengths compare character by character, so
        // plain digits such as "9", "10", "100" come out in numeric order; descending negates the
        // result, and stable_sort keeps equal rows in their previous order.
        int c = ta.size() == tb.size() ? ta.compare(tb, Qt::CaseSensitive) : (ta.size() < tb.size() ? -1 : 1);
        if (!ascending)
            c = -c;
        return c < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // newPosition maps each old row to its sorted place, used to move the persistent indexes.
        newPosition[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
    }
    m_rows = std::move(sorted);
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(newPosition[size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// ---- header -----------------------------------------------------------------------------

CNHeaderCtrlEx::CNHeaderCtrlEx(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // Mouse tracking lets mouseMoveEvent follow the hover with no button held.
    setMouseTracking(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize CNHeaderCtrlEx::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Example: a hint 20 high with heightScale 1.5 becomes 30; the const_cast records that height
    // in headerHeight every time the hint is asked for.
    size.setHeight(int(size.height() * heightScale));
    const_cast<CNHeaderCtrlEx*>(this)->headerHeight = size.height();
    return size;
}

void CNHeaderCtrlEx::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    // The strip after the last column gets the normal face too.
    const int last = logicalIndex(count() - 1);
    const int end = count() > 0 ? sectionViewportPosition(last) + sectionSize(last) : 0;
    if (end < viewport()->width()) {
        QPainter painter(viewport());
        paintNormalFace(&painter, QRect(end, 0, viewport()->width() - end, viewport()->height()));
    }
}

void CNHeaderCtrlEx::paintNormalFace(QPainter* p, const QRect& r) const
{
    // right and bottom are one past the rectangle, so right - 1 and bottom - 1 are its last column
    // and row.
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    p->fillRect(r, Qt::white);
    // Light top and left edges, then the darker right and bottom edges.
    drawLines(p, Qt::white, {{left, bottom - 2}, {left, top}, {right - 2, top}});
    drawLines(p, colourOf(0xD5D5D5), {{right - 1, top}, {right - 1, bottom - 1}, {left - 1, bottom - 1}});
    auto band = [&](int fromRow, int toRow, std::uint32_t colour) {
        for (int y = fromRow; y <= toRow; ++y)
            drawLines(p, colourOf(colour), {{left, bottom - y}, {right - 2, bottom - y}});
    };
    // Bands count up from the bottom edge: for a section at top 0 and 20 high, band(2, 4) fills
    // rows 18 down to 16, each line ending short of the right edge line.
    band(2, 4, 0xF4F2F1);
    band(5, 10, 0xF9F7F6);
    band(11, 12, 0xFAF8F7);
}

void CNHeaderCtrlEx::paintHoverFace(QPainter* p, const QRect& r) const
{
    const int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    p->fillRect(r, Qt::white);
    drawLines(p, colourOf(0xD5D5D5), {{right - 1, top}, {right - 1, bottom - 1}});
    drawLines(p, colourOf(0xE7CB94), {{left, bottom - 1}, {right, bottom - 1}});
    // The hover bands cover rows two to twelve above the bottom edge; all but row 10 reach right -
    // 1.
    for (int y = 2; y <= 9; ++y)
        drawLines(p, colourOf(0xFFEFBD), {{left, bottom - y}, {right - 1, bottom - y}});
    drawLines(p, colourOf(0xFFEFBD), {{left, bottom - 10}, {right - 2, bottom - 10}});
    for (int y = 11; y <= 12; ++y)
        drawLines(p, colourOf(0xFFF7E7), {{left, bottom - y}, {right - 1, bottom - y}});
}

void CNHeaderCtrlEx::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const
{
    p->save();
    paintNormalFace(p, rect);
    // The hover face goes over the normal face only for the section under the mouse.
    if (hovering && logicalIndex == hoverItem)
        paintHoverFace(p, rect);
    // The heading is cut to 256 characters before fitting; with no model the section shows no
    // text.
    const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString().left(256) : QString();
    const QRect textRect = rect.adjusted(kTextInset, 0, -kTextInset, 0);
    p->setPen(palette().color(QPalette::WindowText));
    // The text is fitted to the full section width with kFitMargin and then drawn in the rectangle
    // inset by kTextInset on both sides.
    const QString shown = skin::fitText(fontMetrics(), text, rect.width(), kFitMargin);
    p->drawText(textRect, kTextFlags | Qt::AlignLeft, shown);
    if (logicalIndex == sortColumn) {
        const QPixmap arrow = skin::loadBitmap(ascending ? 308 : 307);
        if (!arrow.isNull()) {
            // The arrow sits 4 pixels after the drawn text but never past the text rectangle's
            // right edge, so on a narrow section it overlaps the end of the text.
            const int x = std::min(textRect.left() + fontMetrics().horizontalAdvance(shown) + 4,
                                   textRect.right() - arrow.width());
            p->drawPixmap(x, rect.top() + (rect.height() - arrow.height()) / 2, arrow);
        }
    }
    p->restore();
}

void CNHeaderCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    const int item = logicalIndexAt(event->position().toPoint());
    // The viewport is repainted only when the hovered section changes or the pointer comes back
    // after leaving.
    if (item != hoverItem || !hovering) {
        hoverItem = item;
        hovering = true;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void CNHeaderCtrlEx::leaveEvent(QEvent* event)
{
    // Clearing hovering removes the hover face at the next paint.
    hovering = false;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

// ---- list -------------------------------------------------------------------------------

CNListCtrlEx::CNListCtrlEx(QWidget* parent)
    : QTreeView(parent), m_model(new CListRowsModel(this)), m_header(new CNHeaderCtrlEx(this))
{
    setHeader(m_header);
    setModel(m_model);
    // The delegate gets the addresses of m_rowHeight and m_imageRowHeight, so SetRowHeight and
    // SetImageList only change the fields and schedule a new layout.
    setItemDelegate(new FixedHeightDelegate(&m_rowHeight, this, &m_imageRowHeight));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With uniform heights the view measures one row and uses its height for all.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    m_header->setStretchLastSection(false);
    m_header->setSectionsClickable(true);
    // Header clicks flip this flag and m_ascending in onSectionClicked.
    m_header->ascending = true;
    connect(m_header, &QHeaderView::sectionClicked, this, &CNListCtrlEx::onSectionClicked);
}

int CNListCtrlEx::InsertColumn(int column, const QString& heading, int format, int width)
{
    const int at = m_model->insertColumn(column, heading, format);
    // The width goes to the position the model actually used after clamping.
    m_header->resizeSection(at, width);
    return at;
}

void CNListCtrlEx::SetColumnText(int column, const QString& heading)
{
    m_model->setHeading(column, heading);
}

int CNListCtrlEx::GetColumnCount() const
{
    return m_model->columnCount();
}

int CNListCtrlEx::InsertItem(int index, const QString& text, int image)
{
    CListRowsModel::Row row;
    // A new row has only its first cell; the other columns are filled through SetItemText.
    row.cells = {text};
    row.image = image;
    // The clamped position is returned, so an index past the end gives the new last row.
    return m_model->insertRow(index, std::move(row));
}

bool CNListCtrlEx::SetItemText(int item, int subItem, const QString& text)
{
    // Checked here so the caller gets false; setCell would ignore the same input without saying
    // so.
    if (!m_model->row(item) || subItem < 0 || subItem >= GetColumnCount())
        return false;
    m_model->setCell(item, subItem, text);
    return true;
}

QString CNListCtrlEx::GetItemText(int item, int subItem) const
{
    const auto* row = m_model->row(item);
    return row ? row->cells.value(subItem) : QString();
}

bool CNListCtrlEx::SetItemData(int item, const QVariant& value)
{
    auto* row = m_model->row(item);
    if (!row)
        return false;
    // The user data is not shown by the model's data(), so no change signal is sent.
    row->data = value;
    return true;
}

QVariant CNListCtrlEx::GetItemData(int item) const
{
    const auto* row = m_model->row(item);
    return row ? row->data : QVariant();
}

int CNListCtrlEx::GetItemCount() const
{
    return m_model->rowCount();
}

bool CNListCtrlEx::DeleteItem(int item)
{
    // A valid row goes through the one-row path of removeRowsAt.
    if (!m_model->row(item))
        return false;
    m_model->removeRowsAt({item});
    return true;
}

bool CNListCtrlEx::DeleteAllItems()
{
    m_model->clearRows();
    return true;
}

void CNListCtrlEx::AppendItems(std::vector<CListRowsModel::Row> rows)
{
    m_model->appendRows(std::move(rows));
}

void CNListCtrlEx::SetItems(std::vector<CListRowsModel::Row> rows)
{
    m_model->setRows(std::move(rows));
}

void CNListCtrlEx::DeleteItems(std::vector<int> items)
{
    m_model->removeRowsAt(std::move(items));
}

int CNListCtrlEx::GetFirstSelectedItem() const
{
    const QList<int> selected = GetSelectedItems();
    // This is the lowest selected row, not the current one, and -1 with no selection.
    return selected.isEmpty() ? -1 : selected.first();
}

QList<int> CNListCtrlEx::GetSelectedItems() const
{
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    // selectedRows lists rows in selection order; sorting gives ascending row numbers.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CNListCtrlEx::SelectItem(int item, bool select)
{
    if (!m_model->row(item))
        return;
    // The Rows flag selects or deselects the whole row from its first column; other selected rows
    // are untouched.
    selectionModel()->select(m_model->index(item, 0),
                             (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

void CNListCtrlEx::SetImageList(const QList<QPixmap>& images)
{
    m_images = images;
    // Whatever height the owner asked for, a row holds its picture whole.
    m_imageRowHeight = images.isEmpty() ? 0 : kImageTop + imageHeight();
    // Rows are measured again, since the delegate's height may have changed.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

int CNListCtrlEx::imageHeight() const
{
    int tallest = 0;
    for (const QPixmap& image : m_images)
        tallest = std::max(tallest, image.height());
    return tallest;
}

void CNListCtrlEx::SetStripedRows(int flag)
{
    m_striped = flag;
    viewport()->update();
}

void CNListCtrlEx::SetRowHeight(int height)
{
    m_rowHeight = height;
    scheduleDelayedItemsLayout(); // rows are measured again
    viewport()->update();
}

void CNListCtrlEx::SortItems(int column)
{
    // The current direction is kept; unlike a header click, this neither flips it nor moves the
    // header's arrow.
    m_sortColumn = column;
    m_model->sortByColumn(column, m_ascending);
}

void CNListCtrlEx::onSectionClicked(int column)
{
    // A list that is not sortable ignores header clicks entirely.
    if (!m_sortable)
        return;
    m_sortColumn = column;
    m_header->sortColumn = column;
    // Each click flips the direction, whether or not the column is the one sorted last.
    m_header->ascending = !m_header->ascending;
    m_header->viewport()->update();
    m_ascending = !m_ascending;
    m_model->sortByColumn(column, m_ascending);
}

void CNListCtrlEx::drawRow(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int item = index.row();
    const CListRowsModel::Row* row = m_model->row(item);
    if (!row)
        return;
    p->save();
    const bool selected = selectionModel()->isRowSelected(item, QModelIndex());
    const bool highlighted = (hasFocus() || m_showSelAlways) && selected;
    const int columns = m_model->columnCount();
    int rowLeft = 0, rowRight = 0;
    // The row's bounds run from the leftmost section to the rightmost section edge, whatever the
    // visual order.
    for (int c = 0; c < columns; ++c) {
        const int x = m_header->sectionViewportPosition(c);
        if (c == 0 || x < rowLeft)
            rowLeft = x;
        rowRight = std::max(rowRight, x + m_header->sectionSize(c));
    }
    QRect bounds(rowLeft, option.rect.top(), rowRight - rowLeft, option.rect.height());
    int fillLeft = bounds.left();
    // With an image list, the first kIconAreaWidth pixels hold the picture and are left out of the
    // fill, the highlight and the focus frame, even for rows with no valid image.
    if (!m_images.isEmpty()) {
        if (row->image >= 0 && row->image < m_images.size())
            p->drawPixmap(bounds.left() + 3, bounds.top() + kImageTop, m_images[row->image]);
        fillLeft = bounds.left() + kIconAreaWidth;
    }
    // right() is inclusive, hence the + 1.
    const QRect area(fillLeft, bounds.top(), bounds.right() - fillLeft + 1, bounds.height());
    QColor textColour = palette().color(QPalette::Text);
    if (highlighted) {
        p->fillRect(area, palette().color(QPalette::Highlight));
        textColour = palette().color(QPalette::HighlightedText);
    } else if (m_striped) {
        // Striped rows alternate two fixed colours by row parity.
        p->fillRect(area, colourOf(item % 2 ? 0xFFFFFF : 0xFAF0E5));
    } else {
        p->fillRect(area, palette().color(QPalette::Base));
    }

    for (int visual = 0; visual < columns; ++visual) {
        const int c = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(c))
            continue;
        int left = m_header->sectionViewportPosition(c);
        const int right = left + m_header->sectionSize(c);
        // Column 0's text starts after the icon area rather than at the section edge.
        if (c == 0)
            left = std::max(left, fillLeft);
        const QStringView text = row->cells.view(c);
        // Empty cells draw nothing; the background is already filled.
        if (text.isEmpty())
            continue;
        const QString shown = fittedText(text, right - left);
        // A column's own format applies only to columns after the first whose text fits whole; cut
        // text is always left-aligned, so its start shows.
        const Qt::Alignment align = (c == 0 || shown != text) ? Qt::AlignLeft : alignmentFor(m_model->columnFormat(c));
        // Cells of m_linkColumn use one fixed colour instead of the row's text colour, selected or
        // not.
        p->setPen(c == m_linkColumn ? colourOf(0xFF0000) : textColour);
        p->drawText(QRect(left + kTextInset, bounds.top(), right - left - 2 * kTextInset, bounds.height()),
                    kTextFlags | align, shown);
    }
    // The focus frame covers the filled area of the current row and is drawn only while the list
    // has focus.
    if (hasFocus() && currentIndex().row() == item) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area;
        focus.backgroundColor = highlighted ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, this);
    }
    p->restore();
}

QString CNListCtrlEx::fittedText(QStringView text, int width) const
{
    constexpr qsizetype kKeptTexts = 4096;
    // Fitted texts are kept for the current font; a font change, or reaching 4096 entries, clears
    // them all at once.
    if (m_fittedFont != font() || m_fitted.size() >= kKeptTexts) {
        m_fitted.clear();
        m_fittedFont = font();
    }
    // Keyed by both text and width, so resizing a column misses the cache until each new width has
    // been fitted once.
    const QPair<QString, int> key(text.toString(), width);
    if (const auto kept = m_fitted.constFind(key); kept != m_fitted.cend())
        return *kept;
    return *m_fitted.insert(key, skin::fitText(fontMetrics(), key.first, width, kFitMargin));
}

bool CNListCtrlEx::inIconArea(const QPoint& point, int item) const
{
    const QRect rect = visualRect(m_model->index(item, 0));
    const int left = m_header->sectionViewportPosition(0);
    // x is tested from kIconAreaLeft up to the first section's left plus kIconAreaWidth; y skips
    // the row's top 3 pixels.
    return point.x() >= kIconAreaLeft && point.x() < left + kIconAreaWidth && point.y() >= rect.top() + 3
           && point.y() <= rect.bottom();
}

void CNListCtrlEx::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return; // a press over no item does nothing
    // A press in the icon area still reaches the base handler afterwards, so it selects the row as
    // well.
    if (!m_images.isEmpty() && inIconArea(event->position().toPoint(), index.row())) {
        viewport()->setCursor(Qt::PointingHandCursor);
        // With no owner set, an icon press only changes the cursor.
        if (m_owner)
            emit iconClicked(this, index.row());
    } else {
        viewport()->setCursor(Qt::ArrowCursor);
    }
    QTreeView::mousePressEvent(event);
}

void CNListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Off the rows the item is -1: some lists act on any double click (an empty list too).
    const QModelIndex index = indexAt(event->position().toPoint());
    // The signal comes before the base handler runs.
    emit itemDoubleClicked(this, index.isValid() ? index.row() : -1);
    if (index.isValid())
        QTreeView::mouseDoubleClickEvent(event);
}

void CNListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool hand = index.isValid() && !m_images.isEmpty() && inIconArea(event->position().toPoint(), index.row());
    // A widget keeps its cursor until told otherwise, so every move sets it, over an item or not.
    viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves over empty space skip the base handler.
    if (index.isValid())
        QTreeView::mouseMoveEvent(event);
}

QPixmap CNListCtrlEx::DragPicture(const QList<int>& items) const
{
    constexpr int kImageSize = 16;
    constexpr int kMostTextWidth = 320;
    const QFontMetrics metrics(font());
    const int lineHeight = std::max(kImageSize, metrics.height()) + 4;
    struct Line {
        const QPixmap* image = nullptr;
        QString text;
    };
    std::vector<Line> lines;
    for (const int item : items) {
        const CListRowsModel::Row* row = m_model->row(item);
        if (!row)
            continue;
        // After kDragPictureItems lines a single "..." line ends the list; invalid items are
        // skipped and do not count.
        if (int(lines.size()) == kDragPictureItems) {
            lines.push_back({nullptr, QStringLiteral("...")});
            break;
        }
        const QPixmap* image = row->image >= 0 && row->image < m_images.size() ? &m_images[row->image] : nullptr;
        lines.push_back({image, metrics.elidedText(row->cells.value(0), Qt::ElideMiddle, kMostTextWidth)});
    }
    // With no valid item the result is a null pixmap.
    if (lines.empty())
        return {};
    int textWidth = 0;
    for (const Line& line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line.text));
    const QSize size(kIconAreaWidth + textWidth + 2 * kTextInset, lineHeight * int(lines.size()));
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels and marked with the ratio, so it is drawn at logical size and
    // stays sharp on scaled screens.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(font());
    QColor back = palette().color(QPalette::Highlight);
    // An alpha of 200 out of 255 leaves whatever is behind the drag picture partly visible.
    back.setAlpha(200);
    for (int index = 0; index < int(lines.size()); ++index) {
        const Line& line = lines[index];
        const int top = index * lineHeight;
        if (line.image)
            painter.drawPixmap(QRect(kIconAreaLeft, top + (lineHeight - kImageSize) / 2, kImageSize, kImageSize), *line.image);
        // The text band starts after the icon column, which stays transparent apart from the
        // picture.
        const QRect text(kIconAreaWidth, top + 1, textWidth + 2 * kTextInset, lineHeight - 2);
        painter.fillRect(text, back);
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(text.adjusted(kTextInset, 0, -kTextInset, 0), kTextFlags | Qt::AlignLeft, line.text);
    }
    return picture;
}

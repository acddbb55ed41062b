/*
 * Builds the three entry lists the result pages share: a skinned tab strip chooses which of the
 * added, deleted and dead-link lists is visible, and a column of tool buttons acts on that list's
 * selection. Rows come in through addPages, addDeletedPages and addDeadLinks, each with item data
 * pointing at a ValueTextEntry in m_entries, freed only by clear. Tools move rows within or
 * between lists, edit them through dialogs run by modal, and reach the page through
 * restoredPriority and forgetDeadLink. ShowTab keeps tools and total in step with the tab;
 * viewport resizes drive sizeColumns.
 */
#include "quelvar/gui/pages/EntryLists.h"

#include "quelvar/gui/dialogs/DlgMainCResErr.h"
#include "quelvar/gui/dialogs/DlgMainCResInfo.h"
#include "quelvar/gui/dialogs/DlgMainFilter.h"

#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/ItemData.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/SkinTab.h"

#include <QEvent>
#include <QLabel>
#include <QUrl>

#include <numeric>

namespace {

// The page lists' columns are address, priority, last modified and change interval; the dead-link
// list has address and reason.
constexpr int kPageColumnCount = 4;
constexpr int kToolX = 37; // the tools' column, left of the right edge
// Vertical distance between stacked tools: a tool's height of 26 plus 4.
constexpr int kToolStep = 30;
constexpr int kToolWidth = 27;
constexpr int kToolHeight = 26;
// The lists end 43 pixels from the page's right edge and 70 above its bottom; layOut applies both.
constexpr int kListRight = 43;
constexpr int kListBottom = 70;
constexpr int kRowHeight = 20;
constexpr std::uint32_t kTabCaption = 0xBA783B;
constexpr std::uint32_t kTabBackground = 0xFFFFFF;
constexpr int kTabWidth = 130; // the tab bitmaps' size
constexpr int kTabHeight = 30;

// Bitmaps (normal, hover, pressed) of the tools, by their place in the tool table.
enum ToolSlot { Top,
                Up,
                Down,
                Bottom,
                Edit,
                Delete,
                Restore,
                Time,
                Clear,
                Filter,
                ToolCount };
// Each slot's three bitmaps follow one another from this id: Edit, slot 4, uses 402, 403 and 404.
constexpr int kToolBitmapBase = 390;

// The change interval a restored dead link gets.
const QString kAlways = QStringLiteral("Always");
// Only its drawn width is used, as the floor of the last-modified column.
const QString kTimeSample = QStringLiteral("2026-12-31T23:59:59+00:00");

// The rows' images, from one strip with magenta for transparent: a page to add, a deleted
// page, a dead link; the image is also where a press opens the row's address.
constexpr int kRowStrip = 359;
// The strip's images are 16 pixels square, side by side.
constexpr int kRowImage = 16;

// The key colour, and the edge pixels a smoothed drawing mixed with it.
bool nearMagenta(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Pure magenta (255, 0, 255) passes, and so does a mixed edge pixel such as (200, 90, 180);
    // (200, 120, 200) fails on green.
    return r > 150 && b > 150 && g < 110 && std::abs(r - b) < 60;
}

QList<QPixmap> rowImages()
{
    // ARGB32 lets a matched pixel become fully transparent 0.
    QImage strip = skin::loadBitmap(kRowStrip).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if (nearMagenta(strip.pixel(x, y)))
                strip.setPixel(x, y, 0);
    QList<QPixmap> images;
    // One image per 16 pixels of width: a 40-pixel strip gives three, cut at x 0, 16 and 32.
    for (int i = 0; i * kRowImage < strip.width(); ++i)
        images << QPixmap::fromImage(strip.copy(i * kRowImage, 0, kRowImage, kRowImage));
    return images;
}

bool askOkCancel(const QString& text)
{
    // Any answer other than Ok counts as no.
    return platform::showMessage({QString(), text, platform::MessageButtons::OkCancel, platform::MessageIcon::Question})
           == platform::MessageAnswer::Ok;
}

QString nowText()
{
    // Stamps for rows use the wall clock, in W3C form.
    return FormatW3cTime(platform::wallNow());
}

} // namespace

CEntryLists::CEntryLists(QWidget* page, const EntryListsPlace& place)
    : QObject(page), m_page(page), m_place(place)
{
    m_tab = new CSkinTab(page);
    skin::setControlId(m_tab, place.tabId);
    m_tab->setGeometry(place.tabStrip.left(), place.tabStrip.top(), place.tabStrip.width(), place.tabStrip.height());
    m_tab->SetTabCount(3);
    m_tab->SetColors(kTabCaption, kTabBackground);
    m_tab->SetTextFormat(1);
    m_tab->ActivateToolTips(1);
    for (int t = 0; t < 3; ++t) {
        const int bottom = place.tabStrip.height();
        // Tabs are 130 wide with a 4-pixel gap, aligned to the strip's bottom: tab 1 spans x 134
        // to 264.
        m_tab->SetTabRect(t, t * (kTabWidth + 4), bottom - kTabHeight, t * (kTabWidth + 4) + kTabWidth, bottom);
        m_tab->SetTabBitmaps(t, 160, 159, 158);
        m_tab->SetTabPoint(t, 0, 0);
        m_tab->SetTabFont(t, -12);
    }
    m_tab->SetCurSel(AddedTab);

    // In Tab order, so m_lists[t] is the list of Tab t.
    const int ids[3] = {place.addedId, place.deletedId, place.deadLinkId};
    // All three lists share one image list; a row's image index is its Tab value, matching the
    // strip's order of added, deleted and dead link.
    const QList<QPixmap> images = rowImages();
    for (int t = 0; t < 3; ++t) {
        auto* list = new CNListCtrlEx(page);
        skin::setControlId(list, ids[t]);
        list->SetStripedRows(1);
        list->SetRowHeight(kRowHeight);
        list->SetShowSelectionAlways(true);
        list->SetOwnerWnd(this);
        list->SetImageList(images);
        // The viewport's resize events reach eventFilter, which sizes that list's columns.
        list->viewport()->installEventFilter(this);
        const int columns = t == DeadLinkTab ? 2 : kPageColumnCount;
        for (int c = 0; c < columns; ++c)
            list->InsertColumn(c, QString());
        connect(list, &CNListCtrlEx::itemDoubleClicked, this, &CEntryLists::EditRow); // 0x451
        connect(list, &CNListCtrlEx::iconClicked, this, &CEntryLists::OpenRow); // 0x452
        m_lists[size_t(t)] = list;
    }
    connect(m_tab, &CSkinTab::tabChanged, this, &CEntryLists::OnTabChanged); // 0x464, queued by the strip itself

    m_total = new QLabel(page);
    skin::setControlId(m_total, place.totalId);

    // In ToolSlot order, so m_tools[slot] is that slot's tool; the connects and placeTools index
    // by slot.
    const std::array<int, ToolCount> toolIds = {place.moveIds[0], place.moveIds[1], place.moveIds[2], place.moveIds[3],
                                                place.editId, place.deleteId, place.restoreId, place.timeId,
                                                place.clearId, place.filterId};
    for (int slot = 0; slot < ToolCount; ++slot) {
        auto* b = new CNButtonEx(page);
        skin::setControlId(b, toolIds[size_t(slot)]);
        b->SetDrawStyle(2);
        const int base = kToolBitmapBase + slot * 3;
        b->SetBitmaps(base, base + 1, base + 2, base);
        b->resize(kToolWidth, kToolHeight);
        b->setFocusPolicy(Qt::NoFocus);
        m_tools.push_back({toolIds[size_t(slot)], b});
    }
    for (int m = 0; m < 4; ++m)
        connect(m_tools[size_t(m)].button, &QPushButton::clicked, this, [this, m] { MoveFirstSelected(m); });
    connect(m_tools[Edit].button, &QPushButton::clicked, this, &CEntryLists::OnEdit);
    connect(m_tools[Delete].button, &QPushButton::clicked, this, &CEntryLists::OnDelete);
    connect(m_tools[Restore].button, &QPushButton::clicked, this, &CEntryLists::OnRestore);
    connect(m_tools[Time].button, &QPushButton::clicked, this, &CEntryLists::OnTime);
    connect(m_tools[Clear].button, &QPushButton::clicked, this, &CEntryLists::OnClear);
    connect(m_tools[Filter].button, &QPushButton::clicked, this, &CEntryLists::OnFilter);

    // Shows the added list and places its tools before any text is set.
    ShowTab(AddedTab);
    ApplyLanguage();
}

CEntryLists::~CEntryLists() = default;

CNButtonEx* CEntryLists::button(int id) const
{
    for (const Tool& tool : m_tools)
        if (tool.id == id)
            return tool.button;
    // Null when no tool has the id.
    return nullptr;
}

void CEntryLists::ApplyLanguage()
{
    const QString tabKeys[3] = {LangText(QStringLiteral("ID_WEB_SPIDER_TAB_ADD")),
                                LangText(QStringLiteral("ID_WEB_SPIDER_TAB_DELETE")),
                                LangText(QStringLiteral("ID_WEB_SPIDER_TAB_ERROR"))};
    for (int t = 0; t < 3; ++t)
        m_tab->SetTabToolTip(t, tabKeys[t]);
    const QString pageHeads[kPageColumnCount] = {LangText(QStringLiteral("ADD_PAGE_LIST_ADDRESS")),
                                                 LangText(QStringLiteral("ADD_PAGE_LIST_PRIORITY")),
                                                 LangText(QStringLiteral("ADD_PAGE_LIST_LAST_MODIFY_TIME")),
                                                 LangText(QStringLiteral("ADD_PAGE_LIST_MODIFY_INTERVAL"))};
    for (int c = 0; c < kPageColumnCount; ++c) {
        addedList()->SetColumnText(c, pageHeads[c]);
        deletedList()->SetColumnText(c, pageHeads[c]);
    }
    deadLinkList()->SetColumnText(0, LangText(QStringLiteral("ERROR_PAGE_LIST_ADDRESS")));
    deadLinkList()->SetColumnText(1, LangText(QStringLiteral("ERROR_PAGE_LIST_RESON")));
    const std::pair<int, QString> tips[] = {
        {Top, LangText(QStringLiteral("IDC_BTN_ADDPAGE_BOF"))},
        {Up, LangText(QStringLiteral("IDC_BTN_ADDPAGE_LAST"))},
        {Down, LangText(QStringLiteral("IDC_BTN_ADDPAGE_NEXT"))},
        {Bottom, LangText(QStringLiteral("IDC_BTN_ADDPAGE_EOF"))},
        {Delete, LangText(QStringLiteral("IDC_BTN_ADDPAGE_DEL"))},
        {Restore, LangText(QStringLiteral("IDC_BTN_DELPAGE_REV"))},
        {Time, LangText(QStringLiteral("IDM_TIME"))},
        {Clear, LangText(QStringLiteral("IDM_CLS"))},
        {Filter, LangText(QStringLiteral("IDM_FILTER"))},
    };
    for (const auto& [slot, text] : tips)
        m_tools[size_t(slot)].button->SetToolTipText(text);
    // The edit tool's tip differs between the pages; each page sets it.
    refreshTotal();
}

// --- rows ---------------------------------------------------------------------------------

ValueTextEntry* CEntryLists::newEntry(int value, const QString& title)
{
    // Entries are only appended, and a deque's push_back leaves earlier elements where they are,
    // so rows' item data taken earlier still point at their entries.
    m_entries.push_back({value, title});
    return &m_entries.back();
}

ValueTextEntry* CEntryLists::entryOf(const CNListCtrlEx* list, int row) const
{
    // Reads back the pointer newEntry handed out; titleOf and rowsOf allow for a row without one.
    return skin::itemRecord<ValueTextEntry>(list->GetItemData(row));
}

QString CEntryLists::titleOf(const CNListCtrlEx* list, int row) const
{
    const ValueTextEntry* entry = entryOf(list, row);
    return entry ? entry->Text : QString();
}

void CEntryLists::addPages(const QList<ResultPageRow>& rows)
{
    appendPages(AddedTab, rows);
}

void CEntryLists::addDeletedPages(const QList<ResultPageRow>& rows)
{
    appendPages(DeletedTab, rows);
}

void CEntryLists::appendPages(int tab, const QList<ResultPageRow>& rows)
{
    CNListCtrlEx* target = list(tab);
    std::vector<CListRowsModel::Row> items;
    items.reserve(size_t(rows.size()));
    // Each entry's value is the row's index when it joins: two rows appended to a list of 5 get 5
    // and 6.
    int index = target->GetItemCount();
    for (const ResultPageRow& row : rows) {
        const QVariant entry = skin::itemData(newEntry(index++, row.title));
        // Cells in column order, and the tab as the row's image.
        items.push_back({{row.url, row.priority, row.lastModified, row.changeFrequency}, entry, tab});
    }
    // The whole batch goes in with one AppendItems, so the list changes once.
    target->AppendItems(std::move(items));
}

void CEntryLists::addDeadLinks(const QList<RunDeadLinkRow>& rows)
{
    std::vector<CListRowsModel::Row> items;
    items.reserve(size_t(rows.size()));
    int index = deadLinkList()->GetItemCount();
    for (const RunDeadLinkRow& row : rows)
        items.push_back({{row.url, row.reason}, skin::itemData(newEntry(index++, row.reason)), DeadLinkTab});
    deadLinkList()->AppendItems(std::move(items));
}

void CEntryLists::clear()
{
    for (CNListCtrlEx* list : m_lists)
        list->DeleteAllItems();
    // Entries are freed after the rows, so no row is left pointing at a freed entry.
    m_entries.clear();
    refreshTotal();
}

QList<SitemapRow> CEntryLists::rowsOf(const CNListCtrlEx* list) const
{
    QList<SitemapRow> rows;
    const CListRowsModel* model = list->Rows();
    rows.reserve(model->rowCount());
    for (int i = 0, n = model->rowCount(); i < n; ++i) {
        const CListRowsModel::Row* row = model->row(i);
        const auto* entry = skin::itemRecord<ValueTextEntry>(row->data);
        // Rows follow the model's order, which is the order shown; the fifth field is the entry's
        // title.
        rows.append({row->cells.value(0), row->cells.value(1), row->cells.value(2), row->cells.value(3),
                     entry ? entry->Text : QString()});
    }
    return rows;
}

QList<SitemapRow> CEntryLists::addedRows() const
{
    return rowsOf(addedList());
}

QList<SitemapRow> CEntryLists::deletedRows() const
{
    return rowsOf(deletedList());
}

// --- tools --------------------------------------------------------------------------------

void CEntryLists::MoveFirstSelected(int tool)
{
    CNListCtrlEx* list = addedList();
    const int from = list->GetFirstSelectedItem();
    if (from < 0)
        return;
    const int last = list->GetItemCount() - 1;
    // Targets for tools 0 to 3: first row, one up, one down, last row. With 10 rows and row 0
    // selected, Up gives -1 and is ignored; Bottom gives 9.
    const int targets[4] = {0, from - 1, from + 1, last};
    // A tool index outside 0 to 3 takes the nearest end.
    const int to = targets[std::clamp(tool, 0, 3)];
    if (to < 0 || to > last || to == from)
        return;
    CListRowsModel* model = list->Rows();
    // Copied before removal; inserting at to in the shortened list lands it at to: moving row 3
    // down removes it, and inserting at 4 puts it after the row that was 4.
    CListRowsModel::Row row = *model->row(from);
    model->removeRowsAt({from});
    model->insertRow(to, std::move(row));
    list->SelectItem(to);
    list->scrollTo(model->index(to, 0));
}

// Every selected row, first selected first, to the end of the other list: one change each.
void CEntryLists::moveSelected(CNListCtrlEx* from, CNListCtrlEx* to)
{
    const QList<int> selected = from->GetSelectedItems();
    if (selected.isEmpty())
        return;
    std::vector<CListRowsModel::Row> moved;
    std::vector<int> rows;
    moved.reserve(size_t(selected.size()));
    rows.reserve(size_t(selected.size()));
    // Rows moved into the deleted list take its image; into the added list, the added image.
    const int image = to == deletedList() ? DeletedTab : AddedTab;
    for (int r : selected) {
        moved.push_back(*from->Rows()->row(r));
        moved.back().image = image;
        rows.push_back(r);
    }
    // The selection is cleared before the rows it names are removed.
    from->clearSelection();
    // All chosen rows go in one DeleteItems, so the source changes once.
    from->DeleteItems(std::move(rows));
    to->AppendItems(std::move(moved));
    refreshTotal();
}

void CEntryLists::OnDelete()
{
    moveSelected(addedList(), deletedList());
}

void CEntryLists::OnRestore()
{
    // On the added tab Restore does nothing; placeTools hides it there.
    if (m_shownTab == DeletedTab)
        moveSelected(deletedList(), addedList());
    else if (m_shownTab == DeadLinkTab)
        restoreDeadLink();
}

void CEntryLists::restoreDeadLink()
{
    CNListCtrlEx* dead = deadLinkList();
    const int row = dead->GetFirstSelectedItem();
    if (row < 0)
        return;
    CDlgMainCResErr prompt;
    // Cancelling the prompt leaves the dead link where it is.
    if (modal(prompt) != QDialog::Accepted)
        return;
    const QString address = dead->GetItemText(row, 0);
    // Without a restoredPriority callback the priority is empty.
    const QString priority = restoredPriority ? restoredPriority(address) : QString();
    // The dead link's entry is reused, its value becoming the new row's index in the added list
    // and its text the prompt's text; a row without one gets a new entry.
    ValueTextEntry* entry = entryOf(dead, row);
    const int index = addedList()->GetItemCount();
    if (entry) {
        entry->Value = index;
        entry->Text = prompt.text();
    } else {
        entry = newEntry(index, prompt.text());
    }
    (void)dead->DeleteItem(row); // the row was just read
    // The restored row is stamped now, with change interval Always and the added image.
    addedList()->AppendItems({{{address, priority, nowText(), kAlways}, skin::itemData(entry), AddedTab}});
    refreshTotal();
}

void CEntryLists::OnEdit()
{
    // No selection gives -1, which EditRow ignores.
    EditRow(addedList(), addedList()->GetFirstSelectedItem());
}

void CEntryLists::EditRow(CNListCtrlEx* list, int row)
{
    // Dead-link rows are not editable, and rows outside the list are ignored.
    if (row < 0 || !list || list == deadLinkList() || row >= list->GetItemCount())
        return;
    CDlgMainCResInfo editor;
    // The editor takes address, priority, change interval, last modified, so columns 0, 1, 3, 2 in
    // that order; the result goes back to columns 0 to 3 by field.
    editor.SetEntry({list->GetItemText(row, 0), list->GetItemText(row, 1), list->GetItemText(row, 3),
                     list->GetItemText(row, 2)},
                    list);
    if (modal(editor) != QDialog::Accepted)
        return;
    const CDlgMainCResInfo::Entry entry = editor.entry();
    CListRowsModel* model = list->Rows();
    model->setCell(row, 0, entry.address);
    model->setCell(row, 1, entry.priority);
    model->setCell(row, 2, entry.lastModified);
    model->setCell(row, 3, entry.changeFrequency);
}

void CEntryLists::OpenRow(CNListCtrlEx* list, int row)
{
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    // Only a web address goes to the desktop: a row can hold anything a site linked to.
    const QUrl url(list->GetItemText(row, 0), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    (void)platform::openDocument(url.toString()); // a browser that does not start is not reported
}

void CEntryLists::OnTime()
{
    if (!askOkCancel(LangText(QStringLiteral("ID_MESSAGEBOX_21"))))
        return;
    // Every added row's last-modified column gets the same stamp.
    addedList()->Rows()->fillColumn(2, nowText());
}

void CEntryLists::OnClear()
{
    CNListCtrlEx* dead = deadLinkList();
    const int row = dead->GetFirstSelectedItem();
    // Clear acts only on the dead-link tab, with a selection and an Ok; the total is refreshed in
    // every case.
    if (m_shownTab == DeadLinkTab && row >= 0 && askOkCancel(LangText(QStringLiteral("ID_MESSAGEBOX_20")))) {
        const QString address = dead->GetItemText(row, 0);
        // The run forgets the address whichever pages linked to it, and so does the list.
        std::vector<int> rows;
        // Indices are collected before any deletion, so they name rows as they were: if rows 1 and
        // 4 share the address, both go in one DeleteItems.
        for (int r = 0, n = dead->GetItemCount(); r < n; ++r)
            if (dead->GetItemText(r, 0) == address)
                rows.push_back(r);
        dead->DeleteItems(std::move(rows));
        if (forgetDeadLink)
            forgetDeadLink(address);
    }
    refreshTotal();
}

void CEntryLists::OnFilter()
{
    CDlgMainFilter filter;
    filter.SetLists(addedList(), deletedList());
    (void)modal(filter); // the rows it moved are all there is to it
    // The rows it moved join the deleted pages' image.
    CListRowsModel* deleted = deletedList()->Rows();
    // Every deleted row is reset to the deleted image, which covers rows the filter moved there.
    for (int r = 0, n = deleted->rowCount(); r < n; ++r)
        deleted->row(r)->image = DeletedTab;
    // The images were changed on the model's rows directly, so the viewport is repainted here.
    deletedList()->viewport()->update();
    refreshTotal();
}

int CEntryLists::modal(QDialog& dialog)
{
    // Without runModal the dialog runs its own exec loop.
    return runModal ? runModal(dialog) : dialog.exec();
}

// --- tabs and layout ----------------------------------------------------------------------

void CEntryLists::OnTabChanged(int, int current)
{
    ShowTab(current);
}

void CEntryLists::ShowTab(int tab)
{
    // Values outside 0 to 2 are ignored, so m_lists is never indexed out of range here.
    if (tab < AddedTab || tab > DeadLinkTab)
        return;
    m_shownTab = tab;
    m_tab->SetCurSel(tab);
    // The hidden lists keep their rows and selection.
    for (int t = 0; t < 3; ++t)
        m_lists[size_t(t)]->setVisible(t == tab);
    placeTools();
    refreshTotal();
}

void CEntryLists::placeTools()
{
    const int x = m_page->width() - kToolX;
    const int top = m_place.listTop;
    const int h = m_page->height();
    std::array<QPoint, ToolCount> at{};
    std::array<bool, ToolCount> shown{};
    // On the added tab the move tools stack from listTop, 30 apart, and Time, Edit, Delete and
    // Filter sit at fixed distances above the bottom: on a 500-high page at y 314, 344, 374 and
    // 404.
    if (m_shownTab == AddedTab) {
        for (int m = 0; m < 4; ++m) {
            at[size_t(m)] = {x, top + m * kToolStep};
            shown[size_t(m)] = true;
        }
        const std::pair<int, int> lower[] = {{Time, 186}, {Edit, 156}, {Delete, 126}, {Filter, 96}};
        for (const auto& [slot, up] : lower) {
            at[size_t(slot)] = {x, h - up};
            shown[size_t(slot)] = true;
        }
    } else {
        // The other tabs show Restore at the top, and the dead-link tab Clear under it.
        at[Restore] = {x, top};
        shown[Restore] = true;
        if (m_shownTab == DeadLinkTab) {
            at[Clear] = {x, top + kToolStep};
            shown[Clear] = true;
        }
    }
    // Tools not placed stay at (0, 0) and hidden.
    for (int slot = 0; slot < ToolCount; ++slot) {
        CNButtonEx* b = m_tools[size_t(slot)].button;
        b->move(at[size_t(slot)]);
        b->setVisible(shown[size_t(slot)]);
    }
}

void CEntryLists::layOut(int width, int height)
{
    // With width 800, height 600 and listTop 100 the lists' corners are (6, 100) and (757, 530).
    const QRect lists(QPoint(6, m_place.listTop), QPoint(width - kListRight, height - kListBottom));
    for (CNListCtrlEx* list : m_lists)
        list->setGeometry(lists); // each sizes its columns when its viewport takes the new size
    placeTools();
    // y is measured up from the bottom: total (20, 50) on a 600-high page puts the label at (20,
    // 550).
    m_total->move(m_place.total.x(), height - m_place.total.y());
}

// The columns share the list's width in the page's proportions; a column of the page lists
// after the address is at least as wide as its heading and a full time stamp, the address
// taking what is left.
void CEntryLists::sizeColumns(int t)
{
    {
        CNListCtrlEx* list = m_lists[size_t(t)];
        const bool pages = t != DeadLinkTab;
        const int* parts = pages ? m_place.pageColumns.data() : m_place.deadLinkColumns.data();
        const int count = pages ? kPageColumnCount : 2;
        const int sum = std::accumulate(parts, parts + count, 0);
        const int width = list->viewport()->width();
        // Zero proportions or a viewport not yet sized leave the columns as they are.
        if (sum <= 0 || width <= 0)
            return;
        std::array<int, kPageColumnCount> widths{};
        int rest = width;
        // Right to left, so the address, column 0, gets what the others leave.
        for (int c = count - 1; c >= 0; --c) {
            widths[size_t(c)] = width * parts[c] / sum;
            if (pages && c > 0) {
                const QFontMetrics metrics = list->fontMetrics();
                // The heading's text width plus 24, and for column 2 the sample stamp's width plus
                // 12, are floors for the column.
                const int heading = list->header()->fontMetrics().horizontalAdvance(list->Rows()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 24;
                const int sample = c == 2 ? metrics.horizontalAdvance(kTimeSample) + 12 : 0;
                widths[size_t(c)] = std::max({widths[size_t(c)], heading, sample});
            }
            if (c > 0)
                rest -= widths[size_t(c)];
        }
        // Parts 4, 1, 2, 1 on 800 pixels give 400, 100, 200, 100. On 300 pixels with floors 70,
        // 170 and 80 the others take 320, so rest is -20 and the address gets half its share, 75.
        widths[0] = std::max(rest, width * parts[0] / sum / 2);
        for (int c = 0; c < count; ++c)
            list->header()->resizeSection(c, widths[size_t(c)]);
    }
}

bool CEntryLists::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (int t = 0; t < 3; ++t)
            if (m_lists[size_t(t)]->viewport() == watched)
                sizeColumns(t);
    }
    return QObject::eventFilter(watched, event);
}

void CEntryLists::refreshTotal()
{
    // The count is of the shown tab's list only.
    m_total->setText(
        platform::safeFormat(LangText(QStringLiteral("IDC_STC_MAIN_CLOG_TOTAL")), {list(m_shownTab)->GetItemCount()}));
    m_total->adjustSize();
    // Repaints the page under the label at its new size.
    m_page->update(m_total->geometry());
}

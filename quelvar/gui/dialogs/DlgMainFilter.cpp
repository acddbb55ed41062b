/*
 * Searches one caller-owned list and moves the hits into another, through a hit list of its own.
 * SetLists must come before a search. OnSearch fills the hit list with the matching source
 * addresses, each hit holding its source row index as item data. OnDrop removes hits and OnMove
 * uses the stored indexes to take rows out of the source, so the indexes name the right rows only
 * while the source is unchanged between the search and the move.
 */
#include "quelvar/gui/dialogs/DlgMainFilter.h"

#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/WildcardMatch.h"

#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"

#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

enum ControlIds {
    IDC_CLOSE = 1274,
    IDC_DROP = 1275,
    IDC_RDO_FILE = 1276,
    IDC_RDO_PATH = 1277,
    IDC_EDIT_FILE = 1278,
    IDC_EDIT_PATH = 1279,
    IDC_SEARCH = 1280,
    IDC_HITS = 1281,
    IDC_MOVE = 1282,
};

// The columns a page's list rows carry over: address, priority, last change, frequency.
constexpr int kPageColumns = 4;

} // namespace

CDlgMainFilter::CDlgMainFilter(QWidget* parent)
    : SmallDialog(480, 430, parent)
{
    // The controls must exist before applyLanguage sets their texts. The file-name mode is ticked
    // from the start, so a search before any choice uses the file edit.
    createControls();
    m_fileRadio->setChecked(true);
    applyLanguage();

    connect(m_search, &QPushButton::clicked, this, &CDlgMainFilter::OnSearch);
    connect(m_drop, &QPushButton::clicked, this, &CDlgMainFilter::OnDrop);
    connect(m_move, &QPushButton::clicked, this, &CDlgMainFilter::OnMove);
    // Close ends the dialog with Rejected.
    connect(closeButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgMainFilter::createControls()
{
    skin::setControlId(closeButton(), IDC_CLOSE);
    m_fileRadio = addControl<QRadioButton>(IDC_RDO_FILE, 22, 52, 150, 22);
    m_fileEdit = addControl<QLineEdit>(IDC_EDIT_FILE, 176, 51, 282, 24);
    m_pathRadio = addControl<QRadioButton>(IDC_RDO_PATH, 22, 86, 150, 22);
    m_pathEdit = addControl<QLineEdit>(IDC_EDIT_PATH, 176, 85, 282, 24);
    // With the filter in place, focus entering either edit ticks that edit's mode (see
    // eventFilter).
    for (QLineEdit* edit : {m_fileEdit, m_pathEdit})
        edit->installEventFilter(this);

    m_search = addControl<CNButtonEx>(IDC_SEARCH, 362, 120, 96, 28);
    quelvar::setupActionButton(*m_search);

    m_hits = addControl<CNListCtrlEx>(IDC_HITS, 22, 160, 436, 214);
    m_hits->SetStripedRows(1);
    m_hits->SetRowHeight(20);
    m_hits->SetShowSelectionAlways(true);
    // One column, scaled for the screen's DPI; 430 of the list's 436 pixels leaves room for its
    // border.
    m_hits->InsertColumn(0, LangText(QStringLiteral("IDC_LST_MAIN_FILTER_RES")), LVCFMT_LEFT, dpi().ScaleX(430));

    m_drop = addControl<CNButtonEx>(IDC_DROP, 22, 386, 28, 28);
    m_drop->SetDrawStyle(2);
    m_drop->SetBitmaps(321, 322, 320, 320);

    m_move = addControl<CNButtonEx>(IDC_MOVE, 318, 386, 140, 28);
    quelvar::setupActionButton(*m_move);
    // No image offset: the face has no picture beside the caption, which is centred.
}

void CDlgMainFilter::applyLanguage()
{
    setTitle(LangText(QStringLiteral("IDD_DLG_MAIN_FILTER")));
    m_fileRadio->setText(LangText(QStringLiteral("IDC_RDO_MAIN_FILTER_FILE")));
    m_pathRadio->setText(LangText(QStringLiteral("IDC_RDO_MAIN_FILTER_PATH")));
    m_search->SetText(LangText(QStringLiteral("IDC_BTN_MAIN_FILTER_OK")));
    m_move->SetText(LangText(QStringLiteral("IDC_BTN_MAIN_FILTER_CLS")));
    m_drop->SetToolTipText(LangText(QStringLiteral("IDM_DEL")));
}

void CDlgMainFilter::SetLists(CNListCtrlEx* source, CNListCtrlEx* target)
{
    m_source = source;
    m_target = target;
}

// Typing into a pattern's edit chooses its mode.
bool CDlgMainFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The change comes on focus-in, not on typing, so clicking or tabbing into an edit switches
    // the mode before anything is typed. The event still goes on to the base class.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_fileEdit)
            m_fileRadio->setChecked(true);
        else if (watched == m_pathEdit)
            m_pathRadio->setChecked(true);
    }
    return SmallDialog::eventFilter(watched, event);
}

// One pass over the source rows, the hits added in one change of the list.
void CDlgMainFilter::OnSearch()
{
    // The hits are cleared first, so a search without a source or with an empty pattern leaves the
    // hit list empty.
    m_hits->DeleteAllItems();
    if (!m_source)
        return;
    const bool fileMode = m_fileRadio->isChecked();
    const QString pattern = (fileMode ? m_fileEdit : m_pathEdit)->text();
    if (pattern.isEmpty())
        return;
    // The pattern is widened once, outside the loop, and the mode decides whether the file name or
    // the whole path is compared.
    const QString widened = urlfilter::WidenPattern(pattern);
    const auto mode = fileMode ? urlfilter::Mode::FileName : urlfilter::Mode::Path;
    const CListRowsModel* rows = m_source->Rows();
    std::vector<CListRowsModel::Row> hits;
    for (int index = 0, count = rows->rowCount(); index < count; ++index) {
        const QString address = rows->row(index)->cells.value(0);
        if (urlfilter::AddressMatches(address, widened, mode))
            hits.push_back({{address}, index});
    }
    m_hits->AppendItems(std::move(hits));
}

void CDlgMainFilter::OnDrop()
{
    // Only the first selected hit is removed, even when several rows are selected.
    const int selected = m_hits->GetFirstSelectedItem();
    if (selected >= 0)
        (void)m_hits->DeleteItem(selected); // a selected row is there to delete
}

// The moved rows leave the source in one change and join the target in one change, so a
// move of tens of thousands of rows costs two updates of each list.
void CDlgMainFilter::OnMove()
{
    if (m_source && m_target) {
        const CListRowsModel* hitRows = m_hits->Rows();
        std::vector<int> sourceRows;
        std::vector<CListRowsModel::Row> moved;
        // The hits are in ascending source order and are walked from the last, so the target
        // receives the rows in reverse source order and sourceRows holds the indexes in descending
        // order.
        for (int hit = hitRows->rowCount() - 1; hit >= 0; --hit) {
            const int index = hitRows->row(hit)->data.toInt();
            const CListRowsModel::Row* row = m_source->Rows()->row(index);
            // A hit whose index no longer names a source row is skipped.
            if (!row)
                continue;
            // The cells are cut or padded to four: a row with six cells keeps the first four, and
            // a row with two gets two empty strings added.
            QStringList cells = row->cells.mid(0, kPageColumns);
            while (cells.size() < kPageColumns)
                cells << QString();
            moved.push_back({cells, row->data});
            sourceRows.push_back(index);
        }
        // The rows are deleted only after every one has been read, so each index used in the loop
        // still points at its original row.
        m_source->DeleteItems(std::move(sourceRows));
        m_target->AppendItems(std::move(moved));
    }
    // The dialog ends with Accepted even when the lists were never set.
    accept();
}

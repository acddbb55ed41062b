/*
 * Builds the editor for one sitemap entry: four labelled fields on rows 36 pixels apart, filled by
 * SetEntry and read back by OnOK. SetEntry must run before the dialog is shown, since it stores
 * the entry, the address it opened with and the list to check against. OnOK builds an edited copy
 * from the fields and replaces m_entry only when the new address is not already in that list. The
 * Now button writes the current wall time, in W3C form, into the time field.
 */
#include "quelvar/gui/dialogs/DlgMainCResInfo.h"

#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"

#include <QComboBox>
#include <QLineEdit>

#include <tuple>

namespace {

enum ControlIds {
    IDC_CLOSE = 1000,
    IDC_EDIT_ADDRESS = 1232,
    IDC_COMBO_PRIORITY = 1233,
    IDC_COMBO_FREQUENCY = 1234,
    IDC_EDIT_TIME = 1235,
    IDC_LABEL_ADDRESS = 1241,
    IDC_LABEL_PRIORITY = 1242,
    IDC_LABEL_FREQUENCY = 1243,
    IDC_LABEL_TIME = 1244,
    IDC_NOW = 1271,
};

// The choices, as the lists show them.
const QStringList kPriorities = {"1.0", "0.8", "0.6", "0.4", "0.2"};
const QStringList kFrequencies = {"Always", "Hourly", "Daily", "Weekly", "Monthly", "Yearly", "Never"};

// Selects the item that equals the text exactly; none when no item does.
void selectExactly(QComboBox* combo, const QString& text)
{
    // findText gives -1 when no item matches, and index -1 leaves the box with nothing selected;
    // OnOK reads that -1 as "keep the stored text". For example, a stored priority of "0.5"
    // matches none of the five choices, so the box shows nothing and the entry keeps "0.5" unless
    // a choice is picked.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

CDlgMainCResInfo::CDlgMainCResInfo(QWidget* parent)
    : SmallDialog(450, 250, parent)
{
    skin::setControlId(closeButton(), IDC_CLOSE);
    const int rows[4] = {50, 86, 122, 158};
    const int labels[4] = {IDC_LABEL_ADDRESS, IDC_LABEL_PRIORITY, IDC_LABEL_FREQUENCY, IDC_LABEL_TIME};
    const QString keys[4] = {LangText(QStringLiteral("ADD_PAGE_LIST_ADDRESS")),
                             LangText(QStringLiteral("ADD_PAGE_LIST_PRIORITY")),
                             LangText(QStringLiteral("ADD_PAGE_LIST_MODIFY_INTERVAL")),
                             LangText(QStringLiteral("ADD_PAGE_LIST_LAST_MODIFY_TIME"))};
    // The labels have room for a language that says them at more length.
    for (int i = 0; i < 4; ++i)
        addControl<CNStaticEx>(labels[i], 22, rows[i] + 3, 152, 20)->SetText(keys[i]);
    m_address = addControl<QLineEdit>(IDC_EDIT_ADDRESS, 178, rows[0], 250, 24);
    m_priority = addControl<QComboBox>(IDC_COMBO_PRIORITY, 178, rows[1], 120, 24);
    m_priority->addItems(kPriorities);
    m_frequency = addControl<QComboBox>(IDC_COMBO_FREQUENCY, 178, rows[2], 120, 24);
    m_frequency->addItems(kFrequencies);
    m_time = addControl<QLineEdit>(IDC_EDIT_TIME, 178, rows[3], 218, 24);
    // The button goes right of the time field: 178 + 218 = 396, plus an 8-pixel gap gives 404, and
    // its width of 24 ends it at 428, where the address field ends (178 + 250).
    m_now = addControl<CNButtonEx>(IDC_NOW, 404, rows[3] + 1, 24, 22);
    m_now->SetDrawStyle(2);
    m_now->SetBitmaps(352, 353, 354, 354);
    m_now->SetToolTipText(LangText(QStringLiteral("IDM_TIME")));
    // A click on the button leaves the keyboard focus in whichever field had it.
    m_now->setFocusPolicy(Qt::NoFocus);

    std::tie(m_ok, m_cancel) = addOkCancel(228, 204);
    setTitle(LangText(QStringLiteral("IDD_DIALOG_WEB_SPIDER_INFO")));

    connect(m_now, &QPushButton::clicked, this, &CDlgMainCResInfo::OnNow);
    connect(m_ok, &QPushButton::clicked, this, &CDlgMainCResInfo::OnOK);
    connect(closeButton(), &QPushButton::clicked, this, [this] { done(kResultClose); });
}

void CDlgMainCResInfo::SetEntry(const Entry& entry, const CNListCtrlEx* list)
{
    m_entry = entry;
    // OnOK compares the edited address with this one, so keeping the unchanged address is not
    // taken as a duplicate even though its own row holds it.
    m_openedAddress = entry.address;
    m_list = list;
    m_address->setText(entry.address);
    m_time->setText(entry.lastModified);
    selectExactly(m_frequency, entry.changeFrequency);
    selectExactly(m_priority, entry.priority);
    m_address->setFocus();
}

void CDlgMainCResInfo::OnNow()
{
    m_time->setText(FormatW3cTime(platform::wallNow()));
}

void CDlgMainCResInfo::OnOK()
{
    // The edits go into a copy, so a refused OK leaves entry() as SetEntry gave it.
    Entry edited = m_entry;
    edited.address = m_address->text();
    edited.lastModified = m_time->text();
    // An index of -1 means the stored value matched no choice and none was picked, so the old text
    // stays.
    if (m_frequency->currentIndex() >= 0)
        edited.changeFrequency = m_frequency->currentText();
    if (m_priority->currentIndex() >= 0)
        edited.priority = m_priority->currentText();
    // Only a changed address is checked, against column 0 of every row, by exact, case-sensitive
    // QString comparison. Opened as "a/x" and changed to "a/y", which row 5 holds, the warning
    // appears and the dialog stays open. Without a list there is no check.
    if (m_list && edited.address != m_openedAddress) {
        const CListRowsModel* rows = m_list->Rows();
        for (int r = 0, n = rows->rowCount(); r < n; ++r) {
            if (rows->row(r)->cells.value(0) == edited.address) {
                tell(LangText(QStringLiteral("ID_MESSAGEBOX_22")), platform::MessageIcon::Warning);
                return;
            }
        }
    }
    m_entry = edited;
    accept();
}

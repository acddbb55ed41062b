/*
 * Builds the Site Info tab, loads a record's name, URL, depth, time-out, count and extension mask
 * into it, and writes all but the read-only name back on save. kExtensionBoxes is indexed by bit,
 * so check i is bit i of the Type mask. The URL edit writes the record while the user types and
 * signals the editor; a separate handler recolours the edit on every change. Two handlers hold the
 * count edit in range. The select-all check and the extension checks keep each other in step
 * through clicked signals only.
 */
#include "quelvar/gui/editor/DlgMainCProInfo.h"

#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/AppHelper.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TextHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

using namespace quelvar::editor;

namespace {

// The extension boxes by bit: id, text, place in dialog units.
struct ExtensionBox {
    int id;
    const char* text;
    int x;
    int y;
};
constexpr std::array<ExtensionBox, CDlgMainCProInfo::kExtensionCount> kExtensionBoxes{{
    {1048, "*.html", 16, 181},
    {1179, "*.htm", 75, 181},
    {1183, "*.php", 134, 181},
    {1186, "*.jsp", 194, 181},
    {1187, "*.aspx", 254, 181},
    {1178, "*.asp", 314, 181},
    {1177, "*.cgi", 16, 199},
    {1180, "*.shtml", 75, 199},
    {1182, "*.shtm", 134, 199},
    {1184, "*.net", 194, 199},
}};

// The labels: id and the top of their row in dialog units.
constexpr std::array<std::pair<int, int>, 6> kLabels{{
    {1059, 16},
    {1060, 44},
    {1065, 72},
    {1067, 102},
    {1201, 132},
    {1062, 162},
}};

// The upper bound for the URL count edit.
constexpr int kMaxCount = 50000;
const QColor kNameBackground(236, 233, 216);

// Sets the edit's base and text colours on its own palette. The black text stays readable on both
// the grey name field and the yellow of a bad URL.
void setBackground(QLineEdit* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
}

} // namespace

CDlgMainCProInfo::CDlgMainCProInfo(QWidget* parent)
    : CProjectTab(parent)
{
    resize(tabDesignSize());
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i] = addDlu<QLabel>(this, kLabels[i].first, 16, kLabels[i].second, 101, 8);
    m_name = addDlu<QLineEdit>(this, IDC_EDIT_NAME, 120, 14, 231, 12);
    m_name->setReadOnly(true);
    setBackground(m_name, kNameBackground);
    m_url = addDlu<QLineEdit>(this, IDC_EDIT_URL, 120, 42, 231, 12);
    m_url->setText(QStringLiteral("http://"));
    m_depth = addDlu<QComboBox>(this, IDC_COMBO_DEPTH, 120, 71, 49, 57);
    m_timeout = addDlu<QComboBox>(this, IDC_COMBO_TIMEOUT, 120, 100, 49, 56);
    m_count = addDlu<QLineEdit>(this, IDC_EDIT_COUNT, 120, 130, 49, 12);
    // The count takes digits only; OnCountChanged still deals with empty, zero and too large
    // values.
    acceptDigitsOnly(m_count);
    m_count->setText(QString::fromLatin1(kDefaultCount));
    for (std::size_t bit = 0; bit < kExtensionBoxes.size(); ++bit) {
        const ExtensionBox& box = kExtensionBoxes[bit];
        m_extensions[bit] = addDlu<QCheckBox>(this, box.id, box.x, box.y, 46, 8);
        m_extensions[bit]->setText(QString::fromLatin1(box.text));
        // clicked fires for user clicks only, so LoadProject's setChecked does not run
        // OnExtensionClicked and has to work out select-all itself.
        connect(m_extensions[bit], &QCheckBox::clicked, this, &CDlgMainCProInfo::OnExtensionClicked);
    }
    m_selectAll = addDlu<QCheckBox>(this, IDC_CHECK_SELECT_ALL, 16, 214, 123, 13);

    // FillLists.
    for (int seconds = 5; seconds <= 30; seconds += 5)
        m_timeout->addItem(QString::number(seconds) + QStringLiteral(" S"));
    for (int depth = 1; depth <= 5; ++depth)
        m_depth->addItem(QString::number(depth));

    // textEdited fires for typing only, so LoadProject's setText neither writes the record nor
    // signals. textChanged fires for both, so the colour follows every change.
    connect(m_url, &QLineEdit::textEdited, this, &CDlgMainCProInfo::OnUrlEdited);
    connect(m_url, &QLineEdit::textChanged, this, &CDlgMainCProInfo::showUrlValidity);
    connect(m_count, &QLineEdit::textChanged, this, &CDlgMainCProInfo::OnCountChanged);
    connect(m_count, &QLineEdit::editingFinished, this, &CDlgMainCProInfo::OnCountLeft);
    connect(m_selectAll, &QCheckBox::clicked, this, &CDlgMainCProInfo::OnSelectAll);
    // The default URL was set before this connection, so its colour is applied here.
    showUrlValidity(m_url->text());
    ApplyLanguage();
    attachLayout();
}

void CDlgMainCProInfo::ApplyLanguage()
{
    m_labels[0]->setText(LangText("IDC_STATIC_PROJECT_NAME"));
    m_labels[1]->setText(LangText("IDC_STATIC_SITE_URL"));
    m_labels[2]->setText(LangText("IDC_STATIC_DIR_DEPTH"));
    m_labels[3]->setText(LangText("IDC_STATIC_TIMEOUT"));
    m_labels[4]->setText(LangText("IDC_STATIC_TOTAL_COUNT"));
    m_labels[5]->setText(LangText("IDC_STATIC_ADDRESS_TYPE"));
    m_selectAll->setText(LangText("IDC_CHECK_SELECT_ALL"));
}

void CDlgMainCProInfo::LoadProject(CMyObject* project)
{
    if (!project)
        return;
    setRecord(project);
    m_name->setText(project->Name);
    m_name->setCursorPosition(0);
    m_url->setText(project->URL);
    selectText(m_depth, project->Deepth, 4);
    selectText(m_timeout, project->Timeout, 0);
    m_count->setText(project->Count);
    // Type holds the mask as text. "5" checks *.html (bit 0) and *.php (bit 2); "1023" checks all
    // ten, and so select-all.
    const int mask = leadingNumber(project->Type);
    bool all = true;
    for (int bit = 0; bit < kExtensionCount; ++bit) {
        const bool on = (mask >> bit) & 1;
        m_extensions[std::size_t(bit)]->setChecked(on);
        all = all && on;
    }
    // setChecked fires no clicked, so OnSelectAll does not run and the loaded boxes stay as they
    // are.
    m_selectAll->setChecked(all);
}

void CDlgMainCProInfo::SaveProject(CMyObject* project)
{
    if (!project)
        return;
    project->URL = m_url->text();
    // With no row chosen, the record keeps its stored depth and time-out.
    if (m_depth->currentIndex() >= 0)
        project->Deepth = m_depth->currentText();
    if (m_timeout->currentIndex() >= 0)
        project->Timeout = m_timeout->currentText();
    // The count text goes into the record as it stands.
    project->Count = m_count->text();
    int mask = 0;
    for (int bit = 0; bit < kExtensionCount; ++bit)
        if (m_extensions[std::size_t(bit)]->isChecked())
            mask |= 1 << bit;
    project->Type = QString::number(mask);
}

// The record changes before the signal. The Robots tab reloads from the record each time it is
// shown, so it sees the new URL before any save.
void CDlgMainCProInfo::OnUrlEdited(const QString& text)
{
    if (CMyObject* project = record())
        project->URL = text;
    emit siteUrlChanged();
}

void CDlgMainCProInfo::showUrlValidity(const QString& text)
{
    // A URL that CAppHelper::IsHttpUrl rejects turns the edit yellow and urlValid false; the text
    // itself is kept.
    m_urlValid = CAppHelper::IsHttpUrl(text) != 0;
    setBackground(m_url, m_urlValid ? QColor(Qt::white) : QColor(Qt::yellow));
}

// While typing, 50000 itself is still taken; leaving the field refuses it too.
void CDlgMainCProInfo::OnCountChanged(const QString& text)
{
    // "60000" and "" both become "500". That setText fires this handler again with "500", which
    // passes, so the reset happens once.
    const int count = leadingNumber(text);
    if (text.isEmpty() || count <= 0 || count > kMaxCount)
        m_count->setText(QString::fromLatin1(kDefaultCount));
}

void CDlgMainCProInfo::OnCountLeft()
{
    // editingFinished runs this when the field loses focus or Return is pressed.
    const int count = leadingNumber(m_count->text());
    if (count <= 0 || count >= kMaxCount)
        m_count->setText(QString::fromLatin1(kDefaultCount));
}

void CDlgMainCProInfo::OnSelectAll(bool checked)
{
    // The boxes' setChecked fires no clicked, so OnExtensionClicked does not run for each box.
    for (QCheckBox* box : m_extensions)
        box->setChecked(checked);
}

void CDlgMainCProInfo::OnExtensionClicked()
{
    // Any user click on a box recomputes select-all, which is checked only while all ten boxes
    // are.
    bool all = true;
    for (const QCheckBox* box : m_extensions)
        all = all && box->isChecked();
    m_selectAll->setChecked(all);
}

/*
 * Builds the project editor page: a frame, a skinned strip of five tabs, the five tab pages and
 * three buttons (crawl now, previous, next). ShowTab keeps one page visible and brings the strip's
 * selection, both arrow buttons and m_tab into line; the strip, the buttons and the constructor
 * all go through it. LoadProject hands the record to every tab and then keeps it as the page's
 * record. SaveProject accepts only that record: every tab writes into it, fields holding tag text
 * get the file's values back, and the tags are written to Product.dat.
 */
#include "quelvar/gui/editor/DlgMainCPro.h"

#include "quelvar/gui/editor/DlgMainCProFtp.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/editor/DlgMainCProRot.h"
#include "quelvar/gui/editor/DlgMainCProSch.h"
#include "quelvar/gui/editor/DlgMainCProXml.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TagFile.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"
#include "skin/FitLabel.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"
#include "skin/SkinTab.h"

#include <QGroupBox>

namespace {

// The strip's place in the editor, and each tab's in the strip, as left, top, right, bottom.
const QRect kStripRect(QPoint(6, 1), QPoint(681, 39));
// Tab i spans from 10 + 134 * i to 10 + 134 * i + 130, leaving 4 between tabs; the last tab, i =
// 4, spans 546 .. 676.
constexpr int kTabLeft = 10;
constexpr int kTabStep = 134;
constexpr int kTabWidth = 130;

// The four bitmap ids are passed to SetBitmaps in the order given; the button takes no keyboard
// focus.
CNButtonEx* makeButton(QWidget* parent, int id, std::uint32_t colour, const std::array<int, 4>& bitmaps)
{
    auto* button = new CNButtonEx(parent);
    skin::setControlId(button, id);
    button->setFocusPolicy(Qt::NoFocus);
    button->SetTextColor(colour);
    button->SetDrawStyle(4);
    button->SetBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[3]);
    return button;
}

} // namespace

CDlgMainCPro::CDlgMainCPro(QWidget* parent)
    : CMainPage(parent)
{
    m_frame = new QGroupBox(this);
    skin::setControlId(m_frame, IDC_GROUP_FRAME);
    m_strip = new CSkinTab(this);
    skin::setControlId(m_strip, IDC_TAB);
    // Kept by name only to connect its URL signal below.
    auto* info = new CDlgMainCProInfo(this);
    // The order here must match the index constants used by the accessors' static_casts, by
    // ShowTab and by the templates array below.
    m_tabs = {info, new CDlgMainCProXml(this), new CDlgMainCProRot(this), new CDlgMainCProFtp(this), new CDlgMainCProSch(this)};
    const std::array<int, kTabCount> templates{CDlgMainCProInfo::kTemplateId, CDlgMainCProXml::kTemplateId,
                                               CDlgMainCProRot::kTemplateId, CDlgMainCProFtp::kTemplateId,
                                               CDlgMainCProSch::kTemplateId};
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        skin::setControlId(m_tabs[i], templates[i]);
    m_crawlNow = makeButton(this, IDC_BTN_CRAWL_NOW, 0x014075, {272, 271, 270, 270});
    m_last = makeButton(this, IDC_MAIN_LAST, 0xB47841, {327, 335, 334, 338});
    m_next = makeButton(this, IDC_MAIN_NEXT, 0xB47841, {330, 329, 328, 339});
    // The page only forwards this click as crawlNowRequested.
    connect(m_crawlNow, &QPushButton::clicked, this, &CDlgMainCPro::crawlNowRequested);
    connect(m_last, &QPushButton::clicked, this, &CDlgMainCPro::OnLast);
    connect(m_next, &QPushButton::clicked, this, &CDlgMainCPro::OnNext);

    m_strip->SetTabCount(kTabCount);
    m_strip->setGeometry(kStripRect);
    m_strip->ActivateToolTips(1);
    m_strip->SetTextFormat(1);
    m_strip->SetColors(0xBA783B, 0xFFFFFF);
    for (int i = 0; i < kTabCount; ++i) {
        m_strip->SetTabPoint(i, 5, 5);
        m_strip->SetTabFont(i, -12);
        m_strip->SetTabRect(i, kTabLeft + kTabStep * i, 10, kTabLeft + kTabStep * i + kTabWidth, 40);
        m_strip->SetTabBitmaps(i, 160, 159, 158);
    }
    // OnTabChanged uses only the new index and ignores the first argument.
    connect(m_strip, &CSkinTab::tabChanged, this, &CDlgMainCPro::OnTabChanged); // 0x464
    // 0x40F is posted: the editor follows the new URL after the tab's own handler has returned.
    connect(info, &CDlgMainCProInfo::siteUrlChanged, this, &CDlgMainCPro::OnSiteUrlChanged, Qt::QueuedConnection);

    // The texts are applied before layout and before the first tab is shown; ShowTab(0) hides the
    // other four pages and disables the previous button.
    ApplyLanguage();
    LayoutChildren();
    m_strip->SetCurSel(0);
    ShowTab(0);
}

CDlgMainCProInfo* CDlgMainCPro::siteInfoTab() const
{
    return static_cast<CDlgMainCProInfo*>(m_tabs[SiteInfoTab]);
}
CDlgMainCProXml* CDlgMainCPro::xmlTab() const
{
    return static_cast<CDlgMainCProXml*>(m_tabs[XmlTab]);
}
CDlgMainCProRot* CDlgMainCPro::robotsTab() const
{
    return static_cast<CDlgMainCProRot*>(m_tabs[RobotsTab]);
}
CDlgMainCProFtp* CDlgMainCPro::ftpTab() const
{
    return static_cast<CDlgMainCProFtp*>(m_tabs[FtpTab]);
}
CDlgMainCProSch* CDlgMainCPro::schedulerTab() const
{
    return static_cast<CDlgMainCProSch*>(m_tabs[SchedulerTab]);
}

void CDlgMainCPro::ApplyLanguage()
{
    m_strip->SetTabToolTip(SiteInfoTab, LangText("ID_Main_TAB_Site_info"));
    m_strip->SetTabToolTip(XmlTab, LangText("ID_Main_TAB_XML"));
    m_strip->SetTabToolTip(RobotsTab, LangText("ID_Main_TAB_ROBOTS"));
    m_strip->SetTabToolTip(FtpTab, LangText("ID_Main_TAB_FTP"));
    m_strip->SetTabToolTip(SchedulerTab, LangText("ID_Main_TAB_SCHEDULER"));
    m_crawlNow->SetText(LangText("IDC_BTN_CRAWL_NOW"));
    m_last->SetText(LangText("IDC_MAIN_LAST"));
    m_next->SetText(LangText("IDC_MAIN_NEXT"));
    // The tabs' controls keep the places they were designed with: a longer text is fitted.
    for (CProjectTab* page : m_tabs) {
        page->ApplyLanguage();
        skin::fitTexts(*page);
    }
}

void CDlgMainCPro::LoadProject(CMyObject* project)
{
    for (CProjectTab* page : m_tabs)
        page->LoadProject(project);
    // The tabs load before setRecord, so from here on SaveProject accepts only this project.
    setRecord(project);
}

void CDlgMainCPro::SaveProject(CMyObject* project)
{
    // A null project, or one other than the loaded record, is ignored, so the controls of one
    // project are never written into another.
    if (!project || project != record())
        return;
    for (CProjectTab* page : m_tabs)
        page->SaveProject(project);
    // Runs after every tab has written, so what UpdateTagFile stores is the checked values.
    refuseTagText(*project);
    // A project whose Product.dat has gone keeps its values in memory only, without a word.
    (void)UpdateTagFile(project->DatPath, *project, kProjectSaveTags);
}

// A value that holds tag text would be taken for an element of the file when it is read
// back. It is refused: the record gets the file's value back, and the tabs show it.
void CDlgMainCPro::refuseTagText(CMyObject& project)
{
    CNFileDat file;
    // When Product.dat cannot be opened as an existing file, no field is checked.
    if (!file.Open(project.DatPath, CNFileDat::OpenExisting))
        return;
    bool refused = false;
    const auto& table = ProductTags();
    for (int i = kProjectSaveTags.first; i <= kProjectSaveTags.last; ++i) {
        // The table counts tags from 1: tag i is at table[i - 1], so a range starting at 3 starts
        // at table[2].
        const RecordTag& entry = table[std::size_t(i - 1)];
        // Entries without a text member are skipped; for the others, entry.text names the record's
        // QString field that holds the tag's value.
        if (entry.text && CNFileDat::HoldsTag(project.*entry.text)) {
            project.*entry.text = file.GetValue(entry.tag);
            refused = true;
        }
    }
    // Closed before the message box and the reload below.
    file.Close();
    if (!refused)
        return;
    platform::showMessage({QString(), LangText("ID_MSG_TAG_TEXT_REFUSED"), platform::MessageButtons::Ok, platform::MessageIcon::Warning});
    // Every tab reloads from the restored record, so the controls show what the file holds;
    // setRecord gets the same project again.
    LoadProject(&project);
}

void CDlgMainCPro::DetachRecord(const CMyObject* record)
{
    // The base forgets the record first, then each tab drops its own reference to it.
    CMainPage::DetachRecord(record);
    for (CProjectTab* page : m_tabs)
        page->DetachRecord(record);
}

void CDlgMainCPro::ShowTab(int index)
{
    // An index outside 0 .. kTabCount - 1 changes nothing.
    if (index < 0 || index >= kTabCount)
        return;
    for (int i = 0; i < kTabCount; ++i)
        if (i != index)
            m_tabs[std::size_t(i)]->hide();
    m_tabs[std::size_t(index)]->show();
    // Previous is off on the first tab and Next is off on the last.
    m_last->EnableButton(index != 0);
    m_next->EnableButton(index != kTabCount - 1);
    m_strip->SetCurSel(index);
    m_tab = index;
}

void CDlgMainCPro::OnTabChanged(int, int current)
{
    ShowTab(current);
}

void CDlgMainCPro::OnNext()
{
    if (m_tab < kTabCount - 1)
        ShowTab(m_tab + 1);
}

void CDlgMainCPro::OnLast()
{
    if (m_tab > 0)
        ShowTab(m_tab - 1);
}

void CDlgMainCPro::OnSiteUrlChanged()
{
    // Only the robots tab reloads, from the record this page holds.
    robotsTab()->LoadProject(record());
}

void CDlgMainCPro::resizeEvent(QResizeEvent* event)
{
    CMainPage::resizeEvent(event);
    LayoutChildren();
}

void CDlgMainCPro::LayoutChildren()
{
    // Places are worked out as left, top, right and bottom edges and turned into rectangles by
    // edges. Example: at 700 by 500 the pages span (10, 44) to (686, 440), the frame spans (8, 34)
    // to (688, 445), and the buttons sit at y 460.
    const int L = 0, T = 0, R = width(), B = height();
    const auto edges = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
    for (CProjectTab* page : m_tabs)
        page->setGeometry(edges(L + 10, T + 44, R - 14, B - 60));
    m_frame->setGeometry(edges(L + 8, T + 34, R - 12, B - 55));
    m_crawlNow->move(R - 160, B - 40);
    m_last->move(L + 10, B - 40);
    m_next->move(L + 200, B - 40);
}

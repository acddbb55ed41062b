/*
 * Builds the FTP PING tab's controls at dialog-unit places, fills them from a project record and
 * writes them back into it. kEngineBoxes ties each engine check to one bit of the Ping_Type mask,
 * its control id and its place. The constructor, the load, the save and engineCheck all walk that
 * one table, so a table index is always a check index. ApplyLanguage uses every control, so the
 * constructor calls it only after all are made. LoadProject also keeps the record through
 * setRecord; SaveProject only writes into the project it is given.
 */
#include "quelvar/gui/editor/DlgMainCProFtp.h"

#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/TextHelpers.h"

#include "skin/NStaticEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace quelvar::editor;

namespace {

// One engine check: its bit in Ping_Type, its control id, its left, top and width in dialog units,
// and whether it is visible; every check is 9 high.
struct EngineBox {
    int bit;
    int id;
    int x;
    int y;
    int width;
    bool shown;
};
// In bit order. Ask (0x100) has no text of its own in the language files.
constexpr std::array<EngineBox, CDlgMainCProFtp::kEngineCount> kEngineBoxes{{
    {0x1, 1103, 100, 146, 110, true},
    {0x2, 1112, 284, 221, 115, false},
    {0x4, 1106, 100, 163, 110, true},
    {0x8, 1111, 216, 163, 118, true},
    {0x10, 1107, 112, 221, 104, false},
    {0x20, 1110, 0, 221, 119, false},
    {0x40, 1108, 163, 222, 106, false},
    {0x80, 1109, 100, 179, 110, true},
    {0x100, 1247, 216, 146, 118, true},
}};

} // namespace

CDlgMainCProFtp::CDlgMainCProFtp(QWidget* parent)
    : CProjectTab(parent)
{
    resize(tabDesignSize());
    m_note = addDlu<CNStaticEx>(this, IDC_STC_MAIN_CPRO_FTP_NOTE, 21, 7, 366, 21);
    m_note->setWordWrap(true);
    m_labels[0] = addDlu<QLabel>(this, 1098, 21, 36, 78, 8);
    m_path = addDlu<QLineEdit>(this, IDC_EDIT_PATH, 100, 34, 281, 12);
    m_labels[1] = addDlu<QLabel>(this, 1096, 21, 56, 78, 8);
    m_user = addDlu<QLineEdit>(this, IDC_EDIT_USER, 100, 54, 150, 12);
    m_labels[2] = addDlu<QLabel>(this, 1097, 21, 75, 78, 8);
    m_password = addDlu<QLineEdit>(this, IDC_EDIT_PASSWORD, 100, 73, 150, 12);
    m_labels[3] = addDlu<QLabel>(this, 1095, 21, 95, 78, 8);
    m_port = addDlu<QLineEdit>(this, IDC_EDIT_PORT, 100, 93, 56, 12);
    m_passive = addDlu<QCheckBox>(this, IDC_CHECK_PASSIVITY_MODE, 21, 115, 150, 8);
    m_labels[4] = addDlu<QLabel>(this, 1246, 21, 146, 79, 8);
    for (std::size_t i = 0; i < kEngineBoxes.size(); ++i) {
        const EngineBox& box = kEngineBoxes[i];
        m_engines[i] = addDlu<QCheckBox>(this, box.id, box.x, box.y, box.width, 9);
        // Hidden checks are still loaded and saved, so a bit such as 0x2 set in a stored mask
        // comes back unchanged on save.
        m_engines[i]->setVisible(box.shown);
    }
    // ApplyLanguage never sets the last check's text, so this literal stays whatever language is
    // chosen.
    m_engines.back()->setText(QStringLiteral("Ask Spider"));

    // The path and port keep these defaults until a project is loaded.
    m_path->setText(QStringLiteral("ftp://"));
    m_port->setText(QStringLiteral("21"));
    m_note->SetFontStyle(QStringLiteral("Verdana"), 15, 700);
    ApplyLanguage();
}

void CDlgMainCProFtp::ApplyLanguage()
{
    m_note->SetText(LangText("IDC_STC_MAIN_CPRO_FTP_NOTE"));
    m_labels[0]->setText(LangText("IDC_STATIC_REMOTE_PATH"));
    m_labels[1]->setText(LangText("IDC_STATIC_USER_NAME"));
    m_labels[2]->setText(LangText("IDC_STATIC_PASSWORD"));
    m_labels[3]->setText(LangText("IDC_STATIC_PORT"));
    m_labels[4]->setText(LangText("IDC_STATIC_PING_IN_FTP"));
    m_passive->setText(LangText("IDC_CHECK_PASSIVITY_MODE"));
    engineCheck(0x1)->setText(LangText("IDC_CHECK_GOOGLE"));
    engineCheck(0x2)->setText(LangText("IDC_CHECK_BAIDU"));
    engineCheck(0x4)->setText(LangText("IDC_CHECK_BING"));
    engineCheck(0x8)->setText(LangText("IDC_CHECK_YAHOO"));
    engineCheck(0x10)->setText(LangText("IDC_CHECK_ATEXA"));
    engineCheck(0x20)->setText(LangText("IDC_CHECK_ALTVISTA"));
    engineCheck(0x40)->setText(LangText("IDC_CHECK_LYCOS"));
    engineCheck(0x80)->setText(LangText("IDC_CHECK_INKTOM"));
}

// A linear search of the nine table entries. A value that is not exactly one entry's bit, such as
// 0x3, gives null.
QCheckBox* CDlgMainCProFtp::engineCheck(int bit) const
{
    for (std::size_t i = 0; i < kEngineBoxes.size(); ++i)
        if (kEngineBoxes[i].bit == bit)
            return m_engines[i];
    return nullptr;
}

void CDlgMainCProFtp::LoadProject(CMyObject* project)
{
    if (!project)
        return;
    setRecord(project);
    m_path->setText(project->Ftp_Path);
    m_user->setText(project->Ftp_Username);
    m_password->setText(project->Ftp_Password);
    m_passive->setChecked(project->Ftp_Passive != 0);
    m_port->setText(QString::number(project->Ftp_Port));
    // Ping_Type holds the mask as text. "133" is 0x85, which checks Google (0x1), Bing (0x4) and
    // the 0x80 check, and clears the other six.
    const int mask = leadingNumber(project->Ping_Type);
    for (std::size_t i = 0; i < kEngineBoxes.size(); ++i)
        m_engines[i]->setChecked(mask & kEngineBoxes[i].bit);
}

// The Ask check carries bit 0x100 like the others, so a stored Ask survives a save.
void CDlgMainCProFtp::SaveProject(CMyObject* project)
{
    if (!project)
        return;
    project->Ftp_Path = m_path->text();
    project->Ftp_Username = m_user->text();
    project->Ftp_Password = m_password->text();
    // The port goes back as the number read from the start of the text, so "21" gives 21.
    project->Ftp_Port = leadingNumber(m_port->text());
    project->Ftp_Passive = m_passive->isChecked() ? 1 : 0;
    // The mask is rebuilt from the checks alone, so the saved text holds only the checked table
    // bits; any other bit in the stored text is dropped.
    int mask = 0;
    for (std::size_t i = 0; i < kEngineBoxes.size(); ++i)
        if (m_engines[i]->isChecked())
            mask |= kEngineBoxes[i].bit;
    project->Ping_Type = QString::number(mask);
}

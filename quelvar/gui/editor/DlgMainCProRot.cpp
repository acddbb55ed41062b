/*
 * Builds the Robots tab, places its four controls by hand in layOut, and ties its load and save to
 * the tab's visibility. Each show reloads from the kept record, which may rewrite the record's URL
 * and robots text. Each hide saves the edit back, so the record is current whenever another tab or
 * the editor reads it. The line break found in the stored text is kept, and the save puts it back
 * in place of the edit's own breaks.
 */
#include "quelvar/gui/editor/DlgMainCProRot.h"

#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RobotsText.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UrlLinks.h"

#include "skin/ControlId.h"
#include "skin/NStaticEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace quelvar::editor;

CDlgMainCProRot::CDlgMainCProRot(QWidget* parent)
    : CProjectTab(parent)
{
    resize(tabDesignSize());
    // The controls are made without places; layOut sets their geometry after ApplyLanguage has
    // given them their texts.
    m_note = new CNStaticEx(this);
    skin::setControlId(m_note, IDC_STC_MAIN_CPRO_ROT_NOTE);
    m_note->setWordWrap(true);
    m_label = new QLabel(this);
    skin::setControlId(m_label, IDC_STC_MAIN_CPRO_ROT_ITEM);
    m_robots = new QPlainTextEdit(this);
    skin::setControlId(m_robots, IDC_EDIT_ROBOTS);
    m_robots->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_upload = new QCheckBox(this);
    skin::setControlId(m_upload, IDC_CHK_MAIN_CPRO_ROT_UPLOAD);
    m_note->SetFontStyle(QStringLiteral("Verdana"), 15, 700);
    ApplyLanguage();
    layOut();
}

void CDlgMainCProRot::ApplyLanguage()
{
    m_note->SetText(LangText("IDC_STC_MAIN_CPRO_ROT_NOTE"));
    m_label->setText(LangText("IDC_STC_MAIN_CPRO_ROT_ITEM"));
    m_upload->setText(LangText("IDC_CHK_MAIN_CPRO_ROT_UPLOAD"));
}

void CDlgMainCProRot::LoadProject(CMyObject* project)
{
    if (!project)
        return;
    setRecord(project);
    m_upload->setChecked(project->Rot_Upload != 0);
    project->URL = WithFolderSlash(project->URL);
    project->Rot_Robots = WithSitemapLine(project->Rot_Robots, GetUrlRoot(project->URL));
    // The edit breaks lines its own way; the text goes back with the breaks it came with.
    m_lineBreak = LineBreakOf(project->Rot_Robots);
    m_robots->setPlainText(project->Rot_Robots);
}

void CDlgMainCProRot::SaveProject(CMyObject* project)
{
    if (!project)
        return;
    project->Rot_Upload = m_upload->isChecked() ? 1 : 0;
    // A stored "a\r\nb" is shown, read back as "a\nb" and saved as "a\r\nb" again.
    project->Rot_Robots = m_robots->toPlainText().replace(u'\n', m_lineBreak);
}

void CDlgMainCProRot::showEvent(QShowEvent* event)
{
    CProjectTab::showEvent(event);
    // While no record is kept, this does nothing, because LoadProject returns on null.
    LoadProject(record());
}

void CDlgMainCProRot::hideEvent(QHideEvent* event)
{
    CProjectTab::hideEvent(event);
    SaveProject(record());
}

void CDlgMainCProRot::resizeEvent(QResizeEvent* event)
{
    CProjectTab::resizeEvent(event);
    layOut();
}

// The template gives no places: the note across the top, the text filling the tab, the check
// under it.
void CDlgMainCProRot::layOut()
{
    // Only the left, top and height of this rectangle are used; the width comes from the tab.
    const QRect note = dluRect(21, 7, 0, 21);
    const int margin = note.x();
    const int w = width() - 2 * margin;
    m_note->setGeometry(margin, note.y(), w, note.height());
    m_label->setGeometry(margin, note.bottom() + 8, w, 20);
    const int checkTop = height() - 30;
    // The text ends 8 pixels above the check: its top is the label's bottom plus 4, and its height
    // is 12 less than the gap between the label and the check.
    m_robots->setGeometry(margin, m_label->geometry().bottom() + 4, w, checkTop - m_label->geometry().bottom() - 12);
    m_upload->setGeometry(margin, checkTop, w, 20);
}

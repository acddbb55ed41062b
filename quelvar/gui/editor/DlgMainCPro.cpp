#include "quelvar/gui/editor/DlgMainCPro.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/ProjectRecord.h"

CDlgMainCPro::CDlgMainCPro(QWidget* parent)
    : CMainPage(parent) {}

void CDlgMainCPro::LoadProject(CMyObject* project)
{
    setRecord(project);
}

void CDlgMainCPro::SaveProject(CMyObject* project)
{
    if (!project || project != record())
        return;
    // A project whose Product.dat has gone keeps its values in memory only, without a word.
    (void)UpdateTagFile(project->DatPath, *project, kProjectSaveTags);
}

void CDlgMainCPro::ShowTab(int index)
{
    if (index >= 0 && index <= 4)
        m_tab = index;
}

#include "quelvar/gui/pages/DlgMainCRun.h"

CDlgMainCRun::CDlgMainCRun(QWidget* parent)
    : CMainPage(parent) {}

int CDlgMainCRun::Start(CMyObject* project)
{
    setRecord(project);
    return 1;
}

#include "quelvar/gui/pages/DlgMainCLog.h"

CDlgMainCLog::CDlgMainCLog(QWidget* parent)
    : CMainPage(parent) {}

void CDlgMainCLog::ShowRun(CMyObject* run)
{
    setRecord(run);
}

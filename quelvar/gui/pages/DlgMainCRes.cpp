#include "quelvar/gui/pages/DlgMainCRes.h"

CDlgMainCRes::CDlgMainCRes(QWidget* parent)
    : CMainPage(parent) {}

bool CDlgMainCRes::StartLoad(CMyObject* run)
{
    setRecord(run);
    return run != nullptr;
}

// The main window's commands: its buttons, menus, the tray and the tree's context menu.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/shell/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"
#include "quelvar/gui/shell/PageKeys.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"

#include <QCursor>

namespace {

bool crawlRunning()
{
    return g_CrawlRunning.load() != 0;
}

} // namespace

void CDlgMain::OnCommand(int commandId)
{
    switch (commandId) {
    case IDC_MAXIMISE: ToggleMaximise(); break;
    case IDC_MINIMISE: showMinimized(); break;
    case IDC_CLOSE: OnClose(); break;
    case IDC_DELETE:
    case IDC_DELETE_LEFT: OnDelete(m_tree->GetSelectedRecord()); break;
    case TrayIcon::IDM_TRAY_SHOW: m_trayIcon.ShowFromTray(); break;
    case TrayIcon::IDM_TRAY_EXIT: EndProgram(0); break;
    default: break;
    }
}

void CDlgMain::OnTreeCommand(int commandId, CMyObject* node)
{
    if (!node)
        return;
    switch (commandId) {
    case ID_TREE_GROUP_DELETE:
    case ID_TREE_PROJECT_DELETE:
    case ID_TREE_RUN_DELETE: OnDelete(node); break;
    default: break;
    }
}

void CDlgMain::OnTimer(int timerId)
{
    switch (timerId) {
    case kTimerFirstGroup:
        killOneShot(timerId);
        OnCommand(IDC_NEW);
        break;
    case kTimerAutoUpdate:
        killOneShot(timerId);
        OnCommand(IDC_UPDATE);
        break;
    default: break;
    }
}

// Close hides the window into the tray when the settings ask for it and a tray exists;
// otherwise, and when the window is already hidden, it ends the program.
void CDlgMain::OnClose()
{
    if (crawlRunning())
        return;
    const int toTray = ReadIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Close_To_TaskBar"));
    if (toTray != 0 && TrayIcon::IsTrayAvailable()) {
        if (m_trayIcon.IsIconShown() && isVisible()) {
            hide();
            return;
        }
        if (!m_trayIcon.IsIconShown() && m_trayIcon.AddIcon())
            return;
    }
    EndProgram(kCloseResult);
}

void CDlgMain::OnDelete(CMyObject* node)
{
    if (crawlRunning() || g_ScheduledRunActive.load() || !node)
        return;
    const bool run = node->Kind == CMyObject::RunNode;
    QString text = run ? LangText("ID_MESSAGEBOX_14") : LangText("ID_MESSAGEBOX_12");
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text = run ? platform::safeFormat(text, {node->Name}) : platform::safeFormat(text, {node->Name, node->Name});
    const platform::MessageRequest request{kProgramCaption, text, platform::MessageButtons::YesNo,
                                           platform::MessageIcon::Question};
    if (platform::showMessage(request) != platform::MessageAnswer::Yes)
        return;
    m_tree->DeleteRecord(node);
    if (!run)
        m_groupPage->Refresh();
}

void CDlgMain::OnTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    int message = 0;
    switch (reason) {
    case QSystemTrayIcon::DoubleClick: message = TrayIcon::LeftButtonDoubleClick; break;
    case QSystemTrayIcon::Context: message = TrayIcon::RightButtonDown; break;
    case QSystemTrayIcon::Trigger: message = TrayIcon::LeftButtonDown; break;
    case QSystemTrayIcon::MiddleClick: message = TrayIcon::MiddleButtonDown; break;
    default: return;
    }
    m_trayIcon.OnTrayNotify(TrayIcon::kIconId, message, QCursor::pos());
}

void CDlgMain::keyPressEvent(QKeyEvent* event)
{
    if (!swallowPageKey(event))
        CMyDialog::keyPressEvent(event);
}

void CDlgMain::reject()
{
    OnClose();
}

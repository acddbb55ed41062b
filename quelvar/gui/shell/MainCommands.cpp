// The main window's commands: its buttons, menus, the tray and the tree's context menu.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/dialogs/DlgMainAdd.h"
#include "quelvar/gui/dialogs/DlgMainEdt.h"
#include "quelvar/gui/dialogs/DlgMainSet.h"
#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/shell/DlgMainCGrp.h"
#include "quelvar/gui/shell/MessageRoutes.h"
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
#include <QTreeWidgetItem>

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
    case IDC_NEW:
    case IDC_ADD: OnNewWizard(); break;
    case IDC_RENAME: OnRename(m_tree->GetSelectedRecord()); break;
    case IDM_SETTINGS: OnSettings(); break;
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
    case ID_TREE_GROUP_RENAME:
    case ID_TREE_PROJECT_RENAME: OnRename(node); break;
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

// The wizard has put the new records into the lists; the tree shows them and the new project
// is selected, which loads it into the editor.
void CDlgMain::OnNewWizard()
{
    if (crawlRunning())
        return;
    CDlgMainAdd wizard;
    if (wizard.exec() != QDialog::Accepted)
        return;
    auto* groupItem = static_cast<QTreeWidgetItem*>(wizard.group()->TreeItem);
    if (!wizard.usedExistingGroup() || !groupItem)
        groupItem = m_tree->InsertRecord(wizard.group(), nullptr);
    m_tree->InsertRecord(wizard.project(), groupItem);
    m_tree->SelectRecord(wizard.project());
    m_editorPage->ShowTab(0);
    m_groupPage->Refresh();
}

void CDlgMain::OnRename(CMyObject* node)
{
    if (crawlRunning() || !node || node->Kind == CMyObject::RunNode)
        return;
    CDlgMainEdt dialog(node);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (auto* item = static_cast<QTreeWidgetItem*>(node->TreeItem))
        item->setText(0, node->Name);
    if (node->Kind == CMyObject::ProjectNode)
        m_editorPage->LoadProject(node);
    m_groupPage->Refresh();
}

void CDlgMain::OnSettings()
{
    if (crawlRunning())
        return;
    CDlgMainSet dialog;
    (void)quelvar::connectMessage(quelvar::msg::kApplyLanguage, &dialog, this); // the table holds this route
    dialog.exec();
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

// The main window's commands: its buttons, menus, the tray and the tree's context menu.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/dialogs/DlgMainAdd.h"
#include "quelvar/gui/dialogs/DlgMainEdt.h"
#include "quelvar/gui/dialogs/DlgMainPing.h"
#include "quelvar/gui/dialogs/DlgMainSch.h"
#include "quelvar/gui/dialogs/DlgMainSet.h"
#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"
#include "quelvar/gui/shell/PageKeys.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/MakerSite.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/Schedule.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"

#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"

#include <QCursor>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

bool crawlRunning()
{
    return g_CrawlRunning.load() != 0;
}

} // namespace

// Each command refuses itself while an interactive crawl runs, except the window buttons,
// the set-up menu, the homepage, the language items and the tray's.
void CDlgMain::OnCommand(int commandId)
{
    if (commandId >= ID_LANGUAGE_FIRST && commandId <= ID_LANGUAGE_LAST) {
        SelectLanguage(commandId);
        return;
    }
    switch (commandId) {
    case IDC_SETUP: OnSetupMenu(); break;
    case IDC_MAXIMISE: ToggleMaximise(); break;
    case IDC_MINIMISE: showMinimized(); break;
    case IDC_CLOSE: OnClose(); break;
    case IDC_DELETE:
    case IDC_DELETE_LEFT: OnDelete(m_tree->GetSelectedRecord()); break;
    case IDC_NEW:
    case IDC_ADD: OnNewWizard(); break;
    case IDC_RENAME: OnRename(m_tree->GetSelectedRecord()); break;
    case IDC_FTP: LaunchFtpProgram(); break;
    case IDC_PING: OnPing(); break;
    case IDC_SCHEDULER: OnScheduler(); break;
    case IDC_UPDATE:
    case IDM_UPDATE: CheckForUpdate(); break;
    case IDM_SETTINGS: OnSettings(); break;
    // The browser shows its own error when the page cannot be opened.
    case IDM_HOMEPAGE: (void)platform::openDocument(maker::kSite); break;
    case IDC_LANGUAGE: OnLanguageMenu(); break;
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

// Close hides the window into the tray when the settings ask for it and a tray exists;
// otherwise, and when the window is already hidden, it ends the program.
void CDlgMain::OnClose()
{
    if (crawlRunning()) {
        // Once the results could not be saved, the person may still leave without them: the
        // run stays in its database as it is.
        if (m_resultPage->saveFailed()
            && platform::showMessage({kProgramCaption, LangText("ID_MSG_END_WITHOUT_SAVING"),
                                      platform::MessageButtons::YesNo, platform::MessageIcon::Warning})
                   == platform::MessageAnswer::Yes) {
            m_resultPage->EndWithoutSaving();
            EndProgram(kCloseResult);
        }
        return;
    }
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

// The set-up menu's items are made anew each time, in the current language.
void CDlgMain::OnSetupMenu()
{
    for (const int id : {IDM_UPDATE, IDM_SETTINGS, IDM_HOMEPAGE})
        (void)m_setupMenu->RemoveItem(id); // none the first time
    m_setupMenu->AppendItem(0, new CMenuXPText(IDM_SETTINGS, LangText("ID_MENU_SETTINGS"), skin::loadIcon(348)));
    m_setupMenu->AppendItem(0, new CMenuXPText(IDM_UPDATE, LangText("ID_MENU_UPDATE"), skin::loadIcon(136)));
    m_setupMenu->AppendItem(0, new CMenuXPText(IDM_HOMEPAGE, LangText("ID_MENU_HOMEPAGE"), skin::loadIcon(346)));
    activateWindow();
    const QWidget* setup = button(IDC_SETUP);
    if (const int chosen = m_setupMenu->exec(setup->mapToGlobal(QPoint(0, setup->height()))))
        OnCommand(chosen);
}

void CDlgMain::LaunchFtpProgram()
{
    if (crawlRunning())
        return;
    const QString language = QFileInfo(g_LanguageFile.get()).completeBaseName();
    // A missing program fails without a word, as the button always did.
    (void)platform::startProgram(GetModuleFolder() + files::kFtpProgram, {QStringLiteral("-L[%1.ini]").arg(language)});
}

void CDlgMain::OnPing()
{
    if (crawlRunning())
        return;
    CDlgMainPing dialog;
    dialog.exec();
}

// The editor's project is saved before the dialog reads the records, and loaded and saved
// again after it, so the schedule changed there shows in the editor and stays in Product.dat.
void CDlgMain::OnScheduler()
{
    if (crawlRunning())
        return;
    CMyObject* node = m_tree->GetSelectedRecord();
    OnTreeSelChanging(node);
    CDlgMainSch dialog;
    dialog.exec();
    OnTreeSelChanged(node);
    OnTreeSelChanging(node);
}

void CDlgMain::OnSettings()
{
    if (crawlRunning())
        return;
    CDlgMainSet dialog;
    connect(&dialog, &CDlgMainSet::languageChanged, this, &CDlgMain::ApplyAllTexts); // 0x41D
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

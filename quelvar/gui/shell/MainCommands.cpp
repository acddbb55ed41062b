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

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

bool crawlRunning()
{
    return g_CrawlRunning.load() != 0;
}

} // namespace

// One action per command, each with the language key of its text (set by ApplyActionTexts)
// and, for the set-up menu's items, its icon. Each command refuses itself while an interactive crawl runs, except
// the window buttons, the set-up menu, the homepage and the tray's.
void CDlgMain::createActions()
{
    const auto add = [this](std::initializer_list<int> ids, const QString& textKey, int icon, auto slot) {
        auto* action = new QAction(this);
        action->setData(*ids.begin());
        if (icon)
            action->setIcon(skin::loadIcon(icon));
        connect(action, &QAction::triggered, this, slot);
        for (const int id : ids)
            m_actions.insert(id, action);
        m_actionTexts.emplace_back(action, textKey);
    };
    add({IDC_SETUP}, {}, 0, &CDlgMain::OnSetupMenu);
    add({IDC_MAXIMISE}, {}, 0, &CDlgMain::ToggleMaximise);
    add({IDC_MINIMISE}, {}, 0, &CDlgMain::showMinimized);
    add({IDC_CLOSE}, {}, 0, &CDlgMain::OnClose);
    add({IDC_NEW, IDC_ADD}, QStringLiteral("IDC_BUTTON_NEW"), 0, &CDlgMain::OnNewWizard);
    add({IDC_DELETE, IDC_DELETE_LEFT}, QStringLiteral("IDC_BUTTON_DELETE"), 0, &CDlgMain::OnDeleteSelected);
    add({IDC_RENAME}, QStringLiteral("IDM_EDT"), 0, &CDlgMain::OnRenameSelected);
    add({IDC_FTP}, QStringLiteral("IDC_BUTTON_FTP"), 0, &CDlgMain::LaunchFtpProgram);
    add({IDC_PING}, QStringLiteral("IDC_BUTTON_PING"), 0, &CDlgMain::OnPing);
    add({IDC_SCHEDULER}, QStringLiteral("IDC_BUTTON_SCHEDULER"), 0, &CDlgMain::OnScheduler);
    add({IDM_UPDATE, IDC_UPDATE}, QStringLiteral("ID_MENU_UPDATE"), 136, &CDlgMain::CheckForUpdate);
    add({IDM_SETTINGS}, QStringLiteral("ID_MENU_SETTINGS"), 348, &CDlgMain::OnSettings);
    add({IDM_HOMEPAGE}, QStringLiteral("ID_MENU_HOMEPAGE"), 346, &CDlgMain::OpenHomepage);
    add({IDC_LANGUAGE}, {}, 0, &CDlgMain::OnLanguageMenu);
    m_actions.insert(TrayIcon::IDM_TRAY_SHOW, m_trayIcon.showAction());
    m_actions.insert(TrayIcon::IDM_TRAY_EXIT, m_trayIcon.exitAction());
    connect(m_trayIcon.exitAction(), &QAction::triggered, this, [this] { EndProgram(0); });
}

void CDlgMain::ApplyActionTexts()
{
    for (const auto& [action, key] : m_actionTexts)
        action->setText(key.isEmpty() ? QString() : LangText(key));
    m_trayIcon.ApplyTexts();
    m_tree->ApplyTexts();
}

// The tree's context-menu commands act on the node they were chosen on.
void CDlgMain::OnTreeCommand(int commandId, CMyObject* node)
{
    struct TreeCommand {
        int id;
        void (CDlgMain::*run)(CMyObject*);
    };
    static constexpr TreeCommand kTreeCommands[] = {
        {ID_TREE_GROUP_DELETE, &CDlgMain::OnDelete},
        {ID_TREE_PROJECT_DELETE, &CDlgMain::OnDelete},
        {ID_TREE_RUN_DELETE, &CDlgMain::OnDelete},
        {ID_TREE_GROUP_RENAME, &CDlgMain::OnRename},
        {ID_TREE_PROJECT_RENAME, &CDlgMain::OnRename},
    };
    if (!node)
        return;
    for (const TreeCommand& command : kTreeCommands)
        if (command.id == commandId)
            (this->*command.run)(node);
}

void CDlgMain::OnDeleteSelected()
{
    OnDelete(m_tree->GetSelectedRecord());
}

void CDlgMain::OnRenameSelected()
{
    OnRename(m_tree->GetSelectedRecord());
}

void CDlgMain::OpenHomepage()
{
    // The browser shows its own error when the page cannot be opened.
    (void)platform::openDocument(maker::kSite);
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

std::unique_ptr<CMenuXP> CDlgMain::buildSetupMenu()
{
    auto menu = std::make_unique<CMenuXP>(this);
    for (const int id : {IDM_SETTINGS, IDM_UPDATE, IDM_HOMEPAGE})
        menu->AppendAction(commandAction(id));
    return menu;
}

// The chosen item's action runs inside exec; the menu goes once it has returned.
void CDlgMain::OnSetupMenu()
{
    const std::unique_ptr<CMenuXP> menu = buildSetupMenu();
    activateWindow();
    const QWidget* setup = button(IDC_SETUP);
    (void)menu->exec(setup->mapToGlobal(QPoint(0, setup->height())));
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

/*
 * Lists the script folder's files and turns a chosen script into queue entries. RunScript reads
 * the file with RunScriptFile and passes each entry to the owning IQueuePane. The execute command
 * runs the selected script and starts the queue; a double click and the check command open the
 * script editor, and a double click runs the script the editor chose. Each editor use ends with a
 * Refill so the list matches the folder. m_editorRunner, when set, takes the modal CSetUpDlg's
 * place.
 */
#include "tormise/gui/views/ScriptListCtrl.h"

#include "platform/MessageBox.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/ScriptFile.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/SetUpDlg.h"
#include "tormise/gui/frame/FramePane.h"
#include "tormise/gui/frame/MessageRoutes.h"

#include <QContextMenuEvent>

namespace {

constexpr int kErrorColour = 4;

} // namespace

CScriptListCtrl::CScriptListCtrl(tormise::IQueuePane& view, const CLanguageManager& language, QWidget* parent)
    : CListCtrl_SortItemsEx(parent), m_view(view), m_language(language),
      m_commands(this, {
                           {ID_MENU_SCRIPT_EXECUTE, TextKey("ID_MENU_SCRIPT_EXECUTE"), [this] { executeSelected(); }},
                           {ID_MENU_SCRIPT_CHECK, TextKey("ID_MENU_SCRIPT_CHECK"), [this] { checkScript(); }},
                           {ID_MENU_SCRIPT_SWITCH, TextKey("ID_MENU_SCRIPT_SWITCH"), [this] { m_view.ShowList(1); }},
                       })
{
    skin::setControlId(this, IDC);
    Header()->setSectionsMovable(false);
    SetShowSelectionAlways(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetRowHeight(18); // the 16-pixel image with room around it
    // A double click opens the editor rather than running the clicked script; the clicked row is
    // not passed on.
    connect(this, &CNListCtrlEx::itemDoubleClicked, this, [this](CNListCtrlEx*, int) { onDoubleClick(); });
}

void CScriptListCtrl::SetupColumns(int flag)
{
    // The single image is set on every call, so each resize with flag 1 sets it again.
    SetImageList({skin::loadBitmap(190)});
    if (flag == 0) {
        InsertColumn(0, QStringLiteral("Name"));
        InsertColumn(1, QStringLiteral("Size"));
        InsertColumn(2, QStringLiteral("Time"));
    }
    const int width = viewport()->width();
    // The widths are 30, 30 and 40 percent of the viewport; e.g. 500 pixels gives 150, 150 and
    // 200.
    header()->resizeSection(0, width * 30 / 100);
    header()->resizeSection(1, width * 30 / 100);
    header()->resizeSection(2, width * 40 / 100);
}

void CScriptListCtrl::SetTexts()
{
    SetHeadings({m_language.GetText("JB_LIST_NAME"), m_language.GetText("JB_LIST_SIZE"),
                 m_language.GetText("JB_LIST_DATE")});
}

void CScriptListCtrl::resizeEvent(QResizeEvent* event)
{
    CListCtrl_SortItemsEx::resizeEvent(event);
    // Widths are reset only once the three columns exist, so a resize before SetupColumns(0)
    // changes nothing here.
    if (GetColumnCount() == 3)
        SetupColumns(1);
}

void CScriptListCtrl::Refill()
{
    DeleteAllItems();
    std::vector<CListRowsModel::Row> rows;
    for (const ScriptFileRow& file : ListScriptFiles()) {
        CListRowsModel::Row row;
        row.cells = QStringList{file.name, file.sizeText, file.timeText};
        // Every row uses image 0, the one bitmap that SetupColumns sets.
        row.image = 0;
        rows.push_back(std::move(row));
    }
    AppendItems(std::move(rows));
}

void CScriptListCtrl::log(const QString& text, int flags)
{
    if (CftpApp* app = CftpApp::instance())
        app->LogLine(text, flags);
}

int CScriptListCtrl::RunScript(const QString& path)
{
    const ScriptRun run = RunScriptFile(path);
    // The lines before an invalid one are queued; it and the lines after it are not.
    for (const QueueEntry& entry : run.entries)
        (void)m_view.AddEntry(entry); // an entry the queue refuses is not run
    switch (run.status) {
    // Missing logs at colour 0 and returns 0, and Damaged logs as an error and returns 0.
    // InvalidLine logs as an error but returns 1, because the lines before it were queued.
    case ScriptRun::Status::Ran: return 1;
    case ScriptRun::Status::Missing: log(run.message.in(m_language), 0); return 0;
    case ScriptRun::Status::Damaged: log(run.message.in(m_language), kErrorColour); return 0;
    case ScriptRun::Status::InvalidLine: log(run.message.in(m_language), kErrorColour); return 1;
    }
    // Reached only by a status outside the four cases.
    return 0;
}

int CScriptListCtrl::runEditor(QString& chosenScript)
{
    // A runner that is set replaces the dialog entirely; chosenScript is whatever the runner
    // writes.
    if (m_editorRunner)
        return m_editorRunner(chosenScript);
    CSetUpDlg editor(m_language, this);
    const int result = editor.exec();
    // The chosen script is read whatever exec returned; the caller decides by the result whether
    // to use it.
    chosenScript = editor.ChosenScript();
    return result;
}

void CScriptListCtrl::onDoubleClick()
{
    QString chosen;
    if (runEditor(chosen) == kEditorExecute) {
        (void)m_view.RunScript(ScriptFilePath(chosen)); // a missing script logs itself
        m_view.ShowList(1);
    }
    // The list is refilled whether or not the editor executed a script.
    Refill();
}

void CScriptListCtrl::OnCommand(int commandId)
{
    (void)m_commands.Run(commandId); // another id does nothing
}

void CScriptListCtrl::executeSelected()
{
    const QList<int> selected = GetSelectedItems();
    // With no selection, a message asks for a script file and nothing runs or switches.
    if (selected.isEmpty()) {
        platform::showMessage({QStringLiteral("Tormise"), m_language.GetText("SELECT_JIAOBEN_FILE")});
        return;
    }
    // Of several selected rows only the highest one runs; e.g. selecting rows 0, 4 and 2 runs row
    // 4's script.
    const int last = *std::max_element(selected.cbegin(), selected.cend());
    (void)RunScript(ScriptFilePath(GetItemText(last, 0))); // a missing script logs itself
    m_view.ShowList(1);
    (void)m_view.RunQueue(); // an empty queue or a run going starts nothing
}

void CScriptListCtrl::checkScript()
{
    QString chosen;
    (void)runEditor(chosen); // however the editor ends, the list shows the folder again
    Refill();
}

std::unique_ptr<CMenuXP> CScriptListCtrl::BuildContextMenu(bool onItem)
{
    m_commands.SetTexts(m_language);
    auto menu = std::make_unique<CMenuXP>(this);
    // Execute and check are greyed for a click on empty space or on an empty list; switching to
    // the queue stays available.
    const unsigned grey = GetItemCount() == 0 || !onItem ? CMenuXP::MF_GRAYED : 0u;
    menu->AppendAction(m_commands.Action(ID_MENU_SCRIPT_EXECUTE), grey);
    menu->AppendAction(m_commands.Action(ID_MENU_SCRIPT_CHECK), grey);
    menu->addSeparator();
    menu->AppendAction(m_commands.Action(ID_MENU_SCRIPT_SWITCH));
    return menu;
}

void CScriptListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The global click position is mapped into the viewport to find the row under the pointer, if
    // there is one.
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    const std::unique_ptr<CMenuXP> menu = BuildContextMenu(at.isValid());
    // The clicked row is the one a command acts on.
    if (at.isValid())
        SelectItem(at.row());
    (void)menu->exec(event->globalPos()); // the chosen action has run
}

#pragma once

#include "tormise/gui/frame/CommandActions.h"
#include "tormise/gui/panes/ListCtrlSortable.h"

#include <functional>
#include <memory>

class CLanguageManager;
class CMenuXP;

namespace tormise {
class IQueuePane;
}

// The script files of the script folder (name, size, time), the second list of the queue
// view. Running a script hands each of its transfers to the view as a queue entry.
class CScriptListCtrl : public CListCtrl_SortItemsEx {
    Q_OBJECT
public:
    static constexpr int IDC = 1095;
    static constexpr int ID_MENU_SCRIPT_EXECUTE = 180;
    static constexpr int ID_MENU_SCRIPT_CHECK = 181;
    static constexpr int ID_MENU_SCRIPT_SWITCH = 182;
    // The script editor's Execute result.
    static constexpr int kEditorExecute = 17;

    // view: the queue view holding the list, which takes the entries and runs the queue.
    CScriptListCtrl(tormise::IQueuePane& view, const CLanguageManager& language, QWidget* parent = nullptr);

    // flag 0 inserts the columns, 1 only sets their widths (30 %, 30 %, 40 %).
    void SetupColumns(int flag);
    void SetTexts();
    // Empties the list and shows the files of the script folder.
    void Refill();

    // Queues the script's transfers through the view: 1 when the script ran (an invalid line
    // ends it there, after the lines before it), 0 when it is missing or unreadable.
    int RunScript(const QString& path);

    void OnCommand(int commandId);
    // The context menu of the list's actions for a click on a row (or on empty space).
    std::unique_ptr<CMenuXP> BuildContextMenu(bool onItem);
    // Runs the script editor modally; a test may put its own runner in.
    using EditorRunner = std::function<int(QString& chosenScript)>;
    void SetEditorRunner(EditorRunner runner) { m_editorRunner = std::move(runner); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int runEditor(QString& chosenScript);
    void onDoubleClick();
    void log(const QString& text, int flags);
    void executeSelected();
    void checkScript();

    tormise::IQueuePane& m_view;
    const CLanguageManager& m_language;
    EditorRunner m_editorRunner;
    CommandActions m_commands;
};

// The queue list's rows, images and menu, the script list and the script editor, in the real
// main frame offscreen, on the program folder's own files (no server: sites that are not
// stored are skipped, so runs end at once).

#include "skin/MenuXP.h"
#include "skin/FolderChooser.h"
#include "skin/PicComboBox.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/ScriptFile.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/ftp/StringArrayFile.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/dialogs/SetUpDlg.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/views/CommandListBox.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InfoLogModel.h"
#include "tormise/gui/views/InformationView.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/QueueView.h"
#include "tormise/gui/views/ScriptListCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The name-entry dialog, ended by OK (1) or Cancel (2) with that name typed.
void answerName(const QString& name, int button)
{
    // Registers a handler for the next CNewFolderOrFileDlg that is shown, so it must be called
    // before the call that opens the dialog, as each use below does.
    testsupport::whenShown<CNewFolderOrFileDlg>([name, button](CNewFolderOrFileDlg& dialog) {
        dialog.NameEdit()->setText(name);
        (button == 1 ? dialog.OkButton() : dialog.CancelButton())->click();
    });
}

// Builds the seven text fields that QueueEntry::fromFields parses: source and destination from the
// arguments, fixed size and remark texts, the flags written as a decimal number, the site, and a
// last filler field.
QStringList entryFields(const QString& source, int flags, const QString& site = "nowhere", const QString& destination = "/to")
{
    return {source, destination, "1 KB", "remark", QString::number(flags), site, "another is empty here"};
}

// The menu must hold an action for the command, because actionOf's result is dereferenced without
// a check.
bool greyed(const CMenuXP& menu, int command)
{
    return !menu.actionOf(command)->isEnabled();
}

// Each test gets a new CftpApp on the folder that TormiseFolder prepares. The main frame is built
// only by openFrame, so the editor tests run CSetUpDlg without any frame.
class ScriptsAndQueue : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // The app is created only after the base SetUp has run, so it starts on the folder that
        // the base fixture prepared.
        app = std::make_unique<CftpApp>();
    }

    void TearDown() override
    {
        // The select hook and the folder-chooser hook are set through static setters, so they
        // outlive a test; clearing them keeps one test's canned answers from answering dialogs in
        // the next.
        CSetUpDlg::setSelectHook({});
        skin::setFolderChooserHook({});
        // The frame was built on *app, so it is destroyed before the app.
        frame.reset();
        app.reset();
        TormiseFolder::TearDown();
    }

    void openFrame()
    {
        // The pane and list pointers are taken from the shown frame and are not owned by the
        // fixture; they must not be used after frame.reset().
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1100, 760);
        testsupport::showExposed(*frame);
        view = frame->QueuePane();
        queue = view->List();
        scripts = view->ScriptList();
    }

    // Groups and their sites as the site manager stores them.
    void storeSites(const QList<QPair<QString, QStringList>>& groups)
    {
        // Each site is saved with the loopback address and the lowercase form of its group's name,
        // while the group record keeps the name as given, for example group "Work" and site group
        // "work".
        CFtpSiteMap sites;
        CFtpGroupMap groupTable;
        for (const auto& [group, names] : groups) {
            auto record = std::make_unique<CFtpSiteGroupInfo>();
            record->name = group;
            groupTable.SetAt(group, std::move(record));
            for (const QString& name : names) {
                auto site = std::make_unique<CFtpSiteInfo>();
                site->name = name;
                site->address = "127.0.0.1";
                site->group = group.toLower();
                sites.SetAt(name, std::move(site));
            }
        }
        // A failing ASSERT here returns only from storeSites, so the calling test carries on with
        // whatever tables were saved.
        ASSERT_EQ(SaveSiteTable(sites, app->m_siteFile), SiteFileResult::Ok);
        ASSERT_EQ(SaveGroupTable(groupTable, app->m_groupFile), SiteFileResult::Ok);
    }

    // If the fields do not parse, fromFields gives no entry and AddEntry is never called;
    // otherwise the result is whatever AddEntry returns.
    bool add(const QStringList& fields)
    {
        const std::optional<QueueEntry> entry = QueueEntry::fromFields(fields);
        return entry && view->AddEntry(*entry);
    }
    QStringList column(int col) const
    {
        // Reads the text of column col from every row, top to bottom.
        QStringList texts;
        for (int row = 0; row < queue->GetItemCount(); ++row)
            texts << queue->GetItemText(row, col);
        return texts;
    }
    QList<int> images() const
    {
        // Reads the image index of each row straight from the list's row model.
        QList<int> result;
        for (int row = 0; row < queue->GetItemCount(); ++row)
            result << queue->Rows()->row(row)->image;
        return result;
    }
    QStringList stored() const
    {
        // Reads queue.dat back and returns "source>destination" for each line. Because fromText's
        // result is dereferenced without a check, every line that the view writes must parse.
        QStringList texts;
        EXPECT_EQ(ReadStringArrayFile(app->m_queueFile, texts), StringArrayFileResult::Ok);
        QStringList sources;
        for (const QString& text : texts)
            sources << QueueEntry::fromText(text)->source + ">" + QueueEntry::fromText(text)->destination;
        return sources;
    }
    QStringList scriptNames() const
    {
        QStringList names;
        for (int row = 0; row < scripts->GetItemCount(); ++row)
            names << scripts->GetItemText(row, 0);
        return names;
    }
    // Log lines are matched later by text filters, because their exact wording and count may vary.
    QStringList logTexts() const { return frame->LogPane()->ListBox()->Lines()->texts(); }

    std::unique_ptr<CftpApp> app;
    std::unique_ptr<CMainFrame> frame;
    CQueueView* view = nullptr;
    CQueueListCtrl* queue = nullptr;
    CScriptListCtrl* scripts = nullptr;
};

TEST_F(ScriptsAndQueue, RowsShowTheirDirectionAndAFinishedJobItsResult)
{
    // queue.dat of an earlier run: its entries are the rows, in order.
    ASSERT_EQ(WriteStringArrayFile(app->m_queueFile, {QueueEntry{"/old", "/to", "", "", 66, "s", ""}.toText(), "not an entry"}),
              StringArrayFileResult::Ok);
    // The frame opens after queue.dat has been written, so the view loads it; the "not an entry"
    // line gives no row, which leaves "/old" as the only row.
    openFrame();
    EXPECT_EQ(column(0), QStringList({"/old"}));
    ASSERT_TRUE(add(entryFields("/up", 5)));
    ASSERT_TRUE(add(entryFields("/between", 10)));
    EXPECT_FALSE(add(entryFields("/what?", 5))) << "a '?' would break queue.dat";
    // Taken in row order, these are the images expected for flags 66, 5 and 10.
    EXPECT_EQ(images(), QList<int>({queueimage::kDownload, queueimage::kUpload, queueimage::kSiteToSite}));
    // The third column is expected to be right-aligned.
    EXPECT_EQ(queue->Rows()->columnFormat(2), LVCFMT_RIGHT);

    // Pairs the result bits passed to JobFinished with the image index expected on the finished
    // row.
    struct Case {
        int result;
        int image;
    };
    const Case cases[] = {
        {0x02 | 0x10, 3},
        {0x02 | 0x20, 4},
        {0x04 | 0x20, 6},
        {0x04 | 0x10, 5},
        {0x08 | 0x20, 6},
        {0x08 | 0x10, 5},
        {0x10, 0},
    };
    // The finish names "/JOB" while the row holds "/job", so the row must still be found when only
    // the case differs. Each case deletes its row again afterwards, which keeps the list at three
    // rows: images().back() is always the new row, and the duplicates added later start at row 3.
    for (const Case& c : cases) {
        ASSERT_TRUE(add(entryFields("/job", 5)));
        // The finish comes through the frame's routing table, as the panes send it.
        frame->Router().JobFinished("/JOB", c.result);
        EXPECT_EQ(images().back(), c.image) << c.result;
        queue->SelectItem(queue->GetItemCount() - 1);
        queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_DELETE);
    }

    // Two entries of one source: finishing either affects the first of them; done leaves.
    ASSERT_TRUE(add(entryFields("/dup", 5, "s", "/first")));
    ASSERT_TRUE(add(entryFields("/dup", 5, "s", "/second")));
    // This result marks only the first "/dup" row, so images().mid(3) becomes {5, 1}: the first
    // duplicate shows image 5 and the second keeps image 1.
    view->JobFinished("/dup", 0x08 | 0x10);
    EXPECT_EQ(images().mid(3), QList<int>({5, 1}));
    view->JobFinished("/dup", 0x01 | 0x10);
    // The "/first" row is gone: three "/to" rows remain for "/old", "/up" and "/between", and
    // "/dup" survives only through "/second".
    EXPECT_EQ(column(1), QStringList({"/to", "/to", "/to", "/second"}));
    // The stored file matches the rows, and the unparsable line written before the frame opened is
    // not among them.
    EXPECT_EQ(stored(), QStringList({"/old>/to", "/up>/to", "/between>/to", "/dup>/second"}));
}

TEST_F(ScriptsAndQueue, MenuGreysOnAnEmptyListDeletesTheFirstOfASourceAndClears)
{
    openFrame();
    // The menu is built on an empty list, where commands 171 to 173 are greyed but the switch to
    // the script list stays usable.
    std::unique_ptr<CMenuXP> menu(queue->BuildContextMenu());
    for (int command : {171, 172, 173})
        EXPECT_TRUE(greyed(*menu, command)) << command;
    EXPECT_FALSE(greyed(*menu, CQueueListCtrl::ID_MENU_QUEUE_SCRIPT));

    // Each destination is "/to" followed by the current row count, so the rows are "/a"→"/to0",
    // "/dup"→"/to1", "/b"→"/to2" and "/dup"→"/to3".
    for (const char* source : {"/a", "/dup", "/b", "/dup"})
        ASSERT_TRUE(add(entryFields(source, 5, "s", QString("/to") + QString::number(queue->GetItemCount()))));
    // The menu is rebuilt, because a built menu keeps the greying it had when it was made.
    menu = queue->BuildContextMenu();
    for (int command : {171, 172, 173})
        EXPECT_FALSE(greyed(*menu, command)) << command;
    EXPECT_EQ(menu->actionOf(171)->text(), app->Language().GetText("ID_MENU_QUEUE_TRNASFER"));

    // Nothing changes while a transfer runs.
    app->m_transferRunning = true;
    queue->SelectItem(0);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_DELETE);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_CLEAR);
    EXPECT_EQ(queue->GetItemCount(), 4);
    app->m_transferRunning = false;

    // Rows 0 and 3 selected: the second "/dup" takes the first "/dup" with it.
    queue->SelectItem(3);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_DELETE);
    // With "/a" (/to0) and the second "/dup" (/to3) selected, "/a" and the first "/dup" (/to1) go.
    // Only "/to2" and "/to3" are left, and queue.dat is rewritten to match.
    EXPECT_EQ(column(1), QStringList({"/to2", "/to3"}));
    EXPECT_EQ(stored(), QStringList({"/b>/to2", "/dup>/to3"}));
    // Clear empties both the list and queue.dat.
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_CLEAR);
    EXPECT_EQ(queue->GetItemCount(), 0);
    EXPECT_EQ(stored(), QStringList());

    // The menu's switch shows the script list, the script list's switch the queue.
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_SCRIPT);
    // The switch hides the queue and shows the script list; the script list's own switch undoes
    // this.
    EXPECT_TRUE(scripts->isVisible());
    EXPECT_FALSE(queue->isVisible());
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_SWITCH);
    EXPECT_TRUE(queue->isVisible());
    EXPECT_FALSE(scripts->isVisible());
}

TEST_F(ScriptsAndQueue, ScriptsQueueInTheOrderOfTheirEndsAndStopAtAnInvalidLine)
{
    openFrame();
    // Read from the end: `"1a` < `"x/` (the line without a site) < `"zs`.
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("mixed"), {R"(Upload "/l/three" "/r" "sz")", R"(Upload "/l/two" "/r")",
                                                          R"(connect "a1")", R"(upload "/l/one" "/r" "a1")"}));
    // Only the upload of "/l/one" is queued before the line without a site stops the run, so
    // RunScript returns 1.
    EXPECT_EQ(scripts->RunScript(ScriptFilePath("mixed")), 1);
    EXPECT_EQ(column(0), QStringList({"/l/one"}));
    // The destination column shows the remote folder followed by the source's file name, "/r" +
    // "/one".
    EXPECT_EQ(column(1), QStringList({"/r/one"}));
    // The log is polled, because its line may arrive after RunScript has returned.
    EXPECT_EVENTUALLY(logTexts().filter("lacks a value").size() == 1);

    // A missing script file queues nothing and returns 0, so the single row from the earlier run
    // remains.
    EXPECT_EQ(scripts->RunScript(ScriptFilePath("gone")), 0);
    EXPECT_EVENTUALLY(logTexts().filter("Script file " + ScriptFilePath("gone") + " do not exist!").size() == 1);
    EXPECT_EQ(queue->GetItemCount(), 1);
}

TEST_F(ScriptsAndQueue, ScriptListMenuExecutesTheLastSelectedScriptAndEditsScripts)
{
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("a"), {R"(Upload "/l/a" "/r" "nowhere")"}));
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("b"), {R"(Upload "/l/b" "/r" "nowhere")"}));
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("c"), {}));
    openFrame();
    view->ShowList(0);
    // The script "c" holds no lines but is still listed; the expected order is c, b, a.
    EXPECT_EQ(scriptNames(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(scripts->Rows()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), app->Language().GetText("JB_LIST_NAME"));

    // The list holds three rows for both calls, so only the argument changes whether Execute is
    // greyed here.
    std::unique_ptr<CMenuXP> menu(scripts->BuildContextMenu(false));
    EXPECT_TRUE(greyed(*menu, CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE));
    EXPECT_TRUE(greyed(*menu, CScriptListCtrl::ID_MENU_SCRIPT_CHECK));
    EXPECT_FALSE(greyed(*menu, CScriptListCtrl::ID_MENU_SCRIPT_SWITCH));
    menu = scripts->BuildContextMenu(true);
    EXPECT_FALSE(greyed(*menu, CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE));

    // With no row selected, Execute shows the language's SELECT_JIAOBEN_FILE message and queues
    // nothing.
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE);
    EXPECT_EQ(messages, QStringList({app->Language().GetText("SELECT_JIAOBEN_FILE")}));

    // Rows "b" and "a": only "a", the higher row, runs; the queue starts and skips its job.
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    scripts->SelectItem(1);
    scripts->SelectItem(2);
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE);
    // Executing switches the pane back to the queue, and the queue then holds only the line of
    // script "a".
    EXPECT_TRUE(queue->isVisible());
    EXPECT_EQ(column(0), QStringList({"/l/a"}));
    ASSERT_EVENTUALLY(ended.count() == 1);
    // The site "nowhere" was never stored, so the queued job is skipped with a "site information
    // lost" log line.
    EXPECT_EVENTUALLY(logTexts().filter("/l/a site information lost!").size() == 1);

    // An empty script still counts as run and still starts the queue.
    view->ShowList(0);
    scripts->SelectItem(0);
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE);
    ASSERT_EVENTUALLY(ended.count() == 2);

    // Check opens the editor; however it ends, the list shows the folder afresh.
    int editorRuns = 0;
    // The editor runner replaces the real dialog. It writes script "d", as a New in the editor
    // would, and returns 2, so the list must be re-read to show "d".
    scripts->SetEditorRunner([&](QString&) {
        ++editorRuns;
        EXPECT_TRUE(WriteScriptFile(ScriptFilePath("d"), {}));
        return 2;
    });
    view->ShowList(0);
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_CHECK);
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(scriptNames(), QStringList({"d", "c", "b", "a"}));
    // A double click whose editor is cancelled queues nothing.
    emit scripts->itemDoubleClicked(scripts, 0);
    EXPECT_EQ(editorRuns, 2);
    EXPECT_EQ(queue->GetItemCount(), 1);
}

// With no script yet, Execute and Check are greyed: a double click on the empty list is the
// way to the editor, where the first script is made.
TEST_F(ScriptsAndQueue, DoubleClickOnTheEmptyScriptListOpensTheEditor)
{
    openFrame();
    view->ShowList(0);
    ASSERT_EQ(scripts->GetItemCount(), 0);
    int shown = 0;
    // The handler runs when the editor is shown: it writes a script and rejects the editor, and
    // the list must then be re-read to show "first".
    testsupport::whenShown<CSetUpDlg>([&shown](CSetUpDlg& editor) {
        ++shown;
        EXPECT_TRUE(WriteScriptFile(ScriptFilePath("first"), {})); // as its New does
        editor.reject();
    });
    // The double click lands in the middle of the empty viewport, where no row is hit.
    QTest::mouseDClick(scripts->viewport(), Qt::LeftButton, {}, scripts->viewport()->rect().center());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scriptNames(), QStringList({"first"}));
}

TEST_F(ScriptsAndQueue, EditorFillsItsCombosAndTurnsChoicesIntoLines)
{
    // The sites are stored before the editor is built, because the editor fills its combos from
    // the stored tables when it is constructed.
    storeSites({{"Work", {"alpha", "beta"}}, {"Home", {"gamma"}}});
    CSetUpDlg editor(app->Language());
    // Groups in the table's order, each followed by its sites; the first site chosen.
    QStringList items;
    QList<int> kinds;
    for (int i = 0; i < editor.SiteCombo()->count(); ++i) {
        items << editor.SiteCombo()->itemText(i);
        kinds << editor.SiteCombo()->kindOf(i);
    }
    // "Home" is listed before "Work" even though "Work" was passed first.
    EXPECT_EQ(items, QStringList({"Home", "gamma", "Work", "alpha", "beta"}));
    // Kind 0 marks the group rows and kind 1 the site rows.
    EXPECT_EQ(kinds, QList<int>({0, 1, 0, 1, 1}));
    // Index 1 is "gamma", the first site row, and the disconnect field shows the same site.
    EXPECT_EQ(editor.SiteCombo()->currentIndex(), 1);
    EXPECT_EQ(editor.DisconnectSite()->text(), "gamma");
    EXPECT_EQ(editor.OperationCombo()->itemText(0), app->Language().GetText("OPR_COMBO_UPLOAD"));
    EXPECT_EQ(editor.OperationCombo()->itemData(1).toInt(), 4);
    EXPECT_EQ(editor.windowTitle(), app->Language().GetText("ID_SETUP_DLG_TITLE"));
    // Opening the editor wrote the empty histories, nothing else.
    EXPECT_TRUE(QFileInfo::exists(app->m_sourceHistory));
    EXPECT_TRUE(QFileInfo::exists(app->m_destinationHistory));

    // A group chosen falls back to the first site; a site is shown as chosen.
    editor.SiteCombo()->setCurrentIndex(2);
    editor.OnSiteChanged();
    EXPECT_EQ(editor.SiteCombo()->currentIndex(), 1);
    // Index 4 is "beta", which every line added below carries as its site.
    editor.SiteCombo()->setCurrentIndex(4);
    editor.OnSiteChanged();
    EXPECT_EQ(editor.DisconnectSite()->text(), "beta");

    // Empty source or destination: a message, no line.
    editor.OnAdd();
    // messages holds the message texts in the order they were shown, so each empty field is
    // checked at its own index.
    EXPECT_EQ(messages.value(0), app->Language().GetText("PLEASE_INPUT_SOURCE"));
    editor.SourceField()->setEditText("/l/x");
    editor.OnAdd();
    EXPECT_EQ(messages.value(1), app->Language().GetText("PLEASE_IPUT_DESTINATION"));
    EXPECT_TRUE(editor.CommandLines().isEmpty());

    // Three files chosen at once: three lines with one destination and site.
    QString okText;
    // The hook stands in for the file dialog: it records the OK text that was offered and returns
    // three chosen paths.
    CSetUpDlg::setSelectHook([&](const QString& ok, const QString&) {
        okText = ok;
        return std::optional<QStringList>(QStringList{"/l/a.txt", "/l/b b.txt", "/l/sub"});
    });
    editor.OnChoose();
    EXPECT_EQ(okText, app->Language().GetText("OFN_SELECT"));
    // The field shows only the base names, each followed by a comma, including the last one.
    EXPECT_EQ(editor.SourceField()->currentText(), "a.txt,b b.txt,sub,");
    EXPECT_TRUE(editor.SourceHistory().isEmpty()) << "several names are no history entry";
    editor.DestinationField()->setEditText("/www");
    editor.OnAdd();
    // Each chosen full path becomes its own line with the same destination and site. The space in
    // "b b.txt" stays inside the quotes.
    EXPECT_EQ(editor.CommandLines(), QStringList({R"(Upload "/l/a.txt" "/www" "beta")", R"(Upload "/l/b b.txt" "/www" "beta")",
                                                  R"(Upload "/l/sub" "/www" "beta")"}));

    // Download: the rows swap, the chosen names are forgotten, the remote file comes first.
    editor.OperationCombo()->setCurrentIndex(1);
    editor.OnOperationChanged();
    // Choosing the download operation swaps the rows, so the source now sits in row 1.
    EXPECT_EQ(editor.SourceRow(), 1);
    EXPECT_TRUE(editor.SelectedNames().isEmpty());
    editor.DestinationField()->setEditText("/www/logs/access.log");
    // The hook stands in for the folder chooser and checks the title it is given.
    skin::setFolderChooserHook([](const QString& title, const QString&) {
        EXPECT_EQ(title, "Select One Directory");
        return QStringLiteral("/home/me/logs");
    });
    editor.OnChoose();
    EXPECT_EQ(editor.SourceField()->currentText(), "/home/me/logs");
    // A single chosen folder goes into the source history, unlike the list of names above.
    EXPECT_EQ(editor.SourceHistory(), QStringList({"/home/me/logs"}));
    // The command list is cleared so that only the download line is compared.
    editor.CommandList()->clear();
    editor.OnAdd();
    // The remote path comes first, followed by the chosen local folder joined with the remote
    // file's base name: "/home/me/logs" + "/access.log".
    EXPECT_EQ(editor.CommandLines(), QStringList({R"(Download "/www/logs/access.log" "/home/me/logs/access.log" "beta")"}));
    editor.OperationCombo()->setCurrentIndex(0);
    editor.OnOperationChanged();
    EXPECT_EQ(editor.SourceRow(), 0);

    // A quote would split a value of the line: refused.
    editor.SourceField()->setEditText(R"(/l/"quoted")");
    editor.DestinationField()->setEditText("/www");
    editor.OnAdd();
    // A quote inside a value brings the language's SCRIPT_VALUE_INVALID message and adds no line,
    // so the single download line remains.
    EXPECT_EQ(messages.back(), app->Language().GetText("SCRIPT_VALUE_INVALID"));
    EXPECT_EQ(editor.CommandLines().size(), 1);
}

TEST_F(ScriptsAndQueue, EditorHistoriesKeepTheNewestTwentyAndAreWrittenOnClose)
{
    storeSites({{"Work", {"alpha"}}});
    // The destination history is seeded with one entry, and the editor shows it in the destination
    // field on opening.
    ASSERT_EQ(WriteStringArrayFile(app->m_destinationHistory, {"/www/site"}), StringArrayFileResult::Ok);
    {
        CSetUpDlg editor(app->Language());
        EXPECT_EQ(editor.DestinationField()->currentText(), "/www/site");
        editor.SourceField()->setEditText("/l/file");
        // The beginning of an existing entry is found, so it is not added.
        editor.DestinationField()->setEditText("/www");
        editor.OnAdd();
        EXPECT_EQ(editor.DestinationHistory(), QStringList({"/www/site"}));
        // The values are padded to two digits, "/d01/" to "/d20/". With "/www/site" already stored
        // that makes 21 entries, so "/www/site" is dropped and "/d01/" becomes the first.
        for (int i = 1; i <= 20; ++i) {
            editor.DestinationField()->setEditText(QString("/d%1/").arg(i, 2, 10, QChar('0')));
            editor.OnAdd();
        }
        // The 21st entry drops the oldest.
        EXPECT_EQ(editor.DestinationHistory().size(), 20);
        EXPECT_EQ(editor.DestinationHistory().front(), "/d01/");
        EXPECT_EQ(editor.DestinationField()->count(), 20);
        EXPECT_EQ(editor.DestinationField()->itemText(0), "/d01/");
        // Execute ends with 17 and writes no history.
        editor.OnExecute();
        EXPECT_EQ(editor.result(), CSetUpDlg::kExecute);
    }
    QStringList stored;
    ASSERT_EQ(ReadStringArrayFile(app->m_destinationHistory, stored), StringArrayFileResult::Ok);
    EXPECT_EQ(stored, QStringList({"/www/site"}));

    CSetUpDlg editor(app->Language());
    // A single chosen file is written to the source history with its full path, "/l/only.txt".
    CSetUpDlg::setSelectHook([](const QString&, const QString&) { return std::optional<QStringList>(QStringList{"/l/only.txt"}); });
    editor.OnChoose();
    editor.DestinationField()->setEditText("/new");
    editor.OnAdd();
    // Rejecting the editor writes both histories: "/new" follows the "/www/site" that was loaded
    // from the file.
    editor.reject(); // the window's close
    ASSERT_EQ(ReadStringArrayFile(app->m_destinationHistory, stored), StringArrayFileResult::Ok);
    EXPECT_EQ(stored, QStringList({"/www/site", "/new"}));
    ASSERT_EQ(ReadStringArrayFile(app->m_sourceHistory, stored), StringArrayFileResult::Ok);
    EXPECT_EQ(stored, QStringList({"/l/only.txt"}));
}

TEST_F(ScriptsAndQueue, EditorMakesSavesShowsDeletesAndExecutesScripts)
{
    storeSites({{"Work", {"alpha"}}});
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("existing"), {R"(Upload "/l/e" "/r" "alpha")"}));
    CSetUpDlg editor(app->Language());
    // Reads the editor's own script list, which is separate from the frame's list.
    const auto names = [&] {
        QStringList texts;
        for (int row = 0; row < editor.ScriptList()->GetItemCount(); ++row)
            texts << editor.ScriptList()->GetItemText(row, 0);
        return texts;
    };
    EXPECT_EQ(names(), QStringList({"existing"}));

    // New: only OK makes a script; names leaving the folder and names in use are refused.
    answerName("cancelled", 2);
    editor.OnNew();
    answerName("../escape", 1);
    editor.OnNew();
    EXPECT_EQ(messages.back(), app->Language().GetText("SCRIPT_NAME_INVALID"));
    // "a/b" is refused as well: the list checked below shows only "existing" and "nightly".
    answerName("a/b", 1);
    editor.OnNew();
    answerName("existing", 1);
    editor.OnNew();
    EXPECT_EQ(messages.back(), app->Language().GetText("FILE_EXIST_ALREADY"));
    answerName("nightly", 1);
    editor.OnNew();
    EXPECT_EQ(names(), QStringList({"existing", "nightly"}));
    EXPECT_FALSE(QFileInfo::exists(ScriptFilePath("cancelled")));
    EXPECT_FALSE(QFileInfo::exists(app->m_scriptFolder + "/../escape"));
    // The list is seeded with "x", so an empty result shows that the new script was read as empty
    // rather than left untouched.
    QStringList lines{"x"};
    ASSERT_EQ(ReadStringArrayFile(ScriptFilePath("nightly"), lines), StringArrayFileResult::Ok);
    EXPECT_TRUE(lines.isEmpty());

    // Save writes the command list into the selected script; a click shows a script's lines.
    editor.SourceField()->setEditText("/l/n");
    editor.DestinationField()->setEditText("/www");
    // The added line carries "alpha", the only stored site.
    editor.OnAdd();
    // Earlier messages are cleared, so the check sees only the message from Save with no script
    // selected.
    messages.clear();
    editor.OnSave();
    EXPECT_EQ(messages, QStringList({app->Language().GetText("SELECT_JIAOBEN_FILE")}));
    editor.ScriptList()->SelectItem(int(names().indexOf("nightly")));
    editor.OnSave();
    ASSERT_EQ(ReadStringArrayFile(ScriptFilePath("nightly"), lines), StringArrayFileResult::Ok);
    EXPECT_EQ(lines, QStringList({R"(Upload "/l/n" "/www" "alpha")"}));
    // Clicking a script replaces the command list with that script's lines, so the "/l/n" line is
    // no longer shown.
    editor.OnScriptClicked(int(names().indexOf("existing")));
    EXPECT_EQ(editor.CommandLines(), QStringList({R"(Upload "/l/e" "/r" "alpha")"}));

    // Delete asks; No keeps both, Yes removes exactly the two selected.
    answerName("third", 1);
    editor.OnNew();
    for (const char* name : {"existing", "third"})
        editor.ScriptList()->SelectItem(int(names().indexOf(name)));
    // answer is the reply that the fixture gives to the delete question: No first, then Yes.
    answer = platform::MessageAnswer::No;
    editor.OnDelete();
    EXPECT_EQ(names().size(), 3);
    answer = platform::MessageAnswer::Yes;
    editor.OnDelete();
    EXPECT_EQ(names(), QStringList({"nightly"}));
    EXPECT_FALSE(QFileInfo::exists(ScriptFilePath("existing")));
    EXPECT_FALSE(QFileInfo::exists(ScriptFilePath("third")));
    EXPECT_TRUE(QFileInfo::exists(ScriptFilePath("nightly")));

    // Execute names the first selected script.
    editor.ScriptList()->SelectItem(0);
    editor.OnExecute();
    EXPECT_EQ(editor.result(), CSetUpDlg::kExecute);
    EXPECT_EQ(editor.ChosenScript(), "nightly");
}

TEST_F(ScriptsAndQueue, ScriptListAndEditorScreenshot)
{
    // The sites and scripts give the shots a filled site combo and script list.
    storeSites({{"Ftp Sites", {"home", "shop"}}, {"Customers", {"bakery"}}});
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("nightly backup"),
                                {R"(Download "/www/logs/access.log" "/home/me/logs/access.log" "home")",
                                 R"(Download "/www/data/orders.csv" "/home/me/data/orders.csv" "shop")"}));
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("publish site"),
                                {R"(Upload "/home/me/site/index.html" "/www" "home")", R"(Upload "/home/me/site/sitemap.xml" "/www" "home")",
                                 R"(Upload "/home/me/site/robots.txt" "/www" "home")"}));
    openFrame();
    // The script list is shown in place of the queue, and its first row is selected before the
    // shot.
    view->ShowList(0);
    scripts->SelectItem(0);
    testsupport::showAndShoot(*frame, "tormise-script-list");

    // The editor is parented to the frame, and clicking row 1 fills its command list before the
    // shot.
    CSetUpDlg editor(app->Language(), frame.get());
    editor.ScriptList()->SelectItem(1);
    editor.OnScriptClicked(1);
    editor.SourceField()->setEditText("/home/me/site/index.html");
    editor.DestinationField()->setEditText("/www");
    testsupport::showAndShoot(editor, "tormise-script-editor");
}

} // namespace

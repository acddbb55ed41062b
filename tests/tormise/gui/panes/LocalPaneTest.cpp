// The local pane on a real temporary tree: the list's rows, opening, sorting, its menu,
// uploads through the frame's routing, marked copy and move, dragging onto a folder, the
// trash, renaming, and the folder combo.

#include "tormise/gui/panes/DirectoryView.h"

#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/frame/FrameRouter.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/DirComboBox.h"
#include "skin/NButtonEx.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"
#include "tormise/gui/panes/SortMenu.h"
#include "tormise/gui/panes/SummeryStatic.h"
#include "tormise/gui/views/QueueView.h"

#include <QDataStream>
#include <QDir>
#include <QDrag>
#include <QLabel>
#include <QPainter>
#include <QDropEvent>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

using namespace tormise;

namespace {

// The summary with no row selected. Every refill of the list must bring this text back.
const QString kNothingSelected = "Selected files: 0   Selected folders: 0   Total: 0KV&NDSelected: 0 items, 0.0 KB - This computer";

// The frame as the pane sees it: the real routing table, told the panes once they exist.
class Frame : public IFrameSide {
public:
    // Progress, speed, ratios and the quick-connect menu do nothing here; the pane needs only the
    // routing table.
    void ProgressBegin(qint64) override {}
    void ProgressPosition(qint64) override {}
    void ProgressEnd() override {}
    void ShowSpeed(const QString&) override {}
    void StoreRatios() override {}
    void RebuildQuickConnectMenu() override {}

    // The router gets this frame at construction and learns the panes later, through SetPanes in
    // makePane.
    FrameRouter router{*this};
};

// The opposite pane, connected to a site and standing in a folder.
class RemotePane : public IDirectoryPane {
public:
    // Always remote, and connected unless a test clears the flag. Upload entries take their remote
    // folder and site name from folder and site.
    bool IsRemoteMode() const override { return true; }
    bool IsConnected() const override { return connected; }
    int UploadEntry(const QueueEntry&, const QString&) override { return 0; }
    void ConnectSite(const QString&) override {}
    void Refresh(int) override {}
    void PauseKeepAlive(bool) override {}
    QString RemotePath() const override { return folder; }
    QString SiteName() const override { return site; }
    int DownloadEntry(const QueueEntry&, bool) override { return 0; }
    void SwitchToRemote() override {}
    int SiteToSiteEntry(const QueueEntry&) override { return 0; }
    void SetCaptionGrey(bool) override {}
    // Counted so a test can see that an upload reset the opposite pane's counters.
    void ResetCounters() override { ++resets; }
    void EnableControls(int, bool) override {}
    void RefreshAfterTransfer(const QString&, int) override {}
    void OnQuickConnectCommand(int, const QString&) override {}
    void LanguageChanged() override {}

    bool connected = true;
    QString folder = "/pub/www";
    QString site = "alpha";
    int resets = 0;
};

// The queue writes down the numbers of the messages that reach it and the entries.
class QueueRecorder : public IQueuePane {
public:
    // Records the message number and the entry's fields, and accepts every entry.
    bool AddEntry(const QueueEntry& entry) override
    {
        messages.append(msg::kQueueEntry);
        entries.append(entry.toFields());
        return true;
    }
    void JobFinished(const QString&, int) override { messages.append(msg::kJobFinished); }
    void ShowList(int) override { messages.append(msg::kShowList); }
    // The comma operator records the message first, then yields the return value.
    int RunScript(const QString&) override { return messages.append(msg::kRunScript), 0; }
    bool RunQueue() override { return messages.append(msg::kRunQueue), true; }
    void StopQueue() override { messages.append(msg::kStopQueue); }
    void LanguageChanged() override { messages.append(msg::kLanguageChanged); }

    // Empties both records between the parts of a test.
    void clear()
    {
        messages.clear();
        entries.clear();
    }

    QList<int> messages;
    QList<QStringList> entries;
};

class LogRecorder : public ILogPane {
public:
    // Texts and flags grow together, so equal indexes belong to one line.
    void LogLine(const QString& text, int lineFlags) override
    {
        texts.append(text);
        flags.append(lineFlags);
    }
    void LanguageChanged() override {}

    QStringList texts;
    QList<int> flags;
};

class LocalPaneTest : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // A fresh temporary tree per test. Local_path points at it so that the pane opens there.
        ASSERT_TRUE(m_tree.isValid());
        root = QDir::cleanPath(m_tree.path());
        setSetting("Local_path", root);
    }

    void makePane()
    {
        // The app comes first because the view takes its language. The router is told the panes
        // only once the view exists.
        app = std::make_unique<CftpApp>();
        view = std::make_unique<CDirectoryView>(frame.router, app->Language());
        // The router sends this view's requests to the remote pane, queue recorder and log
        // recorder above.
        frame.router.SetPanes({view.get(), &remote, &queue, &log});
        view->resize(700, 500);
        // Both pointers belong to the view and are valid only while it lives.
        list = view->LocalList();
        helper = &view->LocalHelper();
    }

    // Hides the base fixture's path: every name here resolves under the tree's root.
    QString path(const QString& relative) const { return root + u'/' + relative; }
    void write(const QString& relative, const QByteArray& bytes = "x")
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(bytes);
    }
    void mkdir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    QString read(const QString& relative) const
    {
        QFile file(path(relative));
        // A file that cannot be opened reads as <missing>, so checks on its content fail rather
        // than match an empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
    }

    // One column's texts row by row, parent row included.
    QStringList column(int which) const
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.append(list->GetItemText(row, which));
        return texts;
    }
    // −1 when no row has the name.
    int rowNamed(const QString& name) const { return int(column(0).indexOf(name)); }
    void select(const QStringList& names)
    {
        list->clearSelection();
        for (const QString& name : names)
            list->SelectItem(rowNamed(name));
    }
    // An item counts as greyed when its action is disabled.
    bool greyed(CMenuXP* menu, int id) const { return !menu->actionOf(id)->isEnabled(); }

    QTemporaryDir m_tree;
    QString root;
    Frame frame;
    RemotePane remote;
    QueueRecorder queue;
    LogRecorder log;
    std::unique_ptr<CftpApp> app;
    std::unique_ptr<CDirectoryView> view;
    CLocalDirListCtrl* list = nullptr;
    LocalFileHelper* helper = nullptr;
};

} // namespace

TEST_F(LocalPaneTest, ListShowsParentThenFoldersThenFilesAndOpensByDoubleClick)
{
    write("b.txt");
    mkdir("zeta");
    write("a.png");
    mkdir("alpha/inner");
    makePane();
    EXPECT_EQ(helper->currentPath(), root); // the stored local folder
    EXPECT_EQ(app->m_currentLocalFolder, root);
    EXPECT_EQ(view->LocalCombo()->currentText(), root);
    const QStringList names = column(0);
    ASSERT_EQ(names.size(), 5);
    // The parent row comes first. Folders and files follow in two groups whose inner order is not
    // checked here.
    EXPECT_EQ(names[0], "Parent Directory");
    EXPECT_EQ(QSet<QString>(names.begin() + 1, names.begin() + 3), (QSet<QString>{"alpha", "zeta"}));
    EXPECT_EQ(QSet<QString>(names.begin() + 3, names.end()), (QSet<QString>{"a.png", "b.txt"}));
    // The lowest bit of the item data marks folders and the parent row.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetItemData(row).toInt() & 1, 1) << row; // folders and the parent row
    // Column 3 is headed Modified inside a folder and Total space at the computer level.
    EXPECT_EQ(list->Rows()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Modified");

    // Into a folder: the combo follows, the summary starts at nothing selected.
    QSignalSpy folderSpy(list, &CLocalDirListCtrl::folderOpened);
    // Opening a folder row changes the helper's path, the combo text and the app's current folder.
    // It also emits folderOpened once and resets the summary.
    list->OpenRow(rowNamed("alpha"));
    EXPECT_EQ(helper->currentPath(), path("alpha"));
    EXPECT_EQ(column(0), (QStringList{"Parent Directory", "inner"}));
    EXPECT_EQ(view->LocalCombo()->currentText(), path("alpha"));
    EXPECT_EQ(app->m_currentLocalFolder, path("alpha"));
    ASSERT_EQ(folderSpy.size(), 1);
    EXPECT_EQ(view->Summary()->text(), kNothingSelected);

    // The parent row goes back; a file (a picture too) opens with the desktop.
    list->OpenRow(0);
    EXPECT_EQ(helper->currentPath(), root);
    list->OpenRow(rowNamed("a.png"));
    list->OpenRow(rowNamed("b.txt"));
    EXPECT_EQ(folderSpy.size(), 2);
    // The files go to the desktop instead of opening as folders, so folderOpened counts only the
    // two folder changes.
    EXPECT_EQ(opened, (QStringList{path("a.png"), path("b.txt")}));

    // Up to the computer: the file systems with their space, the last column says so.
    ASSERT_TRUE(view->ShowLocalFolder("/"));
    list->OpenRow(0);
    EXPECT_TRUE(helper->isAtComputer());
    EXPECT_EQ(app->m_currentLocalFolder, "");
    EXPECT_EQ(view->LocalCombo()->currentText(), "Computer");
    EXPECT_EQ(list->Rows()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Total space");
    // The file system holding the tree is listed under its root path, never at row 0. Its columns
    // 1 and 3 give sizes in GB.
    const int volume = rowNamed(QStorageInfo(root).rootPath());
    ASSERT_GT(volume, 0);
    EXPECT_TRUE(list->GetItemText(volume, 1).endsWith(" GB"));
    EXPECT_TRUE(list->GetItemText(volume, 3).endsWith(" GB"));
    list->OpenRow(0); // nothing above the computer
    EXPECT_TRUE(helper->isAtComputer());
}

TEST_F(LocalPaneTest, SummaryCountsTheClickedSelectionAndEveryRefillStartsItAgain)
{
    write("a.txt", QByteArray(2048, 'x'));
    write("b.txt", QByteArray(1024, 'x'));
    mkdir("dir");
    makePane();
    testsupport::showExposed(*view);
    // Clicks the centre of a row. Control adds the row to the selection instead of replacing it.
    const auto click = [this](const QString& name, Qt::KeyboardModifiers modifiers) {
        const QRect row = list->visualRect(list->Rows()->index(rowNamed(name), 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, row.center());
    };
    const auto transferEnabled = [this] { return view->Button(CDirectoryView::IDC_LOCAL_TRANSFER)->isEnabledFlag(); };
    EXPECT_EQ(view->Summary()->text(), kNothingSelected);
    click("a.txt", {});
    click("dir", Qt::ControlModifier);
    // One file of 2048 bytes and one folder: 2 items, and the size counts only the file, 2.00 KB.
    EXPECT_EQ(view->Summary()->text(), "Selected files: 1   Selected folders: 1   Total: 2KV&NDSelected: 2 items, 2.00 KB - This computer");

    // A refill leaves nothing selected, and the panel and the Transfer button follow.
    const std::pair<const char*, std::function<void()>> refills[] = {
        {"refresh", [this] { view->Button(CDirectoryView::IDC_LOCAL_REFRESH)->click(); }},
        {"sort", [this] { list->OnCommand(ID_MENU_REMOTE_SORT_SIZE); }},
        {"folder from the combo", [this] { ASSERT_TRUE(view->ShowLocalFolder(root)); }},
    };
    // Each refill starts from a fresh two-file selection. 2048 + 1024 bytes shows as 3.00 KB.
    for (const auto& [what, refill] : refills) {
        click("a.txt", {});
        click("b.txt", Qt::ControlModifier);
        EXPECT_EQ(view->Summary()->text(), "Selected files: 2   Selected folders: 0   Total: 2KV&NDSelected: 2 items, 3.00 KB - This computer") << what;
        EXPECT_TRUE(transferEnabled()) << what;
        // Every kind of refill clears the selection, resets the summary and turns Transfer off.
        refill();
        EXPECT_TRUE(list->SelectedRows().isEmpty()) << what;
        EXPECT_EQ(view->Summary()->text(), kNothingSelected) << what;
        EXPECT_FALSE(transferEnabled()) << what;
    }
}

TEST_F(LocalPaneTest, SortKeepsTheParentRowFirstAndFoldersBeforeFiles)
{
    write("small.txt", QByteArray(10, 'x'));
    write("Big.txt", QByteArray(5000, 'x'));
    write("middle.dat", QByteArray(2000, 'x'));
    mkdir("b-folder");
    mkdir("A-folder");
    makePane();
    EXPECT_EQ(list->SortFlags(), 17u);
    struct Case {
        std::vector<int> commands;
        QStringList order;
    };
    // Each command acts on the flags the case before left, so the cases must run in this order.
    const Case cases[] = {
        {{ID_MENU_REMOTE_SORT_NAME}, {"Parent Directory", "b-folder", "A-folder", "small.txt", "middle.dat", "Big.txt"}},
        {{ID_MENU_REMOTE_SORT_ASCENDING}, {"Parent Directory", "A-folder", "b-folder", "Big.txt", "middle.dat", "small.txt"}},
        // Folders have no size: equal keys keep their order.
        {{ID_MENU_REMOTE_SORT_SIZE}, {"Parent Directory", "A-folder", "b-folder", "small.txt", "middle.dat", "Big.txt"}},
        {{ID_MENU_REMOTE_SORT_DESCENDING}, {"Parent Directory", "A-folder", "b-folder", "Big.txt", "middle.dat", "small.txt"}},
        {{ID_MENU_REMOTE_SORT_TYPE, ID_MENU_REMOTE_SORT_NAME}, {"Parent Directory", "b-folder", "A-folder", "small.txt", "middle.dat", "Big.txt"}},
    };
    for (const Case& test : cases) {
        for (int command : test.commands)
            list->OnCommand(command);
        // Name alone puts b-folder before A-folder and small.txt before Big.txt: names compare
        // without case, here in reverse order. In every case the parent row stays first and
        // folders stay before files.
        EXPECT_EQ(column(0), test.order) << test.commands.front();
    }
    // Afterwards, item data halved gives the helper's row index. For example, data 7 addresses
    // helper row 3, and its lowest bit marks a folder.
    EXPECT_EQ(list->SortFlags(), sortflag::kName | sortflag::kDescending);
    // Item data still addresses each row's own helper row after sorting.
    for (int row = 1; row < list->GetItemCount(); ++row)
        EXPECT_EQ(helper->rows()[list->GetItemData(row).toInt() / 2].name, list->GetItemText(row, 0));
}

TEST_F(LocalPaneTest, UploadsReachTheQueueThroughTheFrameWithTheOppositeSite)
{
    write("page.html", QByteArray(2048, 'x'));
    write("odd?name.txt");
    mkdir("images");
    makePane();
    // The parent row is selected too, to show that it is left out.
    select({"Parent Directory", "page.html", "odd?name.txt", "images"});
    EXPECT_EQ(list->SelectedRows().size(), 3); // the parent row never counts
    // Fields are split by ?: two files, one folder, three items, and 2048 + 1 bytes shown as 2.00
    // KB.
    EXPECT_TRUE(list->SelectionSummary().startsWith("2?1?3?2.00 KB?"));
    // Transfer queues each item and then runs the queue.
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_TRANSFER);

    const QList<QStringList> entries = queue.entries;
    ASSERT_EQ(entries.size(), 2);
    // Entries come in list order, folder first. The remote path joins the opposite folder and the
    // name, and a folder's size reads 0 BYTE.
    EXPECT_EQ(entries[0], (QStringList{path("images"), "/pub/www/images", "0 BYTE", "upload to alpha", "5", "alpha", "Empty"}));
    EXPECT_EQ(entries[1], (QStringList{path("page.html"), "/pub/www/page.html", "2.00 KB", "upload to alpha", "5", "alpha", "Empty"}));
    EXPECT_EQ(queue.messages.last(), msg::kRunQueue);
    // A transfer resets the opposite pane's counters once.
    EXPECT_EQ(remote.resets, 1);
    // A name queue.dat cannot keep is refused with a line in the log.
    ASSERT_EQ(log.texts.size(), 1);
    EXPECT_TRUE(log.texts[0].contains("odd?name.txt"));
    EXPECT_EQ(log.flags[0], protocollog::kError | protocollog::kLeftPane);

    // "/" is the remote root: names go right below it. Queue only: no run.
    remote.folder = "/";
    // With / as the remote folder, the path gets no doubled slash: /page.html.
    queue.clear();
    select({"page.html"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_QUEUE);
    ASSERT_EQ(queue.entries.size(), 1);
    EXPECT_EQ(queue.entries[0][1], "/page.html");
    // Only the entry's message arrives, because the queue command does not run the queue.
    EXPECT_EQ(queue.messages.size(), 1);

    // Nothing while a transfer runs.
    app->m_transferRunning = true;
    queue.clear();
    // QueueSelection refuses while the app's transfer flag is set, and the queue hears nothing.
    EXPECT_FALSE(list->QueueSelection());
    EXPECT_TRUE(queue.messages.isEmpty());
    app->m_transferRunning = false;
}

TEST_F(LocalPaneTest, AClickOnTheRowStillSelectedTurnsTransferOnAgain)
{
    write("page.html");
    makePane();
    view->show();
    CNButtonEx* transfer = view->Button(CDirectoryView::IDC_LOCAL_TRANSFER);
    const QPoint row = list->visualRect(list->model()->index(rowNamed("page.html"), 0)).center();
    // A click on the row selects it and enables Transfer.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    ASSERT_TRUE(transfer->isEnabledFlag());
    transfer->click(); // queued and run; the button goes off until the next click
    EXPECT_EQ(queue.entries.size(), 1);
    EXPECT_FALSE(transfer->isEnabledFlag());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    // The row is still selected, yet the click turns Transfer on again.
    EXPECT_TRUE(transfer->isEnabledFlag());
}

TEST_F(LocalPaneTest, TheFramesLeftPaneQueuesIntoQueueDat)
{
    write("page.html", QByteArray(3000, 'x'));
    app = std::make_unique<CftpApp>();
    // A whole frame this time, with its own panes and queue instead of the recorders.
    CMainFrame main(*app);
    CLocalDirListCtrl* left = main.LeftPane()->LocalList();
    ASSERT_EQ(main.LeftPane()->LocalHelper().currentPath(), root);
    // Row 1 is the first row after the parent row: page.html, the only entry.
    left->SelectItem(1);
    EXPECT_TRUE(left->QueueSelection());
    // The right pane shows no site yet: the entry names none.
    const QueueEntry expected{path("page.html"), "/page.html", "2.93 KB", "upload to ", QueueEntry::kUploadFlags, "", "Empty"};
    ASSERT_NE(main.QueuePane()->Queue(), nullptr);
    ASSERT_EQ(main.QueuePane()->Queue()->size(), 1);
    EXPECT_EQ(main.QueuePane()->Queue()->rows()[0].entry, expected);
    // Entries that come in one go are written once, when they are all in.
    QCoreApplication::processEvents();
    // Reading the queue file back shows what the frame wrote once events ran.
    TransferQueue stored(app->m_queueFile);
    ASSERT_EQ(stored.load(), StringArrayFileResult::Ok);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.rows()[0].entry, expected);
}

TEST_F(LocalPaneTest, MenuGreysWhatCannotBeDoneHere)
{
    write("file.txt");
    makePane();
    // Builds the menu for a click on a row or on empty space, then lists which of the ids 180 to
    // 189 are greyed.
    const auto greyedIds = [&](bool onRow) {
        std::unique_ptr<CMenuXP> menu(list->BuildMenu(onRow));
        QList<int> ids;
        for (int id : {180, 181, 182, 183, 184, 185, 186, 187, 188, 189})
            if (greyed(menu.get(), id))
                ids.append(id);
        return ids;
    };
    EXPECT_EQ(greyedIds(true), QList<int>{188}); // only paste: nothing is marked
    EXPECT_EQ(greyedIds(false), (QList<int>{180, 182, 183, 186, 187, 188}));
    remote.connected = false;
    // 180 and 186 grey out only while the opposite pane is disconnected. 188 stays greyed because
    // nothing is marked.
    EXPECT_EQ(greyedIds(true), (QList<int>{180, 186, 188}));
    remote.connected = true;
    select({"file.txt"});
    // Marking for move frees paste (188) and greys 187 and 189.
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_MOVE);
    EXPECT_EQ(greyedIds(true), (QList<int>{187, 189})); // marked: move and copy wait for paste
    ASSERT_TRUE(view->ShowLocalFolder("Computer"));
    EXPECT_EQ(greyedIds(true), (QList<int>{180, 181, 182, 183, 184, 185, 186, 187, 188, 189})); // 189: still marked
}

TEST_F(LocalPaneTest, MarkedCopyAndMovePasteIntoTheShownFolderAndAskBeforeReplacing)
{
    mkdir("src/tree");
    write("src/tree/deep.txt", "deep");
    write("src/one.txt", "one");
    mkdir("dst");
    write("dst/one.txt", "old");
    makePane();
    ASSERT_TRUE(view->ShowLocalFolder(path("src")));
    select({"tree", "one.txt"});
    // Copy only marks the two paths; nothing is copied until paste.
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_COPY);
    EXPECT_EQ(list->MarkedPaths().size(), 2);
    EXPECT_FALSE(list->MarkedForMove());

    ASSERT_TRUE(view->ShowLocalFolder(path("dst")));
    answer = platform::MessageAnswer::No; // keep the old one.txt
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_PAST);
    // Only one.txt clashes, so there is a single question, and the folder is copied without one.
    EXPECT_EQ(messages, QStringList{path("dst/one.txt") + " already exists. Replace it?"});
    EXPECT_EQ(read("dst/one.txt"), "old");
    EXPECT_EQ(read("dst/tree/deep.txt"), "deep");
    EXPECT_EQ(read("src/tree/deep.txt"), "deep");
    // Paste clears the marks, and the listing refills with the copied folder before the file.
    EXPECT_TRUE(list->MarkedPaths().isEmpty());
    EXPECT_EQ(column(0), (QStringList{"Parent Directory", "tree", "one.txt"}));

    // Move with the answer yes: replaced, and gone from where it was.
    ASSERT_TRUE(view->ShowLocalFolder(path("src")));
    select({"one.txt"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_MOVE);
    EXPECT_TRUE(list->MarkedForMove());
    ASSERT_TRUE(view->ShowLocalFolder(path("dst")));
    answer = platform::MessageAnswer::Yes;
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_PAST);
    // With Yes, the moved file replaces the old one and the source is removed.
    EXPECT_EQ(read("dst/one.txt"), "one");
    EXPECT_FALSE(QFile::exists(path("src/one.txt")));

    // Pasting a folder into itself is refused and logged; nothing is lost.
    ASSERT_TRUE(view->ShowLocalFolder(path("dst")));
    select({"tree"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_MOVE);
    // The shown folder is now tree itself, which is the marked folder.
    list->OpenRow(rowNamed("tree"));
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_PAST);
    EXPECT_EQ(read("dst/tree/deep.txt"), "deep");
    // The refusal is the last log line, and tree keeps its content.
    EXPECT_EQ(log.texts.last(), "Some files were not moved!");
}

TEST_F(LocalPaneTest, CancelledPasteAsksAndStopsOnlyWhenConfirmed)
{
    mkdir("many");
    for (int index = 0; index < 40; ++index)
        write("many/f" + QString::number(index), "x");
    mkdir("dst");
    makePane();
    select({"many"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_COPY);
    ASSERT_TRUE(view->ShowLocalFolder(path("dst")));
    // Yes answers the abort question that the cancel raises.
    answer = platform::MessageAnswer::Yes;
    // The progress dialog's Cancel, pressed as soon as it runs.
    QTimer::singleShot(0, list, [this] {
        // Fires inside the event loop the paste keeps turning while it copies, so the dialog
        // already exists.
        auto* progress = list->findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        QPushButton* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    list->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_PAST);
    EXPECT_EQ(messages, QStringList{"Do you really want to abort?"});
    // Some but not all of the 40 files arrived, so the copy stopped partway. The source folder
    // keeps every file.
    const qsizetype copied = QDir(path("dst/many")).entryList(QDir::Files).size();
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 40);
    EXPECT_EQ(QDir(path("many")).entryList(QDir::Files).size(), 40);
}

TEST_F(LocalPaneTest, DroppingRowsOnAFolderRowMovesThem)
{
    mkdir("target");
    mkdir("other");
    write("a.txt", "a");
    write("b.txt", "b");
    makePane();
    const QList<int> dragged{rowNamed("a.txt"), rowNamed("other")};
    EXPECT_FALSE(list->CanDropOn(0, dragged)); // the parent row
    EXPECT_FALSE(list->CanDropOn(rowNamed("other"), dragged)); // a dragged row
    EXPECT_FALSE(list->CanDropOn(rowNamed("b.txt"), dragged)); // a file
    // Only a folder row that is not itself being dragged accepts the drop.
    EXPECT_TRUE(list->CanDropOn(rowNamed("target"), dragged));

    // A real drop event over the folder row, carrying the rows as a drag from the list does.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The drag data holds the shown folder's path followed by the dragged rows, in that order.
    out << helper->currentPath() << dragged;
    QMimeData data;
    data.setData(CLocalDirListCtrl::kDragFormat, bytes);
    testsupport::showExposed(*view);
    // Lays the rows out at once so that visualRect gives real positions.
    list->doItemsLayout();
    const QPoint over = list->visualRect(list->Rows()->index(rowNamed("target"), 0)).center();
    ASSERT_EQ(list->indexAt(over).row(), rowNamed("target"));
    QDragEnterEvent enter(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    // Both enter and move must be accepted before the drop that follows.
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(over), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_EQ(read("target/a.txt"), "a");
    // The file and the folder both moved into target, and the list refills without them.
    EXPECT_TRUE(QFileInfo(path("target/other")).isDir());
    EXPECT_FALSE(QFile::exists(path("a.txt")));
    EXPECT_EQ(column(0), (QStringList{"Parent Directory", "target", "b.txt"}));

    // Rows of a folder no longer shown are not dropped.
    QDropEvent stale(QPointF(list->visualRect(list->Rows()->index(rowNamed("target"), 0)).center()), Qt::MoveAction,
                     &data, Qt::LeftButton, Qt::NoModifier);
    // The stale event's position was taken while target was still listed. The shown folder now
    // differs from the path in the data, so the drop moves nothing.
    ASSERT_TRUE(view->ShowLocalFolder(path("target")));
    QCoreApplication::sendEvent(list->viewport(), &stale);
    EXPECT_TRUE(QFile::exists(path("b.txt")));
}

TEST_F(LocalPaneTest, DraggedRowsCarryAPictureOfTheirIconsAndNames)
{
    write("a.txt");
    write("b.txt");
    mkdir("target");
    makePane();
    testsupport::showExposed(*view);
    select({"a.txt", "target"});
    QWidget* surface = list->viewport();
    const QPoint from = list->visualRect(list->Rows()->index(rowNamed("a.txt"), 0)).center();
    // Press, then move in two steps; the 40-pixel move starts the drag.
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    QTest::mouseMove(surface, from + QPoint(0, 2)); // the hand's first small move keeps the selection
    QTest::mouseMove(surface, from + QPoint(0, 40));
    // Offscreen the drag ends at once, let go over nothing; its object stays until the event
    // loop runs again.
    const QDrag* drag = list->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    // The picture shows the selected rows in list order, folder first, as DragPicture draws them.
    EXPECT_EQ(drag->pixmap().toImage(), list->DragPicture({rowNamed("target"), rowNamed("a.txt")}).toImage());
    EXPECT_EQ(drag->hotSpot(), QPoint(-10, -10)); // the picture begins below and right of the cursor
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(0, 40));
    EXPECT_EQ(column(0), (QStringList{"Parent Directory", "target", "a.txt", "b.txt"})); // let go: nothing moved
}

TEST_F(LocalPaneTest, DeleteGoesToTheTrash)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // The trash lives under XDG_DATA_HOME, so it points at a temporary folder and is put back at
    // the end.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    mkdir("tree/inner");
    write("tree/inner/x.txt", "x");
    write("gone.txt", "gone");
    write("kept.txt", "kept");
    makePane();
    select({"tree", "gone.txt"});
    // Delete takes a folder with its content and a file, and both leave the tree.
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_DELETE);
    EXPECT_FALSE(QFile::exists(path("gone.txt")));
    EXPECT_FALSE(QFile::exists(path("tree")));
    EXPECT_EQ(column(0), (QStringList{"Parent Directory", "kept.txt"}));
    const QDir trash(data.path() + "/Trash/files");
    // The trash keeps the folder's inner structure.
    EXPECT_TRUE(trash.exists("gone.txt"));
    EXPECT_TRUE(trash.exists("tree/inner/x.txt"));
    if (previous.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);
}

TEST_F(LocalPaneTest, RenameByEditingTheNameAndNewFoldersAndFiles)
{
    write("old.txt", "old");
    write("taken.txt", "taken");
    makePane();
    testsupport::showExposed(*view);
    select({"old.txt"});
    // Rename opens an editor over the row, holding the current name.
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_RENAME);
    ASSERT_NE(list->LabelEdit(), nullptr);
    EXPECT_EQ(list->LabelEdit()->text(), "old.txt");
    list->LabelEdit()->setText("new.txt");
    // Finishing the edit renames the file on disk, and the list shows the new name.
    emit list->LabelEdit()->editingFinished();
    EXPECT_EQ(read("new.txt"), "old");
    EXPECT_GT(rowNamed("new.txt"), 0);

    // Escape keeps the name.
    select({"new.txt"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_RENAME);
    list->LabelEdit()->setText("other.txt");
    // Escape closes the editor without renaming.
    QTest::keyClick(list->LabelEdit(), Qt::Key_Escape);
    EXPECT_EQ(list->LabelEdit(), nullptr);
    EXPECT_EQ(read("new.txt"), "old");

    select({"new.txt"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_RENAME);
    list->LabelEdit()->setText("taken.txt");
    emit list->LabelEdit()->editingFinished();
    // A name already taken is refused with a message, and the other file is left as it was.
    EXPECT_EQ(messages, QStringList{"Already Exist!"});
    EXPECT_EQ(read("taken.txt"), "taken");

    QStringList asked;
    QString typed = "made";
    // Replaces the name dialog: records title and label, and returns typed.
    list->SetNameAsker([&](const QString& title, const QString& label) {
        asked << title << label;
        return typed;
    });
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_CREATE_FOLDER);
    EXPECT_TRUE(QFileInfo(path("made")).isDir());
    typed = "empty.txt";
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_CREATE_FILE);
    EXPECT_EQ(QFileInfo(path("empty.txt")).size(), 0);
    EXPECT_EQ(asked, (QStringList{"New folder", "Name of the new folder:", "New file", "Name of the new file:"}));
    typed = "../escape";
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_CREATE_FOLDER);
    // A name that leads out of the shown folder is not created beside the tree.
    EXPECT_FALSE(QFile::exists(QFileInfo(root).dir().filePath("escape")));
    typed = ""; // cancelled: nothing is made
    const qsizetype entries = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_CREATE_FILE);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), entries);
    // The list holds every entry plus the parent row.
    EXPECT_EQ(list->GetItemCount(), entries + 1);

    // A name that differs only in case is another name.
    select({"new.txt"});
    list->OnCommand(CLocalDirListCtrl::ID_MENU_REMOTE_RENAME);
    list->LabelEdit()->setText("NEW.txt");
    emit list->LabelEdit()->editingFinished();
    // Case counts: NEW.txt differs from new.txt, so the rename goes ahead and new.txt is gone.
    EXPECT_EQ(read("NEW.txt"), "old");
    EXPECT_FALSE(QFile::exists(path("new.txt")));
}

TEST_F(LocalPaneTest, FolderComboHasItsLevelsAndResolvesTypedPaths)
{
    mkdir("a/b");
    makePane();
    CDirComboBox* combo = view->LocalCombo();
    ASSERT_GE(combo->count(), 3);
    // After the home folder (and the desktop folder of a person who has one).
    const int computer = combo->findText("Computer");
    ASSERT_GE(computer, 1);
    // Computer sits at level 0, and the entry after it one level deeper.
    EXPECT_EQ(combo->LevelOf(computer), 0);
    EXPECT_EQ(combo->LevelOf(computer + 1), 1);

    // Typed as a person types: a click into the box, the old text selected and replaced, Enter.
    // The keys go to the control that has the focus.
    testsupport::showExposed(*view);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // A point a third of the way into the box, mapped to the view, finds the child that a click
    // there reaches.
    const QPoint inBox = combo->mapTo(view.get(), QPoint(combo->width() / 3, combo->height() / 2));
    QWidget* clicked = view->childAt(inBox);
    ASSERT_NE(clicked, nullptr);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->mapFrom(view.get(), inBox));
    // Each row holds the text typed, the folder expected open after Return, and the text expected
    // in the box.
    const struct Typed {
        QString text;
        QString opened;
        QString shown;
    } typed[] = {
        {path("a"), path("a"), path("a")},
        {path("a/b/not/there"), path("a/b"), path("a/b")}, // the nearest folder that exists
        {"nonsense", path("a/b"), "nonsense"}, // no folder: nothing opens
        {root, root, root},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text.toStdString());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Ctrl+A selects the old text so that the typed path replaces it; Return then opens it.
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused, t.text);
        QTest::keyClick(focused, Qt::Key_Return);
        // A missing tail falls back to the nearest folder that exists. Text naming no folder
        // leaves the shown folder open and keeps the typed text in the box.
        EXPECT_EQ(helper->currentPath(), t.opened);
        EXPECT_EQ(combo->currentText(), t.shown);
    }
    // Choosing the computer shows the file systems.
    emit combo->activated(computer);
    // Activating the Computer entry lists the file systems.
    EXPECT_TRUE(helper->isAtComputer());
    EXPECT_EQ(combo->currentText(), "Computer");
}

TEST_F(LocalPaneTest, LocalPaneScreenshot)
{
    mkdir("css");
    mkdir("images");
    write("index.html", QByteArray(18000, 'x'));
    write("about.html", QByteArray(7400, 'x'));
    // One byte short of 1024 × 1024 bytes.
    write("sitemap.xml", QByteArray(1048575, 'x'));
    write("robots.txt", QByteArray(120, 'x'));
    makePane();
    view->resize(620, 420);
    select({"index.html", "about.html"});
    // First the folder with two files selected, then the computer level, reached by its translated
    // name.
    testsupport::showAndShoot(*view, "tormise-local-folder");
    ASSERT_TRUE(view->ShowLocalFolder(app->Language().GetText("LOCAL_COMPUTER_NAME")));
    testsupport::showAndShoot(*view, "tormise-local-computer");
}

TEST_F(LocalPaneTest, LocalPlacesScreenshot)
{
    // A person whose desktop has a folder of its own.
    mkdir("config");
    mkdir("Desktop");
    // A user-dirs file that names Desktop under the tree makes that folder the desktop for the
    // pane.
    write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + path("Desktop").toUtf8() + "\"\n");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    makePane();
    // Restored right after the pane is built. The combo already holds Desktop, as the check below
    // shows.
    if (previous.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previous);
    view->resize(620, 420);
    testsupport::showExposed(*view);
    CDirComboBox* combo = view->LocalCombo();
    ASSERT_GE(combo->findText("Desktop"), 1);
    combo->showPopup();
    // The popup is a window of its own, which the view's grab leaves out. It is drawn onto the
    // picture at its screen place.
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // The pane with its places open over it, as a person sees them.
    QPixmap picture = view->grab();
    QPainter painter(&picture);
    painter.drawPixmap(view->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    painter.end();
    combo->hidePopup();
    QLabel shown;
    shown.setPixmap(picture);
    // A label of exactly the picture's size shows the composite for the shot.
    shown.setFixedSize(picture.size());
    testsupport::showAndShoot(shown, "tormise-local-places");
}

// The remote pane in the real main frame, offscreen, against vsftpd and pyftpdlib on 127.0.0.1:
// what a person does in it and what lands on the server's disk and in the log.

#include "platform/Clock.h"
#include "skin/NButtonEx.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "skin/MenuXP.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/FileReplaceDlg.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/panes/DirComboBox.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/sites/FtpSiteManagerDlg.h"
#include "tormise/gui/sites/TwoLevelTreeCtrl.h"
#include "tormise/gui/panes/SummeryStatic.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InfoLogModel.h"
#include "tormise/gui/views/InformationView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::FtpTestServer;

using testsupport::writeFile;

namespace {

// Compares two folder trees by running the system diff tool recursively, waiting at most 60
// seconds. An empty string means diff exited with 0, so callers compare the result with QString().
// Otherwise the result is diff's standard output followed by "(differ)", and a failing EXPECT_EQ
// then prints which files differ.
QString diffTrees(const QString& left, const QString& right)
{
    QProcess diff;
    diff.start("diff", {"-r", left, right});
    diff.waitForFinished(60000);
    return diff.exitCode() == 0 ? QString() : QString::fromUtf8(diff.readAll()) + "(differ)";
}

// Fixture that runs once for each server kind. Each test gets a fresh server rooted in a temporary
// folder, an app whose site file holds that server as "home", and the real main frame shown on
// screen. Tests reach the right-hand pane through pane and list, which point into frame and are
// gone once frame is.
class RemotePane : public tormisetest::TormiseFolder, public testing::WithParamInterface<FtpTestServer::Kind> {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // GTEST_SKIP returns from SetUp, and the test body then does not run.
        if (GetParam() == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd cannot log on users here";
        // The server comes first because saveSite below reads its port, user and password.
        ASSERT_TRUE(startServer());
        app = std::make_unique<CftpApp>();
        app->m_currentLocalFolder = m_local.path();
        // Needs both the running server and app->m_siteFile, so it can only come after both are
        // set up.
        saveSite("home", m_server->port());
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1100, 760);
        // The mouse tests click row centres taken from visualRect, and those need the list laid
        // out in a shown window.
        testsupport::showExposed(*frame);
        // These are raw pointers owned by the frame. Whatever replaces frame has to point them
        // again, as the site-manager test does.
        pane = frame->RightPane();
        list = pane->RemoteList();
    }

    void TearDown() override
    {
        // An empty hook is installed so that each test ends with no hook in place.
        platform::setTimerIntervalHook({});
        // The frame, which was built from *app, is destroyed before the app, and both go before
        // the base class tears down its folders.
        frame.reset();
        app.reset();
        TormiseFolder::TearDown();
    }

    bool startServer()
    {
        // Each call builds a new server over the same root folder. Assigning to m_server destroys
        // any earlier one, which lets the lost-server test start a server again after stop().
        m_server = std::make_unique<FtpTestServer>(GetParam(), FtpTestServer::Options{.rootFolder = m_root.path()});
        return m_server->start();
    }

    void saveSite(const QString& name, int port)
    {
        // The load's result is discarded, so the site is saved even when nothing could be loaded.
        CFtpSiteMap sites;
        (void)LoadSiteTable(app->m_siteFile, sites);
        auto site = std::make_unique<CFtpSiteInfo>();
        site->name = name;
        site->address = "127.0.0.1";
        site->port = port;
        site->user = m_server->user();
        site->password = m_server->password();
        sites.SetAt(name, std::move(site));
        // An ASSERT inside a helper returns only from the helper, so a failed save does not by
        // itself stop the calling test.
        ASSERT_EQ(SaveSiteTable(sites, app->m_siteFile), SiteFileResult::Ok);
    }

    // Connects the frame to "home" and waits for the list to report a connection. It then waits
    // for the posted jobs to end, so rows() sees the root listing.
    void connectHome()
    {
        frame->ConnectToSite("home");
        ASSERT_EVENTUALLY(list->IsConnected());
        settle();
    }

    // Every job posted has run and its report is shown.
    void settle()
    {
        EXPECT_EVENTUALLY(frame->Runner().pendingJobs() == 0);
        // Reports delivered through the event loop after the last job has finished are handled
        // here, before the test reads the list or the log.
        QApplication::processEvents();
    }

    // Collects the column-0 text of each row, top to bottom. The parent row is row 0, with the
    // text "Parent Folder".
    QStringList rows() const
    {
        QStringList texts;
        for (int item = 0; item < list->GetItemCount(); ++item)
            texts << list->GetItemText(item, 0);
        return texts;
    }
    // Gives -1 when no row has that name, which the tests use to check that an item has gone. Any
    // other listed item is at row 1 or below.
    int rowOf(const QString& name) const { return int(rows().indexOf(name)); }
    // The point in the viewport at the middle of the named row's first cell, used as the target of
    // mouse events.
    QPoint centreOf(const QString& name) const { return list->visualRect(list->Rows()->index(rowOf(name), 0)).center(); }
    QStringList logTexts() const { return frame->LogPane()->ListBox()->Lines()->texts(); }
    // Counts the server commands that begin with "USER ", one for each logon the server was asked
    // for.
    int logons() const { return int(m_server->commands().filter(QRegularExpression("^USER ")).size()); }
    // The picture on the window that follows the cursor while items are dragged.
    QLabel* dragPicture() const
    {
        // Looks only at labels that are direct children of the frame, and returns the first one
        // that is visible and holds a pixmap. nullptr means no picture is shown, as after a
        // release.
        for (QLabel* label : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible() && !label->pixmap().isNull())
                return label;
        return nullptr;
    }
    // Checks only the top of the override-cursor stack, so it is true while the last override
    // pushed is the wait cursor.
    static bool waitCursorShown() { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; }
    QString remote(const QString& relative) const { return m_root.filePath(relative); }
    // Uses a substring match on the server's command list, so any command containing "NOOP"
    // counts.
    int countCommands() const { return int(m_server->commands().filter("NOOP").size()); }

    // The folder the server serves. Tests write files here and check the server's disk through
    // remote().
    QTemporaryDir m_root;
    // The local folder, given to the app as its current local folder.
    QTemporaryDir m_local;
    std::unique_ptr<FtpTestServer> m_server;
    std::unique_ptr<CftpApp> app;
    std::unique_ptr<CMainFrame> frame;
    CDirectoryView* pane = nullptr;
    CRemoteDirListCtrl* list = nullptr;
};

} // namespace

// Files are written b before a and the folder last, so the order checked below comes from the list
// and not from creation order: the parent row, then the folder, then the files. That makes four
// rows: parent, z folder and the two files.
TEST_P(RemotePane, ConnectListsTheRootFoldersFirstAndLogsTheMaskedPasswordButNoNoop)
{
    writeFile(remote("b file.txt"), "b");
    writeFile(remote("a file.txt"), "a");
    ASSERT_TRUE(QDir().mkpath(remote("z folder")));
    connectHome();
    EXPECT_TRUE(pane->IsRemoteMode());
    ASSERT_EQ(rows().size(), 4);
    EXPECT_EQ(rows()[0], "Parent Folder");
    EXPECT_EQ(rows()[1], "z folder");
    EXPECT_EQ(list->GetItemData(1).toInt(), CRemoteDirListCtrl::kFolderItem);
    EXPECT_EQ(list->GetItemData(rowOf("a file.txt")).toInt(), CRemoteDirListCtrl::kFileItem);
    // A one-byte file shows its size as "1 BYTE".
    EXPECT_EQ(list->GetItemText(rowOf("a file.txt"), 1), "1 BYTE");
    EXPECT_EQ(pane->RemoteCombo()->currentText(), "/");
    EXPECT_TRUE(pane->Button(CDirectoryView::IDC_DISCONNECT)->isEnabledFlag());
    EXPECT_FALSE(pane->Button(CDirectoryView::IDC_QUICK_CONNECT)->isEnabledFlag());
    EXPECT_TRUE(list->KeepAliveTimer().isActive());

    // A 1 ms interval makes the keep-alive send NOOPs at once, and seeing two of them shows it
    // repeats. Stopping the timer afterwards keeps more from arriving while the log is read.
    list->KeepAliveTimer().setInterval(1);
    EXPECT_EVENTUALLY(countCommands() >= 2);
    list->KeepAliveTimer().stop();
    settle();
    // Log lines can still be arriving after the jobs end, so the check waits for the PASS line
    // before taking a copy of the log.
    EXPECT_EVENTUALLY(!logTexts().filter("PASS").isEmpty());
    const QStringList log = logTexts();
    // There is exactly one logon line, with the password masked. The NOOPs the server counted
    // above appear nowhere in the log.
    EXPECT_TRUE(log.filter("PASS *******").size() == 1) << log.join('|').toStdString();
    EXPECT_TRUE(log.filter("secret").isEmpty());
    EXPECT_TRUE(log.filter("NOOP").isEmpty());
    // After a completed connect, the app's connecting flag is back to false.
    EXPECT_FALSE(app->m_connecting);
}

// Creates, renames, moves and deletes items through the list, and checks the server's folder on
// disk after each step rather than trusting the listing.
TEST_P(RemotePane, MenuCommandsChangeTheServersDisk)
{
    writeFile(remote("tree/sub/deep.txt"), "deep");
    writeFile(remote("tree/top.txt"), "top");
    writeFile(remote("old.txt"), "old");
    writeFile(remote("mover.txt"), "moved");
    ASSERT_TRUE(QDir().mkpath(remote("target")));
    connectHome();

    // The handler is set up before the command that brings up the dialog, because the dialog must
    // be filled in and accepted for the command to go on.
    testsupport::whenShown<CNewFolderOrFileDlg>([](CNewFolderOrFileDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "New folder");
        dialog.NameEdit()->setText("made folder");
        dialog.OkButton()->click();
    });
    list->OnCommand(CRemoteDirListCtrl::ID_MENU_REMOTE_CREATE_FOLDER);
    testsupport::whenShown<CNewFolderOrFileDlg>([](CNewFolderOrFileDlg& dialog) {
        dialog.NameEdit()->setText("made file.txt");
        dialog.OkButton()->click();
    });
    list->OnCommand(CRemoteDirListCtrl::ID_MENU_REMOTE_CREATE_FILE);
    settle();
    EXPECT_TRUE(QFileInfo(remote("made folder")).isDir());
    EXPECT_TRUE(QFileInfo::exists(remote("made file.txt")));
    // The new folder is listed below the parent row.
    EXPECT_GE(rowOf("made folder"), 1);

    // Rename in place.
    list->EditLabel(rowOf("old.txt"));
    // The ASSERT stops here if EditLabel gave no editor, rather than using a null pointer on the
    // next line.
    ASSERT_TRUE(list->LabelEditor());
    list->LabelEditor()->setText("renamed.txt");
    // The edit is committed through the editor's returnPressed signal.
    emit list->LabelEditor()->returnPressed();
    settle();
    EXPECT_TRUE(QFileInfo::exists(remote("renamed.txt")));
    EXPECT_FALSE(QFileInfo::exists(remote("old.txt")));

    // Dropped onto a folder, onto a file, onto the parent row.
    list->DropOnto(rowOf("renamed.txt"), {"mover.txt"});
    // The drops onto renamed.txt and onto the parent row cannot have taken mover.txt away. Had
    // either one moved it, the drop onto target would find nothing and target/mover.txt would be
    // missing.
    list->DropOnto(0, {"mover.txt"});
    list->DropOnto(rowOf("target"), {"mover.txt"});
    settle();
    EXPECT_TRUE(QFileInfo::exists(remote("target/mover.txt")));
    EXPECT_FALSE(QFileInfo::exists(remote("mover.txt")));

    // Deleting the selection with the parent row in it removes the tree, never the parent.
    answer = platform::MessageAnswer::Yes;
    // Row 0, the parent row, is put into the selection. Had it been deleted, the root and
    // target/mover.txt with it would be gone, which the checks below rule out.
    list->SelectItem(0);
    list->SelectItem(rowOf("tree"));
    list->OnCommand(CRemoteDirListCtrl::ID_MENU_REMOTE_DELETE);
    settle();
    EXPECT_FALSE(QFileInfo::exists(remote("tree")));
    EXPECT_TRUE(QFileInfo::exists(remote("target/mover.txt")));
    // tree is gone from the list as well, and the parent row is still first.
    EXPECT_EQ(rowOf("tree"), -1);
    EXPECT_EQ(rows().front(), "Parent Folder");
}

TEST_P(RemotePane, TheMouseOpensFoldersGoesUpAndDragsItemsIntoAFolder)
{
    writeFile(remote("inner/deeper/file.txt"), "x");
    writeFile(remote("dragged.txt"), "d");
    connectHome();
    QWidget* surface = list->viewport();
    // The middle of a row's first cell in viewport coordinates. It is worked out afresh each time
    // because rows move between listings.
    const auto centre = [this](int item) { return list->visualRect(list->Rows()->index(item, 0)).center(); };

    QTest::mouseDClick(surface, Qt::LeftButton, {}, centre(rowOf("inner")));
    settle();
    EXPECT_EQ(list->GetCurrentPath(), "/inner");
    EXPECT_EQ(pane->RemoteCombo()->currentText(), "/inner");
    // Row 0 is the parent row, so double-clicking it goes up.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, centre(0));
    settle();
    EXPECT_EQ(list->GetCurrentPath(), "/");
    // Back at the root, the only folder is listed right after the parent row.
    EXPECT_EQ(rowOf("inner"), 1);

    // Pressed on the selected file, moved over the folder, released there.
    list->SelectItem(rowOf("dragged.txt"));
    QTest::mousePress(surface, Qt::LeftButton, {}, centre(rowOf("dragged.txt")));
    QTest::mouseMove(surface, centre(rowOf("dragged.txt")) + QPoint(0, -4));
    QTest::mouseMove(surface, centre(rowOf("inner")));
    // The dragged item's picture follows the cursor, below and right of it.
    QLabel* picture = dragPicture();
    ASSERT_NE(picture, nullptr);
    // The picture shown must match, pixel for pixel, the list's own picture for the selected row.
    EXPECT_EQ(picture->pixmap().toImage(), list->DragPicture({rowOf("dragged.txt")}).toImage());
    // The position is in frame coordinates: the viewport point under the cursor mapped into the
    // frame, plus 10 pixels right and 10 down.
    EXPECT_EQ(picture->pos(), surface->mapTo(frame.get(), centre(rowOf("inner"))) + QPoint(10, 10));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, centre(rowOf("inner")));
    // Releasing the mouse removes the picture before the move job has run.
    EXPECT_EQ(dragPicture(), nullptr);
    settle();
    EXPECT_TRUE(QFileInfo::exists(remote("inner/dragged.txt")));
    // The file is gone from the root listing after the move.
    EXPECT_EQ(rowOf("dragged.txt"), -1);
}

// The tree holds plain names, a space, non-ASCII letters, CRLF and LF line ends, a 300000-byte
// file, and an empty file two folders down. diffTrees then compares every byte after the trip down
// and after the trip back up.
TEST_P(RemotePane, NestedTreesWithAwkwardNamesGoDownAndUpByteForByte)
{
    const QString tree = remote("tree");
    writeFile(tree + "/plain.txt", "plain\r\nlines\n");
    writeFile(tree + "/with space.txt", "spaced");
    writeFile(tree + QStringLiteral("/ünïcödé ß.txt"), "accents");
    writeFile(tree + "/sub dir/deep.bin", QByteArray(300000, 'x'));
    writeFile(tree + "/sub dir/nested/zero.bin", QByteArray());
    connectHome();
    QSignalSpy finished(pane, &CDirectoryView::transferFinished);

    // The queue's download entry: a folder into the local folder.
    const QStringList download{"/tree", m_local.filePath("tree"), "", "Download", QString::number(0x42 | 0x10), "home", ""};
    // The dispatch returns 1. The second argument of the spy's first emission carries the result
    // compared below.
    EXPECT_EQ(int(frame->Router().DispatchQueueEntry(download)), 1);
    ASSERT_EVENTUALLY(finished.count() == 1);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 0x20 | 1);
    EXPECT_EQ(diffTrees(tree, m_local.filePath("tree")), QString());

    // The upload goes from the downloaded local copy to a new /copy, so any change made on the way
    // down would also show up in the second diff against the original.
    const QStringList upload{m_local.filePath("tree"), "/copy", "", "upload", "5", "home", "Empty"};
    EXPECT_EQ(int(frame->Router().DispatchQueueEntry(upload)), 1);
    ASSERT_EVENTUALLY(finished.count() == 2);
    EXPECT_EQ(finished.at(1).at(1).toInt(), 0x10 | 1);
    EXPECT_EQ(diffTrees(tree, remote("copy")), QString());
    settle();
    // After the upload, /copy is also listed in the pane.
    EXPECT_GE(rowOf("copy"), 1);
}

TEST_P(RemotePane, AbortStopsALargeDownloadAndTheSessionGoesOn)
{
    // The file is 512 MiB, that is 536870912 bytes, so the download is still running when Abort is
    // clicked.
    writeFile(remote("big.bin"), QByteArray(512 * 1024 * 1024, 'b'));
    connectHome();
    QSignalSpy done(list, &CRemoteDirListCtrl::downloadFinished);
    ASSERT_EQ(pane->DownloadEntry(*QueueEntry::fromFields({"/big.bin", m_local.filePath("big.bin"), "", "", "66", "home", ""}), false), 1);
    ASSERT_EVENTUALLY(frame->Progress()->value() > 0);
    EXPECT_TRUE(pane->Button(CDirectoryView::IDC_ABORT)->isEnabledFlag());
    // The keep-alive is off while the transfer runs. The timer comes back once the aborted
    // download has settled.
    EXPECT_FALSE(list->KeepAliveTimer().isActive());
    pane->Button(CDirectoryView::IDC_ABORT)->click();
    ASSERT_EVENTUALLY(done.count() == 1);
    EXPECT_EQ(done.at(0).at(1).toInt(), int(NetBrowser::SessionResult::Aborted));
    // Less than the whole file on the local disk shows that the abort cut the transfer short.
    EXPECT_LT(QFileInfo(m_local.filePath("big.bin")).size(), 512 * 1024 * 1024);
    settle();
    EXPECT_TRUE(list->KeepAliveTimer().isActive());

    // A file added on the server after the abort shows up on Refresh, so the pane still lists the
    // server.
    writeFile(remote("after.txt"), "after");
    pane->Button(CDirectoryView::IDC_REMOTE_REFRESH)->click();
    settle();
    EXPECT_GE(rowOf("after.txt"), 1);
}

TEST_P(RemotePane, ALostServerTurnsTheListPinkAndRefreshReconnectsToTheRememberedFolder)
{
    // A vsftpd session is a process of its own that outlives the listener stop() ends.
    if (GetParam() == FtpTestServer::Kind::Vsftpd)
        GTEST_SKIP() << "stopping vsftpd leaves its sessions running";
    writeFile(remote("kept/inside.txt"), "x");
    connectHome();
    // Opens kept so that the folder remembered for the reconnect is not the root.
    list->OpenItem(false, rowOf("kept"));
    settle();
    ASSERT_EQ(list->GetCurrentPath(), "/kept");

    m_server->stop();
    // A 1 ms interval makes the next keep-alive meet the stopped server soon.
    list->KeepAliveTimer().setInterval(1);
    ASSERT_EVENTUALLY(list->IsLost());
    EXPECT_FALSE(list->KeepAliveTimer().isActive());
    EXPECT_EQ(list->viewport()->palette().color(QPalette::Base), QColor(0xFC, 0xC4, 0xBA));
    EXPECT_EQ(rowOf("inside.txt"), 1); // the items stay in the lost colour
    EXPECT_TRUE(pane->Button(CDirectoryView::IDC_QUICK_CONNECT)->isEnabledFlag());

    // This builds a new server over the same root. Saving home again gives the site the new
    // server's port.
    ASSERT_TRUE(startServer());
    saveSite("home", m_server->port());
    // Refresh on a lost list connects again and lists the folder that was open, not the root.
    pane->Button(CDirectoryView::IDC_REMOTE_REFRESH)->click();
    ASSERT_EVENTUALLY(list->IsConnected());
    settle();
    EXPECT_FALSE(list->IsLost());
    EXPECT_EQ(list->GetCurrentPath(), "/kept");
    EXPECT_EQ(pane->RemoteCombo()->currentText(), "/kept");
    EXPECT_EQ(rowOf("inside.txt"), 1);
    // The lost colour is gone and the keep-alive runs again.
    EXPECT_NE(list->viewport()->palette().color(QPalette::Base), QColor(0xFC, 0xC4, 0xBA));
    EXPECT_TRUE(list->KeepAliveTimer().isActive());
}

TEST_P(RemotePane, AClosedPortLogsTheFailureAndClearsTheConnectingFlag)
{
    // A port with nothing accepting connections, so the connect to "closed" fails.
    testsupport::ClosedPort closed;
    saveSite("closed", closed.port());
    frame->ConnectToSite("closed");
    settle();
    EXPECT_FALSE(list->IsConnected());
    EXPECT_FALSE(app->m_connecting);
    // The failure line names the site, here closed, and appears once.
    EXPECT_EVENTUALLY_EQ(logTexts().filter("Can not create connection with closed.").size(), 1);
    // The buttons go back to their not-connected state.
    EXPECT_TRUE(pane->Button(CDirectoryView::IDC_QUICK_CONNECT)->isEnabledFlag());
    EXPECT_FALSE(pane->Button(CDirectoryView::IDC_DISCONNECT)->isEnabledFlag());
}

TEST_P(RemotePane, TwentyRapidConnectRequestsEndOnTheLastSite)
{
    QTemporaryDir otherRoot;
    writeFile(otherRoot.filePath("only-on-other.txt"), "x");
    // The second server is always pyftpdlib, whatever the parameter, and its root holds a file
    // only it has.
    FtpTestServer other(FtpTestServer::Kind::Pyftpdlib, {.rootFolder = otherRoot.path()});
    ASSERT_TRUE(other.start());
    saveSite("other", other.port());
    // Requests alternate home, other, home and so on. Request 19 is odd, so the last one asks for
    // other.
    for (int request = 0; request < 20; ++request)
        frame->ConnectToSite(request % 2 ? "other" : "home");
    settle();
    EXPECT_TRUE(list->IsConnected());
    EXPECT_EQ(list->SiteName(), "other");
    // The file that exists only in other's root proves the list shows that server, not just its
    // name.
    EXPECT_GE(rowOf("only-on-other.txt"), 1);
}

TEST_P(RemotePane, ASiteToSiteEntryCopiesBetweenTheTwoPanesSites)
{
    writeFile(remote("from home.txt"), "crossing over");
    QTemporaryDir otherRoot;
    FtpTestServer other(FtpTestServer::Kind::Pyftpdlib, {.rootFolder = otherRoot.path()});
    ASSERT_TRUE(other.start());
    saveSite("other", other.port());
    connectHome();
    // The left pane is connected to other while this pane holds home.
    CDirectoryView* left = frame->LeftPane();
    left->ConnectTo("other");
    ASSERT_EVENTUALLY(left->RemoteList()->IsConnected());
    settle();

    QSignalSpy finished(pane, &CDirectoryView::transferFinished);
    // The entry is dispatched through the router like a queue entry, and the file goes from home's
    // root to other's.
    const QStringList entry{"/from home.txt", "/arrived.txt", "---", "Download to other", QString::number(0x20 | 0x0A), "home", "other"};
    EXPECT_EQ(int(frame->Router().DispatchQueueEntry(entry)), 1);
    ASSERT_EVENTUALLY(finished.count() == 1);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 0x20 | 1);
    QFile arrived(otherRoot.filePath("arrived.txt"));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    // The content is read straight from other's root folder on disk.
    EXPECT_EQ(arrived.readAll(), "crossing over");
    settle();
    // otherRoot was empty before the copy, so a row beyond the parent row can only come from a
    // listing taken afterwards.
    EXPECT_GE(left->RemoteList()->GetItemCount(), 2); // the other pane showed its site again
}

TEST_P(RemotePane, QuickConnectItemsCarryTheirSitesNameForAnySiteCount)
{
    for (int site = 0; site < 12; ++site)
        saveSite(QString("site %1").arg(site, 2, 10, QChar('0')), m_server->port());
    std::unique_ptr<CMenuXP> menu(pane->BuildQuickConnectMenu());
    QStringList names;
    // Only items that carry data count, which leaves out separators and any item without a site.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->data().isValid())
            names << action->data().toString();
    ASSERT_EQ(names.size(), 13); // home and twelve more
    EXPECT_EQ(names.back(), "site 11");
    // Index 12 of the collected names is site 11, the thirteenth, so the command id is
    // ID_QUICK_SITE_FIRST + 12.
    pane->OnQuickConnectCommand(CDirectoryView::ID_QUICK_SITE_FIRST + 12, names.back());
    ASSERT_EVENTUALLY(list->IsConnected());
    EXPECT_EQ(list->SiteName(), "site 11");
}

TEST_P(RemotePane, SiteManagersConnectReachesEveryPaneShowingItsRemoteSideAndNoneOtherwise)
{
    // The site manager shows the stored sites under their groups.
    CFtpGroupMap groups;
    auto group = std::make_unique<CFtpSiteGroupInfo>();
    group->name = "Ftp Sites";
    groups.SetAt("Ftp Sites", std::move(group));
    ASSERT_EQ(SaveGroupTable(groups, app->m_groupFile), SiteFileResult::Ok);
    // The program's own window, whose Site menu the site manager belongs to.
    frame.reset();
    // With the fixture's frame gone, settle() and frame can no longer be used, so the lambda below
    // waits on app->MainFrame()'s runner instead.
    ASSERT_EQ(app->InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    // pane and list now point at the new window's right pane, since the old ones were destroyed
    // with the fixture's frame.
    CDirectoryView* left = app->MainFrame()->LeftPane();
    pane = app->MainFrame()->RightPane();
    list = pane->RemoteList();
    const auto connectFromSiteManager = [this] {
        testsupport::whenShown<CFtpSiteManagerDlg>([](CFtpSiteManagerDlg& dialog) {
            QTreeWidgetItem* home = dialog.Tree()->FindSiteItem("home");
            // Without the site, the dialog is rejected so that it closes and the test can go on
            // and report the failure.
            if (!home) {
                ADD_FAILURE() << "no site home";
                dialog.reject();
                return;
            }
            dialog.Tree()->setCurrentItem(home);
            dialog.Button(CFtpSiteManagerDlg::IDC_BUTTON_CONNECT)->click();
        });
        app->OnSiteManager();
        EXPECT_EVENTUALLY(app->MainFrame()->Runner().pendingJobs() == 0);
        QApplication::processEvents();
    };
    // Neither pane shows its remote side: nobody connects.
    pane->Button(CDirectoryView::IDC_CHANGER)->click();
    ASSERT_FALSE(pane->IsRemoteMode());
    connectFromSiteManager();
    EXPECT_FALSE(left->RemoteList()->HasSession());
    EXPECT_FALSE(list->HasSession());
    EXPECT_FALSE(left->IsRemoteMode() || pane->IsRemoteMode());
    // No USER command reached the server, so no logon was even tried.
    EXPECT_EQ(logons(), 0);

    // The right pane shows it: the right pane alone connects.
    pane->Button(CDirectoryView::IDC_CHANGER)->click();
    connectFromSiteManager();
    ASSERT_EVENTUALLY(list->IsConnected());
    EXPECT_EQ(list->SiteName(), "home");
    EXPECT_FALSE(left->RemoteList()->HasSession());
    EXPECT_FALSE(left->IsRemoteMode());
    EXPECT_EQ(logons(), 1);

    // Both show it: both connect, the right one anew.
    left->Button(CDirectoryView::IDC_CHANGER)->click();
    connectFromSiteManager();
    ASSERT_EVENTUALLY(left->RemoteList()->IsConnected());
    EXPECT_EQ(left->RemoteList()->SiteName(), "home");
    EXPECT_EVENTUALLY(list->IsConnected());
    // One logon from before, one for the left pane and one for the right pane's new session: 1 + 2
    // = 3.
    EXPECT_EQ(logons(), 3);
}

TEST_P(RemotePane, QuickConnectItemsOfTheSessionMenuGoToThePaneUsedLast)
{
    saveSite("second", m_server->port());
    // The menu is rebuilt after saving second so that it has an item for it.
    frame->Router().RebuildQuickConnectMenu();
    // Menu items are found by their text, which starts with the site name followed by a colon and
    // a space.
    const auto item = [this](const QString& site) -> QAction* {
        for (QAction* action : frame->QuickConnectMenu()->actions())
            if (action->text().startsWith(site + ": "))
                return action;
        return nullptr;
    };
    ASSERT_NE(item("second"), nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    CDirectoryView* left = frame->LeftPane();

    // A click into the left pane's list, then an item of the menu: the left pane connects and
    // shows the site.
    QTest::mouseClick(left->LocalList()->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(frame->ActiveDirectoryPane(), left);
    item("second")->trigger();
    ASSERT_EVENTUALLY(left->RemoteList()->IsConnected());
    EXPECT_EQ(left->RemoteList()->SiteName(), "second");
    EXPECT_TRUE(left->IsRemoteMode());
    // The right pane has no session yet.
    EXPECT_FALSE(list->HasSession());

    // Then into the right pane's list: the next item goes there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(frame->ActiveDirectoryPane(), pane);
    item("home")->trigger();
    ASSERT_EVENTUALLY(list->IsConnected());
    EXPECT_EQ(list->SiteName(), "home");
    // The left pane keeps its session with second.
    EXPECT_EQ(left->RemoteList()->SiteName(), "second");
    // There is one logon for each item triggered.
    EXPECT_EQ(logons(), 2);
}

TEST_P(RemotePane, AfterAQueuedTransferTheLocalPaneFollowsIt)
{
    // Paths are cleaned so they compare equal, as strings, with what the pane and the app report.
    const auto local = [this](const QString& relative) { return QDir::cleanPath(m_local.filePath(relative)); };
    writeFile(local("up/a.txt"), "a");
    writeFile(local("tree/inner.txt"), "i");
    writeFile(remote("down.txt"), "d");
    writeFile(remote("dir/x.txt"), "x");
    // start is the folder shown before each case; in and got receive the downloads.
    for (const char* folder : {"start", "in", "got"})
        ASSERT_TRUE(QDir().mkpath(local(folder)));
    connectHome();
    CDirectoryView* left = frame->LeftPane();
    const auto localRows = [left] {
        QStringList names;
        for (int row = 0; row < left->LocalList()->GetItemCount(); ++row)
            names << left->LocalList()->GetItemText(row, 0);
        return names;
    };
    QSignalSpy finished(pane, &CDirectoryView::transferFinished);
    struct Case {
        const char* what;
        QStringList entry;
        QString shown;
        QString arrived; // a row the pane shows once the transfer has ended
    };
    const QString download = QString::number(0x20 | 0x42);
    const QString folderDownload = QString::number(0x10 | 0x42);
    const Case cases[] = {
        {"a file going up: the folder it came from", {local("up/a.txt"), "/a.txt", "", "upload", "5", "home", "Empty"}, local("up"), "a.txt"},
        {"a folder going up: that folder", {local("tree"), "/tree", "", "upload", "5", "home", "Empty"}, local("tree"), "inner.txt"},
        {"a file coming down: the folder it went to", {"/down.txt", local("in/down.txt"), "", "", download, "home", ""}, local("in"), "down.txt"},
        {"a folder coming down: that folder", {"/dir", local("got/dir"), "", "", folderDownload, "home", ""}, local("got/dir"), "x.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from start, so any change of folder is the transfer's doing.
        ASSERT_TRUE(left->ShowLocalFolder(local("start")));
        // The count is taken before each dispatch so the wait is for this case's own signal.
        const int before = int(finished.count());
        EXPECT_EQ(int(frame->Router().DispatchQueueEntry(c.entry)), 1);
        ASSERT_EVENTUALLY(finished.count() == before + 1);
        settle();
        // The local pane's helper, its folder box and the app's current local folder all follow
        // the transfer.
        EXPECT_EQ(left->LocalHelper().currentPath(), c.shown);
        EXPECT_EQ(left->LocalCombo()->currentText(), c.shown);
        EXPECT_EQ(app->m_currentLocalFolder, c.shown);
        EXPECT_TRUE(localRows().contains(c.arrived)) << localRows().join('|').toStdString();
    }
    // The folder-upload case left /tree on the server equal to the local tree.
    EXPECT_EQ(diffTrees(local("tree"), remote("tree")), QString());
    EXPECT_TRUE(QFileInfo::exists(local("got/dir/x.txt")));
}

TEST_P(RemotePane, CommandsThatWaitForTheServerShowTheWaitCursorUntilTheirJobHasRun)
{
    writeFile(remote("inner/file.txt"), "x");
    writeFile(remote("gone/file.txt"), "x");
    writeFile(remote("deleted.txt"), "x");
    writeFile(remote("moved.txt"), "x");
    connectHome();
    answer = platform::MessageAnswer::Yes;
    QWidget* surface = list->viewport();
    // The commands run in order, each from where the previous one left the list: open inner, go
    // back up, take a folder from the box, go up again, then delete, drag, and open the removed
    // folder.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"refresh", [this] { pane->Button(CDirectoryView::IDC_REMOTE_REFRESH)->click(); }},
        {"a folder opened", [&] { QTest::mouseDClick(surface, Qt::LeftButton, {}, centreOf("inner")); }},
        {"up", [this] { pane->Button(CDirectoryView::IDC_REMOTE_UP)->click(); }},
        {"a folder chosen in the folder box", [this] { QTest::keyClick(pane->RemoteCombo(), Qt::Key_Down); }},
        {"up again", [this] { pane->Button(CDirectoryView::IDC_REMOTE_UP)->click(); }},
        {"deleted", [this] {
             list->clearSelection();
             list->SelectItem(rowOf("deleted.txt"));
             list->OnCommand(CRemoteDirListCtrl::ID_MENU_REMOTE_DELETE);
         }},
        {"moved by dragging", [&] {
             list->clearSelection();
             list->SelectItem(rowOf("moved.txt"));
             QTest::mousePress(surface, Qt::LeftButton, {}, centreOf("moved.txt"));
             QTest::mouseMove(surface, centreOf("moved.txt") + QPoint(0, -4));
             QTest::mouseMove(surface, centreOf("inner"));
             QTest::mouseRelease(surface, Qt::LeftButton, {}, centreOf("inner"));
         }},
        // Refused by one server, shown empty by the other: the wait ends either way.
        {"a folder removed on the server", [&] {
             // An ASSERT inside a lambda returns only from the lambda.
             ASSERT_TRUE(QDir(remote("gone")).removeRecursively());
             // The folder is removed from disk while it is still listed, so the double click asks
             // for a folder the server no longer has.
             QTest::mouseDClick(surface, Qt::LeftButton, {}, centreOf("gone"));
         }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        // No wait cursor may be left over from the previous command.
        ASSERT_FALSE(waitCursorShown());
        command();
        // The wait cursor is already shown when the command returns, before its job has run.
        EXPECT_TRUE(waitCursorShown());
        EXPECT_EVENTUALLY(!waitCursorShown());
        settle();
    }
    // The delete and the drag both reached the server's disk.
    EXPECT_FALSE(QFileInfo::exists(remote("deleted.txt")));
    EXPECT_TRUE(QFileInfo::exists(remote("inner/moved.txt")));

    // The window goes while the server has not answered: the cursor goes with it.
    pane->Button(CDirectoryView::IDC_REMOTE_REFRESH)->click();
    EXPECT_TRUE(waitCursorShown());
    frame.reset();
    // overrideCursor() returns nullptr only when no override is left on the stack, so every level
    // that was pushed was popped.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(RemotePane, QueueingTheSelectionNeverTakesTheParentRow)
{
    // Collects the listed ids that are in the menu and disabled. An id with no action in the menu
    // is not counted.
    const auto greyed = [](CMenuXP& menu) {
        QList<int> ids;
        for (const int id : {148, 149, 150, 151, 152, 154, 155})
            if (QAction* action = menu.actionOf(id); action && !action->isEnabled())
                ids << id;
        return ids;
    };
    std::unique_ptr<CMenuXP> beforeConnect(list->BuildContextMenu(false));
    // Before connecting, all seven are greyed.
    EXPECT_EQ(greyed(*beforeConnect), (QList<int>{148, 149, 150, 151, 152, 154, 155}));
    writeFile(remote("one.txt"), "1");
    ASSERT_TRUE(QDir().mkpath(remote("dir")));
    connectHome();
    list->SelectItem(0);
    // Only the parent row is selected, so nothing is queued.
    EXPECT_EQ(list->QueueSelection(), 0);
    list->SelectItem(rowOf("one.txt"));
    list->SelectItem(rowOf("dir"));
    // The folder's listed size (4096 on both servers) counts as the server gives it.
    EXPECT_EQ(list->SelectionSummary(), "1?1?2?4.00 KB?home?");
    EXPECT_EQ(list->QueueSelection(), 1);
    std::unique_ptr<CMenuXP> onEmptySpace(list->BuildContextMenu(false));
    // Once connected, fewer of them stay greyed.
    EXPECT_EQ(greyed(*onEmptySpace), (QList<int>{148, 149, 152, 155}));
}

TEST_P(RemotePane, SummaryNamesTheSiteCountsTheClickedSelectionAndEveryListingStartsItAgain)
{
    writeFile(remote("one.txt"), QByteArray(2048, 'x'));
    writeFile(remote("two.txt"), QByteArray(1024, 'x'));
    ASSERT_TRUE(QDir().mkpath(remote("dir/inner")));
    // %1 is the site name, or "Not connected" when there is no session.
    const QString nothingAt = "Selected files: 0   Selected folders: 0   Total: 0KV&NDSelected: 0 items, 0.0 KB - %1";
    const auto click = [this](const QString& name, Qt::KeyboardModifiers modifiers) {
        // Clicks the middle of the named row's first cell with the given modifiers.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(list->Rows()->index(rowOf(name), 0)).center());
    };
    const auto transferEnabled = [this] { return pane->Button(CDirectoryView::IDC_REMOTE_TRANSFER)->isEnabledFlag(); };
    EXPECT_EQ(pane->Summary()->text(), nothingAt.arg("Not connected"));
    connectHome();
    EXPECT_EQ(pane->Summary()->text(), nothingAt.arg("home"));

    // Each new listing leaves nothing selected, and the panel and the Transfer button follow.
    const std::pair<const char*, std::function<void()>> listings[] = {
        {"refresh", [this] { pane->Button(CDirectoryView::IDC_REMOTE_REFRESH)->click(); }},
        {"sort", [this] { list->OnColumnClick(1); }},
        {"folder from the combo", [this] { emit pane->RemoteCombo()->activated(pane->RemoteCombo()->currentIndex()); }},
        {"folder opened", [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->Rows()->index(rowOf("dir"), 0)).center()); }},
    };
    for (const auto& [what, listing] : listings) {
        click("one.txt", {});
        click("two.txt", Qt::ControlModifier);
        // 2048 + 1024 = 3072 bytes, shown as 3.00 KB.
        EXPECT_EQ(pane->Summary()->text(), "Selected files: 2   Selected folders: 0   Total: 2KV&NDSelected: 2 items, 3.00 KB - home") << what;
        EXPECT_TRUE(transferEnabled()) << what;
        listing();
        settle();
        EXPECT_TRUE(list->GetSelectedItems().isEmpty()) << what;
        EXPECT_EQ(pane->Summary()->text(), nothingAt.arg("home")) << what;
        EXPECT_FALSE(transferEnabled()) << what;
    }
    // The loop ended inside dir, which holds only inner.
    EXPECT_EQ(rows(), (QStringList{"Parent Folder", "inner"}));

    click("inner", {});
    // The folder's listed size of 4096 bytes shows as 4.00 KB.
    EXPECT_EQ(pane->Summary()->text(), "Selected files: 0   Selected folders: 1   Total: 1KV&NDSelected: 1 items, 4.00 KB - home");
    pane->Button(CDirectoryView::IDC_DISCONNECT)->click();
    EXPECT_EVENTUALLY(!list->HasSession());
    // Once disconnected, the summary is back to Not connected.
    EXPECT_EQ(pane->Summary()->text(), nothingAt.arg("Not connected"));
}

TEST_P(RemotePane, AClickOnTheRowStillSelectedTurnsTransferOnAgain)
{
    writeFile(remote("one.txt"), "1");
    connectHome();
    // Set again after connecting; the size check below looks for the download in m_local.
    app->m_currentLocalFolder = m_local.path();
    CNButtonEx* transfer = pane->Button(CDirectoryView::IDC_REMOTE_TRANSFER);
    const QPoint row = list->visualRect(list->model()->index(rowOf("one.txt"), 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    ASSERT_TRUE(transfer->isEnabledFlag());
    transfer->click(); // queued and run; the button goes off until the next click
    EXPECT_FALSE(transfer->isEnabledFlag());
    ASSERT_EVENTUALLY(QFileInfo(m_local.filePath("one.txt")).size() == 1);
    settle();
    // The row is still selected, yet clicking it again turns Transfer back on.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(transfer->isEnabledFlag());
}

TEST_P(RemotePane, HeaderClicksSortWithTheMarkAndKeepParentFolderFirst)
{
    writeFile(remote("b.txt"), "bb");
    writeFile(remote("a.txt"), "aaaa");
    writeFile(remote("c.txt"), "c");
    ASSERT_TRUE(QDir().mkpath(remote("folder")));
    connectHome();
    const QString name = list->Rows()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
    // The Name header carries no mark before any column has been clicked.
    EXPECT_EQ(name, "Name");
    list->OnColumnClick(1);
    // The clicked column's header gets the mark appended after a space. The parent row and the
    // folder stay above the files in both directions.
    EXPECT_EQ(list->Rows()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Size ") + CListCtrl_Sortable::kAscendingMark);
    EXPECT_EQ(rows(), (QStringList{"Parent Folder", "folder", "a.txt", "b.txt", "c.txt"}));
    list->OnColumnClick(1);
    EXPECT_EQ(list->Rows()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Size ") + CListCtrl_Sortable::kDescendingMark);
    EXPECT_EQ(rows(), (QStringList{"Parent Folder", "folder", "c.txt", "b.txt", "a.txt"}));
    list->OnColumnClick(0);
    // Clicking another column drops the mark from Size, and the rows keep their order.
    EXPECT_EQ(list->Rows()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
    EXPECT_EQ(rows(), (QStringList{"Parent Folder", "folder", "c.txt", "b.txt", "a.txt"}));
    // A size the listing did not give shows empty and sorts with the largest.
    tormise::RemoteSnapshot odd{"/", {{"known.bin", 5000000000, 0, false, false}, {"unknown.bin", -1, 0, false, false}}};
    tormise::SortRemoteEntries(odd.entries, 1, true);
    list->Display(odd);
    EXPECT_EQ(rows(), (QStringList{"Parent Folder", "unknown.bin", "known.bin"}));
    EXPECT_EQ(list->GetItemText(1, 1), "");
    // 5000000000 / 1024^3 is about 4.657, shown as 4.66 GB.
    EXPECT_EQ(list->GetItemText(2, 1), "4.66 GB");
}

TEST_P(RemotePane, ConnectedPaneScreenshot)
{
    if (GetParam() != FtpTestServer::Kind::Pyftpdlib)
        GTEST_SKIP() << "one set of pictures";
    writeFile(remote("index.html"), QByteArray(18000, 'h'));
    writeFile(remote("sitemap.xml"), QByteArray(4200, 's'));
    writeFile(remote("robots.txt"), "User-agent: *");
    // Large enough that the download at the end is still running when it is photographed.
    writeFile(remote("big.bin"), QByteArray(512 * 1024 * 1024, 'b'));
    for (const char* folder : {"images", "css", "scripts"})
        ASSERT_TRUE(QDir().mkpath(remote(folder)));
    connectHome();
    list->SelectItem(rowOf("index.html"));
    list->SelectItem(rowOf("sitemap.xml"));
    settle();
    testsupport::showAndShoot(*frame, "tormise-remote-pane");

    // The two selected files dragged over a folder; let go where they came from.
    QWidget* surface = list->viewport();
    QTest::mousePress(surface, Qt::LeftButton, {}, centreOf("index.html"));
    QTest::mouseMove(surface, centreOf("index.html") + QPoint(0, -4));
    QTest::mouseMove(surface, centreOf("images"));
    ASSERT_NE(dragPicture(), nullptr);
    EXPECT_EQ(dragPicture()->pixmap().toImage(), list->DragPicture({rowOf("index.html"), rowOf("sitemap.xml")}).toImage());
    testsupport::showAndShoot(*frame, "tormise-drag");
    // Released over where the drag began, so nothing moves and index.html stays in the root.
    QTest::mouseRelease(surface, Qt::LeftButton, {}, centreOf("index.html"));
    settle();
    EXPECT_TRUE(QFileInfo::exists(remote("index.html")));

    // These dialogs are filled in by hand and shown only for their pictures; none is accepted.
    CFileReplaceDlg replace(app->Language(), frame.get());
    replace.SetCaptionPrefix(app->Language().GetText("FILE_REPLACE_DLG_TITLE"));
    writeFile(m_local.filePath("index.html"), QByteArray(16500, 'o'));
    replace.SetFiles({"/index.html", true, 18000, QDateTime(QDate(2026, 1, 12), QTime(9, 30))},
                     PromptFile::local(m_local.filePath("index.html"), true));
    testsupport::showAndShoot(replace, "tormise-file-replace");
    replace.hide();
    CNewFolderOrFileDlg name(app->Language(), frame.get());
    name.SetTitle(app->Language().GetText("ID_DLG_TITLE_CREATE_NEW_FOLDER"));
    name.SetHint(app->Language().GetText("IDC_STATIC_HINT_FOLDER"));
    name.NameEdit()->setText("new folder");
    testsupport::showAndShoot(name, "tormise-new-folder");
    name.hide();

    QSignalSpy done(list, &CRemoteDirListCtrl::downloadFinished);
    (void)pane->DownloadEntry(*QueueEntry::fromFields({"/big.bin", m_local.filePath("big.bin"), "", "", "66", "home", ""}), false);
    // Waits for progress past 50 before the picture, then clicks Abort and waits for
    // downloadFinished, so the transfer has ended before TearDown.
    ASSERT_EVENTUALLY(frame->Progress()->value() > 50);
    testsupport::showAndShoot(*frame, "tormise-transfer");
    pane->Button(CDirectoryView::IDC_ABORT)->click();
    ASSERT_EVENTUALLY(done.count() == 1);
}

// Every TEST_P runs once for each listed server kind.
INSTANTIATE_TEST_SUITE_P(Servers, RemotePane, testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

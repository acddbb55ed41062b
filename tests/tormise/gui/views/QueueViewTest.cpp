// The transfer queue in the real main frame, offscreen, against vsftpd and pyftpdlib on
// 127.0.0.1: runs from the last job to the first through the frame, Stop, skipped jobs, one
// worker at a time, scripts run into the queue, and what lands on the server's disk.

#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/ScriptFile.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/ftp/StringArrayFile.h"
#include "tormise/ftp/TransferQueue.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/FileReplaceDlg.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InfoLogModel.h"
#include "tormise/gui/views/InformationView.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/QueueView.h"
#include "tormise/gui/views/ScriptListCtrl.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QSignalSpy>

using testsupport::FtpTestServer;

using testsupport::writeFile;

namespace {

// A file that cannot be opened reads as "(missing)", so a comparison fails visibly instead of
// matching an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Relative paths of the files under a folder, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    // Hidden files count, and subfolders are walked, so whole trees compare.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Runs every test once per server kind; the server's root is m_root, so uploads land there and
// downloads read from there.
class QueueView : public tormisetest::TormiseFolder, public testing::WithParamInterface<FtpTestServer::Kind> {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // vsftpd runs are skipped where it cannot log users on, before any server is started.
        if (GetParam() == FtpTestServer::Kind::Vsftpd && !FtpTestServer::vsftpdUserLogonAvailable())
            GTEST_SKIP() << "vsftpd cannot log on users here";
        m_server = std::make_unique<FtpTestServer>(GetParam(), FtpTestServer::Options{.rootFolder = m_root.path()});
        ASSERT_TRUE(m_server->start());
        // The local path setting, the app's local folder and the "home" site are all in place
        // before the frame is built, so the frame opens on m_local and can find the site; saveSite
        // needs the app for its site file path.
        setSetting("Local_path", m_local.path()); // the local pane shows the files queued
        app = std::make_unique<CftpApp>();
        app->m_currentLocalFolder = m_local.path();
        saveSite("home");
        frame = std::make_unique<CMainFrame>(*app);
        frame->resize(1100, 760);
        testsupport::showExposed(*frame);
        // The view and its list belong to the frame; TearDown drops the frame before the app it
        // was built from.
        view = frame->QueuePane();
        queue = view->List();
    }

    void TearDown() override
    {
        frame.reset();
        app.reset();
        TormiseFolder::TearDown();
    }

    // Loads the existing site table, ignoring a load failure so an absent file starts empty,
    // replaces or adds the entry under name with the running server's address, port and login, and
    // saves it back.
    void saveSite(const QString& name)
    {
        CFtpSiteMap sites;
        (void)LoadSiteTable(app->m_siteFile, sites);
        auto site = std::make_unique<CFtpSiteInfo>();
        site->name = name;
        site->address = "127.0.0.1";
        site->port = m_server->port();
        site->user = m_server->user();
        site->password = m_server->password();
        sites.SetAt(name, std::move(site));
        ASSERT_EQ(SaveSiteTable(sites, app->m_siteFile), SiteFileResult::Ok);
    }

    // An upload entry as the local pane makes it: the file into the server's root.
    QStringList uploadEntry(const QString& name, const QString& site = "home")
    {
        // The size field is the local file's size as FormatFileSize writes it; the other fields
        // are the local source, "/name" on the server, a description, flags "5", the site and a
        // last text field.
        QString size;
        FormatFileSize(size, std::uint64_t(QFileInfo(m_local.filePath(name)).size()));
        return {m_local.filePath(name), "/" + name, size, "upload to " + site, "5", site, "another is empty here"};
    }
    bool add(const QStringList& fields)
    {
        // Fails when the fields do not parse into an entry or when the view refuses it.
        const std::optional<QueueEntry> entry = QueueEntry::fromFields(fields);
        return entry && view->AddEntry(*entry);
    }

    QStringList rowSources() const
    {
        QStringList sources;
        // Column 0 holds the source path, so a row is named by its file name only.
        for (int row = 0; row < queue->GetItemCount(); ++row)
            sources << QFileInfo(queue->GetItemText(row, 0)).fileName();
        return sources;
    }
    QList<int> rowImages() const
    {
        QList<int> images;
        for (int row = 0; row < queue->GetItemCount(); ++row)
            images << queue->Rows()->row(row)->image;
        return images;
    }
    QStringList storedSources() const
    {
        QStringList texts;
        // Reads the stored queue file back; each stored line is parsed as an entry to get its
        // source file name.
        EXPECT_EQ(ReadStringArrayFile(app->m_queueFile, texts), StringArrayFileResult::Ok);
        QStringList sources;
        for (const QString& text : texts)
            sources << QFileInfo(QueueEntry::fromText(text)->source).fileName();
        return sources;
    }
    // The files stored, in the order the server got them.
    QStringList stored() const
    {
        QStringList names;
        // STOR commands in the order the server logged them give the upload order.
        for (const QString& command : m_server->commands())
            if (command.startsWith("STOR "))
                names << QFileInfo(command.mid(5)).fileName();
        return names;
    }
    QStringList logTexts() const { return frame->LogPane()->ListBox()->Lines()->texts(); }
    CDirectoryView* transferringPane() const
    {
        // The pane in remote mode is the one running the transfer and holding its Abort button;
        // null when neither is remote.
        for (CDirectoryView* pane : {frame->LeftPane(), frame->RightPane()})
            if (pane->IsRemoteMode())
                return pane;
        return nullptr;
    }

    QTemporaryDir m_root;
    QTemporaryDir m_local;
    std::unique_ptr<FtpTestServer> m_server;
    std::unique_ptr<CftpApp> app;
    std::unique_ptr<CMainFrame> frame;
    CQueueView* view = nullptr;
    CQueueListCtrl* queue = nullptr;
};

TEST_P(QueueView, SelectedRowsRunFromTheLastToTheFirstAndOneRunAtATime)
{
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"})
        writeFile(m_local.filePath(name), QByteArray(4096, name[0]));
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"})
        ASSERT_TRUE(add(uploadEntry(name)));
    EXPECT_EQ(rowImages(), QList<int>({1, 1, 1, 1}));
    // Entries that come in one go are written once.
    EXPECT_EVENTUALLY_EQ(storedSources(), QStringList({"A.txt", "B.txt", "C.txt", "D.txt"}));

    // Rows 0 to 2 (A, B and C) are selected and sent; D stays out of the run.
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    for (int row : {0, 1, 2})
        queue->SelectItem(row);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_TRNASFER);
    EXPECT_TRUE(app->m_transferRunning);
    EXPECT_TRUE(queue->IsRunning());
    // A second start while the worker runs is ignored; its rows stay queued. The menu's
    // commands do nothing while the transfer runs.
    EXPECT_FALSE(view->RunQueue());
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_CLEAR);
    EXPECT_GE(queue->GetItemCount(), 1);

    ASSERT_EVENTUALLY(ended.count() == 1);
    // A run that ends without being stopped reports 102 here, while the stopped run in the next
    // test reports 68.
    EXPECT_EQ(ended.at(0).at(0).toInt(), 102);
    EXPECT_FALSE(app->m_transferRunning);
    // Selected rows run from the last to the first, so the server gets C, then B, then A.
    EXPECT_EQ(stored(), QStringList({"C.txt", "B.txt", "A.txt"}));
    for (const char* name : {"A.txt", "B.txt", "C.txt"})
        EXPECT_EQ(readFile(m_root.filePath(name)), QByteArray(4096, name[0])) << name;
    // Done jobs leave the queue and queue.dat; D was never part of the run.
    EXPECT_EQ(rowSources(), QStringList({"D.txt"}));
    EXPECT_EQ(storedSources(), QStringList({"D.txt"}));
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath("D.txt")));

    // The next run takes what is left.
    EXPECT_TRUE(view->RunQueue());
    ASSERT_EVENTUALLY(ended.count() == 2);
    EXPECT_EQ(queue->GetItemCount(), 0);
    EXPECT_EQ(readFile(m_root.filePath("D.txt")), QByteArray(4096, 'D'));
}

TEST_P(QueueView, AbortDuringBStopsTheRunBeforeAAndBKeepsItsResult)
{
    writeFile(m_local.filePath("A.txt"), "a");
    // B is 512 MiB, so the abort lands while it is still being sent; A, queued first, runs last
    // and never starts.
    writeFile(m_local.filePath("B.bin"), QByteArray(512 * 1024 * 1024, 'b'));
    writeFile(m_local.filePath("C.txt"), "c");
    for (const char* name : {"A.txt", "B.bin", "C.txt"})
        ASSERT_TRUE(add(uploadEntry(name)));
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    ASSERT_TRUE(queue->RunAll());
    // Waits until the progress bar moves and B's STOR has reached the server, so the abort hits B
    // mid-transfer.
    ASSERT_EVENTUALLY(frame->Progress()->value() > 0 && stored().contains("B.bin"));
    CDirectoryView* pane = transferringPane();
    ASSERT_NE(pane, nullptr);
    pane->Button(CDirectoryView::IDC_ABORT)->click();

    ASSERT_EVENTUALLY(ended.count() == 1);
    EXPECT_EQ(ended.at(0).at(0).toInt(), 68);
    EXPECT_FALSE(app->m_transferRunning);
    // C finished before B was stopped, so only A and B remain, and the queue file matches the
    // list.
    EXPECT_EQ(stored(), QStringList({"C.txt", "B.bin"}));
    // B stays with the aborted upload's image, A waits as it was; queue.dat says the same.
    EXPECT_EQ(rowSources(), QStringList({"A.txt", "B.bin"}));
    EXPECT_EQ(rowImages(), QList<int>({queueimage::kUpload, queueimage::kUploadAborted}));
    EXPECT_EQ(storedSources(), QStringList({"A.txt", "B.bin"}));
    EXPECT_FALSE(QFileInfo::exists(m_root.filePath("A.txt")));
}

TEST_P(QueueView, UnknownSitesAreSkippedWithTheirLogLineAndUnstartableJobsAreNotWaitedOn)
{
    writeFile(m_local.filePath("good.txt"), "good");
    writeFile(m_local.filePath("lost.txt"), "lost");
    writeFile(m_local.filePath("odd.txt"), "odd");
    ASSERT_TRUE(add(uploadEntry("good.txt")));
    ASSERT_TRUE(add(uploadEntry("lost.txt", "nowhere")));
    // Flags no dispatch rule fits: the frame starts nothing, so nothing will ever finish it.
    QStringList odd = uploadEntry("odd.txt");
    // Flags "64" fit no dispatch rule, so no job is started for this row.
    odd[4] = "64";
    ASSERT_TRUE(add(odd));
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    ASSERT_TRUE(queue->RunAll());
    ASSERT_EVENTUALLY(ended.count() == 1);
    // The run still ends normally after the good file, without waiting for the row that was never
    // started.
    EXPECT_EQ(ended.at(0).at(0).toInt(), 102);
    EXPECT_EQ(stored(), QStringList({"good.txt"}));
    // The job for the unsaved site "nowhere" is skipped with exactly one log line naming its local
    // file.
    EXPECT_TRUE(logTexts().filter(m_local.filePath("lost.txt") + " site information lost!").size() == 1)
        << logTexts().join('\n').toStdString();
    EXPECT_EQ(rowSources(), QStringList({"lost.txt", "odd.txt"}));
}

// Skip in the file-exists prompt ends the job: it leaves the queue and queue.dat, so no later
// run asks again. The prompt tells of the file being sent (the server's for a download, the
// local one for an upload) beside the one there.
TEST_P(QueueView, ASkippedJobLeavesTheQueueAndIsNotAskedAgain)
{
    // Both directions meet an existing file: the download's local target and the upload's server
    // target are already there, so each job prompts.
    writeFile(m_root.filePath("down.txt"), QByteArray(3072, 'r'));
    writeFile(m_local.filePath("down.txt"), "kept here");
    writeFile(m_local.filePath("up.txt"), QByteArray(2048, 'u'));
    writeFile(m_root.filePath("up.txt"), "kept there");
    ASSERT_TRUE(add(uploadEntry("up.txt")));
    // A download entry: the server path first, then the local target, "---" as its size and flags
    // "66".
    ASSERT_TRUE(add({"/down.txt", m_local.filePath("down.txt"), "---", "download", "66", "home", ""}));
    QStringList told;
    // Polls every 10 ms for a visible replace prompt, records what it shows, and clicks Skip.
    QTimer skip; // a person answering every prompt with Skip
    QObject::connect(&skip, &QTimer::timeout, [&told] {
        if (auto* prompt = qobject_cast<CFileReplaceDlg*>(QApplication::activeModalWidget()); prompt && prompt->isVisible()) {
            told << prompt->Field(CFileReplaceDlg::IDC_STATIC_NEW_PATH)->text() + ' '
                        + prompt->Field(CFileReplaceDlg::IDC_STATIC_NEW_SIZE)->text() + " over "
                        + prompt->Field(CFileReplaceDlg::IDC_STATIC_SIZE)->text();
            QTest::mouseClick(prompt->Button(CFileReplaceDlg::IDC_BUTTON_SKIP), Qt::LeftButton);
        }
    });
    skip.start(10);
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    ASSERT_TRUE(queue->RunAll());
    ASSERT_EVENTUALLY(ended.count() == 1);
    told.sort();
    // Sorting removes the prompts' order; the sizes trace as 3072 bytes → 3.00 KB and 2048 → 2.00
    // KB over "kept here" (9 bytes) and "kept there" (10 bytes), each shown as 0.01 KB.
    EXPECT_EQ(told, QStringList({"/down.txt 3.00 KB over 0.01 KB", m_local.filePath("up.txt") + " 2.00 KB over 0.01 KB"}));
    EXPECT_EQ(queue->GetItemCount(), 0);
    EXPECT_EQ(storedSources(), QStringList());
    // Skipping left both existing files unchanged.
    EXPECT_EQ(readFile(m_local.filePath("down.txt")), "kept here");
    EXPECT_EQ(readFile(m_root.filePath("up.txt")), "kept there");
}

TEST_P(QueueView, ScriptUploadsATreeAndAnotherDownloadsItBackByteForByte)
{
    const QString tree = m_local.filePath("tree");
    // Mixed CRLF and LF lines, a name with a space, a 300000-byte file in a subfolder and an empty
    // file, so a byte-for-byte round trip catches line-ending changes, quoting errors and lost
    // empty files.
    writeFile(tree + "/plain.txt", "plain\r\nlines\n");
    writeFile(tree + "/with space.txt", "spaced");
    writeFile(tree + "/sub/deep.bin", QByteArray(300000, 'x'));
    writeFile(tree + "/sub/zero.bin", QByteArray());
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("up"), {R"(Connect "home")", "Upload \"" + tree + "\" \"/\" \"home\"",
                                                       R"(Disconnect "home")"}));
    const QString back = m_local.filePath("back");
    // The download targets' subfolder is made beforehand; one Download line is written per file
    // found under the tree.
    ASSERT_TRUE(QDir().mkpath(back + "/sub"));
    QStringList downloads;
    for (const QString& file : filesUnder(tree))
        downloads << "Download \"/tree/" + file + "\" \"" + back + "/" + file + "\" \"home\"";
    ASSERT_TRUE(WriteScriptFile(ScriptFilePath("down"), downloads));

    // The person switches to the script list from the queue's menu and executes "up".
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_SCRIPT);
    CScriptListCtrl* scripts = view->ScriptList();
    ASSERT_TRUE(scripts->isVisible());
    EXPECT_FALSE(queue->isVisible());
    ASSERT_EQ(scripts->GetItemCount(), 2);
    // The two scripts' order in the list is not relied on, so row "up" is looked up by its name.
    const int up = scripts->GetItemText(0, 0) == "up" ? 0 : 1;
    scripts->SelectItem(up);
    scripts->OnCommand(CScriptListCtrl::ID_MENU_SCRIPT_EXECUTE);
    // Executing a script brings the queue list back into view.
    EXPECT_TRUE(queue->isVisible());
    ASSERT_EVENTUALLY(ended.count() == 1);
    EXPECT_EQ(filesUnder(m_root.filePath("tree")), filesUnder(tree));

    // "down" runs from the editor's Execute, as a double click on the list does.
    view->ShowList(0);
    // The editor is replaced by a runner that chooses "down" and returns Execute, so the double
    // click needs no dialog.
    scripts->SetEditorRunner([](QString& chosen) {
        chosen = "down";
        return CScriptListCtrl::kEditorExecute;
    });
    emit scripts->itemDoubleClicked(scripts, 0);
    ASSERT_EVENTUALLY(ended.count() == 2);
    EXPECT_EQ(ended.at(1).at(0).toInt(), 102);
    // Every file must come back under back with the same relative path and the same bytes.
    EXPECT_EQ(filesUnder(back), filesUnder(tree));
    for (const QString& file : filesUnder(tree))
        EXPECT_EQ(readFile(back + "/" + file), readFile(tree + "/" + file)) << file.toStdString();
    EXPECT_EQ(queue->GetItemCount(), 0);
}

TEST_P(QueueView, QueueDuringARunScreenshot)
{
    // Only the pyftpdlib run takes the picture, so the pictures are made once.
    if (GetParam() != FtpTestServer::Kind::Pyftpdlib)
        GTEST_SKIP() << "one set of pictures";
    writeFile(m_local.filePath("index.html"), QByteArray(18000, 'h'));
    writeFile(m_local.filePath("site-backup.zip"), QByteArray(512 * 1024 * 1024, 'z'));
    writeFile(m_local.filePath("sitemap.xml"), QByteArray(4200, 's'));
    for (const char* name : {"index.html", "site-backup.zip", "sitemap.xml"})
        ASSERT_TRUE(add(uploadEntry(name)));
    // Adds a download and an upload to the unsaved "retired site" beside the three selected
    // uploads, so the picture shows rows the run does not take.
    ASSERT_TRUE(add({"/www/logs/access.log", m_local.filePath("access.log"), "---", "download to " + m_local.filePath("access.log"),
                     "66", "home", "another is empty here"}));
    writeFile(m_local.filePath("old.txt"), QByteArray(900, 'o'));
    ASSERT_TRUE(add(uploadEntry("old.txt", "retired site")));
    QSignalSpy ended(queue, &CQueueListCtrl::runEnded);
    for (int row : {0, 1, 2})
        queue->SelectItem(row);
    queue->OnCommand(CQueueListCtrl::ID_MENU_QUEUE_TRNASFER);
    // Waits past half the progress bar, while the large zip is still being sent, then refreshes
    // the local pane to show files written since.
    ASSERT_EVENTUALLY(frame->Progress()->value() > 50);
    frame->LeftPane()->Button(CDirectoryView::IDC_LOCAL_REFRESH)->click(); // the files written since
    QApplication::processEvents();
    testsupport::showAndShoot(*frame, "tormise-queue-run");
    // The picture taken, the run is stopped and waited on, so the fixture is torn down with no
    // worker running.
    transferringPane()->Button(CDirectoryView::IDC_ABORT)->click();
    ASSERT_EVENTUALLY(ended.count() == 1);
}

// Each test runs once against vsftpd and once against pyftpdlib, with the server kind printed in
// the test name.
INSTANTIATE_TEST_SUITE_P(Servers, QueueView, testing::Values(FtpTestServer::Kind::Vsftpd, FtpTestServer::Kind::Pyftpdlib),
                         testsupport::PrintedName());

} // namespace

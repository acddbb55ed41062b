// The application object: its folders, the language argument, the single instance, the
// update check at start-up and from the menu, and the program started from its install.

#include "tormise/gui/app/FtpApp.h"

#include "platform/TextFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/FtpUpdateCheck.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/sites/FtpSiteManagerDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QMenu>
#include <QProcess>
#include <QTimer>

namespace {

// Three update descriptions keyed by path. "newer" names version 999.0 and "older" names 0.1.
// "missing" answers with status 404 even though its body names 999.0, so the tests expect it to be
// treated as unreachable.
const char kSite[] = R"({
    "/newer/update.ini": {"body": "[Program]\nVersion=999.0\n"},
    "/older/update.ini": {"body": "[Program]\nVersion=0.1\n"},
    "/missing/update.ini": {"status": 404, "body": "[Program]\nVersion=999.0\n"}
})";
// Written before a failing check and expected back unchanged after it.
constexpr char kEarlierDescription[] = "[Program]\nVersion=0.9\n";

class FtpAppTest : public tormisetest::TormiseFolder {
protected:
    void TearDown() override
    {
        // The app is destroyed first, so anything it does while going away still finds the update
        // override, the program folder and the recording hooks.
        app.reset();
        tormise::CAutoUpdater::SetUpdateFolderOverride({});
        TormiseFolder::TearDown();
    }
    CftpApp& makeApp()
    {
        // The new CftpApp is built before the old one is destroyed, which is why a loop that makes
        // several apps resets app between them.
        app = std::make_unique<CftpApp>();
        return *app;
    }
    std::string description() const
    {
        QByteArray bytes;
        (void)platform::readWholeFile(path(ftpfiles::kUpdateIni), &bytes); // missing reads as empty
        return bytes.toStdString();
    }

    std::unique_ptr<CftpApp> app;
};

} // namespace

TEST_F(FtpAppTest, MakesItsFoldersAndNamesItsFiles)
{
    CftpApp& a = makeApp();
    // instance() points at the object most recently made.
    EXPECT_EQ(CftpApp::instance(), &a);
    for (const QString& folder : {ftpfiles::kFtpFolder, ftpfiles::kParameterFolder, ftpfiles::kScriptFolder})
        EXPECT_TRUE(QFileInfo(path(folder)).isDir()) << folder.toStdString();
    EXPECT_EQ(a.m_siteFile, path("ftp/parameter/tree.dat"));
    EXPECT_EQ(a.m_groupFile, path("ftp/parameter/grp.dat"));
    EXPECT_EQ(a.m_sourceHistory, path("ftp/parameter/fr.dat"));
    EXPECT_EQ(a.m_destinationHistory, path("ftp/parameter/to.dat"));
    EXPECT_EQ(a.m_queueFile, path("ftp/parameter/queue.dat"));
    EXPECT_EQ(a.m_scriptFolder, path("ftp/jb"));
    // Both defaults are 10.
    EXPECT_EQ(a.m_paneCounter, 10);
    EXPECT_EQ(a.m_keepAliveSeconds, 10);
}

TEST_F(FtpAppTest, LanguageArgumentHoldsForThisRunOnly)
{
    // Two extra languages are written with mixed-case names, while the arguments below name them
    // in lower case.
    addLanguage("Japanese", 2, {"Already_RUN"});
    addLanguage("Simplified", 0, {"Already_RUN"});
    CftpApp& a = makeApp();
    struct Case {
        QStringList arguments;
        const char* language;
    };
    // Cases: a plain -L[...] switches the language. An empty name inside the brackets leaves
    // English. Text after the closing bracket is ignored, and so are further arguments.
    const Case cases[] = {
        {{"Tormise", "-L[japanese.ini]"}, "Japanese"},
        {{"Tormise", "-L[.ini]"}, "English"},
        {{"Tormise", "-L[chinese(simplified).ini]", "more"}, "Simplified"},
        {{"Tormise", "-L[japanese.ini]extra"}, "Japanese"},
    };
    for (const Case& c : cases) {
        // Each case starts from English, so a case that changes nothing shows as English.
        a.Language().SetCurrentLanguage("English");
        a.ApplyCommandLineLanguage(c.arguments);
        EXPECT_EQ(a.Language().CurrentLanguage(), c.language) << c.arguments.join(' ').toStdString();
    }
    // Without an -L argument the current language is left alone. The stored Current_Language stays
    // English throughout, because the argument never writes the settings.
    a.Language().SetCurrentLanguage("Japanese");
    a.ApplyCommandLineLanguage({"Tormise"});
    EXPECT_EQ(a.Language().CurrentLanguage(), "Japanese");
    EXPECT_EQ(setting("Current_Language"), "English");
}

TEST_F(FtpAppTest, LocalFolderPaths)
{
    CftpApp& a = makeApp();
    EXPECT_EQ(a.PathInLocalFolder(""), "");
    EXPECT_EQ(a.PathInLocalFolder("a.txt"), "a.txt");
    // The spaces show that an empty name returns the folder untouched, while joining a name first
    // trims the folder in place.
    a.m_currentLocalFolder = "  /home/me  ";
    EXPECT_EQ(a.PathInLocalFolder(""), "  /home/me  ");
    EXPECT_EQ(a.PathInLocalFolder("a.txt"), "/home/me/a.txt");
    EXPECT_EQ(a.m_currentLocalFolder, "/home/me"); // trimmed in place
    // The root folder is joined without a second separator: "/a.txt", not "//a.txt".
    a.m_currentLocalFolder = "/";
    EXPECT_EQ(a.PathInLocalFolder("a.txt"), "/a.txt");
}

TEST_F(FtpAppTest, SecondInstanceEndsWithoutAWindow)
{
    // The lock is held in this test process under the same name the app uses, so InitInstance
    // finds it taken and reports it through the message hook.
    platform::SingleInstanceLock first("Tormise");
    ASSERT_TRUE(first.tryLock());
    CftpApp& a = makeApp();
    EXPECT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::AlreadyRunning);
    EXPECT_EQ(a.MainFrame(), nullptr);
    EXPECT_EQ(messages, QStringList{"Tormise is already running."});
}

TEST_F(FtpAppTest, StartsFromItsInstallAndAfterAKilledInstance)
{
    // A copy of the runnable install (the program finds its folder from its own file).
    ASSERT_TRUE(QFile::copy(QV_BIN_DIR "/Tormise", path("Tormise")));
    QProcess first;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child is a separate process: the in-process overrides do not reach it, so the
    // environment gives it an offscreen display and this fixture's lock folder.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QV_INSTANCE_LOCK_DIR", path("locks"));
    first.setProcessEnvironment(environment);
    first.start(path("Tormise"), {});
    ASSERT_TRUE(first.waitForStarted());
    // Up and holding the instance lock: the lock names its process once it is written.
    const auto lockOwner = [this] {
        QFile lock(path("locks/Tormise.lock"));
        // A missing lock reads as 0, and so does a first line that is not a number, so the wait
        // below only ends once the lock holds the child's process id.
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };
    ASSERT_EVENTUALLY(lockOwner() == first.processId());
    EXPECT_EQ(first.state(), QProcess::Running);
    // Killing the child skips its cleanup, so the lock file stays. The app made next must still
    // start and show its window over that stale lock.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_TRUE(QFile::exists(path("locks/Tormise.lock"))); // left behind

    CftpApp& a = makeApp();
    EXPECT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    ASSERT_NE(a.MainFrame(), nullptr);
    EXPECT_TRUE(a.MainFrame()->isVisible());
    EXPECT_EQ(a.MainFrame()->windowTitle(), "Tormise");
    EXPECT_TRUE(messages.isEmpty());
}

// The check starts the updater from ftp/ of the program folder: the runnable install has a copy
// there (a link would find its program beside the link's target).
TEST_F(FtpAppTest, RunnableInstallKeepsTheUpdaterWhereTheCheckStartsIt)
{
    // ftpfiles::kUpdater is looked up beside the built program. It must be a regular executable
    // file, not a symbolic link, and byte for byte the same as the updater built under
    // platform::kUpdaterName.
    const QFileInfo updater(QStringLiteral(QV_BIN_DIR "/") + ftpfiles::kUpdater);
    EXPECT_TRUE(updater.isFile() && updater.isExecutable()) << updater.filePath().toStdString();
    EXPECT_FALSE(updater.isSymLink());
    QByteArray copy;
    QByteArray built;
    ASSERT_TRUE(platform::readWholeFile(updater.filePath(), &copy));
    ASSERT_TRUE(platform::readWholeFile(QStringLiteral(QV_BIN_DIR "/") + platform::kUpdaterName, &built));
    EXPECT_TRUE(copy == built);
}

TEST_F(FtpAppTest, AutoUpdateDecidesTheCheckAtStart)
{
    // An empty value counts as on, and so do "true" and "TRUE". "FALSE", "false" and "no" turn the
    // check off.
    const std::pair<const char*, bool> values[] = {{"", true}, {"true", true}, {"TRUE", true}, {"FALSE", false}, {"false", false}, {"no", false}};
    for (const auto& [value, checks] : values) {
        setSetting("Auto_Update", value);
        EXPECT_EQ(CftpApp::AutoUpdateAtStart(), checks) << value;
    }

    testsupport::HttpTestServer server({.siteJson = kSite});
    ASSERT_TRUE(server.start());
    // Only the empty Auto_Update value should reach the server. The older description means that
    // check finds nothing newer, so nothing is started or shown.
    tormise::CAutoUpdater::SetUpdateFolderOverride(server.url("/older/"));
    for (const char* value : {"FALSE", ""}) {
        SCOPED_TRACE(value);
        setSetting("Auto_Update", value);
        CftpApp& a = makeApp();
        ASSERT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
        // The check is queued to run once the window is up; a call queued after it runs after it.
        bool queuedAfter = false;
        // A zero-delay timer queued now runs after the check already queued by InitInstance, so
        // once it has run the request count is final.
        QTimer::singleShot(0, [&queuedAfter] { queuedAfter = true; });
        EXPECT_EVENTUALLY(queuedAfter);
        EXPECT_EQ(server.requests().size(), QString(value).isEmpty() ? 1 : 0);
        // Each app is destroyed before the next makeApp, so only one exists at a time.
        app.reset();
    }
    EXPECT_TRUE(messages.isEmpty()); // silent: no newer version says nothing
}

TEST_F(FtpAppTest, NewerVersionStartsTheUpdaterOnceTheWindowHasClosed)
{
    testsupport::HttpTestServer server({.siteJson = kSite});
    ASSERT_TRUE(server.start());
    CftpApp& a = makeApp();
    ASSERT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    // A stub updater script is written at the path the check starts, after InitInstance has made
    // the folders.
    ASSERT_TRUE(platform::writeFileAtomically(path(ftpfiles::kUpdater), "#!/bin/sh\n"));
    bool windowOpenAtStart = true;
    // This records whether the window was still visible at the moment of the start. It starts as
    // true, so it only reads false if a start happened after the window closed.
    onStart = [&](const QString&) { windowOpenAtStart = a.MainFrame()->isVisible(); };

    // A transfer runs: the window refuses to close and the updater stays unstarted.
    a.m_transferRunning = true;
    tormise::CAutoUpdater::SetUpdateFolderOverride(server.url("/newer/"));
    // The default Ok answers the newer-version question, so the window is asked to close. A
    // running transfer makes it refuse with the second message, and no updater is started.
    a.OnCheckForUpdate();
    EXPECT_EQ(messages, (QStringList{"A newer version of Tormise is available. Download and install it now?", "Transfering......"}));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(a.MainFrame()->isVisible());

    messages.clear();
    a.m_transferRunning = false;
    // With no transfer, the window closes first and the updater starts after it. The downloaded
    // description replaces the file.
    a.OnCheckForUpdate();
    EXPECT_EQ(started, QStringList{path(ftpfiles::kUpdater)});
    EXPECT_FALSE(windowOpenAtStart);
    EXPECT_EQ(description(), "[Program]\nVersion=999.0\n");
}

TEST_F(FtpAppTest, CheckThatReachesNoDescriptionKeepsTheOldOne)
{
    testsupport::HttpTestServer server({.siteJson = kSite});
    ASSERT_TRUE(server.start());
    CftpApp& a = makeApp();
    ASSERT_TRUE(platform::writeFileAtomically(path(ftpfiles::kUpdateIni), kEarlierDescription));
    const QString noConnection = "Cannot reach the update server. Check the network connection.";

    // A 404 and a closed port give the same message, and both leave the earlier description in
    // place.
    tormise::CAutoUpdater::SetUpdateFolderOverride(server.url("/missing/"));
    a.OnCheckForUpdate();
    EXPECT_EQ(description(), kEarlierDescription);
    EXPECT_EQ(messages, QStringList{noConnection});

    messages.clear();
    // Gives a URL on which nothing listens.
    const testsupport::ClosedPort closed;
    tormise::CAutoUpdater::SetUpdateFolderOverride(closed.url("/"));
    a.OnCheckForUpdate();
    EXPECT_EQ(description(), kEarlierDescription);
    EXPECT_EQ(messages, QStringList{noConnection});

    messages.clear();
    tormise::CAutoUpdater::SetUpdateFolderOverride(server.url("/older/"));
    a.OnCheckForUpdate(); // asked for: the answer is said
    EXPECT_EQ(messages, QStringList{"You are using the newest version."});
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(FtpAppTest, SiteManagerClosingRebuildsTheQuickConnectMenu)
{
    CftpApp& a = makeApp();
    ASSERT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    EXPECT_TRUE(a.MainFrame()->QuickConnectMenu()->actions().isEmpty());
    // One site is saved to the app's site file before the dialog opens. Its menu entry shows the
    // default port 21, which was never set.
    CFtpSiteMap sites;
    auto site = std::make_unique<CFtpSiteInfo>();
    site->name = "home";
    site->address = "127.0.0.1";
    sites.SetAt("home", std::move(site));
    ASSERT_EQ(SaveSiteTable(sites, a.m_siteFile), SiteFileResult::Ok);
    // The zero-delay timer runs inside the dialog's modal loop and cancels it. Even after a
    // cancel, the menu is rebuilt from the site file.
    QTimer::singleShot(0, a.MainFrame(), [] {
        auto* dialog = qobject_cast<CFtpSiteManagerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Button(CFtpSiteManagerDlg::IDCANCEL)->click();
    });
    a.OnSiteManager();
    ASSERT_EQ(a.MainFrame()->QuickConnectMenu()->actions().size(), 1);
    EXPECT_EQ(a.MainFrame()->QuickConnectMenu()->actions().first()->text(), "home: 127.0.0.1 :21");
}

TEST_F(FtpAppTest, HelpOpensTheMakersPageAndExitCloses)
{
    CftpApp& a = makeApp();
    ASSERT_EQ(a.InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
    // The home page goes through the open-document hook, so it is only recorded.
    a.OnWebAddress();
    EXPECT_EQ(opened, QStringList{CftpApp::kMakerHomePage});
    a.OnAppExit();
    EXPECT_FALSE(a.MainFrame()->isVisible());
    EXPECT_FALSE(setting("Dir_Width").isEmpty()); // closed by its own rules
}

/*
 * Runs start-up in process through CSiteMapApp::InitInstance: the splash, the main window with the
 * tree built from the product folder, the single-instance lock, and the warning about group
 * folders that cannot be read. A hook set on the application ends the program as soon as the main
 * window is ready, so each start runs to its end and returns. ShownWindows records, in order, the
 * class of every top-level window shown. The last test starts the built program as child processes
 * to check how the lock file is taken over.
 */
#include "ShellFixture.h"

#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/DlgWelcome.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"
#include "quelvar/gui/shell/SiteMapApp.h"

#include "tests/support/TimerIntervals.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QProcess>

namespace {

// Names the class of every window that is shown.
class ShownWindows : public QObject {
public:
    // A filter installed on qApp sees the events of every object, so windows shown anywhere are
    // caught.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            names << QString::fromLatin1(watched->metaObject()->className());
        // Returning false lets each event go on as usual; the filter only watches.
        return false;
    }
    QStringList names;
};

// Two groups, one holding a project and one empty, so a tree built from the folder has two
// top-level items.
class Startup : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addProject(addGroup("1", "Customer sites"), "11", "example.com");
        addGroup("2", "Own sites");
    }
    // Runs the start-up to its end; true when the main window came up.
    bool start(CSiteMapApp& app, const std::function<void(CDlgMain&)>& atMainWindow = {})
    {
        bool reached = false;
        // The hook runs once the main window is up; EndProgram(0) ends the program there so
        // InitInstance returns.
        app.SetMainWindowHook([&](CDlgMain& window) {
            reached = true;
            if (atMainWindow)
                atMainWindow(window);
            window.EndProgram(0);
        });
        // InitInstance returns false whether or not the main window came up, so only reached tells
        // the cases apart.
        EXPECT_FALSE(app.InitInstance());
        return reached;
    }

    testsupport::ImmediateTimers m_immediate; // the splash's second
};

TEST_F(Startup, TheSplashGivesWayToTheMainWindowWithTheTree)
{
    // A minimal English.ini replaces the test's copy, and Current_Language names it, so start-up
    // must still pick that file.
    ASSERT_TRUE(QFile::remove(englishIni()));
    writeFile("Language/English.ini", "[General Setting]\r\nLanguage_Name=English\r\n[ALL]\r\n");
    setting("Current_Language", "English");
    ShownWindows shown;
    CSiteMapApp app;
    const bool reached = start(app, [this](CDlgMain& window) {
        EXPECT_TRUE(window.isVisible());
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<CDlgWelcome*>(top) && top->isVisible()) << "the splash is gone";
        EXPECT_EQ(window.tree()->topLevelItemCount(), 2);
        EXPECT_EQ(window.tree()->GetSelectedRecord(), g_GroupList);
        EXPECT_EQ(g_LanguageFile.get(), englishIni());
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(shown.names, QStringList({"CDlgWelcome", "CDlgMain"}));
    EXPECT_EQ(g_GroupList, nullptr) << "the records go with the program";
}

TEST_F(Startup, ASecondCopyEndsWithoutAWindow)
{
    // Holding the "Quelvar" lock first makes the application see another copy running.
    platform::SingleInstanceLock first(QStringLiteral("Quelvar"));
    ASSERT_TRUE(first.tryLock());
    ShownWindows shown;
    CSiteMapApp app;
    EXPECT_FALSE(start(app));
    EXPECT_TRUE(shown.names.isEmpty());
    EXPECT_EQ(g_GroupList, nullptr) << "nothing was loaded";
}

TEST_F(Startup, FoldersThatCannotBeReadAreToldOfAndLeftAsTheyAre)
{
    // Both folders must be named in one warning and left untouched on disk, while the tree still
    // shows only the two good groups.
    writeFile("Product/3/Group.dat", QByteArray("\xFF\xFE", 2)); // its mark and no name
    writeFile("Product/4/notes.txt", "not a group"); // no Group.dat at all
    CSiteMapApp app;
    EXPECT_TRUE(start(app, [](CDlgMain& window) { EXPECT_EQ(window.tree()->topLevelItemCount(), 2); }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "Quelvar");
    EXPECT_EQ(requests[0].icon, platform::MessageIcon::Warning);
    // The paths follow the colon line, one per line in native separators, 3 before 4.
    EXPECT_TRUE(requests[0].text.endsWith(":\n" + QDir::toNativeSeparators(path("Product/3")) + "\n"
                                          + QDir::toNativeSeparators(path("Product/4"))))
        << requests[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(path("Product/3/Group.dat")));
    EXPECT_TRUE(QFile::exists(path("Product/4/notes.txt")));
}

// The real program, copied into the program folder (it finds its folder from its own file).
TEST_F(Startup, AStartAfterAKilledCopyTakesItsLockOver)
{
    // The copy finds its folder from its own file, so it uses this test's product folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Quelvar"), path("Quelvar")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's lock goes into the same folder the fixture uses in process, and offscreen lets
    // it run without a display.
    environment.insert("QV_INSTANCE_LOCK_DIR", path("locks"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    const auto program = [&] {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProgram(path("Quelvar"));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return process;
    };
    const auto lockOwner = [this] {
        QFile lock(path("locks/Quelvar.lock"));
        // The first line of the lock file holds the owner's process id; 0 when the file cannot be
        // opened.
        return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed().toLongLong() : 0;
    };

    auto first = program();
    first->start();
    ASSERT_TRUE(first->waitForStarted());
    const qint64 firstId = first->processId();
    ASSERT_EVENTUALLY(lockOwner() == firstId);

    auto second = program();
    second->start();
    // A second copy started while the first holds the lock ends by itself with code 0.
    ASSERT_TRUE(second->waitForFinished(testsupport::kWaitTimeoutMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // kill gives the process no chance to clean up, so the lock file still names its id.
    first->kill();
    ASSERT_TRUE(first->waitForFinished());
    ASSERT_EQ(lockOwner(), firstId) << "a killed copy leaves its lock behind";

    CSiteMapApp app;
    // The in-process start has to take over the lock left by the dead process and reach the main
    // window.
    EXPECT_TRUE(start(app));
}

} // namespace

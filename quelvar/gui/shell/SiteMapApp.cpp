#include "quelvar/gui/shell/SiteMapApp.h"

#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/DlgWelcome.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SafeFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

CSiteMapApp* g_theApp = nullptr;

constexpr std::chrono::milliseconds kSplashHold(1000);
// How long the tree may load before the splash's events are let through.
constexpr qint64 kLoadSliceMs = 10;

// Lets the event loop run (the splash paints) for the time given.
void holdFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(platform::timerInterval(time), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CSiteMapApp::CSiteMapApp()
    : m_instance(QStringLiteral("Quelvar"))
{
    Q_ASSERT(!g_theApp);
    g_theApp = this;
}

CSiteMapApp::~CSiteMapApp()
{
    g_theApp = nullptr;
}

CSiteMapApp* CSiteMapApp::instance()
{
    return g_theApp;
}

bool CSiteMapApp::InitInstance()
{
    // The main window hides into the tray and comes back; only its own end ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!m_instance.tryLock())
        return false;

    g_LanguageFile.set(ChooseLanguageFile());
    // Without the folder the loader finds nothing, which is all a failure here means.
    (void)QDir().mkpath(ProductFolderPath());

    CDlgWelcome splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    QStringList unreadable;
    // A big tree takes a while: the splash keeps answering meanwhile.
    QElapsedTimer slice;
    slice.start();
    LoadProjectTree(&unreadable, [&slice] {
        if (slice.hasExpired(kLoadSliceMs)) {
            QApplication::processEvents();
            slice.restart();
        }
    });
    StartupUpdateCheck(1);

    holdFor(kSplashHold);
    splash.done(0);
    // The folders stay as they are; the person learns why their nodes are not in the tree.
    if (!unreadable.isEmpty()) {
        QString text = LangText(QStringLiteral("ID_MSG_NODES_NOT_READ"));
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        (void)platform::showMessage({kProgramCaption, platform::safeFormat(text, {unreadable.join(u'\n')}),
                                     platform::MessageButtons::Ok, platform::MessageIcon::Warning});
    }

    {
        CDlgMain mainWindow;
        if (m_mainWindowHook) {
            // Queued, so it runs once the window is up and its loop turns.
            QTimer::singleShot(0, &mainWindow, [this, &mainWindow] { m_mainWindowHook(mainWindow); });
        }
        mainWindow.RunModal();
    }
    FreeRecordLists();
    return false;
}

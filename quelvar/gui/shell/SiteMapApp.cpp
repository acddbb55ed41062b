#include "quelvar/gui/shell/SiteMapApp.h"

#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/DlgWelcome.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Clock.h"

#include "skin/BackGround.h"
#include "skin/NButtonEx.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

namespace {

CSiteMapApp* g_theApp = nullptr;

// The small dialogs' frame: pieces 1 to 8.
constexpr std::array<int, 8> kDialogFrameBitmaps{235, 236, 237, 242, 241, 238, 239, 240};

constexpr std::chrono::milliseconds kSplashHold(1000);

// Lets the event loop run (the splash paints) for the time given.
void holdFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(platform::timerInterval(time), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CSiteMapApp::CSiteMapApp()
    : m_instance(QStringLiteral("Quelvar")), m_background(std::make_unique<CBackGround>())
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

    LoadProjectTree();
    StartupUpdateCheck(1);

    holdFor(kSplashHold);
    splash.done(0);

    {
        CDlgMain mainWindow;
        if (m_mainWindowHook) {
            // Queued, so it runs once the window is up and its loop turns.
            QTimer::singleShot(0, &mainWindow, [this, &mainWindow] { m_mainWindowHook(mainWindow); });
        }
        mainWindow.RunModal();
    }
    m_background->SetWindow(nullptr);
    FreeRecordLists();
    return false;
}

void CSiteMapApp::SetupButton(CNButtonEx& button, int enabled, const std::array<int, 3>& ids, std::uint32_t color)
{
    button.SetBitmaps(ids[0], ids[1], ids[2], ids[0]);
    if (!enabled)
        button.SetDisabledTextColor(color);
    button.EnableButton(enabled);
}

CBackGround* CSiteMapApp::background()
{
    return g_theApp ? g_theApp->m_background.get() : nullptr;
}

void CSiteMapApp::AttachBackground(QWidget* dialog)
{
    CBackGround* painter = background();
    if (!painter)
        return;
    painter->SetWindow(dialog);
    for (int part = 1; part <= 8; ++part)
        painter->SetBitmap(part, kDialogFrameBitmaps[part - 1]);
}

void CSiteMapApp::PaintBackground(QWidget* dialog, QPainter& painter)
{
    CBackGround* background = CSiteMapApp::background();
    if (!background || !background->window())
        return;
    // The painter serves the dialog opened last; one opened before it takes it back to paint.
    if (background->window() != dialog)
        background->SetWindow(dialog);
    background->SetBkColor(0xFFFFFF);
    background->Paint(&painter, dialog->rect());
}

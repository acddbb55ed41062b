/*
 * Builds the application object, which holds the file paths under the program folder, the chosen
 * language and the main frame, and runs start-up. RunTormise makes the Qt application and then
 * this object, and it enters the event loop only when InitInstance has shown the window. A second
 * instance is turned away by the single-instance lock before any frame exists. The frame is
 * destroyed after the event loop ends and again in the destructor; each time the log pane pointer
 * is cleared first, so late log lines are dropped.
 */
#include "tormise/gui/app/FtpApp.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "skin/Artwork.h"
#include "skin/MessageBoxHandler.h"
#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/FtpUpdateCheck.h"
#include "tormise/gui/dialogs/AboutDlg.h"
#include "tormise/gui/dialogs/SysSetupDlg.h"
#include "tormise/gui/frame/MainFrame.h"
#include "tormise/gui/views/InformationView.h"

#include <QApplication>
#include <QTimer>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at the object
// being destroyed, so instance() is null outside that object's life.
CftpApp* g_app = nullptr;

QString inProgramFolder(const QString& relative)
{
    // The program folder and the relative path, joined with a single '/'.
    return GetAppFolder() + u'/' + relative;
}

} // namespace

CftpApp::CftpApp()
{
    g_app = this;
    // Failures to make a folder show later, where a file in it cannot be written.
    EnsureFolder(inProgramFolder(ftpfiles::kFtpFolder));
    EnsureFolder(inProgramFolder(ftpfiles::kParameterFolder));
    m_siteFile = inProgramFolder(ftpfiles::kSiteTable);
    m_groupFile = inProgramFolder(ftpfiles::kGroupTable);
    m_sourceHistory = inProgramFolder(ftpfiles::kSourceHistory);
    m_destinationHistory = inProgramFolder(ftpfiles::kDestinationHistory);
    m_scriptFolder = inProgramFolder(ftpfiles::kScriptFolder);
    m_queueFile = inProgramFolder(ftpfiles::kQueueFile);
    // The script folder is made from the same stored path the panes read, after that path is set.
    EnsureFolder(m_scriptFolder);
}

CftpApp::~CftpApp()
{
    DestroyMainFrame();
    if (g_app == this)
        g_app = nullptr;
}

CftpApp* CftpApp::instance()
{
    return g_app;
}

void CftpApp::ApplyCommandLineLanguage(const QStringList& arguments)
{
    // The arguments are joined with spaces into one line for the language lookup; nothing is
    // selected when the lookup yields no index.
    if (const auto index = LanguageIndexForCommandLine(arguments.join(u' ')))
        (void)m_language.SelectByIndex(*index); // no match still selects the table's last language
}

bool CftpApp::AutoUpdateAtStart()
{
    const QString value = ReadSystemSetting(QStringLiteral("Auto_Update"));
    // An unset setting counts as yes, so only a stored value other than "true" turns the check
    // off: "TRUE" keeps it on, while "false" or "0" turns it off.
    return value.isEmpty() || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

CftpApp::StartResult CftpApp::InitInstance(const QStringList& arguments)
{
    skin::setArtworkProgram(artwork::Program::Tormise);
    m_smallIcon = skin::loadIcon(128);
    ApplyCommandLineLanguage(arguments);

    m_instanceLock = std::make_unique<platform::SingleInstanceLock>(QStringLiteral("Tormise"));
    if (!m_instanceLock->tryLock()) {
        platform::showMessage({QStringLiteral("Tormise"), m_language.GetText(QStringLiteral("Already_RUN")),
                               platform::MessageButtons::Ok, platform::MessageIcon::None});
        // When another instance holds the lock, ours is dropped again, so this object keeps no
        // lock after the refusal.
        m_instanceLock.reset();
        return StartResult::AlreadyRunning;
    }

    m_frame = std::make_unique<CMainFrame>(*this);
    m_frame->showMaximized();
    if (AutoUpdateAtStart()) {
        // Once the window is up: the check blocks the window's thread while it fetches.
        QTimer::singleShot(0, m_frame.get(), [this] { checkForUpdate(true); });
    }
    return StartResult::WindowShown;
}

void CftpApp::DestroyMainFrame()
{
    // The pane pointer is cleared before the frame goes, so a LogLine from another thread finds
    // null instead of a deleted pane.
    m_logPane = nullptr;
    m_frame.reset();
}

void CftpApp::LogLine(const QString& text, int flags)
{
    // Loaded once, so the pointer tested is the pointer used even if the window's thread changes
    // it meanwhile.
    if (CInformationView* pane = m_logPane.load())
        pane->AddLine(text, flags);
}

QString CftpApp::PathInLocalFolder(const QString& name)
{
    if (name.isEmpty())
        return m_currentLocalFolder;
    // The trim is stored back, so later calls see the trimmed folder: " C:/data " with "a.txt"
    // gives "C:/data/a.txt", and "C:/data/" adds no second slash. An empty name returns the folder
    // before any trim.
    m_currentLocalFolder = m_currentLocalFolder.trimmed();
    if (m_currentLocalFolder.isEmpty())
        return name;
    if (m_currentLocalFolder.endsWith(u'/'))
        return m_currentLocalFolder + name;
    return m_currentLocalFolder + u'/' + name;
}

void CftpApp::OnAppAbout()
{
    CAboutDlg dialog(m_language, m_frame.get());
    dialog.exec();
}

void CftpApp::OnAppExit()
{
    if (m_frame)
        m_frame->close();
}

void CftpApp::OnSiteManager()
{
    if (!m_frame)
        return;
    CFtpSiteManagerDlg dialog(m_language, m_groupFile, m_siteFile, m_smallIcon, m_frame.get());
    const int result = dialog.exec();
    // The name is read whatever the result; only Connect uses it, and the quick connect menu is
    // rebuilt after every close of the manager.
    const QString siteName = dialog.GetSiteName();
    if (result == kSiteManagerConnect)
        m_frame->ConnectToSite(siteName);
    m_frame->Router().RebuildQuickConnectMenu();
}

void CftpApp::OnSystemSetup()
{
    CSysSetupDlg dialog(m_language, m_smallIcon, m_frame.get());
    dialog.exec();
}

void CftpApp::OnCheckForUpdate()
{
    checkForUpdate(false);
}

void CftpApp::OnWebAddress()
{
    // When the system cannot open the page, its address is shown in a message instead.
    if (!platform::openDocument(QString::fromLatin1(kMakerHomePage)))
        platform::showMessage({QStringLiteral("Tormise"), QString::fromLatin1(kMakerHomePage)});
}

bool CftpApp::CloseForUpdate()
{
    // False when there is no frame or when the frame refused to close.
    return m_frame && m_frame->close();
}

void CftpApp::checkForUpdate(bool silent)
{
    // The updater gets a callback that closes the main window and reports whether it really
    // closed; silent is true only for the start-up check.
    tormise::CheckForUpdate(m_language, silent, [this] { return CloseForUpdate(); });
}

namespace tormise {

int RunTormise(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The artwork program is set before the message box handler takes icon 128, which happens
    // ahead of the application object that sets it again in InitInstance.
    skin::setArtworkProgram(artwork::Program::Tormise);
    skin::installMessageBoxHandler(skin::loadIcon(128));
    CftpApp app;
    // Any result other than a shown window ends with exit code 0 without entering the event loop.
    if (app.InitInstance(QApplication::arguments()) != CftpApp::StartResult::WindowShown)
        return 0;
    const int code = application.exec();
    // The frame goes while the Qt application still exists, before app and application are
    // destroyed in reverse order.
    app.DestroyMainFrame();
    return code;
}

} // namespace tormise

#include "tormise/gui/frame/MainFrame.h"

#include "platform/MessageBox.h"
#include "skin/MessageBoxHandler.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/ExtStatusControlBar.h"
#include "tormise/gui/frame/SplitterWndEx.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/views/InformationView.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/QueueView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QProgressBar>

namespace {

// A ratio as the settings keep it ("%0.2f", never with a decimal comma).
QString ratioText(double ratio)
{
    return QString::number(ratio, 'f', 2);
}

// An empty value keeps 0.5; text that is no number reads as the C runtime reads it: its
// leading number, or 0.
double ratioFrom(const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return 0.5;
    for (qsizetype length = trimmed.size(); length > 0; --length) {
        bool ok = false;
        const double ratio = QLocale::c().toDouble(QStringView(trimmed).left(length), &ok);
        if (ok)
            return ratio;
    }
    return 0.0;
}

} // namespace

CMainFrame::CMainFrame(CftpApp& app, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_title(QStringLiteral("Tormise"))
{
    setWindowTitle(m_title);
    setWindowIcon(app.m_smallIcon);
    createStatusBar();
    createPanes();
    createActions();
    createMenus();
    readRatios();
    m_ready = true;
    resize(1000, 700);
}

CMainFrame::~CMainFrame()
{
    skin::cancelMessageBoxQuestions(); // a worker's box must not wait for the joins below
    // The queue's run ends first: it may be waiting for the frame or for a job's finish.
    m_queue->Shutdown();
    // The runner ends before the panes go: open prompts answer cancel, the sessions log out.
    for (CDirectoryView* pane : {m_left, m_right})
        pane->Shutdown();
    m_runner->shutdown();
    // Focus moves while the widgets go; the panes are no longer there to compare.
    disconnect(m_focusWatch);
    m_app.SetLogPane(nullptr);
}

void CMainFrame::createPanes()
{
    m_outer = new CSplitterWndEx(Qt::Vertical, this);
    m_top = new CSplitterWndEx(Qt::Horizontal, m_outer);
    m_bottom = new CSplitterWndEx(Qt::Horizontal, m_outer);
    // The panes reach one another through the router, which learns where each sits below.
    m_router = std::make_unique<tormise::FrameRouter>(*static_cast<tormise::IFrameSide*>(this));
    m_left = new CDirectoryView(*m_router, m_app.Language(), m_top);
    ++m_app.m_paneCounter; // the right pane's lists count from here
    m_right = new CDirectoryView(*m_router, m_app.Language(), m_top);
    m_queue = new CQueueView(*m_router, m_app.Language(), m_bottom);
    m_log = new CInformationView(m_app.Language(), m_bottom);
    m_top->addWidget(m_left);
    m_top->addWidget(m_right);
    m_bottom->addWidget(m_queue);
    m_bottom->addWidget(m_log);
    m_outer->addWidget(m_top);
    m_outer->addWidget(m_bottom);
    setCentralWidget(m_outer);
    m_app.SetLogPane(m_log);

    m_router->SetPanes({m_left, m_right, m_queue, m_log});
    attachSessions();
    connect(m_outer, &CSplitterWndEx::resized, this, &CMainFrame::LayoutPanes);
    for (CSplitterWndEx* splitter : {m_outer, m_top, m_bottom})
        connect(splitter, &QSplitter::splitterMoved, this, [this] { StoreRatios(); });
    // The top pane the focus comes into is the active one: the menu's commands go there and
    // its panel shows it. Focus anywhere else (the panes below, a dialog, another program)
    // leaves the last one active.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (CDirectoryView* pane : {m_left, m_right})
            if (now && (now == pane || pane->isAncestorOf(now))) {
                m_router->SetActiveTopPane(pane);
                pane->FocusEntered();
            }
    });
}

void CMainFrame::attachSessions()
{
    m_runner = std::make_unique<tormise::FtpRunner>();
    for (CDirectoryView* pane : {m_left, m_right}) {
        RemotePaneContext context;
        context.runner = m_runner.get();
        context.siteFile = m_app.m_siteFile;
        context.transferRunning = &m_app.m_transferRunning;
        context.connecting = &m_app.m_connecting;
        context.localFolder = [this] { return m_app.m_currentLocalFolder; };
        context.logLine = [this](const QString& text, int flags) { m_app.LogLine(text, flags); };
        context.keepAliveSeconds = m_app.m_keepAliveSeconds;
        context.paneColour = m_router->PaneColourOf(pane);
        pane->AttachRemote(context, [this] { m_app.OnSiteManager(); });
    }
    // Site-to-site copies: each session's client is the other pane's target. Both live on the
    // runner, so the pointer is handed over there.
    m_left->RemoteList()->Report()->SetOppositeHost(m_right->RemoteList()->Host());
    m_right->RemoteList()->Report()->SetOppositeHost(m_left->RemoteList()->Host());
    // A transfer's end and an aborted transfer reach the queue through the routing table.
    for (CDirectoryView* pane : {m_left, m_right}) {
        connect(pane, &CDirectoryView::transferFinished, this, [this, pane](const QString& path, int result) {
            m_router->JobFinished(path, result);
        });
        connect(pane->RemoteList(), &CRemoteDirListCtrl::transferAborted, this,
                [this] { m_router->StopQueue(); });
        // A queue run is one batch for both sessions, whichever pane its jobs reach.
        tormise::RemoteSessionWorker* worker = pane->RemoteList()->Worker();
        connect(m_queue->List(), &CQueueListCtrl::runStarted, pane, [worker] { worker->SetBatchRunning(true); });
        connect(m_queue->List(), &CQueueListCtrl::runEnded, pane, [worker] { worker->SetBatchRunning(false); });
    }
    m_right->SetSide(true);
}

void CMainFrame::ConnectToSite(const QString& siteName)
{
    if (!siteName.isEmpty() && !m_app.m_transferRunning)
        m_router->ConnectSite(siteName);
}

void CMainFrame::createStatusBar()
{
    m_statusBar = new CExtStatusControlBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetIndicators({0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL});
    // The lock keys' states are not known here: their panes show greyed names.
    for (int index = 1; index <= 3; ++index)
        (void)m_statusBar->SetPaneStyle(index, CExtStatusControlBar::SBPS_DISABLED); // indexes exist
    setStatusTexts();
    m_progress = new QProgressBar;
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(14);
    // Both panes are new and their places exist: neither can be refused.
    (void)m_statusBar->AddPane(ID_PROGRESS_PANE, 4);
    (void)m_statusBar->SetPaneWidth(4, 200);
    (void)m_statusBar->AddPaneControl(m_progress, ID_PROGRESS_PANE, true);
    (void)m_statusBar->AddPane(ID_SPEED_PANE, 5);
    (void)m_statusBar->SetPaneWidth(5, 50);
    (void)m_statusBar->SetPaneText(5, QStringLiteral("0.0 KB/s"));
}

void CMainFrame::setStatusTexts()
{
    static constexpr TextKey kLockNames[] = {TextKey("ID_INDICATOR_CAPS"), TextKey("ID_INDICATOR_NUM"),
                                             TextKey("ID_INDICATOR_SCRL")};
    for (int index = 1; index <= 3; ++index)
        (void)m_statusBar->SetPaneText(index, m_app.Language().GetText(kLockNames[index - 1])); // indexes exist
}

namespace {

// The menu bar's commands, in their menus' order: text, status-bar prompt and the
// application's handler.
struct MenuCommand {
    int commandId;
    int topMenu;
    TextKey text;
    TextKey prompt;
    void (*run)(CftpApp&);
};
// clang-format off
constexpr MenuCommand kMenuCommands[] = {
    {CMainFrame::ID_APP_EXIT, 0, TextKey("SUB_MENU_SESSION_EXIT"), TextKey("ID_APP_EXIT_PROMOT"), [](CftpApp& app) { app.OnAppExit(); }},
    {CMainFrame::ID_SITE_MANAGEMENT, 1, TextKey("SUB_MENU_SITE"), TextKey("ID_SITE_MANAGEMENT_PROMOT"), [](CftpApp& app) { app.OnSiteManager(); }},
    {CMainFrame::ID_SETUP, 2, TextKey("SUB_MENU_SETUP"), TextKey("ID_SetUp_PROMOT"), [](CftpApp& app) { app.OnSystemSetup(); }},
    {CMainFrame::ID_UPDATE, 2, TextKey("SUB_MENU_UPDATE"), TextKey("ID_NO_LAN_HERE"), [](CftpApp& app) { app.OnCheckForUpdate(); }},
    {CMainFrame::ID_APP_ABOUT, 4, TextKey("SUB_MENU_ABOUT"), TextKey("ID_APP_ABOUT_PROMOT"), [](CftpApp& app) { app.OnAppAbout(); }},
    {CMainFrame::ID_WEB_ADDRESS, 4, TextKey("SUB_MENU_WEBADDR"), TextKey("ID_NO_LAN_HERE"), [](CftpApp& app) { app.OnWebAddress(); }},
};
// The prompts of the first language items (image index 0 to 3); the others have none.
constexpr TextKey kLanguagePrompts[] = {TextKey("ID_MENU_LAN_CHINESE_S_PROMOT"), TextKey("ID_LAN_RESERVE_1_PROMOT"),
                                        TextKey("ID_LAN_RESERVE_2_PROMOT"), TextKey("ID_LAN_RESERVE_3_PROMOT")};
constexpr TextKey kTopMenuTitles[] = {TextKey("MAIN_MENU_SESSION"), TextKey("MAIN_MENU_SITE"),
                                      TextKey("MAIN_MENU_OPTION"), TextKey("MAIN_MENU_LANGUAGE"),
                                      TextKey("MAIN_MENU_HELP")};
// clang-format on
constexpr int kSessionMenu = 0;
constexpr int kLanguageMenu = 3;

} // namespace

void CMainFrame::createActions()
{
    for (const MenuCommand& command : kMenuCommands) {
        auto* action = new QAction(this);
        connect(action, &QAction::triggered, this, [app = &m_app, run = command.run] { run(*app); });
        m_commandActions.push_back(action);
    }
    commandAction(ID_SETUP)->setShortcut(Qt::Key_F2);
    // The language items keep their command ids: 106 + the language's image index.
    const QMap<QString, QString> indexes = m_app.Language().Indexes();
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
        const int commandId = ID_LANGUAGE_FIRST + it.value().trimmed().toInt();
        auto* action = new QAction(it.key(), this);
        action->setData(commandId);
        connect(action, &QAction::triggered, this, [this, commandId] { SwitchLanguage(commandId); });
        m_languageActions.append(action);
    }
}

QAction* CMainFrame::commandAction(int commandId) const
{
    for (std::size_t index = 0; index < std::size(kMenuCommands); ++index)
        if (kMenuCommands[index].commandId == commandId)
            return m_commandActions[index];
    return nullptr;
}

void CMainFrame::createMenus()
{
    QMenuBar* bar = menuBar();
    for (int position = 0; position < int(std::size(kTopMenuTitles)); ++position) {
        m_topMenus.push_back(buildTopMenu(position));
        bar->addMenu(m_topMenus.back().get());
    }
    RebuildQuickConnectMenu();
    SetMenuTexts();
}

std::unique_ptr<QMenu> CMainFrame::buildTopMenu(int position)
{
    auto menu = std::make_unique<QMenu>(menuBar());
    if (position == kLanguageMenu)
        menu->addActions(m_languageActions);
    for (std::size_t index = 0; index < std::size(kMenuCommands); ++index)
        if (kMenuCommands[index].topMenu == position)
            menu->addAction(m_commandActions[index]);
    return menu;
}

QMenu* CMainFrame::TopMenu(int position) const
{
    return position >= 0 && position < int(m_topMenus.size()) ? m_topMenus[position].get() : nullptr;
}

void CMainFrame::SetMenuTexts()
{
    const CLanguageManager& language = m_app.Language();
    for (std::size_t position = 0; position < m_topMenus.size(); ++position)
        m_topMenus[position]->setTitle(language.GetText(kTopMenuTitles[position]));
    m_quickConnect->setTitle(language.GetText("SUB_MENU_SESSION_QUICK_CON"));
    m_quickConnect->menuAction()->setStatusTip(GetMessageString(ID_QUICK_CONNECT));
    for (std::size_t index = 0; index < std::size(kMenuCommands); ++index) {
        m_commandActions[index]->setText(language.GetText(kMenuCommands[index].text));
        m_commandActions[index]->setStatusTip(language.GetText(kMenuCommands[index].prompt));
    }
    for (QAction* action : std::as_const(m_languageActions))
        action->setStatusTip(GetMessageString(action->data().toInt()));
}

QString CMainFrame::GetMessageString(int commandId) const
{
    const CLanguageManager& language = m_app.Language();
    const int languageIndex = commandId - ID_LANGUAGE_FIRST;
    if (languageIndex >= 0 && languageIndex < int(std::size(kLanguagePrompts)))
        return language.GetText(kLanguagePrompts[languageIndex]);
    if (commandId == ID_QUICK_CONNECT)
        return language.GetText("ID_QUICK_CONNECT_PROMOT");
    for (const MenuCommand& command : kMenuCommands)
        if (command.commandId == commandId)
            return language.GetText(command.prompt);
    return language.GetText("ID_NO_LAN_HERE");
}

void CMainFrame::RebuildQuickConnectMenu()
{
    // The new list takes the old one's place, first in the Session menu.
    std::unique_ptr<QMenu> menu = buildQuickConnectMenu();
    QMenu* session = m_topMenus[kSessionMenu].get();
    session->insertMenu(m_quickConnect ? m_quickConnect->menuAction() : session->actions().value(0), menu.get());
    m_quickConnect = std::move(menu);
}

std::unique_ptr<QMenu> CMainFrame::buildQuickConnectMenu()
{
    auto menu = std::make_unique<QMenu>(m_app.Language().GetText("SUB_MENU_SESSION_QUICK_CON"), menuBar());
    menu->menuAction()->setStatusTip(GetMessageString(ID_QUICK_CONNECT));
    CFtpSiteMap sites;
    // A site file that cannot be read gives an empty menu; the site manager tells why.
    (void)LoadSiteTable(m_app.m_siteFile, sites);
    int commandId = ID_QUICK_CONNECT_FIRST;
    for (const auto& [name, site] : sites) {
        QAction* action = menu->addAction(name + QStringLiteral(": ") + site->address + QStringLiteral(" :")
                                          + site->GetPortText());
        // The action carries its site's name: a changed site list never connects elsewhere.
        connect(action, &QAction::triggered, this, [this, commandId, siteName = name] {
            emit quickConnectChosen(siteName);
            m_router->QuickConnectCommand(commandId, siteName);
        });
        ++commandId;
    }
    return menu;
}

CDirectoryView* CMainFrame::ActiveDirectoryPane() const
{
    return m_router->activeTopPane() == m_right ? m_right : m_left;
}

void CMainFrame::SwitchLanguage(int commandId)
{
    const int index = commandId - ID_LANGUAGE_FIRST;
    CLanguageManager& language = m_app.Language();
    const QMap<QString, QString> indexes = language.Indexes();
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
        bool ok = false;
        if (it.value().trimmed().toInt(&ok) == index && ok
            && it.key().compare(language.CurrentLanguage(), Qt::CaseInsensitive) != 0)
            language.SetCurrentLanguage(it.key());
    }
    SetMenuTexts();
    setStatusTexts();
    m_router->BroadcastLanguageChanged();
}

void CMainFrame::readRatios()
{
    m_heightRatio = ratioFrom(ReadSystemSetting(QStringLiteral("Splitter_height")));
    m_directoryRatio = ratioFrom(ReadSystemSetting(QStringLiteral("Dir_Width")));
    m_queueRatio = ratioFrom(ReadSystemSetting(QStringLiteral("Queue_Width")));
}

void CMainFrame::LayoutPanes()
{
    if (!m_ready || m_layingOut)
        return;
    m_layingOut = true;
    const QSize client = m_outer->size();
    const bool firstRun = ReadSystemSetting(QStringLiteral("First_Run")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const double height = firstRun ? 0.5 : m_heightRatio;
    const double directory = firstRun ? 0.5 : m_directoryRatio;
    const double queue = firstRun ? 0.5 : m_queueRatio;
    m_outer->SetIdealSizes({int(client.height() * height)});
    m_top->SetIdealSizes({int(client.width() * directory)});
    m_bottom->SetIdealSizes({int(client.width() * queue)});
    m_layingOut = false;
}

void CMainFrame::StoreRatios()
{
    if (!m_ready)
        return;
    const QSize client = m_outer->size();
    const auto first = [](const CSplitterWndEx* splitter) { return splitter->sizes().value(0); };
    if (client.height() > 0 && first(m_outer) > 0)
        m_heightRatio = double(first(m_outer)) / client.height();
    if (client.width() > 0 && first(m_top) > 0)
        m_directoryRatio = double(first(m_top)) / client.width();
    if (client.width() > 0 && first(m_bottom) > 0)
        m_queueRatio = double(first(m_bottom)) / client.width();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_app.m_transferRunning) {
        platform::showMessage({m_title, QStringLiteral("Transfering......")});
        event->ignore();
        return;
    }
    // Settings that cannot be written only cost the next start its layout and folder.
    (void)WriteSystemSetting(QStringLiteral("Splitter_height"), ratioText(m_heightRatio));
    (void)WriteSystemSetting(QStringLiteral("Dir_Width"), ratioText(m_directoryRatio));
    (void)WriteSystemSetting(QStringLiteral("Queue_Width"), ratioText(m_queueRatio));
    if (ReadSystemSetting(QStringLiteral("Local_Path")).isEmpty())
        (void)WriteSystemSetting(QStringLiteral("Local_path"), m_app.PathInLocalFolder(QString()));
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event)
{
    // Whatever sets the caption, it stays the program's name.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != m_title)
        setWindowTitle(m_title);
    QMainWindow::changeEvent(event);
}

void CMainFrame::ProgressBegin(qint64 bytes)
{
    m_progressTotal = bytes;
    showProgressStep(0);
    m_progress->show();
}

void CMainFrame::ProgressPosition(qint64 bytes)
{
    const qint64 total = qMax<qint64>(m_progressTotal, 1);
    showProgressStep(int(double(qBound<qint64>(0, bytes, total)) / double(total) * kProgressSteps));
}

void CMainFrame::showProgressStep(int step)
{
    // The bar paints every visible step at once, and a run of small files moves it from empty
    // to full and back for each file: the step waits for the window's next paint instead.
    m_progress->setUpdatesEnabled(false);
    m_progress->setValue(step);
    m_progress->setUpdatesEnabled(true);
}

void CMainFrame::ProgressEnd()
{
    m_progress->hide();
}

void CMainFrame::ShowSpeed(const QString& speed)
{
    (void)m_statusBar->SetPaneText(m_statusBar->CommandToIndex(ID_SPEED_PANE), speed + QStringLiteral("/s")); // the pane exists
}

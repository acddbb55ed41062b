/*
 * Runs one top pane of the client, which shows either a local side (folder combo and
 * CLocalDirListCtrl over a LocalFileHelper) or a remote side (path combo and CRemoteDirListCtrl).
 * Each button is bound to an action in CommandActions. Enabling goes through enableButton, which
 * keeps the action, the button and its image faces in step. Both lists report their summaries as
 * field strings; each summary is kept, but only the visible side's is shown. The pane reaches the
 * other panes only through m_router. Queued jobs enter through UploadEntry, DownloadEntry and
 * SiteToSiteEntry, which connect first when the pane is on another site.
 */
#include "tormise/gui/panes/DirectoryView.h"

#include "platform/SafeFormat.h"
#include "skin/ActionButton.h"
#include "skin/ControlId.h"
#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"
#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/dialogs/NewFolderOrFileDlg.h"
#include "tormise/gui/frame/CommandActions.h"
#include "tormise/gui/frame/MessageRoutes.h"
#include "tormise/gui/panes/DirComboBox.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/panes/SummeryStatic.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QPalette>

namespace {

// Button group of the enable message -> control.
constexpr int kButtonOfGroup[] = {CDirectoryView::IDC_QUICK_CONNECT, CDirectoryView::IDC_DISCONNECT, CDirectoryView::IDC_ABORT,
                                  CDirectoryView::IDC_LOCAL_TRANSFER, CDirectoryView::IDC_REMOTE_TRANSFER};
// Buttons are 45-pixel squares; the two up buttons are 25.
constexpr int kButtonSize = 45;
constexpr int kUpSize = 25;

// The face of a button while it is off.
int disabledFace(int id)
{
    switch (id) {
    case CDirectoryView::IDC_QUICK_CONNECT: return 172;
    case CDirectoryView::IDC_DISCONNECT: return 173;
    case CDirectoryView::IDC_ABORT: return 174;
    default: return 178;
    }
}

// The folder that holds a local path: the text before its last separator, the root for a
// name at the root; "" for a path without any.
QString holdingFolder(const QString& path)
{
    const qsizetype cut = path.lastIndexOf(u'/');
    return cut < 0 ? QString() : cut == 0 ? QStringLiteral("/")
                                          : path.left(cut);
}

} // namespace

CDirectoryView::CDirectoryView(tormise::IFrameRouter& router, const CLanguageManager& language, QWidget* parent)
    : QWidget(parent), m_router(router), m_language(language), m_summary(new CSummeryStatic(this)),
      m_remoteList(new CRemoteDirListCtrl(router, *this, language, this)), m_remoteCombo(new QComboBox(this)),
      m_localSummary(QString::fromLatin1(CLocalDirListCtrl::kZeroSummary))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    skin::setControlId(m_summary, IDC_SUMMARY);
    skin::setControlId(m_remoteCombo, IDC_REMOTE_COMBO);
    m_remoteCombo->setEditable(true);
    m_remoteCombo->setInsertPolicy(QComboBox::NoInsert);

    // The helper reports back through these hooks. A folder change records the current path in the
    // app and shows the total-space column only at the computer.
    tormise::LocalFileHelper::Hooks hooks;
    hooks.folderChanged = [this](bool atComputer) {
        if (CftpApp* app = CftpApp::instance())
            app->m_currentLocalFolder = m_helper->currentPath();
        showTotalSpaceColumn(atComputer);
    };
    // Each log line from the local side is ORed with the value the router gives for this pane, so
    // the log can tell its lines apart from the other pane's.
    hooks.log = [this](const QString& text, int flags) {
        m_router.LogLine(text, flags | m_router.PaneColourOf(this));
    };
    m_helper = std::make_unique<tormise::LocalFileHelper>(m_language.GetText(TextKey("LOCAL_COMPUTER_NAME")), hooks);
    m_localCombo = new CDirComboBox(this);
    m_localList = new CLocalDirListCtrl(*m_helper, m_language, m_router, this, this);
    // The asker returns "" unless the dialog ends with result 1; callers take the empty name as
    // cancelled.
    m_localList->SetNameAsker([this](const QString& title, const QString& hint) {
        CNewFolderOrFileDlg dialog(m_language, this);
        dialog.SetTitle(title);
        dialog.SetHint(hint);
        return dialog.exec() == 1 ? dialog.Name() : QString();
    });
    // The combo is filled before OpenStartFolder runs, because the fallback there opens the
    // combo's first item.
    m_localCombo->Fill(*m_helper);
    // A place that fails to open leaves the list and the combo as they were.
    connect(m_localCombo, &CDirComboBox::openRequested, this, [this](const QString& path) { (void)ShowLocalFolder(path); });
    connect(m_localList, &CLocalDirListCtrl::folderOpened, this,
            [this](const QString& path) { m_localCombo->SetPathText(path, m_helper->computerName()); });
    // The summary is stored even while the remote side is shown, so SetSide can show the latest
    // one on a switch.
    connect(m_localList, &CLocalDirListCtrl::summaryChanged, this, [this](const QString& fields) {
        m_localSummary = fields;
        if (!m_remote)
            showSummary(fields);
    });
    connect(m_localList, &CLocalDirListCtrl::transferPossible, this,
            [this](bool possible) { enableButton(kLocalTransferButton, possible); });

    createButtons();

    m_remoteList->InsertColumns();
    connect(m_remoteList, &CRemoteDirListCtrl::buttonState, this, [this](int group, bool enable) { enableButton(group, enable); });
    connect(m_remoteList, &CRemoteDirListCtrl::folderShown, this, &CDirectoryView::showRemotePath);
    connect(m_remoteList, &CRemoteDirListCtrl::summaryChanged, this, [this](const QString& fields) {
        m_remoteSummary = fields;
        if (m_remote)
            showSummary(fields);
    });
    // A finished transfer turns abort off, then is passed on to the pane's owner.
    connect(m_remoteList, &CRemoteDirListCtrl::transferFinished, this, [this](const QString& path, int result) {
        enableButton(kAbortButton, false);
        emit transferFinished(path, result);
    });
    connect(m_remoteCombo, &QComboBox::activated, this, [this](int index) {
        m_remoteList->ListPath(m_remoteCombo->itemText(index));
    });
    // Order matters here. setTexts needs the buttons made above, SetSide(false) starts on the
    // local side, and the start folder is opened last so it fills a visible list.
    setTexts();
    SetSide(false);
    OpenStartFolder();
    // Grey until the focus comes into the pane. The window opens with the focus on the
    // changer of the pane made last.
    SetCaptionGrey(true);
    Button(IDC_CHANGER)->setFocus();
}

CDirectoryView::~CDirectoryView() = default;

// transferRunning and connecting are read through at every check, so the pane sees their current
// values without being told of changes.
void CDirectoryView::AttachRemote(const RemotePaneContext& context, std::function<void()> openSiteManager)
{
    m_siteFile = context.siteFile;
    m_transferRunning = context.transferRunning;
    m_connecting = context.connecting;
    m_openSiteManager = std::move(openSiteManager);
    m_remoteList->Attach(context);
}

// Only the remote list has anything to stop; the local side needs no shutdown.
void CDirectoryView::Shutdown()
{
    m_remoteList->Shutdown();
}

// m_buttonActions must exist before any addButton, which looks up each button's action.
void CDirectoryView::createButtons()
{
    // One action per button, its text the button's tip.
    m_buttonActions = std::make_unique<CommandActions>(
        this, std::initializer_list<CommandActions::Command>{
                  {IDC_LOCAL_TRANSFER, TextKey("TRANSFER_BTN_TIP"), [this] { transferLocalSelection(); }},
                  {IDC_LOCAL_REFRESH, TextKey("REFRESH_BTN_TIP"), [this] { refreshLocal(); }},
                  {IDC_CHANGER, TextKey("CHANGER_BTN_TIP"), [this] { SetSide(!m_remote); }},
                  {IDC_QUICK_CONNECT, TextKey("QUICK_CON_BTN_TIP"), [this] { showQuickConnectMenu(); }},
                  {IDC_DISCONNECT, TextKey("DISCON_BTN_TIP"), [this] { disconnectRemote(); }},
                  {IDC_ABORT, TextKey("ABORT_BTN_TIP"), [this] { abortRemote(); }},
                  {IDC_REMOTE_TRANSFER, TextKey("REMOTE_TRANSFER_BTN_TIP"), [this] { transferRemoteSelection(); }},
                  {IDC_REMOTE_REFRESH, TextKey("REFRESH_BTN_TIP"), [this] { m_remoteList->Refresh(); }},
                  {IDC_LOCAL_UP, TextKey("UP_BTN_TIP"), [this] { localUp(); }},
                  {IDC_REMOTE_UP, TextKey("UP_BTN_TIP"), [this] { (void)m_remoteList->OpenItem(true, 0); }}, // refused at the root
              });
    // Faces are given in the order normal, hover, pressed, disabled. Transfer, disconnect and
    // abort start off.
    addButton(IDC_LOCAL_TRANSFER, {175, 176, 177, 175}, false);
    addButton(IDC_LOCAL_REFRESH, {158, 156, 157, 158}, true);
    addButton(IDC_CHANGER, {163, 162, 164, 163}, true);
    addButton(IDC_QUICK_CONNECT, {155, 153, 154, 155}, true);
    addButton(IDC_DISCONNECT, {152, 165, 166, 152}, false);
    addButton(IDC_ABORT, {161, 159, 160, 161}, false);
    addButton(IDC_REMOTE_TRANSFER, {175, 176, 177, 175}, false);
    addButton(IDC_REMOTE_REFRESH, {158, 156, 157, 158}, true);
    addButton(IDC_LOCAL_UP, {170, 169, 168, 170}, true);
    addButton(IDC_REMOTE_UP, {170, 169, 168, 170}, true);
}

// The button and its faces are registered before showFaces, which looks up both. The action's
// state is set before binding, so the button starts in step with it.
CNButtonEx* CDirectoryView::addButton(int id, const ButtonFaces& faces, bool enabled)
{
    auto* button = new CNButtonEx(this);
    skin::setControlId(button, id);
    button->SetDrawStyle(2);
    m_buttons[id] = button;
    m_faces[id] = faces;
    QAction* action = m_buttonActions->Action(id);
    action->setEnabled(enabled);
    showFaces(id, enabled);
    skin::bindButton(button, action);
    return button;
}

// Gives null for an id never added. showFaces and layoutButtons dereference the result unchecked,
// so they pass only ids that createButtons adds.
CNButtonEx* CDirectoryView::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Group 0 to 4 maps through kButtonOfGroup to quick connect, disconnect, abort, local transfer and
// remote transfer. Any other group is ignored.
void CDirectoryView::enableButton(int group, bool enable)
{
    if (group < 0 || group >= int(std::size(kButtonOfGroup)))
        return;
    const int id = kButtonOfGroup[group];
    QAction* action = m_buttonActions->Action(id);
    // Every finished transfer asks again: faces are loaded from disk only on a change.
    if (action->isEnabled() == enable)
        return;
    // The faces are set before the action, so the bound button never shows the new state with the
    // old images.
    showFaces(id, enable);
    action->setEnabled(enable); // the bound button follows
}

// A disabled button shows its disabled face in every state.
void CDirectoryView::showFaces(int id, bool enabled)
{
    const ButtonFaces& faces = m_faces[id];
    if (enabled) {
        Button(id)->SetBitmaps(faces.normal, faces.hover, faces.pressed, faces.disabled);
    } else {
        const int face = disabledFace(id);
        Button(id)->SetBitmaps(face, face, face, face);
    }
}

// Tooltips copy the action texts. A new computer name refills the combo, which lists the computer
// by name, and restores the edit text. New type texts re-read the listing unless the pane is at
// the computer. Finally the summary is shown again in the new language.
void CDirectoryView::setTexts()
{
    m_buttonActions->SetTexts(m_language);
    for (const auto& [id, button] : m_buttons)
        button->SetToolTipText(m_buttonActions->Action(id)->text());
    m_remoteList->SetTexts();
    m_localList->SetTexts(m_totalSpaceColumn);
    const QString computer = m_language.GetText(TextKey("LOCAL_COMPUTER_NAME"));
    if (computer != m_helper->computerName()) {
        m_helper->SetComputerName(computer);
        m_localCombo->Fill(*m_helper);
        m_localCombo->SetPathText(m_helper->currentPath(), computer);
    }
    const tormise::LocalFileHelper::TypeTexts types{m_language.GetText(TextKey("LOCAL_TYPE_FOLDER")),
                                                    m_language.GetText(TextKey("LOCAL_TYPE_FILE")),
                                                    m_language.GetText(TextKey("LOCAL_TYPE_PLAIN"))};
    if (!(types == m_helper->typeTexts())) {
        m_helper->SetTypeTexts(types);
        if (!m_helper->isAtComputer())
            refreshLocal(); // the rows say their types again
    }
    showSummary(m_remote ? m_remoteSummary : m_localSummary);
}

// Fewer than five fields leave the caption unchanged. Fields 0 and 1 are file and folder counts
// and are summed into the total; for example, 3 and 2 give 5. An empty field 4 on the remote side
// shows the browser's generic name.
void CDirectoryView::showSummary(const QString& fields)
{
    QStringList parts;
    SplitFields(fields, parts);
    if (parts.size() < 5)
        return;
    const int files = parts[0].toInt();
    const int folders = parts[1].toInt();
    const QString name = m_remote ? (parts[4].isEmpty() ? m_language.GetText("REMOTE_BROWSER_NAME") : parts[4])
                                  : m_language.GetText("LOCAL_BROWSER_NAME");
    const QString format = m_language.GetText(m_remote ? "REMOTE_SUMMERY" : "LOCAL_SUMMERY");
    m_summary->SetText(platform::safeFormat(format, {files, folders, files + folders, parts[2].toInt(), parts[3], name}));
}

// IDC_CHANGER is in neither list and stays visible. layoutButtons moves it just past the side's
// last button.
void CDirectoryView::SetSide(bool remote)
{
    m_remote = remote;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_remoteList, m_remoteCombo, Button(IDC_REMOTE_UP), Button(IDC_QUICK_CONNECT),
                                                           Button(IDC_DISCONNECT), Button(IDC_ABORT), Button(IDC_REMOTE_REFRESH),
                                                           Button(IDC_REMOTE_TRANSFER)})
        widget->setVisible(remote);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_localList, m_localCombo, Button(IDC_LOCAL_UP), Button(IDC_LOCAL_REFRESH),
                                                           Button(IDC_LOCAL_TRANSFER)})
        widget->setVisible(!remote);
    layoutButtons();
    // The placeholder holds zero counts and an empty site name, so the remote side shows a summary
    // before any listing arrives.
    if (m_remoteSummary.isEmpty())
        m_remoteSummary = platform::safeFormat(QStringLiteral("%d?%d?%d?%s?%s?"), {0, 0, 0, QStringLiteral("0.0 KB"), QString()});
    showSummary(remote ? m_remoteSummary : m_localSummary);
}

// Returns false when the helper cannot open the path; the list and combo are then untouched.
bool CDirectoryView::ShowLocalFolder(const QString& pathOrPlace)
{
    if (!m_helper->openPath(pathOrPlace))
        return false;
    m_localList->Fill();
    m_localCombo->SetPathText(m_helper->currentPath(), m_helper->computerName());
    return true;
}

// The saved "Local_path" is used only if it is still a folder and opens; otherwise the pane falls
// back to the combo's first place.
void CDirectoryView::OpenStartFolder()
{
    const QString saved = ReadSystemSetting(QStringLiteral("Local_path"));
    if (!saved.isEmpty() && QFileInfo(saved).isDir() && ShowLocalFolder(saved))
        return;
    if (m_localCombo->count() > 0)
        (void)ShowLocalFolder(m_localCombo->itemText(0)); // the first place is the home folder
}

void CDirectoryView::refreshLocal()
{
    // Any result other than kFileOrTop refills the list.
    if (m_helper->refresh() != tormise::LocalFileHelper::kFileOrTop)
        m_localList->Fill();
}

// Local and remote buttons share positions because only one side is visible at a time. The changer
// goes to the next 45-pixel slot: 95 after the two local buttons, 230 after the five remote ones.
void CDirectoryView::layoutButtons()
{
    const auto place = [this](int id, int x, int y, int size) { Button(id)->setGeometry(x, y, size, size); };
    place(IDC_LOCAL_TRANSFER, 5, 2, kButtonSize);
    place(IDC_LOCAL_REFRESH, 50, 2, kButtonSize);
    place(IDC_QUICK_CONNECT, 5, 2, kButtonSize);
    place(IDC_DISCONNECT, 50, 2, kButtonSize);
    place(IDC_ABORT, 95, 2, kButtonSize);
    place(IDC_REMOTE_TRANSFER, 140, 2, kButtonSize);
    place(IDC_REMOTE_REFRESH, 185, 2, kButtonSize);
    place(IDC_CHANGER, m_remote ? 230 : 95, 2, kButtonSize);
    place(IDC_LOCAL_UP, 5, 50, kUpSize);
    place(IDC_REMOTE_UP, 5, 50, kUpSize);
}

// Example for a pane 400 high: the lists run from 80 to 359 (400 - 121 = 279 high), and the
// summary from 360, 39 high. qMax keeps tiny panes from getting negative sizes. ResizeColumns runs
// after the list has its new width.
void CDirectoryView::resizeEvent(QResizeEvent*)
{
    const int cx = width();
    const int cy = height();
    for (QComboBox* combo : std::initializer_list<QComboBox*>{m_remoteCombo, m_localCombo})
        combo->setGeometry(42, 50, qMax(0, cx - 47), combo->sizeHint().height());
    for (QWidget* list : std::initializer_list<QWidget*>{m_remoteList, m_localList})
        list->setGeometry(1, 80, qMax(0, cx - 2), qMax(0, cy - 121));
    m_summary->setGeometry(1, cy - 40, qMax(0, cx - 2), 39);
    m_remoteList->ResizeColumns();
    layoutButtons();
}

bool CDirectoryView::transferRunning() const
{
    // False when no flag was given.
    return m_transferRunning && *m_transferRunning;
}

void CDirectoryView::localUp()
{
    if (!m_helper->currentPath().isEmpty()) // the computer has nothing above it
        m_localList->OpenRow(0);
}

void CDirectoryView::transferLocalSelection()
{
    // The button stays off until enableButton turns it on again, for example through the list's
    // transferPossible signal. This keeps a second click from sending the same selection twice.
    enableButton(kLocalTransferButton, false);
    m_localList->OnCommand(CLocalDirListCtrl::ID_MENU_LOCAL_TRANSFER);
}

void CDirectoryView::showQuickConnectMenu()
{
    // chosenSite is captured by reference. This is sound because the connection dies with the menu
    // at the end of this function. A zero result from exec sends nothing.
    const std::unique_ptr<CMenuXP> menu = BuildQuickConnectMenu();
    QString chosenSite;
    connect(menu.get(), &QMenu::triggered, this, [&chosenSite](QAction* action) { chosenSite = action->data().toString(); });
    CNButtonEx* button = Button(IDC_QUICK_CONNECT);
    if (const int command = menu->exec(button->mapToGlobal(QPoint(0, button->height()))))
        OnQuickConnectCommand(command, chosenSite);
}

void CDirectoryView::disconnectRemote()
{
    // Disconnecting is refused while a transfer runs. Otherwise the path history is cleared even
    // without a session, and the buttons return to their unconnected state.
    if (transferRunning())
        return;
    if (m_remoteList->HasSession())
        m_remoteList->StartDisconnect();
    m_remoteCombo->clear();
    enableButton(kQuickConnectButton, true);
    enableButton(kDisconnectButton, false);
}

void CDirectoryView::abortRemote()
{
    // Abort is refused while connecting.
    if (m_connecting && *m_connecting)
        return;
    m_remoteList->Abort();
}

void CDirectoryView::transferRemoteSelection()
{
    enableButton(kRemoteTransferButton, false);
    // The queue is started through the router only when the list had a session and queued the
    // selection.
    if (m_remoteList->HasSession() && m_remoteList->QueueSelection())
        m_router.RunQueue();
}

std::unique_ptr<CMenuXP> CDirectoryView::BuildQuickConnectMenu()
{
    auto menu = std::make_unique<CMenuXP>(this);
    menu->AppendItem(0, new CMenuXPText(ID_F4_QUICKCON, m_language.GetText("F4_QUICKCON")));
    menu->addSeparator();
    CFtpSiteMap sites;
    (void)LoadSiteTable(m_siteFile, sites); // unreadable: no sites
    // Site items get consecutive ids from ID_QUICK_SITE_FIRST, in the site map's order, below the
    // site-manager item and a separator.
    int id = ID_QUICK_SITE_FIRST;
    for (const auto& [name, site] : sites) {
        QAction* action = menu->AppendItem(0, new CMenuXPText(id++, platform::safeFormat(QStringLiteral("%s: %s: %s"),
                                                                                         {name, site->address, site->GetPortText()})));
        // The item carries its site's name: an edited site list never connects elsewhere.
        action->setData(name);
    }
    return menu;
}

void CDirectoryView::OnQuickConnectCommand(int commandId, const QString& siteName)
{
    if (transferRunning())
        return;
    // The site-manager item opens the manager when a hook was given. Any other item needs its site
    // name; an item without one is ignored.
    if (commandId == ID_F4_QUICKCON) {
        if (m_openSiteManager)
            m_openSiteManager();
        return;
    }
    if (!siteName.isEmpty())
        ConnectTo(siteName);
}

void CDirectoryView::ConnectTo(const QString& siteName)
{
    if (!m_remote)
        SetSide(true);
    // The connect job replaces the session there is.
    m_remoteList->StartConnect(siteName);
}

void CDirectoryView::showRemotePath(const QString& path, bool reset)
{
    // reset starts a new path history. Otherwise each path is added once, matched exactly, and
    // made current.
    if (reset)
        m_remoteCombo->clear();
    int index = m_remoteCombo->findText(path, Qt::MatchExactly);
    if (index < 0) {
        m_remoteCombo->addItem(QFileIconProvider().icon(QFileIconProvider::Folder), path);
        index = m_remoteCombo->count() - 1;
    }
    m_remoteCombo->setCurrentIndex(index);
}

void CDirectoryView::connectWhenNeeded(const QString& siteName)
{
    // The names are compared without case, so "Home" after "home" does not reconnect; an empty
    // current name always connects.
    const QString current = m_remoteList->SiteName();
    if (current.isEmpty() || current.compare(siteName, Qt::CaseInsensitive) != 0)
        ConnectTo(siteName);
}

int CDirectoryView::UploadEntry(const QueueEntry& entry, const QString&)
{
    // Each of these entry methods makes sure the session is on the entry's site, turns abort on,
    // and returns the list's start result to the caller.
    connectWhenNeeded(entry.site);
    enableButton(kAbortButton, true);
    return m_remoteList->StartUpload(entry.source, entry.destination);
}

int CDirectoryView::DownloadEntry(const QueueEntry& entry, bool toOppositeSite)
{
    connectWhenNeeded(entry.site);
    // The folder flag counts only when the download stays on this side.
    const bool folder = !toOppositeSite && (entry.flags & QueueEntry::kFolder);
    enableButton(kAbortButton, true);
    return m_remoteList->StartDownload(entry.source, entry.destination, folder, false);
}

int CDirectoryView::SiteToSiteEntry(const QueueEntry& entry)
{
    const QString own = m_remoteList->SiteName();
    const QString other = m_router.OppositeSiteName(this);
    const auto differs = [](const QString& a, const QString& b) { return a.isEmpty() || a.compare(b, Qt::CaseInsensitive) != 0; };
    // Each site needs to be on one of the two panes. For example, with this pane on "A", the other
    // on none, and an entry from "A" to "B", only the opposite pane connects, to "B".
    if (differs(own, entry.site) && differs(other, entry.site))
        ConnectTo(entry.site);
    if (differs(own, entry.secondSite) && differs(other, entry.secondSite))
        m_router.ConnectOpposite(this, entry.secondSite);
    enableButton(kAbortButton, true);
    return m_remoteList->StartDownload(entry.source, entry.destination, entry.flags & QueueEntry::kFolder, true);
}

void CDirectoryView::RefreshAfterTransfer(const QString& path, int flags)
{
    // Which folder to show. A file upload shows its holding folder, and so does a file download. A
    // folder download shows the folder itself, or its holder if the folder is missing. Any other
    // flags show the path itself.
    bool itself = !QueueEntry::isUpload(flags) || QFileInfo(path).isDir();
    if (QueueEntry::isDownload(flags))
        itself = itself && (flags & QueueEntry::kFolder);
    QString folder = itself ? path : holdingFolder(path);
    // A folder that did not come down after all: the one that was to hold it.
    if (itself && !QFileInfo(folder).isDir())
        folder = holdingFolder(path);
    folder = QDir::cleanPath(folder);
    // A folder already shown is not read again: an upload changes nothing in it, and the end
    // of a download has just read the folder it went into again.
    if (!folder.isEmpty() && folder != m_helper->currentPath())
        (void)ShowLocalFolder(folder); // a folder that is gone changes nothing
}

bool CDirectoryView::IsConnected() const
{
    // Reports true only while the remote side is shown.
    return m_remote && m_remoteList->IsConnected();
}

void CDirectoryView::ConnectSite(const QString& siteName)
{
    // Empty names are ignored.
    if (!siteName.isEmpty())
        ConnectTo(siteName);
}

void CDirectoryView::Refresh(int what)
{
    // What 1 refreshes the remote listing; any other value refreshes the local one.
    if (what == 1)
        m_remoteList->Refresh();
    else
        refreshLocal();
}

void CDirectoryView::showTotalSpaceColumn(bool show)
{
    m_totalSpaceColumn = show;
    // SetTexts rebuilds the local column headers with the new choice.
    m_localList->SetTexts(m_totalSpaceColumn);
}

void CDirectoryView::PauseKeepAlive(bool off)
{
    m_remoteList->PauseKeepAlive(off);
}

QString CDirectoryView::RemotePath() const
{
    return m_remoteList->GetCurrentPath();
}

QString CDirectoryView::SiteName() const
{
    return m_remoteList->SiteName();
}

void CDirectoryView::SwitchToRemote()
{
    SetSide(true);
}

void CDirectoryView::LanguageChanged()
{
    setTexts();
}

void CDirectoryView::SetCaptionGrey(bool grey)
{
    if (grey)
        m_summary->SetColours(CSummeryStatic::kInactiveTop, CSummeryStatic::kInactiveBottom);
    else
        m_summary->SetColours(CSummeryStatic::kActiveTop, CSummeryStatic::kActiveBottom);
}

void CDirectoryView::FocusEntered()
{
    // Only one top caption is blue at a time: this one turns active and the opposite one turns
    // grey.
    SetCaptionGrey(false);
    m_router.SetOppositeCaptionGrey(this, true);
}

void CDirectoryView::ResetCounters()
{
    // Clears the remote list's remembered prompt answers.
    m_remoteList->ResetPromptAnswers();
}

void CDirectoryView::EnableControls(int group, bool enable)
{
    // Goes through the same range check, so an unknown group changes nothing.
    enableButton(group, enable);
}

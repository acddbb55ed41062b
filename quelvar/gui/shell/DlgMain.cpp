/*
 * Builds and runs the main window. The constructor creates the tree, the fourteen window and
 * toolbar buttons, the version labels, the six toolbar captions and the five pages, then
 * OnInitDialog skins, sizes and wires them. The static tables below drive both the creation of
 * these children and LayoutChildren, which places every child relative to the client rectangle on
 * each resize and text change. Three timers share one id array indexed from kTimerScheduler, and
 * all of them go to SchedulerTick. RunModal runs a private event loop until done() or an outside
 * end, saves the selected project, stops and joins both crawlers, and only then may launch the
 * updater.
 */
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCLog.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/AppGlobals.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/ProjectRecord.h"
#include "quelvar/engine/RecordLists.h"
#include "quelvar/engine/TextHelpers.h"
#include "quelvar/engine/UpdateCheck.h"

#include "platform/Clock.h"
#include "platform/SafeFormat.h"

#include "skin/ActionButton.h"
#include "skin/Artwork.h"
#include "skin/BackGround.h"
#include "skin/ControlId.h"
#include "skin/DlgSkinHelper.h"
#include "skin/DpiScaler.h"
#include "skin/FitLabel.h"
#include "skin/MenuXP.h"
#include "skin/MessageBoxHandler.h"
#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"
#include "skin/SkinFont.h"
#include "skin/WindowDrag.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTimerEvent>

namespace {

// Buttons in member order. x is from the client's left edge, or from its right edge when
// fromRight; every button keeps its size.
struct ButtonPlace {
    int id;
    std::array<int, 4> bitmaps; // normal, hover, pressed, disabled
    bool fromRight;
    int x;
    int y;
};
// A row's index here is its index in m_buttons, so button() searches by id and ToggleMaximise
// reads IDC_MAXIMISE's bitmaps at row 2; reordering rows breaks both. The language row's zero
// bitmaps are never applied. For example, IDC_SETUP, placed 142 from the right, lands at x 878 on
// a 1020-wide client.
constexpr std::array<ButtonPlace, 14> kButtons{{
    {CDlgMain::IDC_SETUP, {192, 191, 181, 181}, true, 142, 0},
    {CDlgMain::IDC_MINIMISE, {189, 188, 190, 190}, true, 108, 0},
    {CDlgMain::IDC_MAXIMISE, {186, 185, 187, 187}, true, 74, 0},
    {CDlgMain::IDC_CLOSE, {183, 182, 184, 184}, true, 40, 0},
    {CDlgMain::IDC_LANGUAGE, {0, 0, 0, 0}, true, 176, 7}, // from the language's image index
    {CDlgMain::IDC_NEW, {220, 219, 221, 221}, false, 312, 20},
    {CDlgMain::IDC_DELETE, {214, 213, 215, 215}, false, 399, 20},
    {CDlgMain::IDC_FTP, {217, 216, 218, 218}, false, 482, 20},
    {CDlgMain::IDC_PING, {223, 222, 224, 224}, false, 567, 20},
    {CDlgMain::IDC_SCHEDULER, {229, 228, 212, 212}, false, 652, 20},
    {CDlgMain::IDC_UPDATE, {226, 225, 227, 227}, false, 737, 20},
    {CDlgMain::IDC_ADD, {195, 194, 196, 195}, false, 13, 138},
    {CDlgMain::IDC_RENAME, {202, 201, 203, 202}, false, 13, 175},
    {CDlgMain::IDC_DELETE_LEFT, {199, 198, 200, 199}, false, 13, 212},
}};
// The maximise button wears these while maximised; ToggleMaximise swaps back to the table's row on
// restore.
constexpr std::array<int, 4> kRestoreBitmaps{305, 304, 303, 303};

// The captions under the toolbar buttons: their language keys and rectangles (left, top,
// right, bottom), white Verdana 18 centred in each. A longer caption than a rectangle holds
// is drawn smaller, or cut with its whole text as tooltip; the rectangles stay.
struct ToolbarCaption {
    LangKey key;
    QRect rect;
};
// Turns exclusive right and bottom edges into QRect's inclusive corners: edges(305, 85, 390, 105)
// is a rectangle at (305, 85), 85 wide and 20 high.
constexpr QRect edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
// Row i is m_toolbarCaptions[i]; LayoutChildren keeps each rectangle's size and only moves its
// top-left.
constexpr std::array<ToolbarCaption, 6> kToolbarCaptions{{
    {LangKey("IDC_BUTTON_NEW"), edges(305, 85, 390, 105)},
    {LangKey("IDC_BUTTON_DELETE"), edges(390, 85, 475, 105)},
    {LangKey("IDC_BUTTON_FTP"), edges(475, 85, 560, 105)},
    {LangKey("IDC_BUTTON_PING"), edges(554, 85, 650, 105)},
    {LangKey("IDC_BUTTON_SCHEDULER"), edges(645, 85, 730, 105)},
    {LangKey("ID_MENU_UPDATE"), edges(730, 85, 815, 105)},
}};

// The language button's bitmap by the language's image index.
constexpr std::array<int, 8> kLanguageButtonBitmaps{265, 262, 263, 366, 388, 264, 367, 368};
// The fallback for an image index outside 0..7, so languageButtonBitmap then returns entry 2
// (263).
constexpr int kEnglishImageIndex = 2;
// The flags by the language's image index.
constexpr std::array<int, 8> kLanguageFlagIcons{131, 131, 132, 363, 387, 134, 364, 365};

// The frame's pieces 1 to 8.
constexpr std::array<int, 8> kFrameBitmaps{173, 174, 175, 179, 180, 176, 177, 178};

// The window's size before CDpiScaler scales each axis; the scaled size also becomes the first
// restore rectangle.
constexpr QSize kDesignSize(1020, 686);
// Only presses within the top 50 client pixels start a window drag, and never while maximised.
constexpr int kDragBandHeight = 50;
// The tree from (L + 49, T + 135) to (L + 293, B - 45); the pages from the client's edges.
constexpr QMargins kTreeMargins(49, 135, 0, 45);
// The tree's right edge is a fixed offset from the left, so only the tree's height follows the
// window, while the pages stretch both ways.
constexpr int kTreeRight = 293;
// At the design size of 1020 by 686, the page stack spans (301, 134) to (1002, 638), exclusive.
constexpr QMargins kPageMargins(301, 134, 18, 48);

const QString kWindowText = QStringLiteral("Site Map Program");

} // namespace

// createActions must come before createButtons, whose bindButton looks up each id's action.
// OnInitDialog runs last because it skins, lays out and wires children that must all exist by
// then.
CDlgMain::CDlgMain(QWidget* parent)
    : CMyDialog(kTemplateId, parent), m_background(std::make_unique<CBackGround>())
{
    // The skinned background draws the frame, and the window buttons and drag band take the place
    // of a system caption.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_tree = new CMyTreeCtrl(this);
    skin::setControlId(m_tree, IDC_TREE);
    createActions();
    createButtons();
    m_version = new CNStaticEx(this);
    skin::setControlId(m_version, IDC_VERSION);
    // The new-version label follows right behind; a little room keeps the two texts apart.
    m_version->setContentsMargins(0, 0, 12, 0);
    m_versionNew = new CNStaticExLink(this);
    skin::setControlId(m_versionNew, IDC_VERSION_NEW);
    createToolbarCaptions();
    setWindowIcon(skin::loadIcon(TrayIcon::kIconId));
    createPages();
    OnInitDialog();
}

CDlgMain::~CDlgMain()
{
    // The workers end before the pages, the window and the lists they came from go.
    stopCrawlers();
    // The tree and the pages go before the records do; nothing may reach them on the way.
    m_tree->SetOwner(nullptr);
}

void CDlgMain::stopCrawlers()
{
    skin::cancelMessageBoxQuestions(); // a worker's box must not wait for the joins below
    // Both runs are asked to stop before either is waited on, so they wind down together rather
    // than one after the other.
    m_runPage->OnStop();
    m_scheduledRun.stop();
    m_scheduledRun.wait();
    m_runPage->WaitForRun();
}

// Only the id, focus policy and action are set here; draw style and bitmaps come in OnInitDialog,
// and positions in LayoutChildren.
void CDlgMain::createButtons()
{
    for (size_t i = 0; i < kButtons.size(); ++i) {
        auto* b = new CNButtonEx(this);
        skin::setControlId(b, kButtons[i].id);
        b->setFocusPolicy(Qt::NoFocus);
        skin::bindButton(b, commandAction(kButtons[i].id));
        m_buttons[i] = b;
    }
}

// Each caption's geometry is its table rectangle; LayoutChildren only moves it, so setFullText
// must fit the text into that fixed size.
void CDlgMain::createToolbarCaptions()
{
    for (size_t i = 0; i < kToolbarCaptions.size(); ++i) {
        auto* caption = new skin::FitLabel(this);
        caption->setGeometry(kToolbarCaptions[i].rect);
        caption->setBaseFont(skin::makeFont(font(), QStringLiteral("Verdana"), 18, 400));
        QPalette white = caption->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        caption->setPalette(white);
        caption->setAlignment(Qt::AlignCenter); // a smaller font stays on the others' middle line
        m_toolbarCaptions[i] = caption;
    }
}

// Pages are added in pages() order, so stack index i, templates[i] and pages()[i] all name the
// same page.
void CDlgMain::createPages()
{
    m_pageStack = new QStackedWidget(this);
    m_groupPage = new CDlgMainCGrp(m_pageStack);
    m_editorPage = new CDlgMainCPro(m_pageStack);
    m_storedRunPage = new CDlgMainCLog(m_pageStack);
    m_runPage = new CDlgMainCRun(m_pageStack);
    m_resultPage = new CDlgMainCRes(m_pageStack);
    const std::array<int, 5> templates{CDlgMainCGrp::kTemplateId, CDlgMainCPro::kTemplateId, CDlgMainCLog::kTemplateId,
                                       CDlgMainCRun::kTemplateId, CDlgMainCRes::kTemplateId};
    for (size_t i = 0; i < templates.size(); ++i) {
        skin::setControlId(pages()[i], templates[i]);
        m_pageStack->addWidget(pages()[i]);
    }
}

// A linear search over the table; an id outside kButtons gives null, and the callers in this file
// dereference the result, so they pass table ids only.
CNButtonEx* CDlgMain::button(int id) const
{
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i].id == id)
            return m_buttons[i];
    return nullptr;
}

// For example, index 9 or -1 falls back to 2 and returns 263; index 4 returns 388.
int CDlgMain::languageButtonBitmap(int imageIndex)
{
    if (imageIndex < 0 || imageIndex >= int(kLanguageButtonBitmaps.size()))
        imageIndex = kEnglishImageIndex;
    return kLanguageButtonBitmaps[imageIndex];
}

int CDlgMain::languageFlagIcon(int imageIndex)
{
    // There is no English fallback here: index 8 or -1 gives 0.
    return imageIndex >= 0 && imageIndex < int(kLanguageFlagIcons.size()) ? kLanguageFlagIcons[imageIndex] : 0;
}

void CDlgMain::OnInitDialog()
{
    setWindowTitle(kWindowText);
    m_background->SetWindow(this);
    // Frame parts are numbered 1 to 8, so part p takes kFrameBitmaps[p - 1].
    for (int part = 1; part <= 8; ++part)
        m_background->SetBitmap(part, kFrameBitmaps[part - 1]);

    CDpiScaler scaler;
    // The window starts at the origin, and CenterWindow below moves it unless it went to the tray.
    // This scaled rectangle is what un-maximising returns to.
    setGeometry(0, 0, scaler.ScaleX(kDesignSize.width()), scaler.ScaleY(kDesignSize.height()));
    m_restoreRect = geometry();

    for (size_t i = 0; i < kButtons.size(); ++i) {
        const auto& bitmaps = kButtons[i].bitmaps;
        m_buttons[i]->SetDrawStyle(2);
        // The language button's bitmaps depend on the language file, so SetLanguageButton sets
        // them right after this loop.
        if (kButtons[i].id != IDC_LANGUAGE)
            m_buttons[i]->SetBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[3]);
    }
    SetLanguageButton();

    m_version->SetTextColor(0xFFFFFF);
    m_versionNew->SetTextColor(0xFFFFFF);
    // The new-version label shows only when the start-up check found a newer version.
    ShowNewVersion(g_UpdateResult == CAutoUpdater::NewerVersion);

    m_editorPage->SetOwner(this);
    connect(m_editorPage, &CDlgMainCPro::crawlNowRequested, this, &CDlgMain::CrawlNow);
    m_storedRunPage->SetOwner(this);
    m_runPage->SetOwner(this);
    m_resultPage->SetOwner(this);

    createTree();
    ApplyOwnTexts();

    m_trayIcon.SetWindow(this);
    connectRoutes();
    // Any non-zero value of the start-in-tray setting counts as on.
    if (ReadIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("IS_LOAD_TO_TASKBAR_WHEN_RUN")) != 0) {
        m_trayIcon.SetShrinkMode(true);
        // Without a notification area the window simply shows.
        if (!m_trayIcon.AddIcon())
            m_trayIcon.SetShrinkMode(false);
    }
    // Only a window that is not in the tray is centred; RunModal likewise shows only such a
    // window.
    if (!m_trayIcon.IsIconShown())
        CenterWindow(this);

    ShowPageOfKind(GroupPage);
    startTimers();
    // A press drags only when y is in [0, 50) and the window is not maximised: a press at y 49
    // drags, one at y 50 does not.
    skin::makeDraggable(this, [this](const QPoint& point) {
        return m_windowState != Maximised && point.y() >= 0 && point.y() < kDragBandHeight;
    });
    // The session's commit-data request also saves the selected project, so a session end that
    // bypasses EndProgram still keeps the editor's changes.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this] { SaveSelectedProject(); });
    // The final layout, once every child exists and carries its texts.
    LayoutChildren();
}

void CDlgMain::connectRoutes()
{
    connect(m_groupPage, &CDlgMainCGrp::selectRecordRequested, this, &CDlgMain::SelectRecord); // 0x40D
    connect(m_versionNew, &CNStaticExLink::linkPressed, this, &CDlgMain::OnNewVersionLink); // 0x456
    connect(m_trayIcon.systemIcon(), &QSystemTrayIcon::activated, this, &CDlgMain::OnTrayActivated); // 0x900
}

void CDlgMain::createTree()
{
    m_tree->AttachImageList({QIcon(skin::loadBitmap(166)), QIcon(skin::loadBitmap(273)), QIcon(skin::loadBitmap(164))});
    m_tree->SetOwner(this);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_tree->setPalette(palette);
    m_tree->setFrameShape(QFrame::NoFrame);
    // Before records are freed, DetachRecords clears them from every page and from the window's
    // own record pointers.
    connect(m_tree, &CMyTreeCtrl::recordsLeaving, this, &CDlgMain::DetachRecords);
    (void)m_tree->FillTree(); // 0 when there is no group: the first-group timer then starts
}

void CDlgMain::startTimers()
{
    // Qt's id goes into slot timerId - 1000; for example, kTimerAutoUpdate (1002) goes to
    // m_timers[2].
    const auto start = [this](int timerId, int ms) {
        m_timers[timerId - kTimerScheduler] = startTimer(platform::timerInterval(std::chrono::milliseconds(ms)));
    };
    // The first-group prompt starts only while there is no group list.
    if (!g_GroupList)
        start(kTimerFirstGroup, 500);
    // The scheduler walk always starts, once a minute; the other two start at 500 ms, and only
    // under their conditions.
    start(kTimerScheduler, 60000);
    if (ReadIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Auto_Update")) != 0)
        start(kTimerAutoUpdate, 500);
}

bool CDlgMain::isTimerActive(int timerId) const
{
    const int index = timerId - kTimerScheduler;
    // The range check lets any id be asked about; ids outside 1000..1002 just report inactive.
    return index >= 0 && index < int(m_timers.size()) && m_timers[index] != 0;
}

void CDlgMain::timerEvent(QTimerEvent* event)
{
    // Maps Qt's id back to 1000 plus the slot index, so SchedulerTick sees the ids that
    // startTimers used. Stopped slots hold 0, which no live timer id equals, and other timers go
    // to the base class.
    for (size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i] == event->timerId()) {
            SchedulerTick(kTimerScheduler + int(i));
            return;
        }
    }
    CMyDialog::timerEvent(event);
}

void CDlgMain::killOneShot(int timerId)
{
    // The index is not checked, so timerId must be within 1000..1002. The slot is cleared even
    // when no timer ran, so isTimerActive reads false afterwards.
    int& id = m_timers[timerId - kTimerScheduler];
    if (id)
        killTimer(id);
    id = 0;
}

int CDlgMain::RunModal()
{
    if (!m_trayIcon.IsIconShown())
        show();
    QEventLoop loop;
    // done() emits finished, and its code ends the local loop with that result.
    connect(this, &QDialog::finished, &loop, [&loop](int code) { loop.exit(code); });
    // If EndProgram already called done(), finished fired before this loop existed and would never
    // reach it, so the stored result() is used instead of waiting.
    const int code = m_ended ? result() : loop.exec();
    // Ended from outside (the session closing): the project is still saved.
    if (!m_ended) {
        m_ended = true;
        SaveSelectedProject();
        m_trayIcon.RemoveIconIfShown();
    }
    // Workers are joined after the save and before the updater starts, so none is still running
    // when the updater launches.
    stopCrawlers();
    if (m_startUpdaterAtEnd)
        launchUpdater();
    return code;
}

void CDlgMain::EndProgram(int code)
{
    // m_ended makes the save and tray removal happen once, whichever of EndProgram or RunModal's
    // outside-end path gets there first; later calls do nothing.
    if (m_ended)
        return;
    m_ended = true;
    SaveSelectedProject();
    m_trayIcon.RemoveIconIfShown();
    done(code);
}

void CDlgMain::SaveSelectedProject()
{
    CMyObject* node = m_tree->GetSelectedRecord();
    if (node && node->Kind == CMyObject::ProjectNode)
        m_editorPage->SaveProject(node);
}

std::array<CMainPage*, 5> CDlgMain::pages() const
{
    // This order must match createPages and the stack order given in the header.
    return {m_groupPage, m_editorPage, m_storedRunPage, m_runPage, m_resultPage};
}

QWidget* CDlgMain::currentPage() const
{
    return m_pageStack->currentWidget();
}

void CDlgMain::ShowPageOfKind(int kind)
{
    // Negative kinds and kinds above 2 leave the current page in front.
    switch (kind) {
    case GroupPage: m_pageStack->setCurrentWidget(m_groupPage); break;
    case EditorPage: m_pageStack->setCurrentWidget(m_editorPage); break;
    case StoredRunPage: m_pageStack->setCurrentWidget(m_storedRunPage); break;
    default: break;
    }
}

void CDlgMain::OnTreeSelChanged(CMyObject* node)
{
    // Ignored while a crawl runs, so the run page stays in front. The matching page is brought up
    // before it is filled.
    if (g_CrawlRunning.load() || !node)
        return;
    ShowPageOfKind(node->Kind);
    switch (node->Kind) {
    case CMyObject::GroupNode: m_groupPage->Refresh(); break;
    case CMyObject::ProjectNode: m_editorPage->LoadProject(node); break;
    case CMyObject::RunNode: m_storedRunPage->ShowRun(node); break;
    default: break;
    }
}

void CDlgMain::OnTreeSelChanging(CMyObject* node)
{
    // Only project nodes are saved; group and run nodes have nothing in the editor. CrawlNow also
    // calls this to save the selected project.
    if (node && node->Kind == CMyObject::ProjectNode)
        m_editorPage->SaveProject(node);
}

void CDlgMain::AddRunToTree(CMyObject* run)
{
    if (!run)
        return;
    // This becomes the run that ShowResultPage loads next.
    m_currentRun = run;
    insertRunNode(run);
}

void CDlgMain::insertRunNode(CMyObject* run)
{
    // A run without a parent record is inserted with a null parent item.
    auto* projectItem = run->Parent ? static_cast<QTreeWidgetItem*>(run->Parent->TreeItem) : nullptr;
    m_tree->InsertRecordTree(run, projectItem);
}

bool CDlgMain::ShowResultPage()
{
    const CMyObject* node = m_tree->GetSelectedRecord();
    if (!node || node->Kind != CMyObject::ProjectNode)
        return false;
    m_pageStack->setCurrentWidget(m_resultPage);
    // For example, with a group selected, nothing changes and the result is false. With a project
    // selected, the page switches even when StartLoad then returns false.
    return m_resultPage->StartLoad(m_currentRun);
}

void CDlgMain::SelectRecord(CMyObject* record)
{
    m_tree->SelectRecord(record);
}

void CDlgMain::DetachRecords(const QList<CMyObject*>& records)
{
    // Every page, then the window's three record pointers, let go of each record before it is
    // freed, so none is left pointing at it.
    for (const CMyObject* record : records) {
        for (CMainPage* page : pages())
            page->DetachRecord(record);
        if (m_currentRun == record)
            m_currentRun = nullptr;
        if (m_scheduledJob == record)
            m_scheduledJob = nullptr;
        if (m_lastScheduled == record)
            m_lastScheduled = nullptr;
    }
}

void CDlgMain::SetLanguageButton()
{
    // The image index comes from the current language file. The same bitmap fills all four states,
    // so hover and press look alike.
    const int index = ReadIniInt(g_LanguageFile.get(), QStringLiteral("General Setting"), QStringLiteral("Image_index"));
    const int bitmap = languageButtonBitmap(index);
    button(IDC_LANGUAGE)->SetBitmaps(bitmap, bitmap, bitmap, bitmap);
}

void CDlgMain::ApplyOwnTexts()
{
    button(IDC_ADD)->SetToolTipText(LangText("IDM_ADD"));
    button(IDC_RENAME)->SetToolTipText(LangText("IDM_EDT"));
    button(IDC_DELETE_LEFT)->SetToolTipText(LangText("IDM_DEL"));
    m_version->SetText(platform::safeFormat(LangText("IDC_STC_MAIN_VERSION"), {g_CurrentVersion}));
    m_versionNew->SetText(platform::safeFormat(LangText("IDC_STC_MAIN_VERSION_NEW"), {g_NewVersion}));
    // The version label is sized before LayoutChildren, which places the new-version label at its
    // width, so both are laid out again after every text change.
    m_version->adjustSize();
    m_versionNew->adjustSize();
    button(IDC_NEW)->SetToolTipText(LangText("IDC_BUTTON_NEW"));
    button(IDC_DELETE)->SetToolTipText(LangText("IDC_BUTTON_DELETE"));
    button(IDC_FTP)->SetToolTipText(LangText("IDC_BUTTON_FTP"));
    button(IDC_PING)->SetToolTipText(LangText("IDC_BUTTON_PING"));
    button(IDC_SCHEDULER)->SetToolTipText(LangText("IDC_BUTTON_SCHEDULER"));
    button(IDC_UPDATE)->SetToolTipText(LangText("ID_MENU_UPDATE"));
    ApplyActionTexts();
    for (size_t i = 0; i < kToolbarCaptions.size(); ++i)
        m_toolbarCaptions[i]->setFullText(LangText(kToolbarCaptions[i].key));
    LayoutChildren();
}

void CDlgMain::ApplyAllTexts()
{
    // The language button and the window's own texts come first, then each page applies the
    // language and repaints.
    SetLanguageButton();
    ApplyOwnTexts();
    update();
    for (CMainPage* page : pages()) {
        page->ApplyLanguage();
        page->update();
    }
}

void CDlgMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Nothing is painted until OnInitDialog has attached the background, and the fill is set to
    // white on every paint.
    if (m_background->window()) {
        m_background->SetBkColor(0xFFFFFF);
        m_background->Paint(&painter, rect());
    }
}

void CDlgMain::resizeEvent(QResizeEvent* event)
{
    // The base class runs first, then the children are laid out again and the frame is repainted
    // at the new size.
    CMyDialog::resizeEvent(event);
    LayoutChildren();
    update();
}

void CDlgMain::LayoutChildren()
{
    const QRect client = rect();
    const int L = client.left(), T = client.top();
    // R and B are exclusive edges, so edges() below turns them into QRect's inclusive corners.
    const int R = L + client.width(), B = T + client.height();
    for (size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonPlace& place = kButtons[i];
        // At width 1020, IDC_CLOSE (40 from the right) sits at x 980, and IDC_NEW at x 312.
        m_buttons[i]->move(place.fromRight ? R - place.x : L + place.x, T + place.y);
    }
    if (m_tree)
        m_tree->setGeometry(edges(L + kTreeMargins.left(), T + kTreeMargins.top(), L + kTreeRight, B - kTreeMargins.bottom()));
    m_pageStack->setGeometry(edges(L + kPageMargins.left(), T + kPageMargins.top(), R - kPageMargins.right(),
                                   B - kPageMargins.bottom()));
    for (size_t i = 0; i < kToolbarCaptions.size(); ++i)
        m_toolbarCaptions[i]->move(L + kToolbarCaptions[i].rect.left(), T + kToolbarCaptions[i].rect.top());
    m_version->move(L + 10, B - 22);
    // The new-version label starts just after the version label's width, which includes the
    // 12-pixel right margin set in the constructor, plus the same 10-pixel inset.
    m_versionNew->move(L + m_version->width() + 10, B - 22);
}

void CDlgMain::ToggleMaximise()
{
    CNButtonEx* maximise = button(IDC_MAXIMISE);
    if (m_windowState == Maximised) {
        setGeometry(m_restoreRect);
        CenterWindow(this);
        // Row 2 of kButtons is IDC_MAXIMISE, and its normal bitmaps return on restore.
        const auto& normal = kButtons[2].bitmaps;
        maximise->SetBitmaps(normal[0], normal[1], normal[2], normal[3]);
    } else {
        // Without a primary screen, the current geometry serves as the maximised area.
        QRect whole = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : geometry();
        AdjustForTaskbar(whole);
        setGeometry(whole);
        maximise->SetBitmaps(kRestoreBitmaps[0], kRestoreBitmaps[1], kRestoreBitmaps[2], kRestoreBitmaps[3]);
    }
    // Swaps between the two states: 4 - 3 = 1 (Maximised) and 4 - 1 = 3 (Normal).
    m_windowState = 4 - m_windowState;
}

void CDlgMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A left double-click anywhere in the window toggles maximise, and the base class still
    // receives the event afterwards.
    if (event->button() == Qt::LeftButton)
        ToggleMaximise();
    CMyDialog::mouseDoubleClickEvent(event);
}

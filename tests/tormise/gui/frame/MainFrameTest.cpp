// The main frame on a real program folder: split ratios, closing, caption, menus, language
// switch and the status bar.

#include "tormise/gui/frame/MainFrame.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestLanguage.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"
#include "tests/support/widgets/WindowTexts.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/SiteRecords.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/frame/ExtStatusControlBar.h"
#include "tormise/gui/frame/SplitterWndEx.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/ftp/ProtocolLog.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InformationView.h"

#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>

namespace {

// Fixture over a real program folder. The frame reads the settings when it is built, so each test
// writes the settings it needs before it builds its frame.
class MainFrameTest : public tormisetest::TormiseFolder {
protected:
    // The frame with its client area (the outer splitter) width pixels wide.
    std::unique_ptr<CMainFrame> frameOfWidth(int width, int height = 700)
    {
        // The frame is shown first so that its layout settles. Only then can the gap between the
        // frame and its outer splitter (menus, status bar, borders) be measured.
        auto frame = std::make_unique<CMainFrame>(*app);
        frame->resize(width, height);
        frame->show();
        // For example, if a 1000-wide frame leaves 984 for the splitter, extra is 16 and the
        // second resize asks for 1016. That gives the splitter exactly 1000 pixels to share out.
        const int extra = frame->width() - frame->OuterSplitter()->width();
        frame->resize(width + extra, height);
        // Layout after a resize can arrive later through the event loop, so the test waits for the
        // width instead of reading it at once.
        EXPECT_EVENTUALLY_EQ(frame->OuterSplitter()->width(), width);
        return frame;
    }
    void makeApp() { app = std::make_unique<CftpApp>(); }

    // Built per test by makeApp. The frames in the tests take it by reference.
    std::unique_ptr<CftpApp> app;
};

// Each action's text in menu order, keeping its & mnemonic, so the expected lists spell the
// markers out.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

TEST_F(MainFrameTest, PanesTakeTheStoredRatiosOfTheClientArea)
{
    // 0.30 of the 1000-pixel client width gives 300 pixels to the top splitter's first pane, and
    // 0.45 gives 450 in the bottom splitter.
    setSetting("Dir_Width", "0.30");
    setSetting("Queue_Width", "0.45");
    setSetting("Splitter_height", "0.60");
    makeApp();
    auto frame = frameOfWidth(1000);
    EXPECT_EQ(frame->TopSplitter()->paneSizes().front(), 300);
    EXPECT_EQ(frame->BottomSplitter()->paneSizes().front(), 450);
    // The height ratio is truncated the same way: with a splitter 600 high the first pane gets
    // int(360.0) = 360.
    EXPECT_EQ(frame->OuterSplitter()->paneSizes().front(), int(frame->OuterSplitter()->height() * 0.60));
}

TEST_F(MainFrameTest, RatioBelowTheMinimumHidesThePane)
{
    setSetting("Dir_Width", "0.04"); // 40 pixels of 1000
    setSetting("Queue_Width", "0.97"); // leaves the log pane under 50
    makeApp();
    auto frame = frameOfWidth(1000);
    // 40 pixels is under the pane minimum, so the first pane of the top splitter is hidden and the
    // other pane takes the room. The log pane that 0.97 leaves is hidden the same way.
    EXPECT_EQ(frame->TopSplitter()->paneSizes().front(), 0);
    EXPECT_GT(frame->TopSplitter()->paneSizes().back(), 900);
    EXPECT_EQ(frame->BottomSplitter()->paneSizes().back(), 0);
}

TEST_F(MainFrameTest, FirstRunSplitsInHalves)
{
    setSetting("Dir_Width", "0.30");
    makeApp(); // the language choice has written First_Run by now
    // Written after makeApp so that the app's own write does not undo it. The frame built next
    // then splits the 1000 pixels into two halves of 500.
    setSetting("First_Run", "TRUE");
    auto frame = frameOfWidth(1000);
    EXPECT_EQ(frame->TopSplitter()->paneSizes().front(), 500);
    EXPECT_DOUBLE_EQ(frame->DirectoryRatio(), 0.30); // kept for a later run
}

TEST_F(MainFrameTest, ClosingKeepsTheRatiosAndTheLocalFolder)
{
    // A value that does not parse as a number reads as a ratio of 0.0.
    setSetting("Dir_Width", "garbage");
    makeApp();
    auto frame = frameOfWidth(1000);
    EXPECT_DOUBLE_EQ(frame->DirectoryRatio(), 0.0);
    // The person drags the bars; the panes report while they paint.
    frame->TopSplitter()->setSizes({400, 587});
    frame->BottomSplitter()->setSizes({250, 737});
    // Called directly, as painting would call it, so the ratios are kept before close writes them.
    frame->Router().StoreRatios();
    app->m_currentLocalFolder = "/home/someone/files";

    EXPECT_TRUE(frame->close());
    // Each ratio is the pane's size over the 1000-pixel client width, written with two decimals:
    // 400 gives 0.40 and 250 gives 0.25.
    EXPECT_EQ(setting("Dir_Width"), "0.40");
    EXPECT_EQ(setting("Queue_Width"), "0.25");
    EXPECT_FALSE(setting("Splitter_height").isEmpty());
    // Close also writes the app's current local folder into Local_path.
    EXPECT_EQ(setting("Local_path"), "/home/someone/files");

    // A folder already kept stays as it is.
    auto again = frameOfWidth(1000);
    app->m_currentLocalFolder = "/elsewhere";
    EXPECT_TRUE(again->close());
    EXPECT_EQ(setting("Local_path"), "/home/someone/files");
    EXPECT_EQ(setting("Dir_Width"), "0.40"); // read back and kept
}

TEST_F(MainFrameTest, CloseIsRefusedWhileATransferRuns)
{
    makeApp();
    auto frame = frameOfWidth(800);
    // While the transfer flag is set, close fails, the frame stays visible and one message is
    // shown. No setting is written, as the empty Dir_Width shows.
    app->m_transferRunning = true;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(messages, QStringList{"Transfering......"});
    EXPECT_EQ(setting("Dir_Width"), "");
    // Once the flag is cleared, the same frame closes normally.
    app->m_transferRunning = false;
    EXPECT_TRUE(frame->close());
}

TEST_F(MainFrameTest, CaptionIsAlwaysTheProgramName)
{
    makeApp();
    CMainFrame frame(*app);
    // Whatever title is set, the frame puts back the program name alone.
    frame.setWindowTitle("document.txt - Tormise");
    EXPECT_EQ(frame.windowTitle(), "Tormise");
}

TEST_F(MainFrameTest, MenusCarryTheLanguageTextsAndTheStoredSites)
{
    makeApp(); // makes ftp/parameter
    CFtpSiteMap sites;
    auto alpha = std::make_unique<CFtpSiteInfo>();
    alpha->name = "alpha";
    alpha->address = "ftp.alpha.example";
    auto beta = std::make_unique<CFtpSiteInfo>();
    beta->name = "beta";
    beta->address = "10.0.0.2";
    beta->port = 2121;
    // The table is saved before the frame is built, so the frame's constructor reads both sites
    // from it.
    sites.SetAt("alpha", std::move(alpha));
    sites.SetAt("beta", std::move(beta));
    ASSERT_EQ(SaveSiteTable(sites, path(ftpfiles::kSiteTable)), SiteFileResult::Ok);
    CMainFrame frame(*app);

    QStringList titles;
    for (int position = 0; position < 5; ++position)
        titles.append(frame.TopMenu(position)->title());
    // The five top menus in order; TopMenu takes a position that starts at 0.
    EXPECT_EQ(titles, (QStringList{"&Session", "S&ite", "&Options", "&Language", "&Help"}));
    EXPECT_EQ(actionTexts(frame.TopMenu(0)), (QStringList{"&Quick connect", "E&xit"}));
    // Quick connect is not a plain command: it is the Session menu's first action, and it carries
    // the quick-connect popup.
    EXPECT_EQ(frame.TopMenu(0)->actions().first()->menu(), frame.QuickConnectMenu());
    EXPECT_EQ(actionTexts(frame.TopMenu(2)), (QStringList{"&Settings...", "Check for &updates"}));
    EXPECT_EQ(frame.TopMenu(2)->actions().first()->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(actionTexts(frame.TopMenu(3)), QStringList{"English"});
    // Each item reads name: address :port. Alpha sets no port and shows 21; beta shows its own
    // 2121.
    EXPECT_EQ(actionTexts(frame.QuickConnectMenu()), (QStringList{"alpha: ftp.alpha.example :21", "beta: 10.0.0.2 :2121"}));
    EXPECT_EQ(frame.TopMenu(4)->actions().first()->statusTip(), "Show the program's version");

    // Each quick-connect item connects to its own site.
    QSignalSpy chosen(&frame, &CMainFrame::quickConnectChosen);
    // The second item, beta, emits quickConnectChosen once, with the site name as the signal's
    // first argument.
    frame.QuickConnectMenu()->actions().at(1)->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toString(), "beta");

    // The site list emptied: the popup stays the Session menu's first item, empty.
    ASSERT_EQ(SaveSiteTable(CFtpSiteMap(), path(ftpfiles::kSiteTable)), SiteFileResult::Ok);
    // The menu is rebuilt from the now empty table. The popup loses its items but stays attached
    // to the Session menu.
    frame.Router().RebuildQuickConnectMenu();
    EXPECT_TRUE(frame.QuickConnectMenu()->actions().isEmpty());
    EXPECT_EQ(frame.TopMenu(0)->actions().first()->menu(), frame.QuickConnectMenu());
}

TEST_F(MainFrameTest, LanguageSwitchRetextsTheMenusAndThePanes)
{
    // Only these three keys are translated. A translated text reads as the language name, a colon
    // and the key.
    addLanguage("Japanese", 2, {"MAIN_MENU_SESSION", "SUB_MENU_SESSION_EXIT", "LEFT_VIEW_HINT"});
    makeApp();
    CMainFrame frame(*app);
    QAction* japanese = nullptr;
    for (QAction* action : frame.TopMenu(3)->actions())
        if (action->text() == "Japanese")
            japanese = action;
    ASSERT_NE(japanese, nullptr);
    // Each language item has a status tip built from the language's name.
    EXPECT_EQ(japanese->statusTip(), "Show the program in Japanese");
    // The switch takes effect at once: menu titles and items are retaken from the new language.
    japanese->trigger();

    EXPECT_EQ(app->Language().CurrentLanguage(), "Japanese");
    EXPECT_EQ(frame.TopMenu(0)->title(), "Japanese:MAIN_MENU_SESSION");
    EXPECT_EQ(frame.TopMenu(0)->actions().at(1)->text(), "Japanese:SUB_MENU_SESSION_EXIT");
    EXPECT_EQ(setting("Current_Language"), "English"); // for this run only
    // A log line made after the switch carries the log pane's translated tag, in brackets, before
    // its text.
    app->LogLine("hello", 0x08);
    const auto* lines = frame.LogPane()->ListBox()->model();
    // The line reaches the list box through the event loop, so the row count is awaited.
    EXPECT_EVENTUALLY(lines->rowCount() == 1);
    EXPECT_TRUE(lines->index(0, 0).data().toString().endsWith("] [Japanese:LEFT_VIEW_HINT] hello"));
}

// Every window built once (the frame, its four panes with both sides, the status bar, the
// menus) takes each of its texts again from the language chosen: none of the old is left.
TEST_F(MainFrameTest, NoTextOfTheOldLanguageIsLeftAfterASwitch)
{
    // A second language, Long, is written from the English file. The English file is also what
    // untranslatedTexts compares against.
    const QString english = path(ftpfiles::kLanguageFolder + "/English.ini");
    ASSERT_TRUE(testsupport::writeLongLanguage(english, path(ftpfiles::kLanguageFolder + "/Long.ini"), "Long", 2));
    makeApp();
    auto frame = frameOfWidth(1000);
    // Every window text is captured before the switch, to compare with the texts after it.
    const auto before = testsupport::windowTexts(*frame);
    QAction* longer = nullptr;
    for (QAction* action : frame->TopMenu(3)->actions())
        if (action->text() == "Long")
            longer = action;
    ASSERT_NE(longer, nullptr);
    longer->trigger();
    // left lists the texts that untranslatedTexts finds still in the old language. On failure they
    // are printed, one per line.
    const QStringList left = testsupport::untranslatedTexts(before, testsupport::windowTexts(*frame), english);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

TEST_F(MainFrameTest, StatusBarShowsTransferProgressAndSpeed)
{
    makeApp();
    auto frame = frameOfWidth(900);
    CExtStatusControlBar* bar = frame->StatusBar();
    std::vector<int> ids;
    for (int index = 0; index < bar->paneCount(); ++index)
        ids.push_back(bar->GetPaneInfoEx(index)->id);
    // The pane ids in order. Pane 4 hosts the progress bar, and pane 5 holds the speed, starting
    // at 0.0 KB/s.
    EXPECT_EQ(ids, (std::vector<int>{0, 59137, 59138, 59139, 101, 102}));
    EXPECT_EQ(bar->GetPaneInfoEx(5)->text, "0.0 KB/s");
    EXPECT_EQ(frame->Progress()->parentWidget(), bar->paneWidget(4));

    // 6 × 2^40 bytes is more than any 32-bit count can hold. Halfway must still land on half of
    // kProgressSteps.
    const qint64 size = qint64(6) << 40; // beyond 32 bits
    frame->Router().ProgressBegin(size);
    EXPECT_TRUE(frame->Progress()->isVisible());
    EXPECT_EQ(frame->Progress()->value(), 0);
    frame->Router().ProgressPosition(size / 2);
    // The bar counts kProgressSteps steps, not bytes: a position of size / 2 maps to
    // kProgressSteps / 2.
    EXPECT_EQ(frame->Progress()->value(), CMainFrame::kProgressSteps / 2);
    frame->Router().ShowSpeed("3.2 KB");
    // ShowSpeed appends /s to the text it is given.
    EXPECT_EQ(bar->GetPaneInfoEx(5)->text, "3.2 KB/s");

    // A longer speed moves nothing: the speed pane keeps its width, its text fits in it.
    QList<QRect> before;
    // The geometry of every pane after the first is recorded before a longer speed text arrives.
    for (int index = 1; index < bar->paneCount(); ++index)
        before << bar->paneWidget(index)->geometry();
    frame->Router().ShowSpeed("12345.67 KB");
    // Layout changes caused by the new text would come through the event loop, so the loop runs
    // before the comparison.
    QApplication::processEvents();
    for (int index = 1; index < bar->paneCount(); ++index)
        EXPECT_EQ(bar->paneWidget(index)->geometry(), before[index - 1]) << "pane " << index;
    EXPECT_EQ(bar->GetPaneInfoEx(5)->text, "12345.67 KB/s");
    // Every pane's text must still fit inside its width.
    testsupport::expectTextsFit(*bar);
    frame->Router().ProgressEnd();
    // ProgressEnd hides the bar again.
    EXPECT_FALSE(frame->Progress()->isVisible());
}

TEST_F(MainFrameTest, FrameWithALogScreenshot)
{
    makeApp();
    auto frame = frameOfWidth(1000, 700);
    using namespace protocollog;
    // Lines for the left pane, the right pane and neither, each flagged with its pane and its
    // kind, so the log shows a mix.
    const std::pair<const char*, int> lines[] = {
        {"Connecting to ftp.alpha.example:21", kLeftPane | kSessionEvent},
        {"220 Welcome to the alpha FTP service", kLeftPane | kReply},
        {"USER tester", kLeftPane | kCommand},
        {"331 Please specify the password.", kLeftPane | kReply},
        {"PASS ********", kLeftPane | kCommand},
        {"230 Login successful.", kLeftPane | kReply},
        {"Tormise FTP client 1.0", kLeftPane | kInformation},
        {"Connecting to 10.0.0.2:2121", kRightPane | kSessionEvent},
        {"220 beta ready", kRightPane | kReply},
        {"USER anonymous", kRightPane | kCommand},
        {"530 Login incorrect.", kRightPane | kError},
        {"Transfer queue: 3 jobs waiting", kInformationOther},
    };
    for (const auto& [text, flags] : lines)
        app->LogLine(text, flags);
    const auto* model = frame->LogPane()->ListBox()->model();
    // The shot is taken only once every line has reached the list.
    ASSERT_EVENTUALLY(model->rowCount() == int(std::size(lines)));
    testsupport::showAndShoot(*frame, "tormise-frame-log");
}

/*
 * Drives the ping dialog against a local ping server, using a product folder built fresh for each
 * case. The fixture builds two groups with their projects and stored runs, loads them, and starts
 * the server before each case. Helpers act as a person would: they activate an item of the record
 * box or click an engine's check box, and they read the result list back. The cases check the
 * box's items, the sitemap address a run fills in, the order of result lines and of the requests
 * the server received, and the busy guard against a second start or an early close. Lines arrive
 * through queued calls, so every outcome is awaited with the EVENTUALLY macros.
 */
#include "quelvar/gui/dialogs/DlgMainPing.h"

#include "skin/NButtonEx.h"
#include "skin/PicComboBox.h"
#include "skin/PictureEx.h"
#include "tests/quelvar/engine/PingServerFixture.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>

namespace {

// Joins the list with " | " so that a failed comparison prints all of it on one line.
std::string shown(const QStringList& list)
{
    return list.join(u" | ").toStdString();
}

// Single-bit engine flags, used as the key that engineCheck takes; the first case expects only the
// five in kShownEngines to have visible check boxes.
constexpr int kGoogle = 0x1, kBaidu = 0x2, kBing = 0x4, kYahoo = 0x8, kAlexa = 0x10, kAltavista = 0x20,
              kLycos = 0x40, kInktomi = 0x80, kAsk = 0x100;
constexpr int kShownEngines[] = {kGoogle, kYahoo, kBing, kInktomi, kAsk};

// Two groups; the first project has two stored runs (one started below its host, one on
// https), the second none; the other group's project one run.
class PingDialog : public ProductFolderFixture {
protected:
    // Row indexes of the record box for the folder SetUp builds: each group is followed by its
    // projects, and each project by its runs. Adding a group, project or run in SetUp shifts every
    // later value.
    enum Item { CustomerSites,
                ExampleCom,
                ShopRun,
                SecureRun,
                ShopExample,
                OwnSites,
                QuelvarExample,
                QuelvarRun };

    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        const QString customers = addGroup("g1", "Customer sites");
        const QString example = addProject(customers, "p1", "example.com");
        addRun(example, "20260301093000000", "http://WWW.Example.com/shop/index.html?page=1");
        addRun(example, "20260302093000000", "https://secure.example.com/a/b/");
        addProject(customers, "p2", "shop.example");
        const QString own = addGroup("g2", "Own sites");
        const QString quelvar = addProject(own, "p3", "quelvar.example");
        addRun(quelvar, "20260303093000000", "http://quelvar.example/");
        load();
        // Every case presses Start later, so the server must be listening first; the ASSERT ends
        // the case if it cannot start.
        ASSERT_TRUE(m_pings.start());
    }

    // As a person picks an item of the box.
    static void choose(CDlgMainPing& dialog, int index)
    {
        dialog.recordBox()->setCurrentIndex(index);
        // Setting the index does not by itself tell the dialog about a pick, so the activated
        // signal is raised by hand, as a person's choice would raise it.
        emit dialog.recordBox()->activated(index);
    }
    static void tick(CDlgMainPing& dialog, std::initializer_list<int> engines)
    {
        for (int bit : engines) {
            QCheckBox* check = dialog.engineCheck(bit);
            // Clicks at x = 8, half-way down, which lands on the indicator; a check box toggles
            // only when hit on its box or text.
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2)); // on the box
        }
    }
    static QStringList lines(const CDlgMainPing& dialog)
    {
        QStringList out;
        for (int row = 0; row < dialog.resultList()->count(); ++row)
            out << dialog.resultList()->item(row)->text();
        return out;
    }
    // Ready to ping the first run's sitemap.
    static void chooseShopRun(CDlgMainPing& dialog)
    {
        choose(dialog, ShopRun);
        // Start becomes enabled only once the run's sitemap address has been filled in, which may
        // happen after the pick, so the helper waits for it.
        ASSERT_EVENTUALLY(dialog.startButton()->isEnabledFlag());
    }

    PingEngineServer m_pings;
};

// The shop run's sitemap address in percent-encoded form, as it appears in the query of each
// request target.
const QString kShopSitemap = "http%3A%2F%2Fwww.example.com%2Fsitemap.xml";
const QString kOver = "All the operation is over!";

TEST_F(PingDialog, ListsGroupsProjectsAndRunsWithNothingTicked)
{
    CDlgMainPing dialog;
    // The dialog is shown first because isVisible is false for any widget that has not been shown.
    testsupport::showExposed(dialog);
    CPicComboBox* box = dialog.recordBox();
    QStringList items;
    QList<int> kinds;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
        kinds << box->kindOf(i);
    }
    EXPECT_EQ(items, QStringList({"Customer sites", "example.com", "20260301093000000", "20260302093000000",
                                  "shop.example", "Own sites", "quelvar.example", "20260303093000000"}));
    // Per the items above, 0 marks a group, 1 a project and 2 a run.
    EXPECT_EQ(kinds, QList<int>({0, 1, 2, 2, 1, 0, 1, 2}));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), "Customer sites");
    EXPECT_FALSE(dialog.startButton()->isEnabledFlag());

    for (int bit : kShownEngines) {
        EXPECT_TRUE(dialog.engineCheck(bit)->isVisible()) << bit;
        EXPECT_FALSE(dialog.engineCheck(bit)->isChecked()) << bit;
    }
    for (int bit : {kBaidu, kAlexa, kAltavista, kLycos})
        EXPECT_FALSE(dialog.engineCheck(bit)->isVisible()) << bit;
    EXPECT_EQ(dialog.engineCheck(kAsk)->text(), "Ask Spider");
    EXPECT_EQ(dialog.engineCheck(kInktomi)->text(), "Inktomi");
    EXPECT_TRUE(dialog.picture()->isLoaded());
    EXPECT_FALSE(dialog.picture()->isPlaying());
    EXPECT_EQ(dialog.windowTitle(), "Ping search engines");
}

// A run gives its sitemap's address, on the run's own scheme and host and under the name the
// writer gives the file; a group or project leaves its name and Start disabled.
TEST_F(PingDialog, ChoosingARunFillsInItsSitemapAddress)
{
    CDlgMainPing dialog;
    testsupport::showExposed(dialog);
    // Each case gives the item to pick, the text expected in the box afterwards, and whether Start
    // should be enabled. The cases alternate run and non-run picks, so Start must turn off again
    // after being on.
    const struct {
        int item;
        const char* text;
        bool startEnabled;
    } cases[] = {
        {ShopRun, "http://www.example.com/sitemap.xml", true},
        {ShopExample, "shop.example", false},
        {SecureRun, "https://secure.example.com/sitemap.xml", true},
        {OwnSites, "Own sites", false},
        {QuelvarRun, "http://quelvar.example/sitemap.xml", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        choose(dialog, c.item);
        EXPECT_EVENTUALLY(dialog.startButton()->isEnabledFlag() == c.startEnabled);
        EXPECT_EVENTUALLY_EQ(dialog.recordBox()->currentText(), QString::fromLatin1(c.text));
    }
}

// The lines arrive in engine order through the dialog's thread, while the picture plays; a
// failure is a line (and an exchange that got no answer a message), and the next engines are
// still pinged.
TEST_F(PingDialog, PingsTheTickedEnginesInOrder)
{
    CDlgMainPing dialog;
    testsupport::showExposed(dialog);
    chooseShopRun(dialog);
    tick(dialog, {kGoogle, kYahoo, kBing, kInktomi, kAsk});
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    // Busy and the playing picture are set during the click itself, before any event is processed.
    EXPECT_TRUE(dialog.isBusy());
    EXPECT_TRUE(dialog.picture()->isPlaying());
    // Right after the click the list is still empty, because lines come only through queued calls.
    EXPECT_EQ(dialog.resultList()->count(), 0) << "lines come only by queued calls";
    ASSERT_EVENTUALLY(!dialog.isBusy());
    EXPECT_EQ(lines(dialog), QStringList({"Ping Google Success!", "Ping Yahoo Success!", "Ping Bing Success!",
                                          "Ping Inktomi Success!", "Ping Ask Success!", kOver}))
        << shown(lines(dialog));
    // One target per ticked engine, in tick order; each carries the same encoded sitemap address,
    // and the Yahoo one also carries a fixed appid.
    EXPECT_EQ(m_pings.targets(), QStringList({"/webmasters/sitemaps/ping?sitemap=" + kShopSitemap,
                                              "/SiteExplorerService/V1/updateNotification?appid=Kelmodrav&url=" + kShopSitemap,
                                              "/webmaster/ping.aspx?sitemap=" + kShopSitemap,
                                              "/ping.aspx?siteMap=" + kShopSitemap, "/ping?sitemap=" + kShopSitemap}))
        << shown(m_pings.targets());
    EXPECT_FALSE(dialog.picture()->isPlaying());
    EXPECT_TRUE(messages.isEmpty());

    // Google is pointed at a path that answers 404, which gives a failure line with no message.
    // Yahoo is pointed at a port where nothing listens, so its exchange gets no answer and
    // produces the one message, which must mention "connect".
    const testsupport::ClosedPort closed;
    PingEngineServer::rowOf(kGoogle) = m_pings.server().url("/status/404?sitemap=");
    PingEngineServer::rowOf(kYahoo) = closed.url("/ping?url=");
    // The same dialog is started again, and the expected list holds only this run's lines, so a
    // start clears the previous ones.
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialog.isBusy());
    EXPECT_EQ(lines(dialog), QStringList({"Ping Google Failed!", "Ping Yahoo Failed!", "Ping Bing Success!",
                                          "Ping Inktomi Success!", "Ping Ask Success!", kOver}))
        << shown(lines(dialog));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("connect", Qt::CaseInsensitive)) << messages[0].toStdString();
}

TEST_F(PingDialog, NoEngineTickedSendsNoPing)
{
    CDlgMainPing dialog;
    testsupport::showExposed(dialog);
    chooseShopRun(dialog);
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialog.isBusy());
    EXPECT_EQ(lines(dialog), QStringList{kOver})
        << shown(lines(dialog));
    EXPECT_TRUE(m_pings.targets().isEmpty());
}

// The busy flag is set by the first press itself: a second press starts nothing, and Close
// is refused until the run has reported its end.
TEST_F(PingDialog, DoubleStartRunsOneWorkerAndCloseWaitsForIt)
{
    CDlgMainPing dialog;
    testsupport::showExposed(dialog);
    chooseShopRun(dialog);
    tick(dialog, {kGoogle});
    // Both presses and the Close happen before any event is processed; the second press must find
    // busy already set by the first.
    dialog.startButton()->click();
    dialog.startButton()->click();
    dialog.closeButton()->click();
    // A group pick would normally disable Start. Start is still enabled at the end, which shows
    // the pick was ignored while busy.
    choose(dialog, OwnSites);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), CDlgMainPing::kResultClose);
    ASSERT_EVENTUALLY(!dialog.isBusy());
    EXPECT_EQ(lines(dialog), QStringList({"Ping Google Success!", kOver}))
        << shown(lines(dialog));
    // A single request target shows that only one worker ran, despite the two presses.
    EXPECT_EQ(m_pings.targets().size(), 1);
    EXPECT_TRUE(dialog.startButton()->isEnabledFlag()) << "a choice while busy fills nothing in";

    // With the run over, Escape and Enter still leave the dialog open; only the Close button ends
    // it.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter and Escape do nothing";
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CDlgMainPing::kResultClose);
}

TEST_F(PingDialog, OpenedAndAfterAPingScreenshot)
{
    CDlgMainPing dialog;
    // Shows the dialog and saves a screenshot under the given name, once freshly opened and once
    // after a three-engine ping.
    testsupport::showAndShoot(dialog, "quelvar-ping-opened");
    chooseShopRun(dialog);
    tick(dialog, {kGoogle, kYahoo, kBing});
    QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(!dialog.isBusy());
    testsupport::showAndShoot(dialog, "quelvar-ping-after-a-ping");
}

} // namespace

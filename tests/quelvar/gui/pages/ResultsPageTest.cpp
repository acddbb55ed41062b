/*
 * Tests the results page on its own, with no main window. It runs on a run database copied from
 * the template, holding two dead links, and on a crawler opened on it as a finished crawl leaves
 * it. Each test puts pages into the added list as the loader would, works the tab strip and the
 * tool buttons, and checks the three lists, the total, the dialogs shown and what reaches the run
 * database or the run folder. Modal dialogs go through the page's modal runner, which counts them
 * in m_modals and hands each to m_drive; with no m_drive set, each one is rejected.
 */
#include "quelvar/gui/dialogs/DlgMainCResErr.h"
#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/dialogs/DlgMainCResInfo.h"
#include "quelvar/gui/dialogs/DlgMainFilter.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/EntryLists.h"

#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SiteCrawler.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "skin/SkinTab.h"
#include "tests/quelvar/gui/pages/HeadingClick.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/quelvar/RunDatabaseRows.h"
#include "tests/support/ManualClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

const QString kSite = QStringLiteral("http://site.example/");

// A run of http://site.example/ with its database (two dead links, stored with their trailing
// blank as the crawler stores them), the crawler open on it as a crawl leaves it, and the
// results page loaded from it; pages are put in as the loader gives them. Modal dialogs go
// to `drive`.
class ResultsPage : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        m_run.Kind = CMyObject::RunNode;
        // The run's name also names its database file inside the temporary folder.
        m_run.Name = QStringLiteral("20261212101010000");
        m_run.FolderPath = m_dir.path();
        m_run.RunDbPath = m_dir.filePath(m_run.Name + ".mdb");
        m_run.URL = kSite;
        m_run.Deepth = QStringLiteral("5");
        // Level1 to Level3 are the priorities the page gives to restored addresses found at those
        // depths.
        m_run.Level1 = QStringLiteral("0.8");
        m_run.Level2 = QStringLiteral("0.6");
        m_run.Level3 = QStringLiteral("0.4");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), m_run.RunDbPath));
        // The copy is made writable by its owner, so the tests' SQL and the page can change it.
        QFile::setPermissions(m_run.RunDbPath, QFile::ReadOwner | QFile::WriteOwner);
        // Each address and status ends in a blank, as the crawler stores them.
        sql("INSERT INTO DeadLink (DL_Http, DL_Record) VALUES ('http://site.example/gone.html ', '404 '),"
            " ('http://other.example/x ', 'Timeout ')");
        m_crawler.Configure(m_run);
        // The crawler is opened before the page is built, because the page uses it to read and
        // write the run.
        ASSERT_EQ(m_crawler.Open(), crawlcode::kOk); // as the crawl left it
        m_page = std::make_unique<CDlgMainCRes>(nullptr, &m_crawler);
        m_page->resize(700, 500);
        // Every modal dialog is counted; m_drive answers it, and without m_drive the result is
        // Rejected.
        m_page->SetModalRunner([this](QDialog& dialog) {
            ++m_modals;
            return m_drive ? m_drive(dialog) : int(QDialog::Rejected);
        });
        // The load runs asynchronously and is waited out before each test starts.
        ASSERT_TRUE(m_page->StartLoad(&m_run));
        EXPECT_EVENTUALLY(!m_page->isLoading());
        ASSERT_EQ(m_page->deadLinkList()->GetItemCount(), 2);
    }
    void TearDown() override
    {
        m_page.reset();
        // The open-document hook is reset so that a test's hook cannot catch another test's calls.
        platform::setOpenDocumentHook({});
        ProductFolderFixture::TearDown();
    }

    QStringList sql(const char* statement) const { return queryRows(m_run.RunDbPath, statement); }

    // Pages p0 .. p<n-1>, titled "Page i".
    void addPages(int count)
    {
        QList<ResultPageRow> rows;
        for (int i = 0; i < count; ++i)
            rows.append({QStringLiteral("%1p%2.html").arg(kSite).arg(i), "0.8", "2026-12-01T10:00:00+00:00", "Daily",
                         QStringLiteral("Page %1").arg(i)});
        m_page->lists()->addPages(rows);
        m_page->lists()->refreshTotal(); // as the end of a load does
    }
    // The text of one column of each row, in display order.
    static QStringList column(const CNListCtrlEx* list, int c = 0)
    {
        QStringList out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out << list->GetItemText(i, c);
        return out;
    }
    static QStringList names(const CNListCtrlEx* list)
    {
        QStringList out;
        for (const QString& address : column(list))
            out << address.mid(kSite.size());
        return out;
    }
    void select(CNListCtrlEx* list, const QList<int>& rows)
    {
        // Clearing first makes the listed rows the whole selection.
        list->clearSelection();
        for (int r : rows)
            list->SelectItem(r);
    }
    void click(int id) { QTest::mouseClick(m_page->lists()->button(id), Qt::LeftButton); }
    // A real click on the tab's rectangle, followed by a wait until the page reports that tab as
    // shown.
    void clickTab(int tab)
    {
        CSkinTab* strip = m_page->lists()->tabStrip();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(tab).center());
        EXPECT_EVENTUALLY_EQ(m_page->shownTab(), tab);
    }

    CMyObject m_run;
    SiteCrawler m_crawler;
    std::unique_ptr<CDlgMainCRes> m_page;
    std::function<int(QDialog&)> m_drive;
    int m_modals = 0;
};

TEST_F(ResultsPage, MoveButtonsMoveTheFirstSelectedRowAndStopAtTheEnds)
{
    struct Case {
        int row;
        int button;
        QStringList order;
    };
    const QStringList unchanged = {"p0.html", "p1.html", "p2.html", "p3.html"};
    // BOF moves the row to the top, LAST up by one, NEXT down by one and EOF to the bottom; for
    // example, row 2 with LAST gives p0, p2, p1, p3. A row already at the end it is pushed toward
    // stays where it is.
    const Case cases[] = {
        {2, CDlgMainCRes::IDC_BTN_ADDPAGE_BOF, {"p2.html", "p0.html", "p1.html", "p3.html"}},
        {2, CDlgMainCRes::IDC_BTN_ADDPAGE_LAST, {"p0.html", "p2.html", "p1.html", "p3.html"}},
        {1, CDlgMainCRes::IDC_BTN_ADDPAGE_NEXT, {"p0.html", "p2.html", "p1.html", "p3.html"}},
        {1, CDlgMainCRes::IDC_BTN_ADDPAGE_EOF, {"p0.html", "p2.html", "p3.html", "p1.html"}},
        {0, CDlgMainCRes::IDC_BTN_ADDPAGE_LAST, unchanged},
        {3, CDlgMainCRes::IDC_BTN_ADDPAGE_NEXT, unchanged},
        {0, CDlgMainCRes::IDC_BTN_ADDPAGE_BOF, unchanged},
        {3, CDlgMainCRes::IDC_BTN_ADDPAGE_EOF, unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " button " << c.button);
        // The list is rebuilt for each case, so no case depends on an earlier one.
        m_page->lists()->clear();
        addPages(4);
        select(m_page->addedList(), {c.row});
        click(c.button);
        EXPECT_EQ(names(m_page->addedList()), c.order);
        // The row keeps its title and stays selected.
        const int at = c.order.indexOf(QStringLiteral("p%1.html").arg(c.row));
        EXPECT_EQ(m_page->addedList()->GetFirstSelectedItem(), at);
        EXPECT_EQ(m_page->lists()->titleOf(m_page->addedList(), at), QStringLiteral("Page %1").arg(c.row));
    }
    // Nothing selected: nothing moves.
    m_page->addedList()->clearSelection();
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_BOF);
    EXPECT_EQ(names(m_page->addedList()), unchanged);
}

TEST_F(ResultsPage, DeleteMovesEverySelectedRowInOrderAndRestoreBringsThemBack)
{
    addPages(6);
    // The rows are selected out of order, yet they reach the deleted list in list order: p1, p3,
    // p4.
    select(m_page->addedList(), {4, 1, 3});
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_DEL);
    EXPECT_EQ(names(m_page->addedList()), (QStringList{"p0.html", "p2.html", "p5.html"}));
    EXPECT_EQ(names(m_page->deletedList()), (QStringList{"p1.html", "p3.html", "p4.html"}));
    // The total counts the list of the tab being shown: three pages are left to add.
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 3");
    EXPECT_EQ(m_page->lists()->titleOf(m_page->deletedList(), 2), "Page 4");
    EXPECT_EQ(m_page->deletedList()->GetItemText(0, 3), "Daily");

    clickTab(CEntryLists::DeletedTab);
    select(m_page->deletedList(), {0, 2});
    // Restored rows are added at the end of the added list, in their order on the deleted list.
    click(CDlgMainCRes::IDC_BTN_DELPAGE_REV);
    EXPECT_EQ(names(m_page->deletedList()), QStringList{"p3.html"});
    EXPECT_EQ(names(m_page->addedList()), (QStringList{"p0.html", "p2.html", "p5.html", "p1.html", "p4.html"}));
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 1");
    // Neither deleting nor restoring a page opens a dialog.
    EXPECT_EQ(m_modals, 0);
}

TEST_F(ResultsPage, RestoreOfADeadLinkAsksForItsTitleAndGivesThePriorityOfItsDepth)
{
    testsupport::ManualClock clock;
    QString title;
    // A null title cancels the prompt; otherwise the title is typed and confirmed with OK.
    m_drive = [&title](QDialog& dialog) {
        auto& prompt = dynamic_cast<CDlgMainCResErr&>(dialog);
        if (title.isNull())
            return int(QDialog::Rejected);
        prompt.lineEdit()->setText(title);
        prompt.OnOK();
        return prompt.result();
    };
    clickTab(CEntryLists::DeadLinkTab);

    // Cancelled: the dead link stays.
    select(m_page->deadLinkList(), {0});
    // When the prompt is cancelled, the dead link stays where it is and nothing is added.
    click(CDlgMainCRes::IDC_BTN_DELPAGE_REV);
    EXPECT_EQ(m_page->deadLinkList()->GetItemCount(), 2);
    EXPECT_EQ(m_page->addedList()->GetItemCount(), 0);

    // An address of the site at depth 1 gets that depth's priority; one the crawler's rules
    // reject (another host) gets none.
    title = QStringLiteral("Gone page");
    // The first dead link is still selected, so gone.html is restored under "Gone page".
    click(CDlgMainCRes::IDC_BTN_DELPAGE_REV);
    title = QStringLiteral("Elsewhere");
    // After the first restore, row 0 is the other host's address.
    select(m_page->deadLinkList(), {0});
    click(CDlgMainCRes::IDC_BTN_DELPAGE_REV);
    EXPECT_EQ(m_page->deadLinkList()->GetItemCount(), 0);
    const CNListCtrlEx* added = m_page->addedList();
    ASSERT_EQ(added->GetItemCount(), 2);
    // The manual clock fixes "now", so the restored row's time can be compared exactly.
    const QString now = FormatW3cTime(clock.wallNow());
    EXPECT_EQ((QStringList{added->GetItemText(0, 0), added->GetItemText(0, 1), added->GetItemText(0, 2),
                           added->GetItemText(0, 3)}),
              (QStringList{"http://site.example/gone.html", "0.8", now, "Always"}));
    // An address on another host gets no priority.
    EXPECT_EQ((QStringList{added->GetItemText(1, 0), added->GetItemText(1, 1)}), (QStringList{"http://other.example/x", ""}));
    EXPECT_EQ(m_page->lists()->titleOf(added, 0), "Gone page");
    EXPECT_EQ(m_page->lists()->titleOf(added, 1), "Elsewhere");
    // The dead link tab is still shown, and it is now empty.
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 0");
    // Restoring leaves the run's DeadLink table alone.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM DeadLink"), QStringList{"2"});
}

TEST_F(ResultsPage, EditWritesTheEntryBackAndRefusesAnotherRowsAddress)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    // Addresses are compared without regard to case only against other rows, so a row may keep or
    // re-case its own address.
    const Case cases[] = {
        {"http://site.example/p1.html", true}, // its own address is no duplicate
        {"http://site.example/P2.html", true}, // a change of case only
        {"http://site.example/p2.html", false}, // another row's
        {"http://site.example/new.html", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        m_page->lists()->clear();
        messages.clear();
        addPages(3);
        // Checks that the editor opens filled from row 1, changes every field and presses OK. An
        // OK that was refused leaves the dialog open, so it is rejected, as a person giving up
        // would.
        m_drive = [&c](QDialog& dialog) {
            auto& editor = dynamic_cast<CDlgMainCResInfo&>(dialog);
            EXPECT_EQ(editor.addressEdit()->text(), "http://site.example/p1.html");
            EXPECT_EQ(editor.priorityCombo()->currentText(), "0.8");
            EXPECT_EQ(editor.frequencyCombo()->currentText(), "Daily");
            EXPECT_EQ(editor.timeEdit()->text(), "2026-12-01T10:00:00+00:00");
            editor.addressEdit()->setText(QString::fromLatin1(c.address));
            editor.priorityCombo()->setCurrentText("0.4");
            editor.frequencyCombo()->setCurrentText("Never");
            editor.timeEdit()->setText("2020-01-01T00:00:00+00:00");
            editor.OnOK();
            if (editor.result() != QDialog::Accepted)
                editor.reject(); // the person gives up
            return editor.result();
        };
        select(m_page->addedList(), {1});
        click(CDlgMainCRes::IDC_BTN_ADDPAGE_EDT);
        const CNListCtrlEx* added = m_page->addedList();
        const QStringList row = {added->GetItemText(1, 0), added->GetItemText(1, 1), added->GetItemText(1, 2),
                                 added->GetItemText(1, 3)};
        if (c.accepted) {
            EXPECT_EQ(row, (QStringList{c.address, "0.4", "2020-01-01T00:00:00+00:00", "Never"}));
            EXPECT_TRUE(messages.isEmpty());
        } else {
            EXPECT_EQ(row, (QStringList{"http://site.example/p1.html", "0.8", "2026-12-01T10:00:00+00:00", "Daily"}));
            // A refused address leaves the whole row as it was and shows one message.
            EXPECT_EQ(messages, QStringList{LangText("ID_MESSAGEBOX_22")});
        }
        // Editing never changes the row's title.
        EXPECT_EQ(m_page->lists()->titleOf(added, 1), "Page 1");
    }
}

TEST_F(ResultsPage, ClearAsksOnlyOnTheDeadLinkTabAndDeletesTheLinkFromTheRun)
{
    select(m_page->deadLinkList(), {0});
    for (int tab : {CEntryLists::AddedTab, CEntryLists::DeletedTab}) {
        // On the added and deleted tabs, Clear neither asks nor touches the dead links.
        m_page->lists()->ShowTab(tab);
        m_page->lists()->OnClear();
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(m_page->deadLinkList()->GetItemCount(), 2);
    }
    clickTab(CEntryLists::DeadLinkTab);
    select(m_page->deadLinkList(), {0});
    // On the dead link tab, Clear asks first and then removes the selected link from the list and
    // from the run.
    click(CDlgMainCRes::IDM_CLS);
    EXPECT_EQ(messages, QStringList{LangText("ID_MESSAGEBOX_20")});
    EXPECT_EQ(column(m_page->deadLinkList()), QStringList{"http://other.example/x"});
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 1");
    // The stored value carries its trailing blank; it is found all the same.
    EXPECT_EQ(sql("SELECT DL_Http FROM DeadLink"), QStringList{"http://other.example/x "});
}

// A dead link found from two pages is listed twice; clearing either row forgets the address in
// the run, and the list then holds no row of it either.
TEST_F(ResultsPage, ClearingADeadLinkListedTwiceTakesEveryRowOfItFromTheListAndTheRun)
{
    sql("INSERT INTO DeadLink (DL_Http, DL_Record) VALUES ('http://site.example/gone.html ', 'Timeout ')");
    ASSERT_TRUE(m_page->StartLoad(&m_run));
    EXPECT_EVENTUALLY(!m_page->isLoading());
    ASSERT_EQ(column(m_page->deadLinkList()),
              QStringList({"http://site.example/gone.html", "http://other.example/x", "http://site.example/gone.html"}));
    clickTab(CEntryLists::DeadLinkTab);
    // Row 2 is the second gone.html; clearing it also takes out row 0, which has the same address.
    select(m_page->deadLinkList(), {2});
    click(CDlgMainCRes::IDM_CLS);
    EXPECT_EQ(column(m_page->deadLinkList()), QStringList{"http://other.example/x"});
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 1");
    EXPECT_EQ(sql("SELECT DL_Http FROM DeadLink"), QStringList{"http://other.example/x "});
}

TEST_F(ResultsPage, TimeAsksAndThenStampsEveryPageToAdd)
{
    testsupport::ManualClock clock;
    addPages(3);
    // Answering Cancel leaves every time stamp as it was.
    platform::setMessageHandler([this](const platform::MessageRequest& request) {
        messages << request.text;
        return platform::MessageAnswer::Cancel;
    });
    click(CDlgMainCRes::IDM_TIME);
    EXPECT_EQ(column(m_page->addedList(), 2), QStringList(3, "2026-12-01T10:00:00+00:00"));
    platform::setMessageHandler([this](const platform::MessageRequest& request) {
        messages << request.text;
        return platform::MessageAnswer::Ok;
    });
    // Answering OK stamps every page to add with the clock's current time; both clicks ask the
    // same question.
    click(CDlgMainCRes::IDM_TIME);
    EXPECT_EQ(column(m_page->addedList(), 2), QStringList(3, FormatW3cTime(clock.wallNow())));
    EXPECT_EQ(messages, QStringList(2, LangText("ID_MESSAGEBOX_21")));
}

TEST_F(ResultsPage, FilterMovesTheHitsOfThePagesToAddToTheDeletedPages)
{
    addPages(12);
    // A file-name filter "p1*" matches p1, p10 and p11; Search finds them and Move sends them to
    // the deleted list.
    m_drive = [](QDialog& dialog) {
        auto& filter = dynamic_cast<CDlgMainFilter&>(dialog);
        filter.fileRadio()->setChecked(true);
        filter.fileEdit()->setText("p1*");
        filter.OnSearch();
        filter.OnMove();
        return filter.result();
    };
    click(CDlgMainCRes::IDM_FILTER);
    // The hits arrive last to first, so p11 leads the deleted list.
    EXPECT_EQ(names(m_page->deletedList()), (QStringList{"p11.html", "p10.html", "p1.html"}));
    EXPECT_EQ(m_page->addedList()->GetItemCount(), 9);
    EXPECT_EQ(m_page->totalLabel()->text(), "Total: 9");
    EXPECT_EQ(m_page->lists()->titleOf(m_page->deletedList(), 0), "Page 11");
}

TEST_F(ResultsPage, EachTabShowsItsListItsToolsAndItsTotal)
{
    addPages(5);
    m_page->resize(800, 600);
    // The tool column sits 37 pixels in from the right edge.
    const int x = 800 - 37;
    struct Case {
        int tab;
        std::vector<std::pair<int, QPoint>> shown;
        const char* total;
    };
    // Each tab shows only its own buttons, each 27 by 26 and 30 pixels apart. On the added tab,
    // four are stacked from the top and four from 186 pixels above the bottom.
    const Case cases[] = {
        {CEntryLists::AddedTab,
         {{CDlgMainCRes::IDC_BTN_ADDPAGE_BOF, {x, 46}},
          {CDlgMainCRes::IDC_BTN_ADDPAGE_LAST, {x, 76}},
          {CDlgMainCRes::IDC_BTN_ADDPAGE_NEXT, {x, 106}},
          {CDlgMainCRes::IDC_BTN_ADDPAGE_EOF, {x, 136}},
          {CDlgMainCRes::IDM_TIME, {x, 600 - 186}},
          {CDlgMainCRes::IDC_BTN_ADDPAGE_EDT, {x, 600 - 156}},
          {CDlgMainCRes::IDC_BTN_ADDPAGE_DEL, {x, 600 - 126}},
          {CDlgMainCRes::IDM_FILTER, {x, 600 - 96}}},
         "Total: 5"},
        {CEntryLists::DeletedTab, {{CDlgMainCRes::IDC_BTN_DELPAGE_REV, {x, 46}}}, "Total: 0"},
        {CEntryLists::DeadLinkTab, {{CDlgMainCRes::IDC_BTN_DELPAGE_REV, {x, 46}}, {CDlgMainCRes::IDM_CLS, {x, 76}}}, "Total: 2"},
    };
    const int tools[] = {CDlgMainCRes::IDC_BTN_ADDPAGE_BOF, CDlgMainCRes::IDC_BTN_ADDPAGE_LAST,
                         CDlgMainCRes::IDC_BTN_ADDPAGE_NEXT, CDlgMainCRes::IDC_BTN_ADDPAGE_EOF,
                         CDlgMainCRes::IDM_TIME, CDlgMainCRes::IDC_BTN_ADDPAGE_EDT,
                         CDlgMainCRes::IDC_BTN_ADDPAGE_DEL, CDlgMainCRes::IDM_FILTER,
                         CDlgMainCRes::IDC_BTN_DELPAGE_REV, CDlgMainCRes::IDM_CLS};
    testsupport::showExposed(*m_page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        clickTab(c.tab);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(m_page->lists()->list(t)->isVisible(), t == c.tab);
        // Every list fills the same area, from (6, 46) to (757, 530) in an 800 by 600 page.
        EXPECT_EQ(m_page->lists()->list(c.tab)->geometry(), QRect(QPoint(6, 46), QPoint(800 - 43, 600 - 70)));
        for (int id : tools) {
            const auto found = std::find_if(c.shown.begin(), c.shown.end(), [id](const auto& s) { return s.first == id; });
            CNButtonEx* b = m_page->lists()->button(id);
            EXPECT_EQ(b->isVisible(), found != c.shown.end()) << id;
            if (found != c.shown.end()) {
                EXPECT_EQ(b->geometry(), QRect(found->second, QSize(27, 26))) << id;
            }
        }
        EXPECT_EQ(m_page->totalLabel()->text(), QString::fromLatin1(c.total));
    }
    EXPECT_EQ(m_page->generateButton()->pos(), QPoint(800 - 160, 600 - 50));
    EXPECT_EQ(m_page->prevButton()->pos(), QPoint(15, 600 - 50));
    EXPECT_EQ(m_page->totalLabel()->pos(), QPoint(200, 600 - 50));
    // The columns fill the list; a whole time stamp fits, the address has the most room.
    const CNListCtrlEx* added = m_page->addedList();
    const QHeaderView* header = added->header();
    // The four columns together fill exactly the viewport's width.
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3),
              added->viewport()->width());
    EXPECT_GT(header->sectionSize(2), added->fontMetrics().horizontalAdvance(added->GetItemText(0, 2)));
    EXPECT_GT(header->sectionSize(0), header->sectionSize(2));
}

TEST_F(ResultsPage, ADoubleClickEditsAPageRowAndAnIconPressOpensOnlyAWebAddress)
{
    addPages(1);
    // Two addresses with schemes other than web ones are added, to check that their icons open
    // nothing.
    m_page->lists()->addPages({{"javascript:alert(1)", "", "", "", ""}, {"file:///etc/passwd", "", "", "", ""}});
    QStringList opened;
    platform::setOpenDocumentHook([&opened](const QString& url) {
        opened << url;
        return true;
    });
    // Any other dialog would return -1, so only the editor is accepted.
    m_drive = [](QDialog& dialog) { return dynamic_cast<CDlgMainCResInfo*>(&dialog) ? 1 : -1; };
    CNListCtrlEx* dead = m_page->deadLinkList();
    // A double click on a dead link, or on no row (-1), opens no dialog; only a page row opens the
    // editor.
    emit dead->itemDoubleClicked(dead, 0);
    EXPECT_EQ(m_modals, 0);
    emit m_page->addedList()->itemDoubleClicked(m_page->addedList(), -1);
    EXPECT_EQ(m_modals, 0);
    emit m_page->addedList()->itemDoubleClicked(m_page->addedList(), 0);
    EXPECT_EQ(m_modals, 1);

    // Row -1 and rows past the end open nothing, and neither do the javascript: and file: rows;
    // only the three http addresses are opened.
    for (CNListCtrlEx* list : {m_page->addedList(), dead})
        for (int row : {-1, 0, 1, 2})
            emit list->iconClicked(list, row);
    EXPECT_EQ(opened, (QStringList{"http://site.example/p0.html", "http://site.example/gone.html",
                                   "http://other.example/x"}));
}

// The order shown is the sitemap's, however the person made it.
TEST_F(ResultsPage, AHeadingClickSortsThePagesAndGenerateWritesAndStoresTheOrderShown)
{
    const QStringList priorities = {"0.5", "0.9", "0.1", "0.7"};
    QList<ResultPageRow> rows;
    for (int i = 0; i < priorities.size(); ++i)
        rows.append({QStringLiteral("%1p%2.html").arg(kSite).arg(i), priorities[i], "", "Daily", QStringLiteral("Page %1").arg(i)});
    m_page->lists()->addPages(rows);
    testsupport::showExposed(*m_page);
    // Column 1 holds the priorities. The first click sorts them ascending (0.1, 0.5, 0.7, 0.9 is
    // p2, p0, p3, p1) and the second reverses that.
    clickHeading(*m_page->addedList(), 1);
    EXPECT_EQ(names(m_page->addedList()), (QStringList{"p2.html", "p0.html", "p3.html", "p1.html"}));
    clickHeading(*m_page->addedList(), 1);
    const QStringList shown = column(m_page->addedList());
    EXPECT_EQ(names(m_page->addedList()), (QStringList{"p1.html", "p3.html", "p0.html", "p2.html"}));
    EXPECT_EQ(m_page->lists()->titleOf(m_page->addedList(), 0), "Page 1");

    m_run.FileType = QStringLiteral("9"); // sitemap.xml and sitemap.txt
    // The files page is waited on and closed with OK; a failure prints the page's detail line.
    m_drive = [](QDialog& dialog) {
        auto& files = dynamic_cast<CDlgMainCResFile&>(dialog);
        EXPECT_EVENTUALLY(files.finished());
        EXPECT_FALSE(files.failed()) << files.detailLine()->text().toStdString();
        files.OnOK();
        return files.result();
    };
    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    QFile text(QDir(m_run.FolderPath).filePath(kSitemapTxt));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // sitemap.txt follows the order shown after sorting, not the order the pages were added in.
    EXPECT_EQ(QString::fromUtf8(text.readAll()), shown.join("\r\n") + "\r\n");
    // The kept rows are stored in that same order.
    EXPECT_EQ(sql("SELECT TRIM(INFO_URL) FROM SitemapInfo WHERE INFO_Del = 0 ORDER BY INFO_Index"), shown);
}

TEST_F(ResultsPage, Screenshot)
{
    addPages(40);
    select(m_page->addedList(), {2});
    m_page->resize(701, 504);
    testsupport::showAndShoot(*m_page, "quelvar-results-added");
    select(m_page->addedList(), {3, 5});
    // Rows 3 and 5 are deleted, so the deleted tab's shot has rows in it.
    click(CDlgMainCRes::IDC_BTN_ADDPAGE_DEL);
    clickTab(CEntryLists::DeletedTab);
    testsupport::showAndShoot(*m_page, "quelvar-results-deleted");
    clickTab(CEntryLists::DeadLinkTab);
    testsupport::showAndShoot(*m_page, "quelvar-results-dead-links");
    // Sorted by the address, the second click turning the order round.
    clickTab(CEntryLists::AddedTab);
    clickHeading(*m_page->addedList(), 0);
    clickHeading(*m_page->addedList(), 0);
    // p39 comes before p9, so the addresses are not compared as plain text.
    EXPECT_EQ(names(m_page->addedList()).first(), "p39.html");
    testsupport::showAndShoot(*m_page, "quelvar-results-sorted");
}

} // namespace

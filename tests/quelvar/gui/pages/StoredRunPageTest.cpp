/*
 * Tests the page that shows a stored sitemap run. The fixture writes two runs to disk the way the
 * program does (a Log.dat and a run database filled through RunDatabase) and then loads them into
 * g_RunList. ShowRun fills the settings controls at once and schedules the loading of the entry
 * lists, so tests wait on isLoadPending and isLoading before reading the added, deleted and
 * dead-link lists. Every modal dialog the page opens goes through SetModalRunner to m_drive. The
 * generate tests use finishFiles and then check Log.dat, the files in the run folder and the
 * SitemapInfo table.
 */
#include "quelvar/gui/dialogs/DlgMainCResErr.h"
#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/pages/DlgMainCLog.h"
#include "quelvar/gui/pages/EntryLists.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/MyTreeCtrl.h"

#include "quelvar/engine/RunDatabase.h"
#include "quelvar/engine/SitemapStyles.h"

#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "tests/quelvar/gui/pages/HeadingClick.h"
#include "tests/quelvar/RunDatabaseRows.h"
#include "tests/quelvar/gui/shell/ShellFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <array>

namespace {

// Serves as both the project URL and each run's URL, so expected list entries are built by
// appending to it.
const QString kSite = QStringLiteral("http://site.example/");

// A project of http://site.example/ with stored runs written as the program writes them: Log.dat
// with the run's settings and a run database made by the engine's own statements (pages to
// add, deleted pages, dead links, values with their trailing blank). The page's modal dialogs
// go to `drive`.
class StoredRunPage : public shelltest::ShellFixture {
protected:
    // Both runs must be on disk before load(), or find() would not see them in g_RunList.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_group = addGroup("1", "Sites");
        // The project's robots text is set here, and generation writes robots.txt in every
        // FileType case below.
        m_project = addProject(m_group, "11", "site", [](CMyObject& p) {
            p.URL = kSite;
            p.Rot_Robots = "User-agent: *\r\n";
        });
        // The first run has 3 pages and FileType 5 and Style 3; the tests check the check boxes
        // and radio buttons against these values.
        addStoredRun("20261201000000000", 3, [](CMyObject& run) {
            run.FileType = "5";
            run.Style = "3";
            run.Max = "2000";
            run.Count = "500";
            run.Deepth = "4";
            run.Level1 = "0.7";
        });
        // Style 7 lies outside "1".."4", so no style radio button should end up checked for this
        // run.
        addStoredRun("20261202000000000", 2, [](CMyObject& run) { run.Style = "7"; });
        load();
        m_first = find(g_RunList, "20261201000000000");
        m_second = find(g_RunList, "20261202000000000");
        // The pointers are the records inside g_RunList that the page is given, and tests compare
        // the page's record against them.
        ASSERT_TRUE(m_first && m_second);
        m_page = std::make_unique<CDlgMainCLog>();
        m_page->resize(760, 560);
        // Each dialog is counted, even when no driver is set; with no driver the dialog is
        // answered Rejected without running.
        m_page->SetModalRunner([this](QDialog& dialog) {
            ++m_modals;
            return m_drive ? m_drive(dialog) : int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // The page is released before the shell fixture's own teardown, which is the reverse of
        // the order SetUp created them in.
        m_page.reset();
        ShellFixture::TearDown();
    }

    // A run whose pages p0 .. p<n-1> are to be added, one deleted page and one dead link.
    void addStoredRun(const QString& id, int pages, const Settings& settings)
    {
        // Each run gets its own folder under the project folder, named by its id.
        const QString folder = m_project + u'/' + id;
        ASSERT_TRUE(QDir().mkpath(folder));
        CMyObject run;
        run.Name = id;
        run.URL = kSite;
        settings(run);
        // Writes the run's settings as Log.dat, using the tag set kRunLogTags.
        ASSERT_TRUE(CreateTagFile(folder + u'/' + kLogDatName, run, kRunLogTags));
        const QString db = RunDatabaseFile(folder, id);
        // The run database starts as a copy of the template. It is then made owner-writable so the
        // inserts below can run even if the template was read-only.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        RunDatabase database;
        ASSERT_EQ(database.open(db), crawlcode::kOk);
        QList<SitemapInfoRow> kept;
        for (int i = 0; i < pages; ++i)
            kept.append({QStringLiteral("%1%2/p%3.html").arg(run.URL, id.mid(6, 2)).arg(i), QStringLiteral("Page %1").arg(i),
                         "0.8", "2026-12-01T10:00:00+00:00", "Daily"});
        // This single row goes in as removed and is what the deleted list shows.
        const QList<SitemapInfoRow> removed = {{run.URL + "old.html", "Old", "0.4", "", "Never"}};
        ASSERT_EQ(database.insertSitemapRows(kept, removed, true), 0);
        // A URL is queued at depth 1, read back as unchecked to get its index, and then recorded
        // as a 404 dead link. The dead-link list gets its one row this way.
        ASSERT_EQ(database.insertUrl(run.URL + "gone.html", 1), crawlcode::kOk);
        QString url;
        qint64 index = 0;
        ASSERT_EQ(database.selectUnchecked(1, &url, &index), crawlcode::kOk);
        ASSERT_EQ(database.recordDeadLink(url, "404 Not Found", 1, index), crawlcode::kOk);
    }

    CNListCtrlEx* added() const { return m_page->lists()->addedList(); }
    CNListCtrlEx* deleted() const { return m_page->lists()->deletedList(); }
    CNListCtrlEx* dead() const { return m_page->lists()->deadLinkList(); }
    // Returns the text of column c for every row, in the order the list shows them.
    static QStringList column(const CNListCtrlEx* list, int c = 0)
    {
        QStringList out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out << list->GetItemText(i, c);
        return out;
    }
    // Waits for both the delay and the load to end, so the lists hold the whole run when this
    // returns.
    void showAndLoad(CMyObject* run)
    {
        m_page->ShowRun(run);
        EXPECT_EVENTUALLY(!m_page->isLoadPending() && !m_page->isLoading());
    }
    QString runFile(const CMyObject* run, const QString& name) const { return QDir(run->FolderPath).filePath(name); }
    // Runs the statement directly on the run's database file, bypassing the page.
    QStringList sql(const CMyObject* run, const char* statement) const
    {
        return queryRows(RunDatabaseFile(run->FolderPath, run->Name), statement);
    }
    // The generated-files page as a person uses it: waits for the end, then OK.
    static int finishFiles(QDialog& dialog)
    {
        auto* files = dynamic_cast<CDlgMainCResFile*>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        EXPECT_EVENTUALLY(files->finished());
        files->OnOK();
        return files->result();
    }

    QString m_group;
    QString m_project;
    CMyObject* m_first = nullptr;
    CMyObject* m_second = nullptr;
    std::unique_ptr<CDlgMainCLog> m_page;
    // When empty, the modal runner answers every dialog Rejected.
    std::function<int(QDialog&)> m_drive;
    // Tests compare this against 0 or 1 to learn whether a click opened a dialog.
    int m_modals = 0;
};

TEST_F(StoredRunPage, ShowRunShowsTheSettingsAtOnceAndTheEntriesHalfASecondLater)
{
    m_page->ShowRun(m_first);
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_URL)->text(), kSite);
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_DEPTH)->text(), "4");
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_COUNT)->text(), "500");
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_MAX)->text(), "2000");
    // FileType 5 is binary 0101, which sets bits 0 and 2.
    const bool checks[4] = {true, false, true, false}; // FileType 5
    for (int bit = 0; bit < 4; ++bit)
        EXPECT_EQ(m_page->fileTypeCheck(bit)->isChecked(), checks[bit]) << bit;
    // Style "3" maps to radio index 2, one below the style number.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_page->styleRadio(i)->isChecked(), i == 2) << i;
    // The lists wait for the timer.
    EXPECT_TRUE(m_page->isLoadPending());
    EXPECT_EQ(m_page->loadTimerInterval(), CDlgMainCLog::kLoadDelayMs);
    EXPECT_EQ(CDlgMainCLog::kLoadDelayMs, 500);
    // Before the timer fires, the settings are shown but no entries have been loaded.
    EXPECT_EQ(added()->GetItemCount(), 0);

    EXPECT_EVENTUALLY(!m_page->isLoadPending() && !m_page->isLoading());
    EXPECT_EQ(column(added()), (QStringList{kSite + "01/p0.html", kSite + "01/p1.html", kSite + "01/p2.html"}));
    EXPECT_EQ(column(added(), 1), (QStringList{"0.8", "0.8", "0.8"}));
    EXPECT_EQ(m_page->lists()->titleOf(added(), 2), "Page 2");
    // After loading, the first row of both the added and the deleted list is selected.
    EXPECT_EQ(added()->GetSelectedItems(), QList<int>{0});
    EXPECT_EQ(deleted()->GetSelectedItems(), QList<int>{0});
    EXPECT_EQ(column(deleted()), QStringList{kSite + "old.html"});
    EXPECT_EQ(column(dead(), 1), QStringList{"404 Not Found"});
    // The site count equals the number of pages to add (3), not counting deleted pages or dead
    // links.
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_SITE_COUNT)->text(), "3");
    EXPECT_EQ(m_page->lists()->totalLabel()->text(), "Total: 3");

    // A style outside "1".."4" checks no button; the tab shown stays.
    m_page->lists()->ShowTab(CEntryLists::DeadLinkTab);
    showAndLoad(m_second);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(m_page->styleRadio(i)->isChecked()) << i;
    EXPECT_EQ(m_page->lists()->shownTab(), CEntryLists::DeadLinkTab);
    EXPECT_EQ(m_page->lists()->totalLabel()->text(), "Total: 1");
    EXPECT_EQ(m_page->edit(CDlgMainCLog::IDC_EDIT_SITE_COUNT)->text(), "2");
    // One load per ShowRun, because each one was waited out.
    EXPECT_EQ(m_page->loadsStarted(), 2);
}

TEST_F(StoredRunPage, TwoSelectionsWithinTheDelayLoadOnceAndALaterLoadDropsTheOneBefore)
{
    m_page->ShowRun(m_first);
    // The second call within the delay replaces the first, so only the second run is ever loaded.
    m_page->ShowRun(m_second);
    EXPECT_EVENTUALLY(!m_page->isLoadPending() && !m_page->isLoading());
    EXPECT_EQ(m_page->loadsStarted(), 1);
    EXPECT_EQ(column(added()), (QStringList{kSite + "02/p0.html", kSite + "02/p1.html"}));

    // A load under way when the next begins: none of its rows reach the lists.
    m_page->ShowRun(m_first);
    // Calling OnTimer directly starts the load at once, so the next ShowRun lands while this load
    // is running.
    m_page->OnTimer();
    m_page->ShowRun(m_second);
    m_page->OnTimer();
    EXPECT_EVENTUALLY(!m_page->isLoading());
    // Delivers any rows still queued. The counts equal the second run alone (2, 1, 1), which shows
    // the first run's 3 rows were dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(added()->GetItemCount(), 2);
    EXPECT_EQ(deleted()->GetItemCount(), 1);
    EXPECT_EQ(dead()->GetItemCount(), 1);
}

TEST_F(StoredRunPage, DeletingTheShownRunStopsItsLoad)
{
    // In the 500 ms: no load starts.
    CDlgMain window;
    // Selecting the run in the main window gives it to the stored-run page and starts the delay.
    window.SelectRecord(m_first);
    CDlgMainCLog* page = window.storedRunPage();
    ASSERT_EQ(page->record(), m_first);
    ASSERT_TRUE(page->isLoadPending());
    const QString folder = m_first->FolderPath;
    // Deleting the record in the tree detaches it from the page, cancels the pending load and
    // removes the run folder.
    window.tree()->DeleteRecord(m_first);
    // The record has been deleted, so the fixture's pointer is not used again.
    m_first = nullptr;
    EXPECT_FALSE(page->isLoadPending());
    EXPECT_EQ(page->record(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(page->loadsStarted(), 0);

    // With a load under way: what it had not delivered never arrives.
    m_page->ShowRun(m_second);
    m_page->OnTimer();
    // Detaching while a load runs stops it, and the processEvents below delivers none of its rows.
    m_page->DetachRecord(m_second);
    QCoreApplication::processEvents();
    EXPECT_EQ(added()->GetItemCount(), 0);
    EXPECT_EQ(dead()->GetItemCount(), 0);
    EXPECT_FALSE(m_page->isLoading());
}

// checks holds the four file-type boxes, fileType the value expected in Log.dat, and files the
// expected folder listing in name order.
struct GenerateCase {
    std::array<bool, 4> checks;
    const char* fileType;
    QStringList files;
};

class StoredRunGenerate : public StoredRunPage, public testing::WithParamInterface<GenerateCase> {};

// Each case sets the file-type boxes, picks style 2, reorders and deletes entries, generates, and
// checks what was written.
TEST_P(StoredRunGenerate, WritesFileTypeAndStyleIntoLogDatAndTheFilesIntoTheRunFolder)
{
    const GenerateCase& c = GetParam();
    showAndLoad(m_first);
    // The last page first, the first one deleted.
    added()->clearSelection();
    added()->SelectItem(2);
    m_page->lists()->MoveFirstSelected(0);
    added()->clearSelection();
    added()->SelectItem(1);
    m_page->lists()->OnDelete();
    for (int bit = 0; bit < 4; ++bit)
        m_page->fileTypeCheck(bit)->setChecked(c.checks[size_t(bit)]);
    // Radio index 1 is written as Style "2".
    m_page->styleRadio(1)->setChecked(true);
    m_drive = finishFiles;

    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    // Exactly one dialog, the generated-files page, is opened by the click.
    EXPECT_EQ(m_modals, 1);
    EXPECT_FALSE(m_page->filesPage()->failed());
    EXPECT_FALSE(m_page->isGenerating());
    EXPECT_EQ(m_first->FileType, c.fileType);
    EXPECT_EQ(m_first->Style, "2");

    // Log.dat: UTF-16LE behind its mark, the two tags rewritten, the others as they were.
    QFile log(runFile(m_first, kLogDatName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The file must start with the UTF-16LE byte order mark FF FE.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two mark bytes and reads the rest as 16-bit units, half the remaining byte count.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("<Sitemap_FileType>%1</Sitemap_FileType>").arg(c.fileType))) << text.toStdString();
    EXPECT_TRUE(text.contains("<Sitemap_Style>2</Sitemap_Style>"));
    // Level1 and Name must survive the rewrite unchanged.
    EXPECT_TRUE(text.contains("<Sitemap_Level1>0.7</Sitemap_Level1>"));
    EXPECT_TRUE(text.contains("<Sitemap_Name>20261201000000000</Sitemap_Name>"));

    // Only sitemap output extensions are listed, so Log.dat and the database are not counted.
    QStringList files = QDir(m_first->FolderPath).entryList({"*.xml", "*.gz", "*.html", "*.txt", "*.xsl"}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, c.files);
    // Rows are stored in the order shown: kept pages with INFO_Del 0 come first, then deleted ones
    // with 1, the existing old.html before the newly deleted p0.
    EXPECT_EQ(sql(m_first, "SELECT TRIM(INFO_URL), INFO_Del FROM SitemapInfo ORDER BY INFO_Index"),
              (QStringList{kSite + "01/p2.html|0", kSite + "01/p1.html|0", kSite + "old.html|1", kSite + "01/p0.html|1"}));

    // Shown again, the run reads back as it was left.
    showAndLoad(m_first);
    EXPECT_EQ(column(added()), (QStringList{kSite + "01/p2.html", kSite + "01/p1.html"}));
    EXPECT_EQ(m_page->fileTypeCheck(3)->isChecked(), c.checks[3]);
}

// The third argument names each case after its FileType value, e.g. FileType15.
INSTANTIATE_TEST_SUITE_P(FileTypes, StoredRunGenerate,
                         testing::Values(GenerateCase{{false, false, false, false}, "0", {kRobotsTxt}},
                                         GenerateCase{{false, false, false, true}, "8", {kRobotsTxt, kSitemapTxt}},
                                         GenerateCase{{true, true, true, true}, "15", {kRobotsTxt, kSitemapHtml, kSitemapTxt, kSitemapXml, kSitemapGz, kSitemapXsl}}),
                         [](const testing::TestParamInfo<GenerateCase>& param) { return std::string("FileType") + param.param.fileType; });

TEST_F(StoredRunPage, AHeadingClickSortsTheEntriesAndGenerateWritesTheOrderShown)
{
    showAndLoad(m_first);
    // The page must be exposed so the heading clicks reach real widgets.
    testsupport::showExposed(*m_page);
    // The first click puts the addresses in ascending order, as they were; the second turns it.
    clickHeading(*added(), 0);
    clickHeading(*added(), 0);
    const QStringList shown = column(added());
    EXPECT_EQ(shown, (QStringList{kSite + "01/p2.html", kSite + "01/p1.html", kSite + "01/p0.html"}));
    // Adds bit 3 to FileType 5 so sitemap.txt is also written.
    QTest::mouseClick(m_page->fileTypeCheck(3), Qt::LeftButton); // sitemap.txt too
    ASSERT_TRUE(m_page->fileTypeCheck(3)->isChecked());
    m_drive = finishFiles;
    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    ASSERT_FALSE(m_page->filesPage()->failed());
    QFile text(runFile(m_first, kSitemapTxt));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // sitemap.txt holds one URL per line in the order shown, each line ended by CRLF including the
    // last.
    EXPECT_EQ(QString::fromUtf8(text.readAll()), shown.join("\r\n") + "\r\n");
    EXPECT_EQ(sql(m_first, "SELECT TRIM(INFO_URL) FROM SitemapInfo WHERE INFO_Del = 0 ORDER BY INFO_Index"), shown);
}

TEST_F(StoredRunPage, GenerateWaitsForTheLoadAndARunWithoutItsDatabaseEndsWithOkShown)
{
    // Pressed before the entries are there: nothing happens.
    m_page->ShowRun(m_first);
    // While the load is pending, Generate does nothing and opens no dialog.
    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    EXPECT_EQ(m_modals, 0);

    EXPECT_EVENTUALLY(!m_page->isLoadPending() && !m_page->isLoading());
    const QString db = RunDatabaseFile(m_first->FolderPath, m_first->Name);
    // With its database removed, the run still loads, but with empty lists and a total of 0.
    ASSERT_TRUE(QFile::remove(db));
    showAndLoad(m_first);
    EXPECT_EQ(added()->GetItemCount(), 0);
    EXPECT_EQ(m_page->lists()->totalLabel()->text(), "Total: 0");
    m_drive = finishFiles;
    // The generated-files page then reports failure, names the missing .mdb in its detail line and
    // leaves OK visible.
    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    EXPECT_EQ(m_modals, 1);
    EXPECT_TRUE(m_page->filesPage()->failed());
    EXPECT_EQ(m_page->filesPage()->infoLine()->text(), LangText("IDC_STC_INFO_REGEN_FAILED"));
    EXPECT_TRUE(m_page->filesPage()->detailLine()->text().contains(m_first->Name + ".mdb"));
    EXPECT_TRUE(m_page->filesPage()->okButton()->isVisibleTo(m_page->filesPage()));
    // A failed generation neither recreates the database nor writes sitemap.xml.
    EXPECT_FALSE(QFile::exists(db));
    EXPECT_FALSE(QFile::exists(runFile(m_first, kSitemapXml)));

    // A run whose Log.dat is gone is not generated again.
    ASSERT_TRUE(QFile::remove(runFile(m_first, kLogDatName)));
    QTest::mouseClick(m_page->generateButton(), Qt::LeftButton);
    EXPECT_EQ(m_modals, 1);
    EXPECT_FALSE(QFile::exists(runFile(m_first, kLogDatName)));
}

TEST_F(StoredRunPage, ARestoredDeadLinkGetsTheRunsPriorityAndAClearedOneLeavesTheDatabase)
{
    showAndLoad(m_first);
    m_page->lists()->ShowTab(CEntryLists::DeadLinkTab);
    // These two rows follow the loaded gone.html, giving three dead links in total.
    m_page->lists()->addDeadLinks({{"http://other.example/x", "Timeout"}, {kSite + "gone2.html", "404"}});
    // The restore prompt is answered with a title and OK, and that title becomes the restored
    // entry's title.
    m_drive = [](QDialog& dialog) {
        auto& prompt = dynamic_cast<CDlgMainCResErr&>(dialog);
        prompt.lineEdit()->setText("Back again");
        prompt.OnOK();
        return prompt.result();
    };
    // The dead links: gone.html (in the run's database), other.example/x, gone2.html.
    for (int row : {2, 1}) {
        dead()->clearSelection();
        dead()->SelectItem(row);
        m_page->lists()->OnRestore();
    }
    // Depth 1 of the run's own site: its Level1; another host: none.
    EXPECT_EQ(column(added()).mid(3), (QStringList{kSite + "gone2.html", "http://other.example/x"}));
    // gone2.html is on the run's host at depth 1 and so gets Level1 (0.7); the other host gets an
    // empty priority.
    EXPECT_EQ(column(added(), 1).mid(3), (QStringList{"0.7", ""}));
    EXPECT_EQ(m_page->lists()->titleOf(added(), 3), "Back again");

    // Confirmation prompts are answered Ok, so the clear goes ahead.
    answer = platform::MessageAnswer::Ok;
    dead()->SelectItem(0);
    m_page->lists()->OnClear();
    EXPECT_EQ(dead()->GetItemCount(), 0);
    // Clearing removes the dead link from the run's database as well as from the list.
    EXPECT_EQ(sql(m_first, "SELECT COUNT(*) FROM DeadLink"), QStringList{"0"});
}

TEST_F(StoredRunPage, Screenshot)
{
    // A third run with 40 pages fills the list enough for the screenshots.
    addStoredRun("20261203000000000", 40, [](CMyObject& run) {
        run.URL = "http://www.example-shop.com/";
        run.Max = "1000";
        run.Deepth = "3";
        run.FileType = "11";
        run.Style = "2";
    });
    // Loads again so that g_RunList picks up the run just written.
    load();
    CMyObject* run = find(g_RunList, "20261203000000000");
    ASSERT_NE(run, nullptr);
    // A fresh page is used so the third run is the first one it shows.
    m_page = std::make_unique<CDlgMainCLog>();
    m_page->resize(760, 560);
    showAndLoad(run);
    added()->clearSelection();
    added()->SelectItem(2);
    testsupport::showAndShoot(*m_page, "quelvar-stored-run");
    m_page->lists()->ShowTab(CEntryLists::DeadLinkTab);
    testsupport::showAndShoot(*m_page, "quelvar-stored-run-dead-links");
    // Replaces the fixture's runner so the generated-files page can be photographed before it is
    // accepted.
    m_page->SetModalRunner([](QDialog& dialog) {
        auto* files = dynamic_cast<CDlgMainCResFile*>(&dialog);
        EXPECT_EVENTUALLY(files->finished());
        testsupport::showAndShoot(*files, "quelvar-stored-run-regenerated");
        files->OnOK();
        return files->result();
    });
    // Calls the handler directly instead of clicking the button.
    m_page->OnGenerate();
    EXPECT_TRUE(QFile::exists(QDir(run->FolderPath).filePath(kSitemapXml)));

    // In the main window, as a person finds it by selecting the run in the tree.
    m_page.reset();
    CDlgMain window;
    window.SelectRecord(run);
    EXPECT_EVENTUALLY(!window.storedRunPage()->isLoadPending() && !window.storedRunPage()->isLoading());
    // Selecting a stored run in the tree makes the stored-run page the one the window shows.
    EXPECT_EQ(window.currentPage(), static_cast<QWidget*>(window.storedRunPage()));
    testsupport::showAndShoot(window, "quelvar-main-stored-run");
}

} // namespace

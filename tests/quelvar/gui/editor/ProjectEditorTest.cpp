/*
 * Tests the project editor on its own, built by EditorFixture over a Product folder. It covers tab
 * navigation by the strip, Next/Last and ShowTab, and the crawl-now signal. It also covers how
 * LoadProject and SaveProject move each record field between the tabs and the project's
 * Product.dat. Saves are compared byte for byte with the earlier file or with elements() encoded
 * by tagFileBytes. Values holding tag text must be refused with one message, and the URL and
 * Robots text must reach the record before any save.
 */
#include "EditorFixture.h"

#include "quelvar/gui/editor/DlgMainCProFtp.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/editor/DlgMainCProRot.h"
#include "quelvar/gui/editor/DlgMainCProSch.h"
#include "quelvar/gui/editor/DlgMainCProXml.h"
#include "quelvar/gui/editor/TabControls.h"

#include "quelvar/engine/ProductFolder.h"
#include "quelvar/engine/Schedule.h"

#include "skin/NButtonEx.h"
#include "skin/SkinTab.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class ProjectEditor : public EditorFixture {
protected:
    // Only the tab of the index is visible, and the strip and the buttons agree with it.
    void expectTab(int index)
    {
        // Last is enabled on every tab but the first, and Next on every tab but the last.
        CDlgMainCPro& e = editor();
        EXPECT_EQ(e.currentTab(), index);
        EXPECT_EQ(e.tabStrip()->GetCurSel(), index);
        for (int i = 0; i < CDlgMainCPro::kTabCount; ++i)
            EXPECT_EQ(e.tab(i)->isVisible(), i == index) << "tab " << i << " with " << index << " current";
        EXPECT_EQ(e.lastButton()->isEnabledFlag(), index != 0);
        EXPECT_EQ(e.nextButton()->isEnabledFlag(), index != CDlgMainCPro::kTabCount - 1);
    }
};

// Every field of the record with a value of its own, none of them a default, each one a
// value the tabs show and give back exactly.
void everyFieldSet(CMyObject& p)
{
    p.URL = QStringLiteral("http://www.example.com/shop/");
    p.Deepth = QStringLiteral("3");
    p.Timeout = QStringLiteral("20 S");
    p.Count = QStringLiteral("1234");
    p.Type = QStringLiteral("37");
    p.FileType = QStringLiteral("11");
    p.Style = QStringLiteral("3");
    p.Max = QStringLiteral("1500");
    p.LastTime = QStringLiteral("Current");
    p.Freq = QStringLiteral("Weekly");
    p.Level1 = QStringLiteral("0.9");
    p.Level2 = QStringLiteral("0.7");
    p.Level3 = QStringLiteral("0.5");
    p.Level4 = QStringLiteral("0.3");
    p.Level5 = QStringLiteral("0.0");
    p.Rot_Upload = 0;
    // The robots text already names the sitemap of the URL, so loading and saving leave it as it
    // is, and the byte-for-byte check holds.
    p.Rot_Robots = QStringLiteral("User-agent: *\r\nDisallow: /tmp\r\nSitemap: http://www.example.com/sitemap.xml");
    p.Ping_Type = QStringLiteral("141");
    p.Ftp_Username = QStringLiteral("anna");
    p.Ftp_Password = QStringLiteral("s3cret pass");
    p.Ftp_Passive = 0;
    p.Ftp_Port = 2121;
    p.Ftp_Path = QStringLiteral("ftp://ftp.example.com/htdocs");
    p.Sch_Type = 3;
    p.Sch_Time = QStringLiteral("1767000000");
    p.Sch_Week = QStringLiteral("42");
    p.Sch_Day = QStringLiteral("17");
}

QString elements(const QList<std::pair<QString, QString>>& tagsAndValues)
{
    // Builds "<tag>value</tag>" for each pair: inserting '/' at index 1 turns "<Sitemap_Name>"
    // into "</Sitemap_Name>". The elements are joined with CRLF, with no line end after the last
    // one.
    QStringList parts;
    for (const auto& [tag, value] : tagsAndValues)
        parts << tag + value + QString(tag).insert(1, u'/');
    return parts.join(QStringLiteral("\r\n"));
}

} // namespace

TEST_F(ProjectEditor, TheStripNextLastAndShowTabAgreeOnOneVisibleTab)
{
    CDlgMainCPro& e = editor();
    testsupport::showExposed(e);
    // OnLast on the first tab and OnNext on the last change nothing; stepping back from 4 gives 3.
    expectTab(0);
    e.OnLast();
    expectTab(0);
    for (int i = 1; i < CDlgMainCPro::kTabCount; ++i) {
        QTest::mouseClick(e.nextButton(), Qt::LeftButton);
        expectTab(i);
    }
    e.OnNext();
    expectTab(4);
    e.OnLast();
    expectTab(3);

    // A real click at the centre of the second tab's rectangle switches tabs. ShowTab(5) lies past
    // the last index, 4, and leaves tab 0 current.
    const QPoint second = e.tabStrip()->tabRect(1).center();
    QTest::mouseClick(e.tabStrip(), Qt::LeftButton, {}, second);
    EXPECT_EVENTUALLY(e.currentTab() == 1);
    expectTab(1);
    e.ShowTab(0);
    expectTab(0);
    e.ShowTab(5);
    expectTab(0);

    // Loading a project here leaves tab 0; after ShowTab(2), loading another record keeps tab 2.
    e.LoadProject(project());
    expectTab(0);
    e.ShowTab(2);
    e.LoadProject(g_ProjectList);
    EXPECT_EQ(e.currentTab(), 2) << "another project keeps the tab";
}

TEST_F(ProjectEditor, TheCrawlNowButtonAsksForACrawl)
{
    CDlgMainCPro& e = editor();
    testsupport::showExposed(e);
    QSignalSpy asked(&e, &CDlgMainCPro::crawlNowRequested);
    QTest::mouseClick(e.crawlNowButton(), Qt::LeftButton);
    EXPECT_EQ(asked.count(), 1);
}

// Load then save gives the file back byte for byte, every tag in its place; a save after
// a change of each control puts that control's value into its tag.
TEST_F(ProjectEditor, EveryFieldGoesToItsTagAndBack)
{
    CMyObject* p = project(everyFieldSet);
    // before is read after project() wrote the file, so a load and a save must reproduce it byte
    // for byte without any message.
    const QByteArray before = bytesOf(p->DatPath);
    CDlgMainCPro& e = editor();
    e.LoadProject(p);
    EXPECT_EQ(e.siteInfoTab()->depthList()->currentText(), "3");
    EXPECT_EQ(e.xmlTab()->levelList(2)->currentText(), "0.7");
    EXPECT_TRUE(e.schedulerTab()->weekdayCheck(1)->isChecked());
    e.SaveProject(p);
    EXPECT_EQ(bytesOf(p->DatPath), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    using Change = std::function<void(CDlgMainCPro&)>;
    struct Case {
        const char* what;
        Change change;
        QString tag;
        QString value;
    };
    // Expected values follow from everyFieldSet. 549 is Type 37 plus 512 for extension 9, and 15
    // is FileType 11 plus 4 for file check 2. 140 is Ping_Type 141 with 0x1 cleared. The robots
    // edit's LF lines are stored with CRLF, and choosing None stores kind 1.
    const Case cases[] = {
        {"start URL", [](CDlgMainCPro& t) { t.siteInfoTab()->urlEdit()->setText("http://other.example/"); }, tags::kUrl, "http://other.example/"},
        {"depth", [](CDlgMainCPro& t) { t.siteInfoTab()->depthList()->setCurrentIndex(0); }, tags::kDeepth, "1"},
        {"time-out", [](CDlgMainCPro& t) { t.siteInfoTab()->timeoutList()->setCurrentIndex(5); }, tags::kTimeout, "30 S"},
        {"count", [](CDlgMainCPro& t) { t.siteInfoTab()->countEdit()->setText("777"); }, tags::kCount, "777"},
        {"extensions", [](CDlgMainCPro& t) { t.siteInfoTab()->extensionCheck(9)->setChecked(true); }, tags::kType, "549"},
        {"file types", [](CDlgMainCPro& t) { t.xmlTab()->fileCheck(2)->setChecked(true); }, tags::kFileType, "15"},
        {"style", [](CDlgMainCPro& t) { t.xmlTab()->styleRadio(1)->setChecked(true); }, tags::kStyle, "1"},
        {"URLs per file", [](CDlgMainCPro& t) { t.xmlTab()->maxEdit()->setText("42"); }, tags::kMax, "42"},
        {"lastmod", [](CDlgMainCPro& t) { t.xmlTab()->lastModList()->setCurrentIndex(2); }, tags::kLastTime, "None"},
        {"frequency", [](CDlgMainCPro& t) { t.xmlTab()->freqList()->setCurrentIndex(6); }, tags::kFreq, "Never"},
        {"level 5", [](CDlgMainCPro& t) { t.xmlTab()->levelList(5)->setCurrentIndex(10); }, tags::kLevel5, "1.0"},
        {"upload robots", [](CDlgMainCPro& t) { t.robotsTab()->uploadCheck()->setChecked(true); }, tags::kRotUpload, "1"},
        {"robots text", [](CDlgMainCPro& t) { t.robotsTab()->robotsEdit()->setPlainText("User-agent: *\nDisallow: /"); }, tags::kRotRobots, "User-agent: *\r\nDisallow: /"},
        {"FTP address", [](CDlgMainCPro& t) { t.ftpTab()->pathEdit()->setText("ftp://127.0.0.1/web"); }, tags::kFtpPath, "ftp://127.0.0.1/web"},
        {"FTP user", [](CDlgMainCPro& t) { t.ftpTab()->userEdit()->setText("bob"); }, tags::kFtpUsername, "bob"},
        {"FTP password", [](CDlgMainCPro& t) { t.ftpTab()->passwordEdit()->setText("pw"); }, tags::kFtpPassword, "pw"},
        {"FTP port", [](CDlgMainCPro& t) { t.ftpTab()->portEdit()->setText("990"); }, tags::kFtpPort, "990"},
        {"passive", [](CDlgMainCPro& t) { t.ftpTab()->passiveCheck()->setChecked(true); }, tags::kFtpPassive, "1"},
        {"engines", [](CDlgMainCPro& t) { t.ftpTab()->engineCheck(0x1)->setChecked(false); }, tags::kPingType, "140"},
        {"schedule kind", [](CDlgMainCPro& t) { t.schedulerTab()->kindRadio(kScheduleNone)->click(); }, tags::kSchType, "1"},
    };
    for (const Case& c : cases) {
        // Each case reloads p, changes one control and saves, then checks that control's tag and
        // that the name tag survived the save.
        e.LoadProject(p);
        c.change(e);
        e.SaveProject(p);
        EXPECT_EQ(stored(p, c.tag), c.value) << c.what;
        EXPECT_EQ(stored(p, tags::kName), "example.com") << c.what;
    }
}

// A Product.dat as the new-project wizard leaves it: the save appends the other tags in the
// table's order, the name stays, and what the tabs make of the missing values is stored.
TEST_F(ProjectEditor, AWizardsFileGetsEveryTagAppendedInOrder)
{
    // Folder "9" is a new project whose Product.dat holds only kNewProjectTags, as the wizard
    // leaves it.
    const QString folder = m_group + QStringLiteral("/9");
    ASSERT_TRUE(QDir().mkpath(folder));
    CMyObject created;
    created.Name = QStringLiteral("new site");
    created.URL = QStringLiteral("http://www.example.com");
    ASSERT_TRUE(CreateTagFile(folder + u'/' + kProductDatName, created, kNewProjectTags));
    load();
    CMyObject* p = find(g_ProjectList, QStringLiteral("new site"));
    ASSERT_NE(p, nullptr);

    editor().LoadProject(p);
    EXPECT_EQ(messages, QStringList{LangText("MORE_THAN_3000")}) << "the empty URLs per file is refused as it loads";
    // Missing values are saved as the tabs show them: URLs per file falls back to 200 and Style
    // stays empty. The robots text is just the Sitemap line, with "/sitemap.xml" appended to a URL
    // that is itself stored without a slash.
    editor().SaveProject(p);
    const QString expected = elements({
        {tags::kName, "new site"},
        {tags::kUrl, "http://www.example.com"},
        {tags::kDeepth, "1"},
        {tags::kTimeout, "15 S"},
        {tags::kCount, "40000"},
        {tags::kType, "0"},
        {tags::kFileType, "1"},
        {tags::kStyle, ""},
        {tags::kMax, "200"},
        {tags::kLastTime, "Auto"},
        {tags::kFreq, "Always"},
        {tags::kLevel1, "0.0"},
        {tags::kLevel2, "0.0"},
        {tags::kLevel3, "0.0"},
        {tags::kLevel4, "0.0"},
        {tags::kLevel5, "0.0"},
        {tags::kRotUpload, "1"},
        {tags::kRotRobots, "Sitemap: http://www.example.com/sitemap.xml"},
        {tags::kPingType, "0"},
        {tags::kFtpUsername, ""},
        {tags::kFtpPassword, ""},
        {tags::kFtpPassive, "1"},
        {tags::kFtpPort, "0"},
        {tags::kFtpPath, ""},
        {tags::kSchType, "1"},
        {tags::kSchTime, ""},
        {tags::kSchWeek, ""},
        {tags::kSchDay, ""},
    });
    EXPECT_EQ(bytesOf(p->DatPath), tagFileBytes(expected));
}

TEST_F(ProjectEditor, OnlyTheLoadedProjectIsSavedAndAGoneFileLeavesTheRecordAlone)
{
    CMyObject* p = project(everyFieldSet);
    CDlgMainCPro& e = editor();
    CMyObject other;
    // other shares p's DatPath but is not the loaded record, so saving into it leaves it as
    // constructed; a null record is passed as well.
    other.DatPath = p->DatPath;
    e.LoadProject(p);
    e.SaveProject(&other);
    EXPECT_EQ(other.URL, "http://") << "not the editor's project";
    e.SaveProject(nullptr);

    // With the file deleted, the save still puts the count into the record, does not create the
    // file again and shows no message.
    ASSERT_TRUE(QFile::remove(p->DatPath));
    e.siteInfoTab()->countEdit()->setText("99");
    e.SaveProject(p);
    EXPECT_EQ(p->Count, "99");
    EXPECT_FALSE(QFile::exists(p->DatPath));
    EXPECT_TRUE(messages.isEmpty());
}

// Tag text in a value would end the element early when the file is read back.
TEST_F(ProjectEditor, AValueHoldingTagTextIsRefusedAndTheFileKeepsItsValue)
{
    CMyObject* p = project(everyFieldSet);
    CDlgMainCPro& e = editor();
    e.LoadProject(p);
    // One value holds a closing tag and the other an opening tag; both are refused with a single
    // message.
    e.ftpTab()->userEdit()->setText("x</Sitemap_Ftp_Username>y");
    e.robotsTab()->robotsEdit()->setPlainText("Disallow: /<Sitemap_Name>");
    e.siteInfoTab()->countEdit()->setText("321");
    e.SaveProject(p);
    EXPECT_EQ(messages, QStringList{LangText("ID_MSG_TAG_TEXT_REFUSED")});
    // Refused values come back from the record: file, record and edit all still read "anna", and
    // the robots tag still equals the record's text.
    EXPECT_EQ(stored(p, tags::kFtpUsername), "anna");
    EXPECT_EQ(p->Ftp_Username, "anna");
    EXPECT_EQ(e.ftpTab()->userEdit()->text(), "anna") << "the tab shows what is kept";
    EXPECT_EQ(stored(p, tags::kRotRobots), p->Rot_Robots);
    EXPECT_EQ(stored(p, tags::kCount), "321") << "the other values are saved";
    EXPECT_EQ(stored(p, tags::kName), "example.com");
}

// The Site Info tab's URL is in the record at once; the Robots tab follows it before any save.
TEST_F(ProjectEditor, EditingTheSiteAddressRewritesTheRobotsLineAtOnce)
{
    CMyObject* p = project(everyFieldSet);
    CDlgMainCPro& e = editor();
    testsupport::showExposed(e);
    e.LoadProject(p);
    QLineEdit* url = e.siteInfoTab()->urlEdit();
    // keyClicks types one character at a time, so the record follows the text as it changes,
    // before any save.
    url->selectAll();
    QTest::keyClicks(url, "https://new.example.org");
    EXPECT_EVENTUALLY(p->URL == "https://new.example.org/") << "in the record, with the folder slash the Robots tab adds";
    const QString expected = "User-agent: *\r\nDisallow: /tmp\r\nSitemap: https://new.example.org/sitemap.xml";
    EXPECT_EVENTUALLY(p->Rot_Robots == expected);
    e.ShowTab(CDlgMainCPro::RobotsTab);
    // The edit shows LF where the record and the file hold CRLF.
    EXPECT_EQ(e.robotsTab()->robotsEdit()->toPlainText(), QString(expected).replace("\r\n", "\n"));
    e.ShowTab(CDlgMainCPro::SiteInfoTab);
    // Showing the Robots tab a second time must not add a second Sitemap line.
    e.ShowTab(CDlgMainCPro::RobotsTab);
    EXPECT_EQ(p->Rot_Robots, expected) << "shown twice, the same text";
    EXPECT_EQ(stored(p, tags::kRotRobots), "User-agent: *\r\nDisallow: /tmp\r\nSitemap: http://www.example.com/sitemap.xml")
        << "nothing is saved before the editor saves";
}

TEST_F(ProjectEditor, TheRobotsTabKeepsWhatWasTypedWhenItIsHidden)
{
    CMyObject* p = project(everyFieldSet);
    CDlgMainCPro& e = editor();
    testsupport::showExposed(e);
    e.LoadProject(p);
    e.ShowTab(CDlgMainCPro::RobotsTab);
    // Hiding the tab writes its text, with LF turned to CRLF, and the upload flag into the record.
    // Showing it again appends a Sitemap line built from the URL, because the typed text had none.
    e.robotsTab()->robotsEdit()->setPlainText("User-agent: bot\nDisallow: /x");
    e.robotsTab()->uploadCheck()->setChecked(true);
    e.ShowTab(CDlgMainCPro::FtpTab);
    EXPECT_EQ(p->Rot_Robots, "User-agent: bot\r\nDisallow: /x");
    EXPECT_EQ(p->Rot_Upload, 1);
    e.ShowTab(CDlgMainCPro::RobotsTab);
    EXPECT_EQ(p->Rot_Robots, "User-agent: bot\r\nDisallow: /x\r\nSitemap: http://www.example.com/sitemap.xml")
        << "shown again, it names the sitemap";
}

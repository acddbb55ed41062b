/*
 * Runs the project editor as a page of the main window. SelectRecord loads a record into the
 * editor page, and selecting another record saves the first one into its record and its
 * Product.dat. The tests check that save, that Enter and Escape inside the editor never finish the
 * window, one screenshot per tab, and that the Generate button goes through the main window's
 * crawl request. SetUp builds one group with two projects, loads the tree, and only then creates
 * the window.
 */
#include "tests/quelvar/gui/shell/ShellFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/editor/DlgMainCProRot.h"
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "tests/support/WindowShow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The main window over one group with a project set up as a person would have it.
class EditorInMainWindow : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        const QString group = addGroup("1", "Customer sites");
        addProject(group, "11", "example.com", [](CMyObject& p) {
            p.URL = QStringLiteral("http://www.example.com/");
            // The robots text ends in "Sitemap: " with no address; the save completes that line
            // from the URL, as the first test expects.
            p.Rot_Robots = QStringLiteral("User-agent: *\r\nDisallow: /cgi-bin/\r\nDisallow: /tmp/\r\n\r\nSitemap: ");
            p.Ftp_Path = QStringLiteral("ftp://ftp.example.com/htdocs");
            p.Ftp_Username = QStringLiteral("webmaster");
            p.Ping_Type = QStringLiteral("13");
            p.Sch_Type = 4;
            p.Sch_Time = QStringLiteral("1767250800");
            p.Sch_Day = QStringLiteral("15");
            p.Type = QStringLiteral("7");
        });
        addProject(group, "12", "shop.example.org");
        LoadProjectTree();
        m_window = std::make_unique<CDlgMain>();
        // The spy records every finished signal, so a key that closed the window would appear in
        // it.
        m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
    }
    void TearDown() override
    {
        // The spy is freed before the window it watches.
        m_finished.reset();
        m_window.reset();
        ShellFixture::TearDown();
    }
    CMyObject* project(const char* name) { return find(g_ProjectList, QString::fromLatin1(name)); }

    std::unique_ptr<CDlgMain> m_window;
    std::unique_ptr<QSignalSpy> m_finished;
};

} // namespace

TEST_F(EditorInMainWindow, LeavingAProjectSavesWhatTheEditorShowsIntoItsFile)
{
    testsupport::showExposed(*m_window);
    CMyObject* example = project("example.com");
    m_window->SelectRecord(example);
    CDlgMainCPro* editor = m_window->editorPage();
    EXPECT_EQ(m_window->currentPage(), editor);
    EXPECT_EQ(editor->siteInfoTab()->urlEdit()->text(), "http://www.example.com/");
    // The count is only typed here; selecting the shop is what writes it into the record and the
    // file.
    editor->siteInfoTab()->countEdit()->setText(QStringLiteral("2500"));
    m_window->SelectRecord(project("shop.example.org"));
    EXPECT_EQ(example->Count, "2500");
    CNFileDat file;
    ASSERT_TRUE(file.Open(example->DatPath, CNFileDat::OpenExisting));
    EXPECT_EQ(file.GetValue(tags::kCount), "2500");
    EXPECT_EQ(file.GetValue(tags::kRotRobots), "User-agent: *\r\nDisallow: /cgi-bin/\r\nDisallow: /tmp/\r\n\r\nSitemap: http://www.example.com/sitemap.xml");
    // After the switch the URL edit shows the shop's default address.
    EXPECT_EQ(editor->siteInfoTab()->urlEdit()->text(), "http://") << "the shop's";
}

TEST_F(EditorInMainWindow, EnterAndEscapeInTheEditorCloseNothing)
{
    testsupport::showExposed(*m_window);
    m_window->SelectRecord(project("example.com"));
    CDlgMainCPro* editor = m_window->editorPage();
    // Escape and Return go to the URL edit and to the editor itself, then Escape to the robots
    // text; in a plain QDialog these keys would reject or accept.
    for (QWidget* control : {static_cast<QWidget*>(editor->siteInfoTab()->urlEdit()), static_cast<QWidget*>(editor)}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
        QTest::keyClick(control, Qt::Key_Return);
    }
    editor->ShowTab(CDlgMainCPro::RobotsTab);
    QTest::keyClick(editor->robotsTab()->robotsEdit(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_finished->isEmpty());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->currentPage(), editor);
}

TEST_F(EditorInMainWindow, Screenshot)
{
    m_window->SelectRecord(project("example.com"));
    const char* names[] = {"site-info", "xml-setup", "robots", "ftp-ping", "scheduler"};
    for (int tab = 0; tab < CDlgMainCPro::kTabCount; ++tab) {
        m_window->editorPage()->ShowTab(tab);
        testsupport::showAndShoot(*m_window, QStringLiteral("quelvar-editor-") + QString::fromLatin1(names[tab]));
    }
}

TEST_F(EditorInMainWindow, TheGenerateButtonIsTheMainWindowsCrawlNow)
{
    testsupport::showExposed(*m_window);
    m_window->SelectRecord(project("shop.example.org"));
    requests.clear();
    QTest::mouseClick(m_window->editorPage()->crawlNowButton(), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, LangText("MESSAGE_6")) << "the address \"http://\" is refused";
}

// Crawl-now: the checks of the selected project, and the crawl it starts on the run page.
#include "ShellFixture.h"

#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "tests/support/Wait.h"

namespace {

class CrawlNow : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(m_server.start());
        ASSERT_TRUE(QDir().mkpath(path("Template")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BIN_DIR "/Template/Template.mdb"), path(files::kTemplateDatabase)));
        addProject(addGroup("1", "Customer sites"), "11", "site");
        load();
        m_project = g_ProjectList;
        m_window = std::make_unique<CDlgMain>();
        m_window->SelectRecord(m_project);
    }
    void TearDown() override
    {
        m_window.reset();
        ShellFixture::TearDown();
    }

    // The project as the editor shows it, then crawl-now. The editor keeps most values the
    // checks refuse from ever reaching a project; the checks hold for any record, so they are
    // made with the editor holding no project (which then saves nothing into it).
    void crawlNow(const std::function<void(CMyObject&)>& settings, bool throughEditor = true)
    {
        requests.clear();
        if (!throughEditor)
            m_window->editorPage()->DetachRecord(m_project);
        settings(*m_project);
        if (throughEditor)
            m_window->editorPage()->LoadProject(m_project);
        m_window->CrawlNow();
    }
    QString storedUrl() const
    {
        CNFileDat dat;
        return dat.Open(m_project->DatPath, CNFileDat::OpenExisting) ? dat.GetValue(tags::kUrl) : QString();
    }

    testsupport::HttpTestServer m_server{{.siteJson = R"({"/": {"body": "<title>Home</title><a href=a.html>a</a>",
        "headers": {"Content-Type": "text/html"}}, "/a.html": {"body": "<title>A</title>"}})"}};
    std::unique_ptr<CDlgMain> m_window;
    CMyObject* m_project = nullptr;
};

TEST_F(CrawlNow, EachCheckSaysWhatIsMissingAndStartsNothing)
{
    struct Case {
        QString url, type, fileType, count, max;
        const char* key;
    };
    const QString site = QStringLiteral("http://x.com/");
    const Case cases[] = {
        {"", "1023", "15", "100", "2000", "MESSAGE_1"},
        {"ftp://x.com/", "1023", "15", "100", "2000", "MESSAGE_6"},
        {"x.com", "1023", "15", "100", "2000", "MESSAGE_6"},
        {"HTTP://", "1023", "15", "100", "2000", "MESSAGE_6"},
        {site, "0", "15", "100", "2000", "MESSAGE_2"},
        {site, "1023", "0", "100", "2000", "MESSAGE_3"},
        {site, "1023", "15", "", "2000", "MESSAGE_4"},
        {site, "1023", "15", "0", "2000", "MESSAGE_4"},
        {site, "1023", "15", "100", "", "MESSAGE_5"},
        {site, "1023", "15", "100", "0", "MESSAGE_5"},
        {site, "1023", "15", "100", "00", "MESSAGE_5"},
        {site, "1023", "15", "100", "000", "MESSAGE_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.url.toStdString() << " max " << c.max.toStdString());
        crawlNow(
            [&c](CMyObject& p) {
                p.URL = c.url;
                p.Type = c.type;
                p.FileType = c.fileType;
                p.Count = c.count;
                p.Max = c.max;
            },
            false);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].text, LangText(c.key));
        EXPECT_EQ(requests[0].caption, "Quelvar");
        EXPECT_EQ(requests[0].buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->editorPage()));
        EXPECT_EQ(g_CrawlRunning.load(), 0);
    }
    // An address typed in capitals passes; the "/" of a folder is added behind it as typed,
    // before the later checks, and the editor shows it.
    crawlNow(
        [](CMyObject& p) {
            p.URL = QStringLiteral("HTTP://X.COM");
            p.Type = QStringLiteral("0");
            p.Max = QStringLiteral("2000");
        },
        false);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, LangText("MESSAGE_2"));
    EXPECT_EQ(m_project->URL, "HTTP://X.COM/");
    EXPECT_EQ(m_window->editorPage()->currentProject(), m_project);

    // "0000" addresses per file passes, as it always did.
    crawlNow(
        [this](CMyObject& p) {
            p.URL = m_server.url("/");
            p.Type = QStringLiteral("1023");
            p.Max = QStringLiteral("0000");
        },
        false);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->runPage()));
    EXPECT_EVENTUALLY(!m_window->runPage()->isRunning() && m_window->runPage()->nextButton()->isEnabled());
}

// A host gets its "/"; the project is saved and crawled on the run page.
TEST_F(CrawlNow, APassingProjectIsSavedAndCrawled)
{
    const QString typed = m_server.url("/").chopped(1);
    crawlNow([&typed](CMyObject& p) { p.URL = typed; });
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(m_project->URL, m_server.url("/"));
    EXPECT_EQ(storedUrl(), m_server.url("/"));
    EXPECT_EQ(m_window->currentPage(), static_cast<QWidget*>(m_window->runPage()));
    EXPECT_EQ(g_CrawlRunning.load(), 1);
    CDlgMainCRun* page = m_window->runPage();
    EXPECT_EVENTUALLY(!page->isRunning() && page->nextButton()->isEnabled());
    ASSERT_NE(g_RunList, nullptr);
    EXPECT_EQ(g_RunList->Parent, m_project);
    EXPECT_EQ(g_RunList->URL, m_server.url("/"));
    EXPECT_EQ(m_window->currentRun(), g_RunList);

    // The editor is hidden now; a crawl-now that still arrives starts nothing.
    requests.clear();
    m_window->CrawlNow();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(g_RunList->Next, nullptr);
}

} // namespace

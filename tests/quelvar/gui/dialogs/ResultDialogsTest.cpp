/*
 * Checks the sitemap tool's three result dialogs: the entry editor, the one-line text prompt and
 * the generated-files page. Each is driven either through its public slots or, via runModal, by
 * real clicks and keys while exec() is running, and the tests compare the result codes and the
 * values each dialog keeps. FilesPage swaps the document opener and the folder chooser for hooks
 * that record their calls, so opening and copying can be checked without a desktop. Progress
 * reports reach the files page through the object MakeProgress returns, sent from the test thread
 * as a worker would send them.
 */
#include "quelvar/gui/dialogs/DlgMainCResErr.h"
#include "quelvar/gui/dialogs/DlgMainCResFile.h"
#include "quelvar/gui/dialogs/DlgMainCResInfo.h"

#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"
#include "skin/FolderChooser.h"
#include "skin/NButtonEx.h"
#include "skin/NListCtrlEx.h"
#include "skin/NStaticEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"
#include "tests/support/WindowShow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using ResultDialogs = ProductFolderFixture;

// Runs the dialog modally and hands it to `drive` once it is up; the dialog's result.
template <class Dialog>
int runModal(Dialog& dialog, const std::function<void(Dialog&)>& drive)
{
    // singleShot(0) queues the lambda, so it runs inside the event loop that exec() starts below.
    // A drive that ends the dialog must run after exec() has begun, or exec() would wait for input
    // that never comes. drive is copied into the lambda, and dialog is held by reference.
    QTimer::singleShot(0, &dialog, [&dialog, drive] {
        EXPECT_EVENTUALLY(dialog.isVisible());
        drive(dialog);
    });
    // Returns only after something, normally drive, ends the dialog; each test compares this code
    // with its expectation.
    return dialog.exec();
}

TEST_F(ResultDialogs, EntryEditorOpensOnTheEntryAndKeepsAValueItsListsDoNotOffer)
{
    CDlgMainCResInfo editor;
    // Neither "0.1" nor "Fortnightly" is among the combos' entries, so both show no selection
    // (-1), yet OnOK must still give back the stored strings unchanged.
    editor.SetEntry({"http://a.example/", "0.1", "Fortnightly", ""}, nullptr);
    EXPECT_EQ(editor.priorityCombo()->currentIndex(), -1);
    EXPECT_EQ(editor.frequencyCombo()->currentIndex(), -1);
    editor.OnOK();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(editor.entry().priority, "0.1");
    EXPECT_EQ(editor.entry().changeFrequency, "Fortnightly");

    // Exact matches only.
    CDlgMainCResInfo exact;
    // Expects "0.6" to select its entry by text, while "weekly", in lower case, selects nothing.
    exact.SetEntry({"x", "0.6", "weekly", "t"}, nullptr);
    EXPECT_EQ(exact.priorityCombo()->currentText(), "0.6");
    EXPECT_EQ(exact.frequencyCombo()->currentIndex(), -1);
}

TEST_F(ResultDialogs, EntryEditorsNowButtonTakesTheClocksTimeAndItsButtonsGiveTheirCodes)
{
    // The clock is fixed, so the Now button's text can be compared with
    // FormatW3cTime(clock.wallNow()) after the dialog has ended.
    testsupport::ManualClock clock;
    CNListCtrlEx list;
    list.InsertColumn(0, "a");
    list.AppendItems({{{"http://a.example/"}}, {{"http://b.example/"}}});
    struct Case {
        const char* button;
        int result;
    };
    // kResultClose is a third result code besides Accepted and Rejected, given by the Close
    // button.
    const Case cases[] = {{"ok", QDialog::Accepted}, {"cancel", QDialog::Rejected}, {"close", CDlgMainCResInfo::kResultClose}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CDlgMainCResInfo editor;
        editor.SetEntry({"http://a.example/", "0.8", "Daily", "old"}, &list);
        // In every case Now is clicked before the ending button, so the time edit always holds the
        // clock's time. Only an Accepted ending copies that time into entry().lastModified; the
        // other endings leave "old".
        const int result = runModal<CDlgMainCResInfo>(editor, [&c](CDlgMainCResInfo& d) {
            QTest::mouseClick(d.nowButton(), Qt::LeftButton);
            QPushButton* button = std::string(c.button) == "ok"       ? d.okButton()
                                  : std::string(c.button) == "cancel" ? d.cancelButton()
                                                                      : d.closeButton();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(editor.timeEdit()->text(), FormatW3cTime(clock.wallNow()));
        EXPECT_EQ(editor.entry().lastModified, c.result == QDialog::Accepted ? FormatW3cTime(clock.wallNow()) : "old");
    }
}

TEST_F(ResultDialogs, TextPromptRefusesAnEmptyLineAndAcceptsABlank)
{
    // OnOK on an empty line leaves the prompt Rejected with no text. A single space counts as
    // text, is kept untrimmed, and accepts.
    CDlgMainCResErr prompt;
    prompt.OnOK();
    EXPECT_EQ(prompt.result(), QDialog::Rejected);
    EXPECT_TRUE(prompt.text().isEmpty());
    prompt.lineEdit()->setText(" ");
    prompt.OnOK();
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.text(), " ");
}

TEST_F(ResultDialogs, TextPromptEndsWithItsResultCodes)
{
    struct Case {
        const char* how;
        int result;
    };
    // Return and OK accept; Cancel, the Close button and Escape reject. The typed "Title" is
    // checked only when the prompt accepted.
    const Case cases[] = {{"enter", QDialog::Accepted}, {"ok", QDialog::Accepted}, {"cancel", QDialog::Rejected}, {"close", QDialog::Rejected}, {"escape", QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CDlgMainCResErr prompt;
        const std::string how = c.how;
        const int result = runModal<CDlgMainCResErr>(prompt, [&how](CDlgMainCResErr& d) {
            QTest::keyClicks(d.lineEdit(), "Title");
            if (how == "enter")
                QTest::keyClick(&d, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                QTest::mouseClick(how == "ok" ? d.okButton() : how == "cancel" ? d.cancelButton()
                                                                               : d.closeButton(),
                                  Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result);
        if (result == QDialog::Accepted) {
            EXPECT_EQ(prompt.text(), "Title");
        }
    }
}

// The generated-files page over a run folder holding some of the files.
class FilesPage : public ProductFolderFixture {
protected:
    // The hooks stand in for opening documents and for the folder chooser. Each opened URL goes
    // into opened and each chooser title into chooserTitles. The chooser answers m_chosen, where
    // an empty string plays a cancelled choice.
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        // m_target is a second temporary folder, the copy destination, kept apart from the run
        // folder m_dir.
        ASSERT_TRUE(m_target.isValid());
        platform::setOpenDocumentHook([this](const QString& url) {
            opened << url;
            return true;
        });
        skin::setFolderChooserHook([this](const QString& title, const QString&) {
            chooserTitles << title;
            return m_chosen;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared before the base TearDown, so no later test calls lambdas that
        // capture this fixture.
        platform::setOpenDocumentHook({});
        skin::setFolderChooserHook({});
        ProductFolderFixture::TearDown();
    }
    void put(const QDir& folder, const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        // Truncate makes put replace an existing file instead of keeping its older bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // "<missing>" lets a check tell an absent file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A generation whose files and rows are done and whose upload was refused, reported from
    // this thread as a worker would.
    std::unique_ptr<quelvar::QueuedSitemapProgress> startRefusedUpload(CDlgMainCResFile& page)
    {
        // Reset comes before MakeProgress. No Finished stage is reported, so the page has every
        // report except the end.
        page.Reset(m_dir.filePath("sitemap.xml"));
        auto progress = page.MakeProgress();
        progress->progress().stage(SitemapStage::FilesWritten);
        progress->progress().stage(SitemapStage::DatabaseUpdated);
        // The refusal carries a file, the server's text and a list of replaced files, as the
        // screenshot test fills them; here only the text is set.
        progress->progress().uploadError({{}, "530 Login incorrect.", {}});
        return progress;
    }

    QTemporaryDir m_target;
    QString m_chosen;
    QStringList opened;
    QStringList chooserTitles;
};

TEST_F(FilesPage, ReportsThatArriveBeforeThePageIsShownAreKeptAndOnlyTheEndLetsItClose)
{
    CDlgMainCResFile page;
    // As a fast worker does: everything reported before exec() shows the page.
    auto progress = startRefusedUpload(page);
    // Inside exec(), Return, Escape, OnOK and close() are each tried while the page is not yet
    // done. It must stay visible, with OK and Open hidden, until ShowInfo1 shows OK and Copy; the
    // click on OK then ends it Accepted.
    bool closedEarly = false;
    const int result = runModal<CDlgMainCResFile>(page, [&closedEarly](CDlgMainCResFile& d) {
        // Waits for the info line that the queued reports lead to before pressing anything.
        EXPECT_EVENTUALLY(d.infoLine()->text() == LangText("IDC_STC_INFO4"));
        QTest::keyClick(&d, Qt::Key_Return);
        QTest::keyClick(&d, Qt::Key_Escape);
        d.OnOK();
        d.close(); // as the window manager's close button does
        closedEarly = !d.isVisible();
        EXPECT_FALSE(d.okButton()->isVisible());
        EXPECT_FALSE(d.openButton()->isVisible());
        d.ShowInfo1();
        EXPECT_TRUE(d.okButton()->isVisible());
        EXPECT_TRUE(d.copyButton()->isVisible());
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(closedEarly);
    EXPECT_EQ(result, QDialog::Accepted);
    // The end says the files did not reach the server.
    EXPECT_EQ(page.infoLine()->text(), LangText("IDC_STC_INFO_NOT_UPLOADED"));
    EXPECT_TRUE(page.detailLine()->text().contains("530 Login incorrect.")) << page.detailLine()->text().toStdString();
    // A refused upload is not a failure, so failed() stays false and nothing is opened.
    EXPECT_FALSE(page.failed());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FilesPage, AFailureIsSaidAndLetsThePageClose)
{
    CDlgMainCResFile page;
    // The failure is reported at the DatabaseUpdated stage with no Finished stage, yet finished()
    // must become true.
    page.Reset(m_dir.filePath("sitemap.xml"));
    auto progress = page.MakeProgress();
    progress->progress().failed({SitemapStage::DatabaseUpdated, {}, "database is locked"});
    EXPECT_EVENTUALLY(page.finished());
    EXPECT_TRUE(page.failed());
    EXPECT_EQ(page.infoLine()->text(), LangText("IDC_STC_INFO_FAILED"));
    EXPECT_TRUE(page.detailLine()->text().contains("database is locked"));
    // After a failure OnOK ends the page Accepted, and a second Reset clears failed(), finished()
    // and the detail line.
    page.OnOK();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // The next generation starts clean.
    page.Reset(m_dir.filePath("sitemap.xml"));
    EXPECT_FALSE(page.failed() || page.finished());
    EXPECT_TRUE(page.detailLine()->text().isEmpty());
}

TEST_F(FilesPage, CopyToCopiesTheSixFilesOverWhatIsThereAndSkipsWhatIsMissing)
{
    // The run folder gets four of the six named files plus sitemap1.xml. The target already holds
    // an old sitemap.xml and an old sitemap.txt, so the checks can see overwritten, untouched and
    // never-created files.
    const QDir run(m_dir.path());
    for (const QString& name : {kSitemapXml, kSitemapHtml, kRobotsTxt, kSitemapXsl, QStringLiteral("sitemap1.xml")})
        put(run, name, "new " + name.toUtf8());
    const QDir target(m_target.path());
    put(target, kSitemapXml, "old sitemap.xml");
    put(target, kSitemapTxt, "old sitemap.txt");

    CDlgMainCResFile page;
    page.Reset(run.filePath(kSitemapXml));
    page.ShowInfo1();
    m_chosen.clear(); // cancelled: nothing happens
    page.OnCopyTo();
    // The chooser was asked, but its empty answer leaves the page unaccepted and the old file in
    // place.
    EXPECT_NE(page.result(), QDialog::Accepted);
    EXPECT_EQ(read(target.filePath(kSitemapXml)), "old sitemap.xml");

    m_chosen = m_target.path();
    page.OnCopyTo();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    // One chooser call per OnCopyTo, both titled "Browser".
    EXPECT_EQ(chooserTitles, (QStringList{"Browser", "Browser"}));
    for (const QString& name : {kSitemapXml, kSitemapHtml, kRobotsTxt, kSitemapXsl})
        EXPECT_EQ(read(target.filePath(name)), "new " + name.toUtf8()) << name.toStdString();
    EXPECT_EQ(read(target.filePath(kSitemapTxt)), "old sitemap.txt"); // not generated: left alone
    // sitemap.gz was never generated and is not created. sitemap1.xml exists in the run folder but
    // is not one of the fixed names, so it is not copied.
    EXPECT_FALSE(QFile::exists(target.filePath(kSitemapGz)));
    EXPECT_FALSE(QFile::exists(target.filePath("sitemap1.xml")));
    // After the copy the target folder, not the run folder, is opened as a file URL.
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(target.absolutePath()).toString()});
}

TEST_F(FilesPage, OpenShowsTheFolderOfTheSitemapAndEnds)
{
    CDlgMainCResFile page;
    // Open turns the sitemap's path into its folder, m_dir, opens that, and ends the page
    // Accepted.
    page.Reset(QDir(m_dir.path()).filePath(kSitemapXml));
    page.ShowInfo1();
    QTest::mouseClick(page.openButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QUrl::fromLocalFile(m_dir.path()).toString()});
    EXPECT_EQ(page.result(), QDialog::Accepted);
}

TEST_F(FilesPage, Screenshot)
{
    CDlgMainCResFile page;
    page.Reset(m_dir.filePath("sitemap.xml"));
    // Same stages as startRefusedUpload, followed by Finished, so the shot shows the final
    // wording.
    auto progress = page.MakeProgress();
    progress->progress().stage(SitemapStage::FilesWritten);
    progress->progress().stage(SitemapStage::DatabaseUpdated);
    // The longest an upload failure says: a file, the server's words and the files replaced.
    progress->progress().uploadError(
        {"sitemap.xml.gz", "550 Cannot create a file when that file already exists.", {"sitemap1.xml", "sitemap2.xml", "sitemap.xml"}});
    progress->progress().stage(SitemapStage::Finished);
    EXPECT_EVENTUALLY(page.finished());
    testsupport::showAndShoot(page, "quelvar-generated-files");

    CDlgMainCResInfo editor;
    editor.SetEntry({"http://www.example.com/products/index.html", "0.8", "Daily", "2026-12-12T10:00:00+00:00"}, nullptr);
    // The editor and the prompt are shown and shot without running them modally.
    testsupport::showAndShoot(editor, "quelvar-entry-editor");
    CDlgMainCResErr prompt;
    testsupport::showAndShoot(prompt, "quelvar-text-prompt");
}

} // namespace

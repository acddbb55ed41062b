/*
 * Checks the rename dialog on group and project records from a temporary program folder: its title
 * and hint for each kind, trimming, and that the new name reaches both the record and its tag
 * file. `stored` rereads the file on disk to confirm this. It also checks refusals with their
 * messages, a tag file that cannot be written, and the Enter, close-button and null-record paths.
 */
#include "quelvar/gui/dialogs/DlgMainEdt.h"

#include "quelvar/engine/TagFile.h"

#include "skin/NButtonEx.h"
#include "skin/NStaticEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Two groups, each with a project called "example.com", and a second project in the first.
class RenameDialog : public ProductFolderFixture {
protected:
    // p1's URL lets a test check that renaming keeps the other tags; `m_project` is the only
    // project named "shop.example".
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        const QString customers = addGroup("g1", "Customer sites");
        addProject(customers, "p1", "example.com", [](CMyObject& p) { p.URL = QStringLiteral("https://example.com/"); });
        addProject(customers, "p2", "shop.example");
        addProject(addGroup("g2", "Own sites"), "p3", "example.com");
        load();
        m_group = find(g_GroupList, QStringLiteral("Customer sites"));
        m_project = find(g_ProjectList, QStringLiteral("shop.example"));
    }

    // Reads one tag straight from the record's file on disk; "(none)" when the file cannot be
    // opened.
    static QString stored(const CMyObject* record, const QString& tag = tags::kName)
    {
        CNFileDat file;
        return file.Open(record->DatPath, CNFileDat::OpenExisting) ? file.GetValue(tag) : QStringLiteral("(none)");
    }
    // Types the name and presses OK; the dialog's result.
    int rename(CMyObject* record, const QString& name)
    {
        // The dialog edits the record it is given in place, so tests inspect the record after the
        // dialog is gone.
        CDlgMainEdt dialog(record);
        dialog.nameEdit()->setText(name);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        return dialog.result();
    }

    CMyObject* m_group = nullptr;
    CMyObject* m_project = nullptr;
};

TEST_F(RenameDialog, ShowsTheRecordsNameWithTheTitleAndHintOfItsKind)
{
    CDlgMainEdt group(m_group);
    EXPECT_EQ(group.windowTitle(), "Rename group");
    EXPECT_EQ(group.hint()->text(), "Name of the group:");
    EXPECT_EQ(group.nameEdit()->text(), "Customer sites");
    // The whole name starts selected, so typing replaces it.
    EXPECT_EQ(group.nameEdit()->selectedText(), "Customer sites");
    CDlgMainEdt project(m_project);
    EXPECT_EQ(project.windowTitle(), "Rename project");
    EXPECT_EQ(project.hint()->text(), "Name of the project:");
}

TEST_F(RenameDialog, AGroupTakesTheNewNameInItsRecordAndGroupDat)
{
    // Surrounding spaces are trimmed before the name is stored.
    EXPECT_EQ(rename(m_group, QStringLiteral("  Clients  ")), QDialog::Accepted);
    EXPECT_EQ(m_group->Name, "Clients");
    EXPECT_EQ(stored(m_group), "Clients");
    EXPECT_TRUE(messages.isEmpty());
    load();
    EXPECT_TRUE(find(g_GroupList, QStringLiteral("Clients")));
}

TEST_F(RenameDialog, AProjectTakesTheNewNameAndKeepsItsOtherSettings)
{
    // `find` returns the first "example.com" in the list; the URL check below expects it to be p1,
    // the one whose URL was set in SetUp.
    CMyObject* project = find(g_ProjectList, QStringLiteral("example.com"));
    EXPECT_EQ(rename(project, QStringLiteral("example.org")), QDialog::Accepted);
    EXPECT_EQ(stored(project), "example.org");
    // The URL tag set in SetUp survives the rewrite of the file.
    EXPECT_EQ(stored(project, tags::kUrl), "https://example.com/");
}

TEST_F(RenameDialog, RefusesBlankTakenAndTagNamesAndAcceptsWhatDoesNotClash)
{
    struct Case {
        CMyObject* record;
        const char* name;
        const char* message; // null: accepted
    };
    CMyObject* own = find(g_GroupList, QStringLiteral("Own sites"));
    // Keeps the last project whose parent is "Own sites"; SetUp gives that group only one.
    CMyObject* ownProject = nullptr;
    for (CMyObject* p = g_ProjectList; p; p = p->Next)
        if (p->Parent == own)
            ownProject = p;
    ASSERT_TRUE(ownProject);
    // The cases run in order on the same records, so accepted renames stay in place for the cases
    // after them. Group names are accepted when they differ only in case, and a project name is
    // refused only when it is taken in the same group.
    const Case cases[] = {
        {m_group, "   ", "AFX_MSG_INVALID_GROUP_NAME"},
        {m_project, "", "AFX_MSG_INVALID_PROJECT_NAME"},
        {m_group, "Own sites", "ATTENTION_GROUP_EXIST"},
        {m_project, "example.com", "ATTENTION_PROJECT_EXIST"},
        {m_group, "x</Sitemap_Name><Sitemap_URL>y", "AFX_MSG_INVALID_GROUP_NAME"},
        {m_project, "<Sitemap_Ftp_Path>", "AFX_MSG_INVALID_PROJECT_NAME"},
        {own, "Own sites", nullptr}, // its own name
        {own, "customer sites", nullptr}, // differs only in case
        {ownProject, "shop.example", nullptr}, // taken in another group only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString before = c.record->Name;
        const int result = rename(c.record, QString::fromUtf8(c.name));
        if (c.message) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(messages, QStringList{LangText(QString::fromLatin1(c.message))});
            EXPECT_EQ(c.record->Name, before);
            EXPECT_EQ(stored(c.record), before);
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(c.record->Name, QString::fromUtf8(c.name));
            EXPECT_EQ(stored(c.record), QString::fromUtf8(c.name));
        }
    }
}

// A name shown but not stored would be gone at the next start.
TEST_F(RenameDialog, ANameTheTagFileCannotTakeIsSaidAndNotKept)
{
    // Without its tag file the new name cannot be saved, so the dialog stays open and the record
    // keeps its old name.
    ASSERT_TRUE(QFile::remove(m_project->DatPath));
    EXPECT_EQ(rename(m_project, QStringLiteral("shop.example.org")), 0);
    EXPECT_EQ(m_project->Name, "shop.example");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(m_project->DatPath)) << messages[0].toStdString();
}

TEST_F(RenameDialog, EnterSavesCloseEndsWith102AndNoRecordDoesNothing)
{
    {
        CDlgMainEdt dialog(m_group);
        testsupport::showExposed(dialog);
        dialog.nameEdit()->setText(QStringLiteral("Clients"));
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(stored(m_group), "Clients");
    }
    {
        CDlgMainEdt dialog(m_project);
        testsupport::showExposed(dialog);
        dialog.nameEdit()->setText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        // The close button ends the dialog with its own result code and discards the typed name.
        EXPECT_EQ(dialog.result(), CDlgMainEdt::kResultClose);
        EXPECT_EQ(m_project->Name, "shop.example");
    }
    // With no record, OK does nothing: the result stays 0 and no message is shown.
    CDlgMainEdt dialog(nullptr);
    dialog.nameEdit()->setText(QStringLiteral("anything"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RenameDialog, Screenshot)
{
    CDlgMainEdt dialog(m_project);
    testsupport::showAndShoot(dialog, QStringLiteral("quelvar-rename"));
}

} // namespace

/*
 * Checks the new-project wizard against a temporary program folder with two groups, the first
 * holding one project. The tests cover what the wizard offers, which names it refuses (the fixture
 * records each message box's text), and the exact bytes of the Group.dat and Product.dat files it
 * writes. They also check that a new start finds what was created, that a folder which cannot be
 * made leaves the lists unchanged, and that Escape and the close button create nothing while
 * Return creates. The record lists are globals filled by `load()`, so each test reads them after
 * the wizard acts.
 */
#include "quelvar/gui/dialogs/DlgMainAdd.h"

#include "skin/NButtonEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <ostream>

namespace {

// Builds the expected file bytes: the FF FE byte-order mark, then the text's UTF-16 code units
// copied raw. "ab" gives FF FE 61 00 62 00 on a little-endian host.
QByteArray utf16File(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Returns a marker in place of the bytes when the file cannot be opened, so the comparison fails
// and shows it.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Two groups, the first with a project.
class NewProjectWizard : public ProductFolderFixture {
protected:
    // g1 is read before g2 because folders are read in name order, so the combo lists "Customer
    // sites" first.
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        addProject(addGroup("g1", "Customer sites"), "p1", "example.com");
        addGroup("g2", "Own sites");
        load();
    }

    static int countOf(const CMyObject* head)
    {
        int count = 0;
        for (; head; head = head->Next)
            ++count;
        return count;
    }
    // Clicks the create button the way a user would, so validation and file writing both run.
    static void create(CDlgMainAdd& wizard) { QTest::mouseClick(wizard.createButton(), Qt::LeftButton); }
};

TEST_F(NewProjectWizard, OffersTheExistingGroupsWithNoneChosenOrANewGroupWhenThereIsNone)
{
    {
        CDlgMainAdd wizard;
        EXPECT_TRUE(wizard.existingGroupRadio()->isChecked());
        EXPECT_TRUE(wizard.groupBox()->isEnabled());
        EXPECT_FALSE(wizard.groupEdit()->isEnabled());
        ASSERT_EQ(wizard.groupBox()->count(), 2);
        EXPECT_EQ(wizard.groupBox()->itemText(0), "Customer sites");
        EXPECT_EQ(wizard.groupBox()->itemText(1), "Own sites");
        // Index -1 means no group is chosen yet.
        EXPECT_EQ(wizard.groupBox()->currentIndex(), -1);
        QTest::mouseClick(wizard.newGroupRadio(), Qt::LeftButton);
        EXPECT_FALSE(wizard.groupBox()->isEnabled());
        EXPECT_TRUE(wizard.groupEdit()->isEnabled());
        EXPECT_EQ(wizard.windowTitle(), "New project");
    }
    // With the lists emptied there is no group to offer, so a new wizard starts on the new-group
    // choice.
    FreeRecordLists();
    CDlgMainAdd wizard;
    EXPECT_TRUE(wizard.newGroupRadio()->isChecked());
    EXPECT_FALSE(wizard.groupBox()->isEnabled());
    EXPECT_EQ(wizard.groupBox()->count(), 0);
}

struct ValidationCase {
    const char* name;
    // -1 sets the combo to no row, which leaves the existing-group choice with nothing selected.
    int group; // -2: new group, -1: existing radio without a choice, else the combo's row
    const char* groupName;
    const char* projectName;
    const char* message; // null: created
    // Makes gtest print the case by its name.
    friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class WizardValidation : public NewProjectWizard, public testing::WithParamInterface<ValidationCase> {};

TEST_P(WizardValidation, RefusesWithTheMessageOrCreates)
{
    const ValidationCase& c = GetParam();
    CDlgMainAdd wizard;
    // The new-group path types into the group edit only after its radio enables it.
    if (c.group == -2) {
        QTest::mouseClick(wizard.newGroupRadio(), Qt::LeftButton);
        wizard.groupEdit()->setText(QString::fromUtf8(c.groupName));
    } else {
        wizard.groupBox()->setCurrentIndex(c.group);
    }
    wizard.projectEdit()->setText(QString::fromUtf8(c.projectName));
    create(wizard);
    if (c.message) {
        // Exactly one message box, carrying the language text for the expected key.
        EXPECT_EQ(messages, QStringList{LangText(QString::fromLatin1(c.message))});
        EXPECT_EQ(wizard.result(), 0) << "stays open";
        EXPECT_EQ(countOf(g_GroupList), 2);
        EXPECT_EQ(countOf(g_ProjectList), 1);
        // A refusal makes no folder: only the two group folders from SetUp remain.
        EXPECT_EQ(QDir(ProductFolderPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        return;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    ASSERT_TRUE(wizard.project());
    // The stored name is trimmed, so " example.com " cannot slip past the duplicate check.
    EXPECT_EQ(wizard.project()->Name, QString::fromUtf8(c.projectName).trimmed());
    EXPECT_EQ(wizard.project()->Parent, wizard.group());
    EXPECT_EQ(wizard.usedExistingGroup(), c.group != -2);
    EXPECT_EQ(countOf(g_ProjectList), 2);
    // A new group adds a third group; an existing group keeps two.
    EXPECT_EQ(countOf(g_GroupList), c.group == -2 ? 3 : 2);
}

// Project names clash only within the same group and only in exact case. A new group's name is
// trimmed and clashes only in exact case, so " own sites " is accepted. Angle brackets are refused
// only when they form tag text.
INSTANTIATE_TEST_SUITE_P(
    Names, WizardValidation,
    testing::Values(
        ValidationCase{"BlankProjectName", 0, "", "   ", "AFX_MSG_INVALID_PROJECT_NAME"},
        ValidationCase{"NoGroupChosen", -1, "", "site", "ID_MESSAGEBOX_15"},
        ValidationCase{"ProjectNameTakenInTheGroup", 0, "", " example.com ", "ATTENTION_PROJECT_EXIST"},
        ValidationCase{"BlankGroupName", -2, "  ", "site", "AFX_MSG_INVALID_GROUP_NAME"},
        ValidationCase{"GroupNameTaken", -2, "Own sites", "site", "ATTENTION_GROUP_EXIST"},
        // Tag text in a name would break the tag file it is stored in.
        ValidationCase{"TagInTheProjectName", 0, "", "x<Sitemap_URL>http://evil/</Sitemap_URL>", "AFX_MSG_INVALID_PROJECT_NAME"},
        ValidationCase{"CloseTagInTheGroupName", -2, "a</Sitemap_Name>b", "site", "AFX_MSG_INVALID_GROUP_NAME"},
        ValidationCase{"NameDifferingInCase", 0, "", "Example.com", nullptr},
        ValidationCase{"SameNameInAnotherGroup", 1, "", "example.com", nullptr},
        ValidationCase{"NewGroupDifferingInCase", -2, " own sites ", "example.com", nullptr},
        ValidationCase{"AngleBracketsThatAreNoTag", -2, "a < b", "x > y", nullptr}),
    testsupport::PrintedName());

TEST_F(NewProjectWizard, WritesTheNewFoldersAndTagFilesByteForByteAndANewStartFindsThem)
{
    CDlgMainAdd wizard;
    QTest::mouseClick(wizard.newGroupRadio(), Qt::LeftButton);
    wizard.groupEdit()->setText(QStringLiteral(" Shops "));
    wizard.projectEdit()->setText(QStringLiteral("Bäckerei "));
    create(wizard);
    ASSERT_EQ(wizard.result(), QDialog::Accepted) << messages.join('|').toStdString();
    CMyObject* group = wizard.group();
    CMyObject* project = wizard.project();
    ASSERT_TRUE(group && project);

    EXPECT_EQ(group->Kind, CMyObject::GroupNode);
    EXPECT_EQ(QFileInfo(group->FolderPath).dir().path(), ProductFolderPath());
    // 17 is the length of the id the wizard gives the group folder.
    EXPECT_EQ(QFileInfo(group->FolderPath).fileName().size(), 17) << "a time-stamp id";
    EXPECT_EQ(group->DatPath, group->FolderPath + "/Group.dat");
    EXPECT_FALSE(group->CreatedTime.isEmpty());
    // A group file holds the name tag only, with no trailing line break; the project file below
    // has five tags joined by CRLF and the trimmed name.
    EXPECT_EQ(readAll(group->DatPath), utf16File("<Sitemap_Name>Shops</Sitemap_Name>"));

    EXPECT_EQ(project->Kind, CMyObject::ProjectNode);
    EXPECT_EQ(QFileInfo(project->FolderPath).dir().path(), group->FolderPath);
    EXPECT_EQ(project->DatPath, project->FolderPath + "/Product.dat");
    EXPECT_EQ(project->TemplateDbPath, TemplateDatabasePath());
    EXPECT_EQ(readAll(project->DatPath), utf16File("<Sitemap_Name>Bäckerei</Sitemap_Name>\r\n"
                                                   "<Sitemap_URL>http://</Sitemap_URL>\r\n"
                                                   "<Sitemap_Deepth>1</Sitemap_Deepth>\r\n"
                                                   "<Sitemap_Timeout>15 S</Sitemap_Timeout>\r\n"
                                                   "<Sitemap_Count>40000</Sitemap_Count>"));
    // The new group is appended after the two existing ones.
    EXPECT_EQ(g_GroupList->Next->Next, group) << "appended";

    // Rereading from disk shows that the files alone are enough to restore the project and its
    // parent group.
    load();
    const CMyObject* reread = find(g_ProjectList, QStringLiteral("Bäckerei"));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Parent->Name, "Shops");
}

// The records join the lists only with their files on disk: a folder that cannot be made
// leaves nothing behind, not even the new group of a project that failed.
TEST_F(NewProjectWizard, AFolderThatCannotBeMadeIsSaidAndLeavesNothing)
{
    CMyObject* own = find(g_GroupList, QStringLiteral("Own sites"));
    // A file where the group's folder was means the project's folder cannot be made inside it.
    ASSERT_TRUE(QDir(own->FolderPath).removeRecursively());
    QFile blocker(own->FolderPath);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the group's folder was";
    blocker.close();
    {
        CDlgMainAdd wizard;
        wizard.groupBox()->setCurrentIndex(1);
        wizard.projectEdit()->setText(QStringLiteral("site"));
        create(wizard);
        EXPECT_EQ(wizard.result(), 0);
        ASSERT_EQ(messages.size(), 1);
        // The English text names the folder that could not be made, a path under the group's
        // folder.
        EXPECT_TRUE(messages[0].startsWith("The folder " + own->FolderPath + "/")) << messages[0].toStdString();
        EXPECT_EQ(countOf(g_ProjectList), 1);
    }

    // The Product folder itself is a file: no new group can be made.
    messages.clear();
    // With the Product folder itself a file, even the new group's folder fails, and neither record
    // joins the lists.
    ASSERT_TRUE(QDir(ProductFolderPath()).removeRecursively());
    QFile product(ProductFolderPath());
    ASSERT_TRUE(product.open(QIODevice::WriteOnly));
    product.close();
    CDlgMainAdd wizard;
    QTest::mouseClick(wizard.newGroupRadio(), Qt::LeftButton);
    wizard.groupEdit()->setText(QStringLiteral("Shops"));
    wizard.projectEdit()->setText(QStringLiteral("site"));
    create(wizard);
    EXPECT_EQ(wizard.result(), 0);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(countOf(g_GroupList), 2);
    EXPECT_EQ(countOf(g_ProjectList), 1);
}

TEST_F(NewProjectWizard, EnterCreatesAndEscapeOrCloseLeaveNoTrace)
{
    {
        CDlgMainAdd wizard;
        // Shown, so that key presses reach the focused edit and `isVisible` can show the dialog
        // closed.
        testsupport::showExposed(wizard);
        wizard.groupBox()->setCurrentIndex(1);
        wizard.projectEdit()->setText(QStringLiteral("site"));
        QTest::keyClick(wizard.projectEdit(), Qt::Key_Escape);
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
        EXPECT_FALSE(wizard.isVisible());
    }
    {
        CDlgMainAdd wizard;
        testsupport::showExposed(wizard);
        wizard.projectEdit()->setText(QStringLiteral("site"));
        QTest::mouseClick(wizard.closeButton(), Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
    }
    EXPECT_EQ(countOf(g_ProjectList), 1);
    EXPECT_TRUE(messages.isEmpty());

    CDlgMainAdd wizard;
    testsupport::showExposed(wizard);
    wizard.groupBox()->setCurrentIndex(1);
    wizard.projectEdit()->setText(QStringLiteral("site"));
    // Return triggers create, as the create button does.
    QTest::keyClick(wizard.projectEdit(), Qt::Key_Return);
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(countOf(g_ProjectList), 2);
}

TEST_F(NewProjectWizard, Screenshot)
{
    CDlgMainAdd wizard;
    wizard.groupBox()->setCurrentIndex(0);
    wizard.projectEdit()->setText(QStringLiteral("www.example.com"));
    testsupport::showAndShoot(wizard, QStringLiteral("quelvar-new-project"));
}

} // namespace

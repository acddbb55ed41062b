// The language button's menu over the files of the Language folder, and the switch.
#include "ShellFixture.h"

#include "quelvar/gui/pages/DlgMainCRun.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/pages/DlgMainCGrp.h"

#include "quelvar/engine/MakerSite.h"

#include "platform/Launcher.h"
#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"
#include "tests/support/TestLanguage.h"
#include "tests/support/WindowShow.h"
#include "tests/support/widgets/WindowTexts.h"

#include <QLabel>

namespace {

// The eight languages by image index, file names in mixed letter case.
const char* const kFiles[] = {"Chinese(Simplified).ini", "chinese(Traditional).ini", "English.ini", "french.ini",
                              "Greek.ini", "Japanese.ini", "Portuguese(pt).ini", "Spanish.ini"};
const char* const kNames[] = {"Chinese (Simplified)", "Chinese (Traditional)", "English", "Français",
                              "Ελληνικά", "Nihongo", "Português", "Español"};

class LanguageMenu : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        addGroup("1", "Customer sites");
        LoadProjectTree();
    }
    void writeLanguage(int index, const QByteArray& texts = {})
    {
        writeFile(QStringLiteral("Language/") + kFiles[index],
                  "[General Setting]\r\nLanguage_Name=" + QByteArray(kNames[index]) + "\r\nImage_index="
                      + QByteArray::number(index) + "\r\n[ALL]\r\n" + texts);
    }
    // Which flag an icon shows, by its picture; 0 for none.
    static int flagOf(const QIcon& icon)
    {
        if (icon.isNull())
            return 0;
        for (int id : {131, 132, 363, 387, 134, 364, 365})
            if (skin::loadIcon(id).pixmap(16, 16).toImage() == icon.pixmap(16, 16).toImage())
                return id;
        return -1;
    }
    // The menu's items as "id text (flag)", the menu closed unchosen, or chosen when asked.
    QStringList menuItems(CDlgMain& window, int choose = 0)
    {
        QStringList items;
        const QString opened = whatOpens([&] { window.commandAction(CDlgMain::IDC_LANGUAGE)->trigger(); }, [&](QWidget& shown) {
            auto& menu = static_cast<CMenuXP&>(shown);
            for (QAction* action : menu.actions()) {
                const CMenuXPItem* item = menu.itemOf(action);
                const int flag = flagOf(item->m_icon);
                items << QStringLiteral("%1 %2%3").arg(item->m_id).arg(item->m_text, flag ? QStringLiteral(" (%1)").arg(flag) : QString());
            }
            if (choose) {
                menu.setActiveAction(menu.actionOf(choose));
                QTest::keyClick(&menu, Qt::Key_Return);
            } else {
                menu.close();
            } });
        EXPECT_EQ(opened, "CMenuXP");
        return items;
    }
};

TEST_F(LanguageMenu, OneFileAndTheEntryForMoreLanguages)
{
    CDlgMain window;
    // English's own flag, though the file stands first.
    EXPECT_EQ(menuItems(window), (QStringList{"1058 English (132)", "1064 More languages..."}));
}

// Name order regardless of letter case, the flag and the command by image index; the entry for
// more languages keeps its own command.
TEST_F(LanguageMenu, EightFilesInNameOrderAndTheEntryForMoreLanguages)
{
    for (int index = 0; index < 8; ++index)
        if (index != 2)
            writeLanguage(index);
    CDlgMain window;
    QStringList expected;
    for (int index = 0; index < 8; ++index)
        expected << QStringLiteral("%1 %2 (%3)").arg(1056 + index).arg(QString::fromUtf8(kNames[index])).arg(CDlgMain::languageFlagIcon(index));
    expected << "1064 More languages...";
    EXPECT_EQ(menuItems(window), expected);
}

// A file whose image index names no language command of its own (missing, the one of "more",
// or one an earlier file took) is shown but cannot be chosen.
TEST_F(LanguageMenu, AFileWithoutACommandOfItsOwnIsGreyed)
{
    writeFile("Language/A.ini", "[General Setting]\r\nLanguage_Name=No index\r\n");
    writeFile("Language/B.ini", "[General Setting]\r\nLanguage_Name=Eight\r\nImage_index=8\r\n");
    writeFile("Language/C.ini", "[General Setting]\r\nLanguage_Name=Also English\r\nImage_index=2\r\n");
    CDlgMain window;
    // A file with no image index of the table has no flag.
    EXPECT_EQ(menuItems(window), (QStringList{"0 No index", "0 Eight", "1058 Also English (132)", "0 English (132)",
                                              "1064 More languages..."}));
}

TEST_F(LanguageMenu, ChoosingALanguageRetextsTheWindowAndEveryPageAndIsKept)
{
    writeLanguage(3, "IDC_BUTTON_NEW=Nouveau\r\nIDC_STATIC_EXECUTE=En cours\r\nIDC_BTN_STOP=Arrêter\r\n");
    platform::setOpenDocumentHook([](const QString&) { return true; });
    CDlgMain window;

    // The current language again changes nothing and writes nothing.
    menuItems(window, 1058);
    EXPECT_EQ(ReadIniString(files::kSettingsIni, files::kSettingsSection, "Current_Language"), "");

    menuItems(window, 1059);
    EXPECT_EQ(QFileInfo(g_LanguageFile.get()).fileName(), "french.ini") << "the file the menu listed";
    EXPECT_EQ(window.button(CDlgMain::IDC_NEW)->toolTipText(), "Nouveau");
    EXPECT_EQ(window.groupPage()->label(0)->text(), "En cours");
    EXPECT_EQ(window.runPage()->stopButton()->text(), "Arrêter");
    EXPECT_EQ(ReadIniString(files::kSettingsIni, files::kSettingsSection, "Current_Language"), "Français");

    // More languages opens the maker's page and keeps the language.
    QString opened;
    platform::setOpenDocumentHook([&opened](const QString& address) {
        opened = address;
        return true;
    });
    menuItems(window, CDlgMain::ID_LANGUAGE_MORE);
    EXPECT_EQ(opened, maker::kLanguagePage);
    EXPECT_EQ(QFileInfo(g_LanguageFile.get()).fileName(), "french.ini");
    platform::setOpenDocumentHook({});
}

// Every window built once (the main window, its five pages, their generated-files pages)
// takes each of its texts again from the language chosen: none of the old is left.
TEST_F(LanguageMenu, NoTextOfTheOldLanguageIsLeftAfterASwitch)
{
    ASSERT_TRUE(testsupport::writeLongLanguage(englishIni(), path("Language/Long.ini"), "Long", 3));
    const QString project = addProject(ProductFolderPath() + "/1", "11", "example.com", 2);
    addRun(project, "20260101000000000");
    load();
    CDlgMain window;
    testsupport::showExposed(window);
    const auto before = testsupport::windowTexts(window);
    menuItems(window, 1059);
    // The XML tab's last-modification and change-frequency entries are the values Product.dat
    // stores; the stored-run page's Save button, never shown, keeps the caption it was made with.
    const QStringList left
        = testsupport::untranslatedTexts(before, testsupport::windowTexts(window), englishIni(), {1182, 1183, 1241});
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

TEST_F(LanguageMenu, Screenshot)
{
    for (int index = 0; index < 8; ++index)
        if (index != 2)
            writeLanguage(index);
    CDlgMain window;
    testsupport::showExposed(window);
    whatOpens([&] { window.commandAction(CDlgMain::IDC_LANGUAGE)->trigger(); }, [](QWidget& menu) {
        testsupport::showAndShoot(menu, "quelvar-language-menu");
        menu.close(); });
    whatOpens([&] { window.commandAction(CDlgMain::IDC_SETUP)->trigger(); }, [](QWidget& menu) {
        testsupport::showAndShoot(menu, "quelvar-setup-menu");
        menu.close(); });
}

} // namespace

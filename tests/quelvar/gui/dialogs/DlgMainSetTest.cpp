/*
 * Tests the settings dialog against a temporary module folder. Switches are read from and written
 * to the settings ini, language files are generated on demand, and the platform's open-document
 * hook is replaced by one that records each address. The cases check that opening writes nothing
 * and that a missing switch shows as checked, and that each click writes its switch at once.
 * Others check that the entry for more languages is always the last item of the box and opens the
 * language page. Picking another language is expected to change g_LanguageFile, emit
 * languageChanged and retitle the dialog, without storing the choice.
 */
#include "quelvar/gui/dialogs/DlgMainSet.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/MakerSite.h"

#include "platform/Launcher.h"
#include "skin/NButtonEx.h"
#include "tests/quelvar/gui/ProductFolderFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

class SettingsDialog : public ProductFolderFixture {
protected:
    void SetUp() override
    {
        ProductFolderFixture::SetUp();
        // Records each address instead of opening it, and reports success.
        platform::setOpenDocumentHook([this](const QString& address) {
            opened << address;
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it is cleared before the fixture goes away.
        platform::setOpenDocumentHook({});
        ProductFolderFixture::TearDown();
    }

    QString settingsIni() const { return GetModuleFolder() + files::kSettingsIni; }
    // Language files L0.ini ... named "Language 0" ... with their own dialog title; the first
    // is in use.
    void writeLanguages(int count)
    {
        const QString folder = GetModuleFolder() + files::kLanguageFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int i = 0; i < count; ++i) {
            QFile file(folder + QStringLiteral("/L%1.ini").arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file carries its own title and "More" text, so a case can tell which file is in
            // use from the window title or the last item.
            file.write(QStringLiteral("[General Setting]\r\nLanguage_Name=Language %1\r\nImage_index=%1\r\n[ALL]\r\n"
                                      "General_Setting_Dlg_Title=Settings %1\r\nIDC_CMB_LAN_MORE=More %1\r\n")
                           .arg(i)
                           .toUtf8());
        }
        g_LanguageFile.set(folder + QStringLiteral("/L0.ini"));
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    static void choose(CDlgMainSet& dialog, int position)
    {
        dialog.languageBox()->setCurrentIndex(position);
        emit dialog.languageBox()->activated(position);
    }
    QByteArray settingsBytes() const
    {
        QFile file(settingsIni());
        // An absent file reads as "(missing)", so a before-and-after comparison still works when
        // nothing exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QStringList opened;
};

TEST_F(SettingsDialog, OpeningWritesNothingAndAMissingSwitchShowsChecked)
{
    writeLanguages(1);
    {
        CDlgMainSet dialog;
        EXPECT_TRUE(dialog.trayAtStartCheck()->isChecked());
        EXPECT_TRUE(dialog.closeToTrayCheck()->isChecked());
        EXPECT_TRUE(dialog.autoUpdateCheck()->isChecked());
        EXPECT_EQ(dialog.windowTitle(), "Settings 0");
    }
    // No settings file exists after the dialog was built and destroyed, so neither step wrote
    // anything.
    EXPECT_FALSE(QFile::exists(settingsIni()));

    // One switch stored as 0 and one as 1; the tray-at-start key stays absent.
    ASSERT_TRUE(WriteIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Close_To_TaskBar"), 0));
    ASSERT_TRUE(WriteIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Auto_Update"), 1));
    const QByteArray before = settingsBytes();
    CDlgMainSet dialog;
    EXPECT_FALSE(dialog.closeToTrayCheck()->isChecked());
    EXPECT_TRUE(dialog.autoUpdateCheck()->isChecked());
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CDlgMainSet::kResultClose);
    // The file is byte-for-byte unchanged, so closing rewrites nothing.
    EXPECT_EQ(settingsBytes(), before);
}

TEST_F(SettingsDialog, EachClickWritesItsSwitchAtOnce)
{
    writeLanguages(1);
    CDlgMainSet dialog;
    testsupport::showExposed(dialog);
    const std::pair<QCheckBox*, const char*> switches[] = {
        {dialog.trayAtStartCheck(), "IS_LOAD_TO_TASKBAR_WHEN_RUN"},
        {dialog.closeToTrayCheck(), "Is_Close_To_TaskBar"},
        {dialog.autoUpdateCheck(), "Is_Auto_Update"},
    };
    for (const auto& [check, key] : switches) {
        SCOPED_TRACE(key);
        const QPoint box(8, check->height() / 2); // a check box answers on its box and text only
        QTest::mouseClick(check, Qt::LeftButton, {}, box);
        // Each switch starts checked because its key is absent, so the first click writes "0" and
        // the second writes "1".
        EXPECT_EQ(ReadIniString(files::kSettingsIni, files::kSettingsSection, QString::fromLatin1(key)), "0");
        QTest::mouseClick(check, Qt::LeftButton, {}, box);
        EXPECT_EQ(ReadIniString(files::kSettingsIni, files::kSettingsSection, QString::fromLatin1(key)), "1");
    }
}

// The entry for more languages is found by what it is, not where it is: with eight
// language files the eighth language sits where seven files put the entry.
TEST_F(SettingsDialog, TheEntryForMoreLanguagesFollowsTheFilesWhateverTheirNumber)
{
    // One, seven and eight files, to show the entry is found at index `files` whatever the count.
    for (const int files : {1, 7, 8}) {
        SCOPED_TRACE(files);
        QDir(GetModuleFolder() + files::kLanguageFolder).removeRecursively();
        writeLanguages(files);
        opened.clear();
        CDlgMainSet dialog;
        QSignalSpy changed(&dialog, &CDlgMainSet::languageChanged);
        QStringList expected;
        for (int i = 0; i < files; ++i)
            expected << QStringLiteral("Language %1").arg(i);
        // The entry's text comes from the file in use, L0.
        expected << "More 0";
        EXPECT_EQ(items(dialog.languageBox()), expected);
        EXPECT_EQ(dialog.languageBox()->currentIndex(), 0);

        // Index `files` is the entry for more languages.
        choose(dialog, files);
        EXPECT_EQ(opened, QStringList{maker::kLanguagePage});
        // After the page opens, the box returns to the language in use, and no languageChanged is
        // emitted.
        EXPECT_EQ(dialog.languageBox()->currentIndex(), 0) << "the language in use stays chosen";
        EXPECT_TRUE(changed.isEmpty());

        // With one file there is no other language to pick.
        if (files > 1) {
            choose(dialog, files - 1);
            EXPECT_EQ(opened.size(), 1) << "a language opens no page";
            EXPECT_EQ(g_LanguageFile.get(), GetModuleFolder() + files::kLanguageFolder + QStringLiteral("/L%1.ini").arg(files - 1));
            ASSERT_EQ(changed.size(), 1);
            EXPECT_EQ(changed[0][0].toInt(), files - 1);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings %1").arg(files - 1));
            // The entry is relabelled from the newly chosen file.
            EXPECT_EQ(dialog.languageBox()->itemText(files), QStringLiteral("More %1").arg(files - 1));
        }
    }
    // Checked once after all rounds: no language choice was written to the settings ini.
    EXPECT_FALSE(QFile::exists(settingsIni())) << "the choice is not stored";
}

TEST_F(SettingsDialog, ChoosingTheLanguageInUseChangesNothing)
{
    writeLanguages(3);
    CDlgMainSet dialog;
    QSignalSpy changed(&dialog, &CDlgMainSet::languageChanged);
    choose(dialog, 0);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(g_LanguageFile.get().endsWith("/L0.ini"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SettingsDialog, Screenshot)
{
    const QString folder = GetModuleFolder() + files::kLanguageFolder;
    // Copies a test language built from the shipped English.ini into the module folder, so the
    // screenshot shows real text.
    ASSERT_TRUE(testsupport::writeTestLanguage(QStringLiteral(QV_BIN_DIR "/Language/English.ini"), folder + "/English.ini"));
    g_LanguageFile.set(folder + "/English.ini");
    // Auto update is stored off, so the screenshot shows one unchecked switch.
    ASSERT_TRUE(WriteIniInt(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Is_Auto_Update"), 0));
    CDlgMainSet dialog;
    testsupport::showAndShoot(dialog, QStringLiteral("quelvar-settings"));
}

} // namespace

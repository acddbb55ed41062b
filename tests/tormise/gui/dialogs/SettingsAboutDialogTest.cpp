// The settings and About dialogs on a real program folder.

#include "tormise/gui/dialogs/AboutDlg.h"
#include "tormise/gui/dialogs/SysSetupDlg.h"

#include "skin/FolderChooser.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/ftp/FtpHelpers.h"
#include "tormise/ftp/LanguageManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// Fixture on the program folder that TormiseFolder prepares, with a CLanguageManager that every
// dialog in the tests is built with.
class DialogTest : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // Made after the base SetUp, so each test gets its own manager, created once the program
        // folder exists.
        language = std::make_unique<CLanguageManager>();
    }
    void TearDown() override
    {
        // An empty hook is set again before the base teardown, so a chooser stub that one test
        // sets never answers a later test's Select button.
        skin::setFolderChooserHook({});
        TormiseFolder::TearDown();
    }
    std::unique_ptr<CLanguageManager> language;
};

} // namespace

TEST_F(DialogTest, SettingsOfAnEmptyFileShowTheDefaultsAndSaveThem)
{
    // An empty Auto_Update value ticks the box, as AutoUpdateBoxByTheStoredValue also checks. The
    // path and the time out are expected to fall back to the program folder and 20.
    setSetting("Auto_Update", "");
    CSysSetupDlg dialog(*language, QIcon());
    EXPECT_EQ(dialog.windowTitle(), "Settings");
    EXPECT_EQ(dialog.LocalPath()->text(), GetAppFolder());
    EXPECT_EQ(dialog.TimeOut()->value(), 20);
    EXPECT_TRUE(dialog.AutoUpdate()->isChecked());

    // Run as the menu runs it; Save ends it.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.SaveButton()->click(); });
    // The single-shot timer fires only once exec's own event loop runs, so Save is clicked inside
    // the modal run, and exec returns 1 for it.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_EQ(setting("Local_path"), GetAppFolder());
    EXPECT_EQ(setting("Time_out"), "20");
    EXPECT_EQ(setting("Auto_Update"), "TRUE");
}

TEST_F(DialogTest, SettingsRoundTrip)
{
    setSetting("Local_path", "/srv/files");
    setSetting("Time_out", "45");
    setSetting("Auto_Update", "FALSE");
    {
        CSysSetupDlg dialog(*language, QIcon());
        EXPECT_EQ(dialog.LocalPath()->text(), "/srv/files");
        EXPECT_EQ(dialog.TimeOut()->value(), 45);
        EXPECT_FALSE(dialog.AutoUpdate()->isChecked());

        skin::setFolderChooserHook([](const QString& title, const QString& start) {
            EXPECT_EQ(title, "Select path");
            EXPECT_EQ(start, "/srv/files");
            return QString("/home/someone/ftp");
        });
        dialog.SelectButton()->click();
        // 300 is over the range, so the box holds 180, and Save writes "180", as the checks after
        // the block expect.
        dialog.TimeOut()->setValue(300); // the spin box keeps it within 1 to 180
        dialog.AutoUpdate()->setChecked(true);
        dialog.SaveButton()->click();
        // The block ends the dialog before the settings are read, so the values checked come from
        // what Save wrote and not from the dialog's own fields.
        EXPECT_EQ(dialog.result(), 1);
    }
    EXPECT_EQ(setting("Local_path"), "/home/someone/ftp");
    EXPECT_EQ(setting("Time_out"), "180");
    EXPECT_EQ(setting("Auto_Update"), "TRUE");

    CSysSetupDlg again(*language, QIcon());
    EXPECT_EQ(again.LocalPath()->text(), "/home/someone/ftp");
    EXPECT_EQ(again.TimeOut()->value(), 180);
    EXPECT_TRUE(again.AutoUpdate()->isChecked());
    // A cancelled choice of folder and Cancel change nothing.
    skin::setFolderChooserHook([](const QString&, const QString&) { return QString(); });
    again.SelectButton()->click();
    again.TimeOut()->setValue(5);
    again.CancelButton()->click();
    // Cancel gives 0 and writes nothing, so the 5 set just before never reaches the file.
    EXPECT_EQ(again.result(), 0);
    EXPECT_EQ(again.LocalPath()->text(), "/home/someone/ftp");
    EXPECT_EQ(setting("Time_out"), "180");
}

TEST_F(DialogTest, AutoUpdateBoxByTheStoredValue)
{
    // Only an empty value or "true" in any letter case ticks the box. Every other value, "yes"
    // included, leaves it clear.
    const std::pair<const char*, bool> cases[] = {{"", true}, {"TRUE", true}, {"true", true}, {"True", true}, {"false", false}, {"FALSE", false}, {"yes", false}};
    for (const auto& [value, ticked] : cases) {
        setSetting("Auto_Update", value);
        CSysSetupDlg dialog(*language, QIcon());
        EXPECT_EQ(dialog.AutoUpdate()->isChecked(), ticked) << value;
    }
}

TEST_F(DialogTest, SettingsThatCannotBeWrittenKeepTheDialogOpen)
{
    CSysSetupDlg dialog(*language, QIcon());
    // -1 is neither accept (1) nor reject (0), so a result still at -1 after Save shows the dialog
    // did not close.
    dialog.setResult(-1);
    ASSERT_TRUE(QFile::remove(path(ftpfiles::kSettingsIni)));
    // A folder at the settings file's path makes the write fail while the path still exists.
    ASSERT_TRUE(QDir().mkpath(path(ftpfiles::kSettingsIni))); // a folder where the file should be
    dialog.SaveButton()->click();
    EXPECT_EQ(dialog.result(), -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The settings could not be saved")) << messages.first().toStdString();
}

TEST_F(DialogTest, AboutShowsTheVersion)
{
    CAboutDlg dialog(*language);
    EXPECT_EQ(dialog.windowTitle(), "About Tormise");
    EXPECT_TRUE(dialog.VersionLabel()->text().startsWith("Tormise version 1.")) << dialog.VersionLabel()->text().toStdString();
    EXPECT_EQ(dialog.OkButton()->text(), "OK");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(DialogTest, SettingsAndAboutScreenshot)
{
    setSetting("Local_path", "/home/someone/Downloads");
    // An icon is loaded for the screenshot, unlike the empty QIcon the other tests pass.
    CSysSetupDlg settings(*language, skin::loadIcon(128));
    testsupport::showAndShoot(settings, "tormise-settings");
    CAboutDlg about(*language);
    testsupport::showAndShoot(about, "tormise-about");
}

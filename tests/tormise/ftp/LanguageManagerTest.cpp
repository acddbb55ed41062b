/*
 * Tests how the language manager finds UTF-16 language files under ftp/language of the program
 * folder and picks the starting language from First_Run and Current_Language in ftp/settings.ini.
 * It also covers how locale ids and a -L[...] command-line argument map to a language index. The
 * LanguageFolder fixture writes five files into a temporary program folder, four of which count as
 * languages. Each file declares a Language_Name, an Image_index and one text under [ALL], so a
 * test can tell which language is loaded by that text.
 */
#include "tormise/ftp/LanguageManager.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class LanguageFolder : public testing::Test {
protected:
    void SetUp() override
    {
        platform::setProgramFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("ftp/language"));
        // Image_index runs 0 to 3 across the four languages; Chinese_T has an upper-case extension
        // that still counts, while Old.ini.bak reuses index 3 and is left out by the scan, as the
        // first fixture test checks.
        addLanguage("Chinese_S.ini", QStringLiteral("简体中文"), 0, QStringLiteral("连接"));
        addLanguage("Chinese_T.INI", QStringLiteral("繁體中文"), 1, QStringLiteral("連接"));
        addLanguage("Japanese.ini", QStringLiteral("日本語"), 2, QStringLiteral("接続"));
        addLanguage("English.ini", "English", 3, "Connect");
        addLanguage("Old.ini.bak", "Old", 3, "Old");
    }
    void TearDown() override { platform::setProgramFolderOverride(QString()); }

    void addLanguage(const QString& file, const QString& name, int index, const QString& text)
    {
        // The body uses CRLF line ends and is written as UTF-16, so the tests exercise both when
        // the Chinese and Japanese texts are read back.
        const QString body = QStringLiteral("[General Setting]\r\nLanguage_Name=%1\r\nImage_index=%2\r\n[ALL]\r\nMAIN_MENU_SESSION=%3\r\n")
                                 .arg(name)
                                 .arg(index)
                                 .arg(text);
        ASSERT_TRUE(platform::writeUtf16File(m_dir.filePath("ftp/language/" + file), body));
    }
    void setSetting(const QString& key, const QString& value)
    {
        // Settings go to the System Setting section of ftp/settings.ini, one key per call.
        ASSERT_TRUE(platform::iniWriteString(m_dir.filePath("ftp/settings.ini"), "System Setting", key, value));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(LanguageChoice, LocaleIdsToLanguageIndex)
{
    // The expected values are the Image_index values the fixture gives the files: 0 and 1 for the
    // two Chinese files, 2 for Japanese and 3 for English, with several ids leading to 1 and
    // several to 3.
    const std::pair<int, int> cases[] = {
        {0x0804, 0},
        {0x0404, 1},
        {0x0C04, 1},
        {0x1004, 1},
        {0x0004, 0},
        {0x0411, 2},
        {0x0409, 3},
        {0x040C, 3},
        {0x0419, 3},
    };
    for (auto [lcid, index] : cases)
        EXPECT_EQ(LanguageIndexForLocaleId(lcid), index) << std::hex << lcid;
}

TEST(LanguageChoice, CommandLineArgumentToLanguageIndex)
{
    // The name inside -L[...] matches without regard to case, an unknown or empty name gives 3,
    // and a missing closing bracket still reads to the end; only a missing -L[ gives no index at
    // all.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"Tormise -L[japanese.ini]", 2},
        {"Tormise -L[JAPANESE.INI]", 2},
        {"Tormise -L[chinese(simplified).ini]", 0},
        {"Tormise -L[Chinese(Traditional).ini]", 1},
        {"Tormise -L[english.ini]", 3},
        {"Tormise -L[.ini]", 3}, // the generator sends "-L[%s.ini]" with an empty name
        {"Tormise -L[french.ini]", 3},
        {"Tormise -L[japanese.ini] --verbose", 2}, // the name ends at "]"
        {"Tormise -L[japanese.ini", 2},
        {"Tormise", std::nullopt},
        {"Tormise -L japanese.ini", std::nullopt},
    };
    for (const auto& [commandLine, index] : cases)
        EXPECT_EQ(LanguageIndexForCommandLine(QString::fromUtf8(commandLine)), index) << commandLine;
}

TEST_F(LanguageFolder, ScanTakesIniFilesOnlyAndFirstRunPersistsTheChoice)
{
    CLanguageManager manager; // first run: no settings file yet
    // Four languages, because the upper-case .INI counts and the .ini.bak file does not.
    EXPECT_EQ(manager.Files().size(), 4);
    EXPECT_FALSE(manager.Files().contains("Old"));
    EXPECT_FALSE(manager.CurrentLanguage().isEmpty());
    // Constructing the manager with no settings file writes First_Run as lower-case false and
    // stores the chosen name as Current_Language.
    EXPECT_EQ(ReadSystemSetting("First_Run"), "false");
    EXPECT_EQ(ReadSystemSetting("Current_Language"), manager.CurrentLanguage());

    // Index 2 lands on the file whose Image_index is 2, so the Japanese text comes back, while a
    // key missing from [ALL] yields an empty string.
    EXPECT_TRUE(manager.SelectByIndex(2));
    EXPECT_EQ(manager.GetText("MAIN_MENU_SESSION"), QStringLiteral("接続"));
    EXPECT_EQ(manager.GetText("NOT_A_KEY"), QString());
    // No file has index 9, so selection fails; setting a name that no file declares leaves every
    // lookup empty.
    EXPECT_FALSE(manager.SelectByIndex(9));
    manager.SetCurrentLanguage("Unknown");
    EXPECT_EQ(manager.GetText("MAIN_MENU_SESSION"), QString());
}

TEST_F(LanguageFolder, LaterRunsLoadTheSavedLanguage)
{
    // Upper-case FALSE still counts as a later run, so the saved Traditional Chinese name is
    // loaded as it stands.
    setSetting("First_Run", "FALSE");
    setSetting("Current_Language", QStringLiteral("繁體中文"));
    CLanguageManager manager;
    EXPECT_EQ(manager.CurrentLanguage(), QStringLiteral("繁體中文"));
    EXPECT_EQ(manager.GetText("MAIN_MENU_SESSION"), QStringLiteral("連接"));

    setSetting("First_Run", "");
    setSetting("Current_Language", "Nothing");
    CLanguageManager again; // an empty First_Run repeats the first-run choice
    // The first-run choice ignores the saved Nothing and writes First_Run back as lower-case
    // false.
    EXPECT_NE(again.CurrentLanguage(), "Nothing");
    EXPECT_EQ(ReadSystemSetting("First_Run"), "false");
}

// Every combination of the two settings a person may have edited by hand: the start always lands
// on a language some file declares, so no text is empty while a language file exists.
TEST_F(LanguageFolder, StartChoiceAlwaysTakesADeclaredLanguage)
{
    const QLocale previousLocale;
    // With the default locale set to Japanese, a first-run choice lands on 日本語, which no saved
    // value in the table uses, so the two outcomes can be told apart.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); // the first-run choice: 日本語
    struct Expected {
        QString language;
        QString text;
    };
    const Expected firstRunChoice{QStringLiteral("日本語"), QStringLiteral("接続")};
    // Three First_Run states times five saved values give fifteen starts; only FALSE with a name
    // some file declares loads that name, matched without regard to case, so english finds
    // English.
    const std::optional<QString> firstRuns[] = {QStringLiteral("true"), QStringLiteral("FALSE"), std::nullopt};
    const std::pair<std::optional<QString>, std::optional<Expected>> savedLanguages[] = {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("Removed"), std::nullopt},
        {QStringLiteral("繁體中文"), Expected{QStringLiteral("繁體中文"), QStringLiteral("連接")}},
        {QStringLiteral("english"), Expected{QStringLiteral("English"), QStringLiteral("Connect")}},
    };
    for (const auto& firstRun : firstRuns) {
        for (const auto& [saved, whenNotFirstRun] : savedLanguages) {
            const QString label = QStringLiteral("First_Run=%1 Current_Language=%2")
                                      .arg(firstRun.value_or(QStringLiteral("(missing)")), saved.value_or(QStringLiteral("(missing)")));
            QFile::remove(m_dir.filePath("ftp/settings.ini"));
            if (firstRun)
                setSetting("First_Run", *firstRun);
            if (saved)
                setSetting("Current_Language", *saved);

            CLanguageManager manager;
            // Comparing the optional with FALSE sends both true and a missing value down the
            // first-run branch.
            const bool loadsSaved = firstRun == QStringLiteral("FALSE") && whenNotFirstRun;
            const Expected& expected = loadsSaved ? *whenNotFirstRun : firstRunChoice;
            EXPECT_EQ(manager.CurrentLanguage(), expected.language) << qPrintable(label);
            EXPECT_EQ(manager.GetText("MAIN_MENU_SESSION"), expected.text) << qPrintable(label);
            // A choice made afresh is written as a first run writes it; a loaded one is left alone.
            EXPECT_EQ(ReadSystemSetting("Current_Language"), loadsSaved ? saved.value() : expected.language) << qPrintable(label);
            // A loaded start keeps FALSE as it was written, while any fresh choice rewrites it as
            // lower-case false.
            EXPECT_EQ(ReadSystemSetting("First_Run"), loadsSaved ? QStringLiteral("FALSE") : QStringLiteral("false")) << qPrintable(label);
        }
    }
    // The default locale is put back so that later tests do not inherit Japanese.
    QLocale::setDefault(previousLocale);
}

TEST(LanguageChoice, NoLanguageFolderGivesEmptyTexts)
{
    QTemporaryDir dir;
    platform::setProgramFolderOverride(dir.path());
    CLanguageManager manager;
    // Without ftp/language the scan finds nothing, and any lookup returns an empty string rather
    // than failing.
    EXPECT_TRUE(manager.Files().isEmpty());
    EXPECT_EQ(manager.GetText("Already_RUN"), QString());
    // The override is cleared by hand, since this test has no fixture TearDown to do it.
    platform::setProgramFolderOverride(QString());
}

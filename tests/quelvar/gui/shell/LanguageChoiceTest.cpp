/*
 * Checks how the language file is picked. An id, whatever its letter case, is mapped to a file
 * name, and a locale is mapped to a four-character id. With no stored choice, the file for the
 * system id is taken when it exists, otherwise English.ini. With a stored choice, the
 * Language_Name of each file is matched in case-insensitive file-name order. The fixture's
 * language() and chosen() write minimal language files and reduce the result to a bare file name.
 */
#include "ShellFixture.h"

#include "quelvar/gui/shell/SiteMapApp.h"

#include <QLocale>

namespace {

using shelltest::ShellFixture;

TEST(LanguageFileForId, TriesTheRulesInOrderIgnoringCase)
{
    // Read together with the locale table below, variants of one language can part ways: pt_BR's
    // 0416 gives Portuguese(pt).ini while pt_PT's 0816 gives English.ini, and nn_NO's 0814 gives
    // Norwegian.ini while nb_NO's 0414 gives English. An id that no rule takes, such as 0436, also
    // gives English.ini.
    const std::pair<const char*, const char*> cases[] = {
        {"0C0A", "Spanish.ini"},
        {"080a", "Spanish.ini"},
        {"0804", "Chinese(Simplified).ini"},
        {"0404", "Chinese(Traditional).ini"},
        {"0C04", "Chinese(Traditional).ini"},
        {"1004", "Chinese(Traditional).ini"},
        {"1404", "Chinese(Traditional).ini"},
        {"040e", "Hungarian.ini"},
        {"040E", "Hungarian.ini"},
        {"0401", "Arabic.ini"},
        {"3801", "Arabic.ini"},
        {"0402", "Bulgarian.ini"},
        {"0405", "Czech.ini"},
        {"0413", "Dutch.ini"},
        {"0813", "English.ini"},
        {"0409", "English.ini"},
        {"0809", "English.ini"},
        {"0c0c", "French.ini"},
        {"0807", "German.ini"},
        {"0410", "Italian.ini"},
        {"0411", "Japanese.ini"},
        {"0412", "Korean.ini"},
        {"0814", "Norwegian.ini"},
        {"0414", "English.ini"},
        {"0415", "Polish.ini"},
        {"0416", "Portuguese(pt).ini"},
        {"0816", "English.ini"},
        {"0418", "Romanian.ini"},
        {"0419", "Russian.ini"},
        {"041B", "Slovak.ini"},
        {"041F", "Turkish.ini"},
        {"0422", "Ukrainian.ini"},
        {"041D", "Swedish.ini"},
        {"0406", "Danish.ini"},
        {"042A", "Vietnamese.ini"},
        {"0436", "English.ini"},
    };
    for (const auto& [id, file] : cases)
        EXPECT_EQ(CSiteMapApp::LanguageFileForId(QString::fromLatin1(id)), QString::fromLatin1(file)) << id;
}

TEST(LanguageIdOfLocale, GivesTheWindowsIdOfTheLanguageAndItsVariant)
{
    const std::pair<const char*, const char*> cases[] = {
        {"hu_HU", "040E"},
        {"zh_CN", "0804"},
        {"zh_TW", "0404"},
        {"zh_HK", "0C04"},
        {"zh_SG", "1004"},
        {"es_ES", "0C0A"},
        {"es_MX", "080A"},
        {"pt_BR", "0416"},
        {"pt_PT", "0816"},
        {"nb_NO", "0414"},
        {"nn_NO", "0814"},
        {"en_US", "0409"},
        {"en_GB", "0809"},
        {"de_AT", "0C07"},
        {"af_ZA", "0436"},
        {"C", "0409"},
        {"eo", "0409"}, // no Windows id of its own: English
    };
    for (const auto& [locale, id] : cases)
        EXPECT_EQ(CSiteMapApp::LanguageIdOfLocale(QLocale(QString::fromLatin1(locale))), QString::fromLatin1(id)) << locale;
    // The host's own locale is unknown here, so only the length is checked.
    EXPECT_EQ(CSiteMapApp::GetSystemLanguageId().size(), 4);
}

class LanguageChoice : public ShellFixture {
protected:
    void language(const QString& file, const char* name)
    {
        // Only the [General Setting] section with Language_Name is written; that name is all the
        // stored-choice search compares.
        writeFile("Language/" + file, QByteArray("[General Setting]\r\nLanguage_Name=") + name + "\r\n[ALL]\r\n");
    }
    // Returns the bare file name, so cases compare by name and not by the fixture's folder.
    QString chosen(const char* systemId = "0409")
    {
        return QFileInfo(CSiteMapApp::ChooseLanguageFile(QString::fromLatin1(systemId))).fileName();
    }
};

TEST_F(LanguageChoice, WithoutAStoredChoiceTheSystemLanguagesFileIsTakenWhenItExists)
{
    // The file carries two sections: the lower-case "magyar" of [General Settings] is what gets
    // copied into Settings.ini, while "Magyar" is its Language_Name.
    writeFile("Language/Hungarian.ini", "[General Settings]\r\nLanguage=magyar\r\n[General Setting]\r\nLanguage_Name=Magyar\r\n");
    EXPECT_EQ(chosen("040e"), "Hungarian.ini");
    // What the file calls itself is noted in the settings; the choice itself is not stored.
    EXPECT_EQ(platform::iniReadString(path("Settings.ini"), "General Settings", "Language"), "magyar");
    EXPECT_EQ(platform::iniReadString(path("Settings.ini"), "System Setting", "Current_Language"), "");

    ASSERT_TRUE(QFile::remove(path("Language/Hungarian.ini")));
    // With Hungarian.ini gone, the id still maps to that name, but the choice falls back to the
    // English file that the fixture provides.
    EXPECT_EQ(chosen("040e"), "English.ini") << "a missing file would blank every text";
}

TEST_F(LanguageChoice, AStoredChoiceIsFoundByNameInNameOrder)
{
    // Made out of name order: the search must not depend on the order the folder lists them.
    language("Zulu.ini", "isiZulu");
    language("German.ini", "Deutsch");
    language("arabic.ini", "Arabic");
    language("Bulgarian.ini", "Bulgarian");
    const std::pair<const char*, const char*> cases[] = {
        {"Deutsch", "German.ini"},
        {"English", "English.ini"},
        {"deutsch", "Zulu.ini"}, // names compare exactly: no match, so the last file
        {"Klingon", "Zulu.ini"},
    };
    for (const auto& [name, file] : cases) {
        setting("Current_Language", name);
        EXPECT_EQ(chosen(), QString::fromLatin1(file)) << name;
    }
    ASSERT_TRUE(QFile::remove(path("Language/Zulu.ini")));
    setting("Current_Language", "Klingon");
    // With Zulu.ini removed, German.ini is last in case-insensitive order, so it is the fallback
    // when no name matches.
    EXPECT_EQ(chosen(), "German.ini") << "name order ignores case: arabic, Bulgarian, English, German";
}

TEST_F(LanguageChoice, AFolderWithoutLanguageFilesFallsBackToEnglish)
{
    ASSERT_TRUE(QFile::remove(englishIni()));
    setting("Current_Language", "English");
    // The English path comes back even though that file was just removed and no other language
    // file exists.
    EXPECT_EQ(CSiteMapApp::ChooseLanguageFile(QStringLiteral("0409")), englishIni());
}

} // namespace

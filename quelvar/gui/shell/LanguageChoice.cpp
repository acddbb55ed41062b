// The language file the program starts with.
#include "quelvar/gui/shell/SiteMapApp.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/TextHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The language-file section where Language_Name is read when matching the stored choice.
const QString kGeneralSetting = QStringLiteral("General Setting");

// Windows language ids: the primary language in the low ten bits, the variant above.
struct LocaleId {
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: every territory without a row of its own
    // Kept as a number; LanguageIdOfLocale prints it as four upper-case hex digits.
    int id;
};
// Rows are scanned top to bottom and the first match wins, so each language's territory rows must
// come before its AnyTerritory row. For example, German in Austria fails the Switzerland row and
// stops at 0x0C07, never reaching 0x0407.
constexpr LocaleId kLocaleIds[] = {
    {QLocale::Arabic, QLocale::AnyTerritory, 0x0401},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 0x0402},
    {QLocale::Catalan, QLocale::AnyTerritory, 0x0403},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::HongKong, 0x0C04},
    {QLocale::Chinese, QLocale::Singapore, 0x1004},
    {QLocale::Chinese, QLocale::Macau, 0x1404},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
    {QLocale::Czech, QLocale::AnyTerritory, 0x0405},
    {QLocale::Danish, QLocale::AnyTerritory, 0x0406},
    {QLocale::German, QLocale::Switzerland, 0x0807},
    {QLocale::German, QLocale::Austria, 0x0C07},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},
    {QLocale::Greek, QLocale::AnyTerritory, 0x0408},
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::Spanish, QLocale::Mexico, 0x080A},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0C0A},
    {QLocale::Finnish, QLocale::AnyTerritory, 0x040B},
    {QLocale::French, QLocale::Belgium, 0x080C},
    {QLocale::French, QLocale::Canada, 0x0C0C},
    {QLocale::French, QLocale::Switzerland, 0x100C},
    {QLocale::French, QLocale::AnyTerritory, 0x040C},
    {QLocale::Hebrew, QLocale::AnyTerritory, 0x040D},
    {QLocale::Hungarian, QLocale::AnyTerritory, 0x040E},
    {QLocale::Icelandic, QLocale::AnyTerritory, 0x040F},
    {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
    {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
    {QLocale::Dutch, QLocale::Belgium, 0x0813},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x0414},
    {QLocale::NorwegianNynorsk, QLocale::AnyTerritory, 0x0814},
    {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
    {QLocale::Portuguese, QLocale::Portugal, 0x0816},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x0416},
    {QLocale::Romanian, QLocale::AnyTerritory, 0x0418},
    {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Croatian, QLocale::AnyTerritory, 0x041A},
    {QLocale::Slovak, QLocale::AnyTerritory, 0x041B},
    {QLocale::Albanian, QLocale::AnyTerritory, 0x041C},
    {QLocale::Swedish, QLocale::AnyTerritory, 0x041D},
    {QLocale::Thai, QLocale::AnyTerritory, 0x041E},
    {QLocale::Turkish, QLocale::AnyTerritory, 0x041F},
    {QLocale::Urdu, QLocale::AnyTerritory, 0x0420},
    {QLocale::Indonesian, QLocale::AnyTerritory, 0x0421},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x0422},
    {QLocale::Belarusian, QLocale::AnyTerritory, 0x0423},
    {QLocale::Slovenian, QLocale::AnyTerritory, 0x0424},
    {QLocale::Estonian, QLocale::AnyTerritory, 0x0425},
    {QLocale::Latvian, QLocale::AnyTerritory, 0x0426},
    {QLocale::Lithuanian, QLocale::AnyTerritory, 0x0427},
    {QLocale::Persian, QLocale::AnyTerritory, 0x0429},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 0x042A},
    {QLocale::Armenian, QLocale::AnyTerritory, 0x042B},
    {QLocale::Afrikaans, QLocale::AnyTerritory, 0x0436},
    {QLocale::Georgian, QLocale::AnyTerritory, 0x0437},
    {QLocale::Hindi, QLocale::AnyTerritory, 0x0439},
    {QLocale::Malay, QLocale::AnyTerritory, 0x043E},
};
// The id returned for any locale whose language has no row.
constexpr int kEnglishId = 0x0409;

// The rules from a language id to its file, tried in order; the first that holds wins.
enum class Match { Id,
                   Primary, // the id's two right-hand digits
                   PrimaryOutside08 }; // the two right-hand digits, the left-hand two not "08"
// The digits are compared without regard to case, so "0c" matches "0C".
struct FileRule {
    Match match;
    const char* digits;
    const char* file;
};
// An id is matched by exact id, by its last two digits, or by its last two digits when it does not
// start with "08". For example, "0C04" has primary "04" and a left part that is not "08", so it
// gives Chinese(Traditional).ini. "0814" gives Norwegian.ini, while "0414" matches no rule and
// falls back to English.
constexpr FileRule kFileRules[] = {
    {Match::Primary, "01", "Arabic.ini"},
    {Match::Id, "0402", "Bulgarian.ini"},
    {Match::Id, "0804", "Chinese(Simplified).ini"},
    {Match::PrimaryOutside08, "04", "Chinese(Traditional).ini"},
    {Match::Id, "0405", "Czech.ini"},
    {Match::Id, "0413", "Dutch.ini"},
    {Match::Primary, "09", "English.ini"},
    {Match::Primary, "0c", "French.ini"},
    {Match::Primary, "07", "German.ini"},
    {Match::Id, "040e", "Hungarian.ini"},
    {Match::Id, "0410", "Italian.ini"},
    {Match::Id, "0411", "Japanese.ini"},
    {Match::Id, "0412", "Korean.ini"},
    {Match::Id, "0814", "Norwegian.ini"},
    {Match::Id, "0415", "Polish.ini"},
    {Match::Id, "0416", "Portuguese(pt).ini"},
    {Match::Id, "0418", "Romanian.ini"},
    {Match::Id, "0419", "Russian.ini"},
    {Match::Id, "041b", "Slovak.ini"},
    {Match::Primary, "0a", "Spanish.ini"},
    {Match::Id, "041f", "Turkish.ini"},
    {Match::Id, "0422", "Ukrainian.ini"},
    {Match::Id, "041d", "Swedish.ini"},
    {Match::Id, "0406", "Danish.ini"},
    {Match::Id, "042a", "Vietnamese.ini"},
};

bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString CSiteMapApp::LanguageIdOfLocale(const QLocale& locale)
{
    // This stays English when no row's language matches the locale.
    int id = kEnglishId;
    for (const LocaleId& row : kLocaleIds) {
        // The territory only counts on rows that name one.
        if (row.language == locale.language()
            && (row.territory == QLocale::AnyTerritory || row.territory == locale.territory())) {
            id = row.id;
            break;
        }
    }
    // Traditional characters outside the rows above read as Taiwan's.
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalHanScript && id == 0x0804)
        id = 0x0404;
    // For example, 0x0C07 prints as "c07", becomes "C07" in upper case, and is padded to "0C07";
    // every result has four digits.
    return QString::number(id, 16).toUpper().rightJustified(4, u'0');
}

QString CSiteMapApp::GetSystemLanguageId()
{
    // This separates reading the system locale from the pure mapping, so LanguageIdOfLocale can be
    // given any locale.
    return LanguageIdOfLocale(QLocale::system());
}

QString CSiteMapApp::LanguageFileForId(const QString& id)
{
    // The id is upper-cased so the left-hand part and the right-hand two digits are compared
    // alike. An id shorter than four digits still matches Primary rules but never Id rules.
    const QString upper = id.toUpper();
    const QString primary = upper.right(2);
    for (const FileRule& rule : kFileRules) {
        bool holds = false;
        switch (rule.match) {
        case Match::Id: holds = sameText(upper, rule.digits); break;
        case Match::Primary: holds = sameText(primary, rule.digits); break;
        case Match::PrimaryOutside08: holds = sameText(primary, rule.digits) && !sameText(upper.left(2), "08"); break;
        }
        // Only the first rule that holds gives the file, so a later rule never overrides an
        // earlier one.
        if (holds)
            return QString::fromLatin1(rule.file);
    }
    // Any id that no rule covers, including an empty one, gets the English file.
    return files::kEnglishIni;
}

QString CSiteMapApp::ChooseLanguageFile()
{
    // Start-up uses the system's id; the other overload takes any id, so the choice can be driven
    // without the system locale.
    return ChooseLanguageFile(GetSystemLanguageId());
}

QString CSiteMapApp::ChooseLanguageFile(const QString& systemLanguageId)
{
    const QString folder = GetModuleFolder() + files::kLanguageFolder + u'/';
    // Holds the display name stored by a previous choice, not a file name; an empty value means
    // none was stored.
    const QString current = ReadIniString(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Current_Language"));
    QString chosen;
    if (current.isEmpty()) {
        // Never chosen: the system's language, asked again at every start until a choice is
        // stored.
        const QString file = LanguageFileForId(systemLanguageId);
        const QString section = QStringLiteral("General Settings");
        const QString key = QStringLiteral("Language");
        // Only a record of the start; a read-only program folder starts all the same.
        (void)WriteIniString(files::kSettingsIni, section, key, ReadIniString(folder + file, section, key));
        chosen = folder + file;
    } else {
        // Name order, as the files are listed to the user; the last file when none matches.
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files,
                                                         QDir::Name | QDir::IgnoreCase);
        // With no .ini files in the folder, this pattern path stays chosen. It is not a file, so
        // the check below turns it into the English file.
        chosen = folder + QStringLiteral("*.ini");
        for (const QString& name : names) {
            chosen = folder + name;
            // The stored name is compared exactly with each file's Language_Name, in name order.
            if (ReadIniString(chosen, kGeneralSetting, QStringLiteral("Language_Name")) == current)
                break;
        }
    }
    // A missing file would blank every text.
    if (!QFileInfo(chosen).isFile())
        chosen = folder + files::kEnglishIni;
    return chosen;
}

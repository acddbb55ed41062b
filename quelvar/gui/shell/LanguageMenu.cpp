// The language button's menu and the switch to another language file.
#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/CrawlRunning.h"
#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/MakerSite.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"

#include "skin/Artwork.h"
#include "skin/MenuXP.h"
#include "skin/NButtonEx.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

const QString kGeneralSetting = QStringLiteral("General Setting");
const QString kLanguageName = QStringLiteral("Language_Name");
const QString kImageIndex = QStringLiteral("Image_index");

// The language files by image index.
const std::array<QString, 8> kLanguageFiles{
    QStringLiteral("Chinese(Simplified).ini"),
    QStringLiteral("Chinese(Traditional).ini"),
    QStringLiteral("English.ini"),
    QStringLiteral("French.ini"),
    QStringLiteral("Greek.ini"),
    QStringLiteral("Japanese.ini"),
    QStringLiteral("Portuguese(pt).ini"),
    QStringLiteral("Spanish.ini"),
};

QString languageFolder()
{
    return GetModuleFolder() + files::kLanguageFolder + u'/';
}

} // namespace

// One item per language file in name order (letter case aside), each with the command and the
// flag of its image index; the entry for more languages always last, always with its own
// command. A file whose index gives no language command of its own is shown greyed. The items
// are the language list of this opening, so they belong to the menu; a chosen one reaches
// SelectLanguage.
std::unique_ptr<CMenuXP> CDlgMain::buildLanguageMenu()
{
    auto menu = std::make_unique<CMenuXP>(this);
    m_languageFiles.clear();
    const QString folder = languageFolder();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (int position = 0; position < names.size(); ++position) {
        const QString file = folder + names[position];
        const int index = ReadIniInt(file, kGeneralSetting, kImageIndex);
        const int id = ID_LANGUAGE_FIRST + index;
        const bool own = id >= ID_LANGUAGE_FIRST && id <= ID_LANGUAGE_LAST && id != ID_LANGUAGE_MORE
                         && !m_languageFiles.contains(id);
        // The file's own flag, as on the language button, not the one of its place in the menu.
        const int icon = languageFlagIcon(index);
        auto* item = new CMenuXPText(own ? id : 0, ReadIniString(file, kGeneralSetting, kLanguageName),
                                     icon ? skin::loadIcon(icon) : QIcon());
        menu->AppendItem(own ? 0 : CMenuXP::MF_GRAYED, item);
        if (own)
            m_languageFiles.insert(id, file);
    }
    menu->AppendItem(0, new CMenuXPText(ID_LANGUAGE_MORE, LangText("IDC_CMB_LAN_MORE")));
    connect(menu.get(), &CMenuXP::command, this, &CDlgMain::SelectLanguage);
    return menu;
}

void CDlgMain::OnLanguageMenu()
{
    if (g_CrawlRunning.load())
        return;
    const std::unique_ptr<CMenuXP> menu = buildLanguageMenu();
    activateWindow();
    const QWidget* language = button(IDC_LANGUAGE);
    (void)menu->exec(language->mapToGlobal(QPoint(0, language->height())));
}

// The file the menu listed for the command; without one, the file of the index's name when
// it exists. Every text of the window and its pages follows, and the start-up picks the
// language by its name next time.
void CDlgMain::SelectLanguage(int commandId)
{
    const int index = commandId - ID_LANGUAGE_FIRST;
    if (index == ReadIniInt(g_LanguageFile.get(), kGeneralSetting, kImageIndex))
        return;
    if (commandId == ID_LANGUAGE_MORE) {
        // The browser shows its own error when the page cannot be opened.
        (void)platform::openDocument(maker::kLanguagePage);
        return;
    }
    QString file = m_languageFiles.value(commandId);
    if (file.isEmpty() && index >= 0 && index < int(kLanguageFiles.size())
        && QFileInfo(languageFolder() + kLanguageFiles[std::size_t(index)]).isFile())
        file = languageFolder() + kLanguageFiles[std::size_t(index)];
    if (!file.isEmpty())
        g_LanguageFile.set(file);
    ApplyAllTexts();
    // Unwritable, the choice holds for this run only; nothing is said, as before.
    (void)WriteIniString(files::kSettingsIni, files::kSettingsSection, QStringLiteral("Current_Language"),
                         ReadIniString(g_LanguageFile.get(), kGeneralSetting, kLanguageName));
}

/*
 * Builds the general-settings dialog: a language list and three check boxes, each box read from
 * the settings ini when built and written back on each of its clicks. The list is filled from the
 * ini files in the program's language folder, placed by each file's Image_index, and ends with one
 * entry flagged in kMoreLanguagesRole. Choosing a language sets the shared language file, rereads
 * this dialog's texts and emits languageChanged. Choosing the last entry opens the language page
 * and selects the current language again.
 */
#include "quelvar/gui/dialogs/DlgMainSet.h"

#include "quelvar/gui/shell/DlgMain.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/MakerSite.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/Launcher.h"
#include "skin/Artwork.h"
#include "skin/ControlId.h"
#include "skin/NButtonEx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include <array>

namespace {

enum ControlIds {
    IDC_CHECK_TRAY_AT_START = 1020,
    IDC_CHECK_CLOSE_TO_TRAY = 1021,
    IDC_CHECK_AUTO_UPDATE = 1022,
    IDC_COMBO_LANGUAGE = 1023,
    IDC_CLOSE = 1285,
};

// The section and key that hold a language file's display name; the same pair is read from the
// file in use and from every file in the folder, so the two texts compare equal for the language
// in use.
const QString kGeneralSetting = QStringLiteral("General Setting");
const QString kLanguageName = QStringLiteral("Language_Name");

// Ends in a slash, so fillLanguages can append a file name directly.
QString languageFolder()
{
    return GetModuleFolder() + files::kLanguageFolder + u'/';
}

// Read from the language file in use; list entries are matched against this text, not against
// their file paths.
QString currentLanguageName()
{
    return ReadIniString(g_LanguageFile.get(), kGeneralSetting, kLanguageName);
}

} // namespace

CDlgMainSet::CDlgMainSet(QWidget* parent)
    : SmallDialog(360, 210, parent)
{
    skin::setControlId(closeButton(), IDC_CLOSE);
    m_languages = addControl<QComboBox>(IDC_COMBO_LANGUAGE, 24, 52, 312, 26);
    m_languages->setIconSize(QSize(16, 16));
    m_trayAtStart = addControl<QCheckBox>(IDC_CHECK_TRAY_AT_START, 24, 100, 312, 22);
    m_closeToTray = addControl<QCheckBox>(IDC_CHECK_CLOSE_TO_TRAY, 24, 130, 312, 22);
    m_autoUpdate = addControl<QCheckBox>(IDC_CHECK_AUTO_UPDATE, 24, 160, 312, 22);

    // fillLanguages must come before applyLanguage, which captions the last entry that
    // fillLanguages appends.
    fillLanguages();
    bindSwitch(m_trayAtStart, QStringLiteral("IS_LOAD_TO_TASKBAR_WHEN_RUN"));
    bindSwitch(m_closeToTray, QStringLiteral("Is_Close_To_TaskBar"));
    bindSwitch(m_autoUpdate, QStringLiteral("Is_Auto_Update"));
    applyLanguage();

    // activated is emitted only on a choice in the box, so the setCurrentIndex calls made while
    // filling or reselecting never reach OnLanguageChosen.
    connect(m_languages, &QComboBox::activated, this, &CDlgMainSet::OnLanguageChosen);
    connect(closeButton(), &QPushButton::clicked, this, [this] { done(kResultClose); });
}

// A missing key reads -1 and shows the box checked; only a click writes.
void CDlgMainSet::bindSwitch(QCheckBox* check, const QString& key)
{
    check->setChecked(ReadIniInt(files::kSettingsIni, files::kSettingsSection, key) != 0);
    // clicked is not emitted by setChecked, so neither the initial value nor the revert below
    // writes to the file again.
    connect(check, &QCheckBox::clicked, this, [check, key](bool on) {
        // A box that shows what the file does not hold would mislead: it goes back.
        if (!WriteIniInt(files::kSettingsIni, files::kSettingsSection, key, on ? 1 : 0))
            check->setChecked(!on);
    });
}

// Each file at the position its Image_index gives, then the entry for more languages, told
// apart by its item data (a language's item data is its file).
void CDlgMainSet::fillLanguages()
{
    const QString folder = languageFolder();
    // Name order, ignoring case, is the insertion order, and that order decides where files with
    // the same or nearby Image_index end up.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QString file = folder + name;
        const QString text = ReadIniString(file, kGeneralSetting, kLanguageName);
        const int index = ReadIniInt(file, kGeneralSetting, QStringLiteral("Image_index"));
        const int flagIcon = CDlgMain::languageFlagIcon(index);
        const QIcon flag = flagIcon ? skin::loadIcon(flagIcon) : QIcon();
        // The index is clamped to the entries inserted so far. Example: a.ini with index 2 comes
        // first and goes to qBound(0, 2, 0) = 0; b.ini with index 0 then goes to 0 as well, so the
        // list reads b, a. A missing index reads -1 and puts the file first.
        m_languages->insertItem(qBound(0, index, m_languages->count()), flag, text, file);
    }
    // Blank for now; applyLanguage captions it, and it has no file as item data.
    m_languages->addItem(QString());
    m_languages->setItemData(m_languages->count() - 1, true, kMoreLanguagesRole);
    selectCurrentLanguage();
}

void CDlgMainSet::selectCurrentLanguage()
{
    // With no entry of that name, findText gives -1 and the box shows no selection; where two
    // files share a name, the first one wins.
    m_languages->setCurrentIndex(m_languages->findText(currentLanguageName(), Qt::MatchExactly));
}

void CDlgMainSet::applyLanguage()
{
    setTitle(LangText(QStringLiteral("General_Setting_Dlg_Title")));
    m_trayAtStart->setText(LangText(QStringLiteral("Mini_When_Open")));
    m_closeToTray->setText(LangText(QStringLiteral("Mini_When_Close")));
    m_autoUpdate->setText(LangText(QStringLiteral("Update_When_Open")));
    m_languages->setItemText(m_languages->count() - 1, LangText(QStringLiteral("IDC_CMB_LAN_MORE")));
}

void CDlgMainSet::OnLanguageChosen(int position)
{
    if (m_languages->itemData(position, kMoreLanguagesRole).toBool()) {
        // The browser shows its own error when the page cannot be opened.
        (void)platform::openDocument(maker::kLanguagePage);
        // The box goes back to the language in use instead of showing the more-languages entry as
        // chosen.
        selectCurrentLanguage();
        return;
    }
    const QString file = m_languages->itemData(position).toString();
    // Choosing the language already in use, or an entry without a file, changes nothing but the
    // focus.
    if (m_languages->itemText(position) != currentLanguageName() && !file.isEmpty()) {
        g_LanguageFile.set(file);
        applyLanguage();
        // The second argument is always 0.
        emit languageChanged(position, 0);
    }
    closeButton()->setFocus();
}

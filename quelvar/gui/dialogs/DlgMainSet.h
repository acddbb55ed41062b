#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class QCheckBox;
class QComboBox;

// The program's switches and its language. Each switch is written to Settings.ini the moment
// it is clicked and a chosen language applies at once (it is not stored: the next start uses
// the stored one again); opening the dialog writes nothing. The last list entry opens the
// page of more language files. Close ends with kResultClose, Enter with Accepted, Escape with
// Rejected: nothing is left to confirm.
class CDlgMainSet : public quelvar::SmallDialog {
    Q_OBJECT
public:
    static constexpr int kResultClose = 102;
    // Where the item data of the language list's last entry says "more languages".
    static constexpr int kMoreLanguagesRole = Qt::UserRole + 1;

    explicit CDlgMainSet(QWidget* parent = nullptr);

    QComboBox* languageBox() const { return m_languages; }
    QCheckBox* trayAtStartCheck() const { return m_trayAtStart; }
    QCheckBox* closeToTrayCheck() const { return m_closeToTray; }
    QCheckBox* autoUpdateCheck() const { return m_autoUpdate; }

    // The person chose the entry at this position of the language list.
    void OnLanguageChosen(int position);

signals:
    // Another language file is in use: every window applies its texts again.
    void languageChanged(int position, int unused);

protected:
    void onEnterKey() override { accept(); }
    void onEscapeKey() override { reject(); }

private:
    void fillLanguages();
    void selectCurrentLanguage();
    void applyLanguage();
    void bindSwitch(QCheckBox* check, const QString& key);

    QComboBox* m_languages;
    QCheckBox* m_trayAtStart;
    QCheckBox* m_closeToTray;
    QCheckBox* m_autoUpdate;
};

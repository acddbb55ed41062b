#pragma once

#include "tormise/ftp/SiteRecords.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class CCommandListBox;
class CLanguageManager;
class CListCtrl_SortItemsEx;
class CPicComboBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The script editor: a site, an operation and a source and destination become command lines
// ("+"), which Save writes into the selected script; New and Delete make and remove scripts;
// Execute ends the dialog with 17 and names the script to run. The sources and destinations
// typed or chosen are kept as histories in fr.dat and to.dat.
class CSetUpDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 145;
    static constexpr int kExecute = 17;
    // The most entries the destination history keeps.
    static constexpr int kHistoryLimit = 20;
    static constexpr int IDC_SITE_COMBO = 1062;
    static constexpr int IDC_OPERATION_COMBO = 1064;
    static constexpr int IDC_SOURCE = 1082;
    static constexpr int IDC_CHOOSE = 1085;
    static constexpr int IDC_DESTINATION = 1083;
    static constexpr int IDC_ADD = 1086;
    static constexpr int IDC_DISCONNECT_SITE = 1069;
    static constexpr int IDC_SCRIPT_LIST = 1090;
    static constexpr int IDC_COMMAND_LIST = 1077;
    static constexpr int IDC_NEW = 1091;
    static constexpr int IDC_DELETE = 1028;
    static constexpr int IDC_SAVE = 1074;
    static constexpr int IDC_EXECUTE = 1075;
    static constexpr int ID_JB_MENU_DELETE = 177;

    // Upload's "...": the files and folders chosen (full paths), none when cancelled. A test
    // puts its own chooser in; an empty one goes back to the selection dialog.
    using SelectHook = std::function<std::optional<QStringList>(const QString& okText, const QString& nameLabel)>;
    static void setSelectHook(SelectHook hook);

    // Loads the site and group tables.
    explicit CSetUpDlg(const CLanguageManager& language, QWidget* parent = nullptr);

    // After Execute: the first selected script's name ("" when none was selected).
    QString ChosenScript() const { return m_chosenScript; }

    // The buttons' work.
    void OnChoose();
    void OnAdd();
    void OnNew();
    void OnDelete();
    void OnSave();
    void OnExecute();
    void OnSiteChanged();
    void OnOperationChanged();
    // A script row clicked: its lines fill the command list.
    void OnScriptClicked(int row);

    CPicComboBox* SiteCombo() const { return m_site; }
    CPicComboBox* OperationCombo() const { return m_operation; }
    QComboBox* SourceField() const { return m_source; }
    QComboBox* DestinationField() const { return m_destination; }
    QLineEdit* DisconnectSite() const { return m_disconnect; }
    CListCtrl_SortItemsEx* ScriptList() const { return m_scripts; }
    CCommandListBox* CommandList() const { return m_commands; }
    QPushButton* ChooseButton() const { return m_choose; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ExecuteButton() const { return m_execute; }
    QStringList SourceHistory() const { return m_sourceHistory; }
    QStringList DestinationHistory() const { return m_destinationHistory; }
    QStringList SelectedNames() const { return m_selectedNames; }
    QStringList CommandLines() const;
    // Which row the source field sits in: 0 the first ("From:"), 1 the second ("To:").
    int SourceRow() const { return m_swapped ? 1 : 0; }

    // The window's close and Escape: the histories are written, then the dialog ends.
    void reject() override;

private:
    void layOut();
    void setUpOperationAndScripts();
    void fillSites();
    void fillScripts();
    void loadHistory(const QString& path, QStringList& history, QComboBox* field);
    void placeRows();
    void setTexts();
    QStringList selectedScripts() const;
    void appendScriptRow(const QString& name);
    void saveHistories();
    void message(const char* key);
    bool askScriptName(QString& name);

    const CLanguageManager& m_language;
    CFtpSiteMap m_siteTable;
    CFtpGroupMap m_groupTable;
    QStringList m_sourceHistory;
    QStringList m_destinationHistory;
    QStringList m_selectedNames;
    QString m_chosenScript;
    bool m_swapped = false;
    bool m_historiesSaved = false;

    QGroupBox* m_frame;
    QGridLayout* m_rows;
    QLabel* m_siteLabel;
    CPicComboBox* m_site;
    QLabel* m_operationLabel;
    CPicComboBox* m_operation;
    QLabel* m_fromLabel;
    QComboBox* m_source;
    QPushButton* m_choose;
    QLabel* m_toLabel;
    QComboBox* m_destination;
    QPushButton* m_add;
    QLabel* m_disconnectLabel;
    QLineEdit* m_disconnect;
    QPushButton* m_hidden;
    QLabel* m_scriptLabel;
    CListCtrl_SortItemsEx* m_scripts;
    QLabel* m_commandLabel;
    CCommandListBox* m_commands;
    QPushButton* m_new;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_execute;
};

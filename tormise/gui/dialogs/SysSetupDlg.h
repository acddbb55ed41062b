/*
 * Declares the settings dialog's control ids and time-out limits. The source file uses the ids to
 * tag each control, and the limits to bound the spin box. The public accessors and slots let a
 * caller reach the controls and trigger Select and Save directly.
 */
#pragma once

#include <QDialog>

class CLanguageManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The settings dialog: the default local folder, the connect time-out and the update check at
// start-up, kept in ftp/settings.ini. Save ends it with 1, Cancel with 0.
class CSysSetupDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 194;
    // Ids tagged on the controls as they are created.
    static constexpr int IDC_LOCAL_PATH = 1097;
    static constexpr int IDC_SELECT = 1098;
    static constexpr int IDC_TIME_OUT = 1100;
    static constexpr int IDC_LOCAL_PATH_LABEL = 1101;
    static constexpr int IDC_TIME_OUT_LABEL = 1102;
    static constexpr int IDC_SAVE = 1103;
    static constexpr int IDC_CANCEL = 1104;
    static constexpr int IDC_AUTO_UPDATE = 1106;
    // Used when no time-out is stored at all; the minimum and maximum become the spin box's range.
    static constexpr int kDefaultTimeOut = 20;
    static constexpr int kMinimumTimeOut = 1;
    static constexpr int kMaximumTimeOut = 180;

    // Reads the stored settings at once; language is held by reference and has to outlive the
    // dialog.
    CSysSetupDlg(const CLanguageManager& language, const QIcon& smallIcon, QWidget* parent = nullptr);

    QLineEdit* LocalPath() const { return m_localPath; }
    QSpinBox* TimeOut() const { return m_timeOut; }
    QCheckBox* AutoUpdate() const { return m_autoUpdate; }
    QPushButton* SelectButton() const { return m_select; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CancelButton() const { return m_cancel; }

    void OnSelectFolder();
    void OnSave();

private:
    void OnInitDialog();

    const CLanguageManager& m_language;
    QLabel* m_localPathLabel;
    QLineEdit* m_localPath;
    QPushButton* m_select;
    QLabel* m_timeOutLabel;
    QSpinBox* m_timeOut;
    QCheckBox* m_autoUpdate;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

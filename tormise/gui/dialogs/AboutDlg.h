#pragma once

#include <QDialog>

class CLanguageManager;
class QLabel;
class QPushButton;

// The About dialog: the program's icon, name and version. OK ends it with 1.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_VERSION = 1105;

    explicit CAboutDlg(const CLanguageManager& language, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return m_version; }
    QLabel* SecondLine() const { return m_second; }
    QPushButton* OkButton() const { return m_ok; }

private:
    QLabel* m_icon;
    QLabel* m_version;
    QLabel* m_second;
    QPushButton* m_ok;
};

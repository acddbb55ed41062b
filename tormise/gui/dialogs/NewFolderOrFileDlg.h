#pragma once

#include <QDialog>

class CLanguageManager;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one name: a new folder or file, or a new name for a file being transferred. The
// caller sets the hint and the title, runs it and reads the name; it ends with 1 (OK) or 2.
class CNewFolderOrFileDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 143;
    static constexpr int IDC_EDIT_NAME = 1030;
    static constexpr int IDC_STATIC_HINT = 1031;
    static constexpr int kMaxName = 255;

    explicit CNewFolderOrFileDlg(const CLanguageManager& language, QWidget* parent = nullptr);

    void SetHint(const QString& hint);
    void SetTitle(const QString& title) { setWindowTitle(title); }
    QString Name() const { return m_name; }

    QLineEdit* NameEdit() const { return m_edit; }
    QLabel* HintLabel() const { return m_hint; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Escape and the window's close end it as Cancel does.
    void reject() override { done(2); }

private:
    QString m_name;
    QLabel* m_hint;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

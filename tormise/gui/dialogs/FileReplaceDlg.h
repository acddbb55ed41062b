#pragma once

#include <QDialog>

class CLanguageManager;
class QLabel;
class QPushButton;

// Asks what to do with a transfer whose target file is already there. The caller sets the
// caption prefix and the existing file and runs it: 16 overwrite, 32 overwrite all, 48 skip,
// 64 skip all, 80 rename, 96 resume; closing it otherwise gives 2.
class CFileReplaceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 144;
    static constexpr int IDC_BUTTON_OVERWRITE = 1032;
    static constexpr int IDC_BUTTON_OVER_WRITE_ALL = 1033;
    static constexpr int IDC_BUTTON_SKIP = 1034;
    static constexpr int IDC_BUTTON_SKIP_ALL = 1035;
    static constexpr int IDC_BUTTON_RENAME = 1036;
    static constexpr int IDC_BTN_RESUME = 1107;
    static constexpr int IDC_STATIC_TIME = 1043;
    static constexpr int IDC_STATIC_SIZE = 1044;
    static constexpr int IDC_STATIC_PATH = 1045;

    explicit CFileReplaceDlg(const CLanguageManager& language, QWidget* parent = nullptr);

    // Both before the dialog is shown.
    void SetCaptionPrefix(const QString& prefix) { m_captionPrefix = prefix; }
    void SetExistingFile(const QString& path) { m_existingFile = path; }

    // The size as the dialog shows it.
    static QString SizeText(qint64 bytes);
    QPushButton* Button(int id) const;
    QLabel* Field(int id) const;

    // Closed without a button (Escape, the window's close): the cancel answer, 2.
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    QString m_captionPrefix;
    QString m_existingFile;
    QLabel* m_fileIcon;
    QLabel* m_time;
    QLabel* m_size;
    QLabel* m_path;
    QList<QPushButton*> m_buttons;
};

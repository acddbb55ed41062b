#pragma once

#include "tormise/ftp/SessionHost.h"

#include <QDialog>

#include <array>

class CLanguageManager;
class QGridLayout;
class QLabel;
class QPushButton;

// Asks what to do with a transfer whose target file is already there, telling the time, size
// and place of the file being sent and of the one there. The caller sets the caption prefix
// and the two files and runs it: 16 overwrite, 32 overwrite all, 48 skip, 64 skip all,
// 80 rename, 96 resume; closing it otherwise gives 2.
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
    // The file being sent.
    static constexpr int IDC_STATIC_NEW_TIME = 1046;
    static constexpr int IDC_STATIC_NEW_SIZE = 1047;
    static constexpr int IDC_STATIC_NEW_PATH = 1048;

    explicit CFileReplaceDlg(const CLanguageManager& language, QWidget* parent = nullptr);

    // Both before the dialog is shown.
    void SetCaptionPrefix(const QString& prefix) { m_captionPrefix = prefix; }
    void SetFiles(const PromptFile& newFile, const PromptFile& existingFile)
    {
        m_newFile = newFile;
        m_existingFile = existingFile;
    }

    // The size as the dialog shows it.
    static QString SizeText(qint64 bytes);
    QPushButton* Button(int id) const;
    QLabel* Field(int id) const;

    // Closed without a button (Escape, the window's close): the cancel answer, 2.
    void reject() override { done(2); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The rows of one file: its heading, then time, size and path.
    struct FileRows {
        QLabel* heading;
        QLabel* timeLabel;
        QLabel* time;
        QLabel* size;
        QLabel* path;
    };
    FileRows addFileRows(QGridLayout* grid, int row, const QString& heading, std::array<int, 3> ids);
    void fill(const FileRows& rows, const PromptFile& file);

    const CLanguageManager& m_language;
    QString m_captionPrefix;
    PromptFile m_newFile;
    PromptFile m_existingFile;
    QLabel* m_fileIcon;
    FileRows m_newRows;
    FileRows m_existingRows;
    QList<QPushButton*> m_buttons;
};

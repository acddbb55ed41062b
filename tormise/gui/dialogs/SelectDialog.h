#pragma once

#include <QDialog>
#include <QStringList>

class CLanguageManager;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

// An open dialog in which files and folders are selected together: the folder's items (all
// files, hidden ones not shown), the names of the selected files in the name box, and the
// OK button that collects the selection itself. The result: the selected folders in list
// order, then the files in the order of the name box, each as a full path.
class CSelectDialog : public QDialog {
    Q_OBJECT
public:
    CSelectDialog(const CLanguageManager& language, const QString& startFolder, QWidget* parent = nullptr);

    // The OK button's and the name label's texts; the caller may replace them before exec.
    QString m_okText = QStringLiteral("Select");
    QString m_nameLabelText = QStringLiteral("Names:");

    int exec() override;

    // After QDialog::Accepted: the full paths chosen.
    const QStringList& Results() const { return m_results; }
    const QString& CurrentFolder() const { return m_folder; }
    // Shows that folder; false when it is none.
    bool SetFolder(const QString& folder);

    QTreeView* FileList() const { return m_list; }
    QFileSystemModel* Model() const { return m_model; }
    QLineEdit* NameBox() const { return m_names; }
    QLineEdit* FolderBox() const { return m_folderBox; }
    QPushButton* OkButton() const { return m_ok; }
    // Whether the folder's items are all listed.
    bool IsLoaded() const { return m_loaded; }

    // The OK button: with a selection, its paths become the result and the dialog ends.
    void OnSelect();
    // A file double-clicked: accepted only as the one selected item named in the name box.
    void OnFileNameOk();

private:
    void applyTexts();
    QStringList selectedNamesInListOrder(bool folders) const;
    void updateNameBox();
    QString base() const;

    const CLanguageManager& m_language;
    QFileSystemModel* m_model;
    QLabel* m_folderLabel;
    QLineEdit* m_folderBox;
    QToolButton* m_up;
    QTreeView* m_list;
    QLabel* m_nameLabel;
    QLineEdit* m_names;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QString m_folder;
    QStringList m_results;
    bool m_loaded = false;
};

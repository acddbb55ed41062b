#pragma once

#include "quelvar/gui/dialogs/SmallDialog.h"

class CMyObject;
class CNButtonEx;
class CNStaticEx;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The new-project wizard: a project in an existing group, or in a new group created with it.
// Create checks the names, makes the folders and tag files and appends the records to the
// global lists, then ends with Accepted; the caller puts them into the tree. Close and Escape
// end with Rejected and leave nothing behind.
class CDlgMainAdd : public quelvar::SmallDialog {
    Q_OBJECT
public:
    explicit CDlgMainAdd(QWidget* parent = nullptr);

    // After Accepted: the new project and its group (chosen or new), and which way it went.
    CMyObject* project() const { return m_project; }
    CMyObject* group() const { return m_group; }
    bool usedExistingGroup() const { return m_useExisting; }
    QString groupName() const { return m_groupName; }
    QString projectName() const { return m_projectName; }

    QRadioButton* existingGroupRadio() const { return m_existingRadio; }
    QRadioButton* newGroupRadio() const { return m_newRadio; }
    QComboBox* groupBox() const { return m_groupBox; }
    QLineEdit* groupEdit() const { return m_groupEdit; }
    QLineEdit* projectEdit() const { return m_projectEdit; }
    CNButtonEx* createButton() const { return m_create; }

    // Checks the names and creates; ends the dialog on success.
    void OnCreate();

protected:
    void onEnterKey() override { OnCreate(); }
    void onEscapeKey() override { reject(); }

private:
    void createControls();
    void applyLanguage();
    void applyRadio();
    [[nodiscard]] bool validate();
    [[nodiscard]] bool create();
    // Says the text; the focus goes to the project name, its text selected or not.
    void refuse(const QString& text, bool selectAll);

    QRadioButton* m_existingRadio;
    QRadioButton* m_newRadio;
    QComboBox* m_groupBox;
    QLineEdit* m_groupEdit;
    CNStaticEx* m_hint;
    QLineEdit* m_projectEdit;
    CNButtonEx* m_create;

    CMyObject* m_project = nullptr;
    CMyObject* m_group = nullptr;
    bool m_useExisting = true;
    QString m_groupName;
    QString m_projectName;
};

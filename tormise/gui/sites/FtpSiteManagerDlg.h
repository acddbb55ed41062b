#pragma once

#include <QDialog>

class CFtpSiteInfo;
class CLanguageManager;
class CTwoLevelTreeCtrl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The site manager: the tree of groups and sites, the fields of the selected site, and the
// buttons that make, delete, apply and connect. Connect ends it with 17; the caller then
// reads the site's name back with GetSiteName.
class CFtpSiteManagerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 139;
    static constexpr int IDC_EDIT_NAME = 1008;
    static constexpr int IDC_EDIT_ADDRESS = 1009;
    static constexpr int IDC_EDIT_PORT = 1010;
    static constexpr int IDC_EDIT_USER = 1011;
    static constexpr int IDC_CHECK_ANONYMOUSE = 1012;
    static constexpr int IDC_EDIT_PASSWORD = 1013;
    static constexpr int IDC_EDIT_REMOTE_PATH = 1014;
    static constexpr int IDC_EDIT_LOCAL_PATH = 1015;
    static constexpr int IDC_BROWSE = 1023;
    static constexpr int IDC_CHECK_PASSIVE = 1024;
    static constexpr int IDC_CHECK_LOWERCASE = 1025;
    static constexpr int IDC_BUTTON_NEW_SITE = 1026;
    static constexpr int IDC_BUTTON_NEWGRP = 1027;
    static constexpr int IDC_BUTTON_DELETE = 1028;
    static constexpr int IDC_STATIC_PARA = 1104;
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int IDC_BUTTON_CONNECT = 3;
    // The result of a run ended by Connect.
    static constexpr int kConnect = 17;
    static constexpr int kLargestPort = 65534;

    // Loads the tree from the group and site files.
    CFtpSiteManagerDlg(const CLanguageManager& language, const QString& groupPath, const QString& sitePath,
                       const QIcon& smallIcon, QWidget* parent = nullptr);
    ~CFtpSiteManagerDlg() override;

    QString GetSiteName() const { return m_name; }
    CTwoLevelTreeCtrl* Tree() const { return m_tree; }
    QLineEdit* Edit(int id) const;
    QCheckBox* Anonymous() const { return m_anonymous; }
    QCheckBox* Passive() const { return m_passive; }
    QCheckBox* LowerCase() const { return m_lowerCase; }
    QPushButton* Button(int id) const;
    bool IsModified() const { return m_modified != 0; }

    // 1 when the tree took the fields as the selected site.
    int OnApply();
    void OnConnect();
    // The tree's report of its selection.
    void OnSiteSelected(CFtpSiteInfo* site, bool group);

    void reject() override { done(IDCANCEL); }

private:
    struct Field {
        int id;
        QLineEdit* edit;
        QString* member;
    };
    void buildLayout();
    void setTexts();
    void onEdited(const Field& field);
    void onAnonymous(bool ticked);
    void toControls();
    void enableSiteControls(bool enable);
    void setModified(bool modified);

    const CLanguageManager& m_language;
    CTwoLevelTreeCtrl* m_tree;
    QGroupBox* m_frame;
    QList<QLabel*> m_labels;
    QList<Field> m_fields;
    QCheckBox* m_anonymous;
    QCheckBox* m_passive;
    QCheckBox* m_lowerCase;
    QPushButton* m_browse;
    QPushButton* m_newSite;
    QPushButton* m_newGroup;
    QPushButton* m_delete;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QPushButton* m_connect;

    QString m_name;
    QString m_address;
    QString m_port = QStringLiteral("21");
    QString m_user;
    QString m_password;
    QString m_remotePath;
    QString m_localPath;
    int m_modified = 0;
    // What the user and password edits showed before the anonymous box was ticked.
    QString m_savedUser;
    QString m_savedPassword;
};

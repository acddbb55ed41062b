#pragma once

#include "quelvar/gui/editor/ProjectTab.h"

#include <array>

class CNStaticEx;
class QCheckBox;
class QLabel;
class QLineEdit;

// The FTP PING tab: the FTP account the sitemap files are uploaded to and the search engines
// the sitemap is announced to. Nothing acts at once; the editor's save reads the controls.
// The controls keep their places when the tab is resized.
class CDlgMainCProFtp : public CProjectTab {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 170;
    enum : int {
        IDC_EDIT_PORT = 1081,
        IDC_EDIT_USER = 1083,
        IDC_EDIT_PASSWORD = 1084,
        IDC_EDIT_PATH = 1085,
        IDC_CHECK_PASSIVITY_MODE = 1086,
        IDC_STC_MAIN_CPRO_FTP_NOTE = 1272,
    };
    static constexpr int kEngineCount = 9;

    explicit CDlgMainCProFtp(QWidget* parent = nullptr);

    void LoadProject(CMyObject* project) override;
    void SaveProject(CMyObject* project) override;
    void ApplyLanguage() override;

    QLineEdit* pathEdit() const { return m_path; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* portEdit() const { return m_port; }
    QCheckBox* passiveCheck() const { return m_passive; }
    // The check of an engine's bit (0x1 ... 0x100); null for any other value.
    QCheckBox* engineCheck(int bit) const;

private:
    CNStaticEx* m_note;
    std::array<QLabel*, 5> m_labels{};
    QLineEdit* m_path;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QCheckBox* m_passive;
    std::array<QCheckBox*, kEngineCount> m_engines{};
};

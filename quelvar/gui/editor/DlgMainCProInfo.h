#pragma once

#include "quelvar/gui/editor/ProjectTab.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The Site Info tab: the project's name and what the crawl reads, the start URL, the depth,
// the time-out, the most URLs to collect and the page extensions to follow. A start URL
// typed here is in the record at once, and the editor hears of it (siteUrlChanged) so the
// Robots tab's sitemap line follows it before any save.
class CDlgMainCProInfo : public CProjectTab {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 155;
    enum : int {
        IDC_EDIT_NAME = 1037,
        IDC_EDIT_URL = 1038,
        IDC_COMBO_TIMEOUT = 1041,
        IDC_COMBO_DEPTH = 1044,
        IDC_EDIT_COUNT = 1202,
        IDC_CHECK_SELECT_ALL = 1232,
    };
    static constexpr int kExtensionCount = 10;
    // What a count outside its range becomes.
    static constexpr const char* kDefaultCount = "500";

    explicit CDlgMainCProInfo(QWidget* parent = nullptr);

    void LoadProject(CMyObject* project) override;
    void SaveProject(CMyObject* project) override;
    void ApplyLanguage() override;

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* urlEdit() const { return m_url; }
    QComboBox* depthList() const { return m_depth; }
    QComboBox* timeoutList() const { return m_timeout; }
    QLineEdit* countEdit() const { return m_count; }
    // Bit 0 (*.html) ... bit 9 (*.net).
    QCheckBox* extensionCheck(int bit) const { return m_extensions.at(std::size_t(bit)); }
    QCheckBox* selectAllCheck() const { return m_selectAll; }
    bool urlValid() const { return m_urlValid; }

signals:
    // The start URL was edited and is in the record.
    void siteUrlChanged();

private:
    void OnUrlEdited(const QString& text);
    void OnCountChanged(const QString& text);
    void OnCountLeft();
    void OnSelectAll(bool checked);
    void OnExtensionClicked();
    void showUrlValidity(const QString& text);

    std::array<QLabel*, 6> m_labels{};
    QLineEdit* m_name;
    QLineEdit* m_url;
    QComboBox* m_depth;
    QComboBox* m_timeout;
    QLineEdit* m_count;
    std::array<QCheckBox*, kExtensionCount> m_extensions{};
    QCheckBox* m_selectAll;
    bool m_urlValid = false;
};

#pragma once

#include "quelvar/gui/editor/ProjectTab.h"

#include <QButtonGroup>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The XML Setup tab: which sitemap files are written, the style, the URLs per sitemap file,
// the lastmod mode, the change frequency and the priorities of the five depths. Only the
// URLs-per-file edit acts at once (its check); the rest is read when the editor saves.
class CDlgMainCProXml : public CProjectTab {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 169;
    enum : int {
        IDC_EDIT_MAX = 1155,
        IDC_COMBO_LASTMOD = 1182,
        IDC_COMBO_FREQ = 1183,
    };
    // What a refused number of URLs per file becomes.
    static constexpr const char* kDefaultMax = "200";

    explicit CDlgMainCProXml(QWidget* parent = nullptr);

    void LoadProject(CMyObject* project) override;
    void SaveProject(CMyObject* project) override;
    void ApplyLanguage() override;

    // 0 sitemap.xml (always checked, disabled), 1 .xml.gz, 2 .html, 3 .txt.
    QCheckBox* fileCheck(int bit) const { return m_files.at(std::size_t(bit)); }
    // Style 1 ... 4.
    QRadioButton* styleRadio(int style) const { return m_styles.at(std::size_t(style - 1)); }
    QLineEdit* maxEdit() const { return m_max; }
    QComboBox* lastModList() const { return m_lastMod; }
    QComboBox* freqList() const { return m_freq; }
    // Depth 1 ... 5.
    QComboBox* levelList(int depth) const { return m_levels.at(std::size_t(depth - 1)); }
    // The last text the URLs-per-file edit held.
    QString maxText() const { return m_maxText; }

private:
    void OnMaxChanged(const QString& text);

    std::array<QLabel*, 11> m_labels{};
    std::array<QCheckBox*, 4> m_files{};
    std::array<QRadioButton*, 4> m_styles{};
    QButtonGroup m_styleGroup;
    QLineEdit* m_max;
    QComboBox* m_lastMod;
    QComboBox* m_freq;
    std::array<QComboBox*, 5> m_levels{};
    QString m_maxText = QString::fromLatin1(kDefaultMax);
};

#pragma once

#include "quelvar/gui/editor/ProjectTab.h"

class CNStaticEx;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The Robots tab: the project's robots.txt text and whether it is uploaded with the sitemap
// files. Each time the tab is shown its text names the project's sitemap on its "Sitemap:"
// line; hiding it keeps what was typed in the project.
class CDlgMainCProRot : public CProjectTab {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 349;
    enum : int {
        IDC_CHK_MAIN_CPRO_ROT_UPLOAD = 1247,
        IDC_EDIT_ROBOTS = 1267,
        IDC_STC_MAIN_CPRO_ROT_ITEM = 1268,
        IDC_STC_MAIN_CPRO_ROT_NOTE = 1269,
    };

    explicit CDlgMainCProRot(QWidget* parent = nullptr);

    // Keeps the project, shows its upload flag and its text with the sitemap line of its
    // start URL; the start URL may gain a final "/" and the text its line, in the record.
    void LoadProject(CMyObject* project) override;
    void SaveProject(CMyObject* project) override;
    void ApplyLanguage() override;

    QPlainTextEdit* robotsEdit() const { return m_robots; }
    QCheckBox* uploadCheck() const { return m_upload; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    CNStaticEx* m_note;
    QLabel* m_label;
    QPlainTextEdit* m_robots;
    QCheckBox* m_upload;
    QString m_lineBreak = QStringLiteral("\r\n"); // the shown text's own
};

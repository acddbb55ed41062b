#pragma once

#include "quelvar/gui/shell/MainPage.h"

// The project editor: the page shown while a project is selected. It loads a project into
// its tabs, and saves them back into the record and its Product.dat.
class CDlgMainCPro : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 156;

    explicit CDlgMainCPro(QWidget* parent = nullptr);

    // Shows the project (null is passed on and ignored) and keeps it as the current project.
    void LoadProject(CMyObject* project);
    // Writes the editor into the project and its Product.dat. Only the project the editor
    // has loaded is written: another record would get this project's values.
    void SaveProject(CMyObject* project);
    void ShowTab(int index);

    CMyObject* currentProject() const { return record(); }
    int currentTab() const { return m_tab; }

private:
    int m_tab = 0;
};

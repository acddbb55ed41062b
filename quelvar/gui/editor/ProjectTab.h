#pragma once

#include "quelvar/gui/shell/MainPage.h"

#include "skin/ChildWndLayout.h"

// A tab page of the project editor: shows a project's fields in its controls and writes them
// back. A null project is ignored by both. Like every page it paints white and swallows
// Enter and Escape.
class CProjectTab : public CMainPage {
    Q_OBJECT
public:
    using CMainPage::CMainPage;

    virtual void LoadProject(CMyObject* project) = 0;
    virtual void SaveProject(CMyObject* project) = 0;

protected:
    // From now on a resize moves the children by the shared layout table, from where they
    // stand now. Without it they keep their places.
    void attachLayout() { m_layout.Attach(this); }
    void resizeEvent(QResizeEvent* event) override;

private:
    ChildWndLayout m_layout;
};

#pragma once

#include "quelvar/gui/shell/MainPage.h"

// A tab page of the project editor: shows a project's fields in its controls and writes them
// back. A null project is ignored by both. Like every page it paints white and swallows
// Enter and Escape.
class CProjectTab : public CMainPage {
    Q_OBJECT
public:
    using CMainPage::CMainPage;

    virtual void LoadProject(CMyObject* project) = 0;
    virtual void SaveProject(CMyObject* project) = 0;
};

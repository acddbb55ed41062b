#pragma once

#include "quelvar/gui/shell/MainPage.h"

// The crawl-run page: the log of an interactive crawl under way, Stop and Next.
class CDlgMainCRun : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 244;

    explicit CDlgMainCRun(QWidget* parent = nullptr);

    // Starts an interactive crawl of the project; 1 without waiting for it.
    int Start(CMyObject* project);
};

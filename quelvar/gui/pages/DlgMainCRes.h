#pragma once

#include "quelvar/gui/shell/MainPage.h"

// The result page: the addresses a crawl found, to review, filter and generate from.
class CDlgMainCRes : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 162;

    explicit CDlgMainCRes(QWidget* parent = nullptr);

    // Shows the run's addresses, loading them in the background; false when nothing loads.
    bool StartLoad(CMyObject* run);
};

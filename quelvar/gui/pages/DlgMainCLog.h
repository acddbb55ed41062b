#pragma once

#include "quelvar/gui/shell/MainPage.h"

// The stored-run page: a kept run's addresses, to review and generate again.
class CDlgMainCLog : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 243;

    explicit CDlgMainCLog(QWidget* parent = nullptr);

    // Shows a stored run: its settings at once, its addresses once loaded.
    void ShowRun(CMyObject* run);
};

#pragma once

#include "quelvar/gui/shell/MainPage.h"

#include <array>

class CDlgMainCProFtp;
class CDlgMainCProInfo;
class CDlgMainCProRot;
class CDlgMainCProSch;
class CDlgMainCProXml;
class CNButtonEx;
class CProjectTab;
class CSkinTab;
class QGroupBox;

// The project editor: the page shown while a project is selected. Five tabs (Site Info, XML
// Setup, Robots, FTP PING, Scheduler) under a tab strip, Last and Next to walk them, and the
// crawl-now button. It loads a project into its tabs, and saves them back into the record and
// its Product.dat.
class CDlgMainCPro : public CMainPage {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 156;
    enum : int {
        IDC_TAB = 1069,
        IDC_BTN_CRAWL_NOW = 1101,
        IDC_MAIN_NEXT = 1162,
        IDC_MAIN_LAST = 1265,
        IDC_GROUP_FRAME = 1287,
    };
    enum Tab : int { SiteInfoTab = 0,
                     XmlTab = 1,
                     RobotsTab = 2,
                     FtpTab = 3,
                     SchedulerTab = 4 };
    static constexpr int kTabCount = 5;

    explicit CDlgMainCPro(QWidget* parent = nullptr);

    // Every tab shows the project (null is passed on and ignored); it becomes the current one.
    void LoadProject(CMyObject* project);
    // Writes the tabs into the project and tags 2 to 28 of its Product.dat. Only the project
    // the editor has loaded is written: another record would get this project's values. A
    // value holding tag text is refused: it keeps the file's value, and the user is told. A
    // Product.dat that is gone leaves the values in memory without a word.
    void SaveProject(CMyObject* project);
    // Shows the tab of the index (0 ... 4) alone, the strip's highlight on it.
    void ShowTab(int index);
    void ApplyLanguage() override;
    void DetachRecord(const CMyObject* record) override;

    CMyObject* currentProject() const { return record(); }
    int currentTab() const { return m_tab; }
    CProjectTab* tab(int index) const { return m_tabs.at(std::size_t(index)); }
    CDlgMainCProInfo* siteInfoTab() const;
    CDlgMainCProXml* xmlTab() const;
    CDlgMainCProRot* robotsTab() const;
    CDlgMainCProFtp* ftpTab() const;
    CDlgMainCProSch* schedulerTab() const;
    CSkinTab* tabStrip() const { return m_strip; }
    CNButtonEx* crawlNowButton() const { return m_crawlNow; }
    CNButtonEx* lastButton() const { return m_last; }
    CNButtonEx* nextButton() const { return m_next; }

    void OnNext();
    void OnLast();

signals:
    // The crawl-now button: the main window checks, saves and crawls the project.
    void crawlNowRequested();

public slots:
    // The strip's click on another tab.
    void OnTabChanged(int previous, int current);
    // The Site Info tab changed the start URL: the Robots tab's sitemap line follows it.
    void OnSiteUrlChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutChildren();
    void refuseTagText(CMyObject& project);

    CSkinTab* m_strip;
    QGroupBox* m_frame;
    std::array<CProjectTab*, kTabCount> m_tabs{};
    CNButtonEx* m_crawlNow;
    CNButtonEx* m_last;
    CNButtonEx* m_next;
    int m_tab = 0;
};

#pragma once

#include "quelvar/engine/SitemapGeneration.h"
#include "quelvar/engine/StoredRunLoader.h"
#include "quelvar/gui/bridge/QueuedSitemapProgress.h"
#include "quelvar/gui/bridge/QueuedStoredRunRows.h"
#include "quelvar/gui/shell/MainPage.h"

#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class CDlgMainCResFile;
class CEntryLists;
class CNButtonEx;
class CNStaticEx;
class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The stored-run page: a kept run's settings and its entries (pages to add, deleted pages,
// dead links), to review, edit and generate again into the run's folder. ShowRun shows the
// settings at once and loads the entries half a second later on a worker of its own, so a
// quick walk through the tree loads only the run it stops at. One worker at a time works for
// the page: a new load ends the one before and drops what it had not yet delivered, and
// Generate waits until the shown run is loaded.
class CDlgMainCLog : public CMainPage, private quelvar::StoredRunRowsView {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 243;
    static constexpr int kLoadTimerId = 1001;
    static constexpr int kLoadDelayMs = 500;
    enum ControlIds {
        IDC_CHECK_XML = 1150,
        IDC_CHECK_GZ = 1151,
        IDC_CHECK_HTML = 1152,
        IDC_RADIO_STYLE_1 = 1178, // .. 1181
        IDC_LIST_ADDED = 1208,
        IDC_LIST_DELETED = 1209,
        IDC_LIST_ERROR = 1210,
        IDC_TAB = 1223,
        IDC_BTN_EDIT = 1237,
        IDC_BTN_RESTORE = 1238,
        IDC_BTN_DELETE = 1239,
        IDC_CHECK_TXT = 1240,
        IDC_BTN_SAVE = 1241,
        IDC_BTN_GEN_XML = 1242,
        IDC_BTN_TIME = 1243,
        IDC_BTN_CLEAR = 1244,
        IDC_BTN_FILTER = 1245,
        IDC_EDIT_URL = 1248,
        IDC_EDIT_DEPTH = 1249,
        IDC_EDIT_COUNT = 1250,
        IDC_EDIT_MAX = 1251,
        IDC_STATIC_SITE_URL = 1252,
        IDC_STATIC_DIR_DEPTH = 1253,
        IDC_STATIC_TOTAL_COUNT = 1254,
        IDC_STATIC_MAX_COUNT = 1255,
        IDC_STATIC_SITE_COUNT = 1256,
        IDC_BTN_BOF = 1257,
        IDC_BTN_LAST = 1258,
        IDC_BTN_NEXT = 1259,
        IDC_BTN_EOF = 1260,
        IDC_EDIT_SITE_COUNT = 1261,
        IDC_STATIC_SITE_FILE = 1262,
        IDC_STATIC_SITE_STYLE = 1263,
        IDC_STC_MAIN_CLOG_TOTAL = 1273,
    };

    explicit CDlgMainCLog(QWidget* parent = nullptr);
    ~CDlgMainCLog() override;

    // Shows a stored run: its settings at once, its entries once loaded (kLoadDelayMs later).
    void ShowRun(CMyObject* run);
    // The timer's tick: loads the shown run's entries.
    void OnTimer();
    // Stores the chosen file types and style in the run's Log.dat and writes the sitemap
    // files again from the lists, with the generated-files page meanwhile.
    void OnGenerate();
    void ApplyLanguage() override;
    // The shown run is being deleted: no load starts for it and nothing more arrives from one.
    void DetachRecord(const CMyObject* record) override;

    // Runs a modal dialog of the page (generated-files page, editor, prompt, filter); tests
    // put their own driver here.
    void SetModalRunner(std::function<int(QDialog&)> runner);

    CEntryLists* lists() const { return m_lists; }
    QLineEdit* edit(int id) const;
    QCheckBox* fileTypeCheck(int bit) const { return m_fileTypes[size_t(bit)]; }
    QRadioButton* styleRadio(int index) const { return m_styles[size_t(index)]; }
    CNButtonEx* generateButton() const { return m_generate; }
    CDlgMainCResFile* filesPage() const { return m_files; }
    bool isLoadPending() const { return m_timer.isActive(); }
    int loadTimerInterval() const { return m_timer.interval(); }
    bool isLoading() const { return m_loading; }
    bool isGenerating() const { return m_generation.isRunning(); }
    // Loads started since the page was made.
    int loadsStarted() const { return m_loadsStarted; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPages(const QList<ResultPageRow>& rows) override;
    void addDeletedPages(const QList<ResultPageRow>& rows) override;
    void addDeadLinks(const QList<RunDeadLinkRow>& rows) override;
    void loadFinished(int result) override;
    // Ends a load under way; what it had not delivered is dropped.
    void endLoad();
    QString runDatabase() const;
    QString restoredPriority(const QString& address) const;
    void layOut();

    CEntryLists* m_lists;
    std::array<QLineEdit*, 5> m_edits{}; // URL, depth, count, max, page count
    std::array<CNStaticEx*, 7> m_labels{};
    std::array<QCheckBox*, 4> m_fileTypes{}; // by FileType bit
    std::array<QRadioButton*, 4> m_styles{};
    CNButtonEx* m_generate;
    QPushButton* m_save;
    CDlgMainCResFile* m_files;
    std::function<int(QDialog&)> m_runModal;
    QTimer m_timer;
    bool m_loading = false; // from a load's start until its last report is here
    int m_loadsStarted = 0;

    StoredRunLoader m_loader;
    std::unique_ptr<quelvar::QueuedStoredRunRows> m_rows; // this load's reports; reset drops them
    SitemapGeneration m_generation;
    std::unique_ptr<quelvar::QueuedSitemapProgress> m_progress;
};

#pragma once

#include "quelvar/engine/PingRun.h"
#include "quelvar/gui/bridge/QueuedPingReport.h"
#include "quelvar/gui/dialogs/SmallDialog.h"

#include <memory>
#include <vector>

class CNButtonEx;
class CPicComboBox;
class CPictureEx;
class QCheckBox;
class QListWidget;

// Tells search engines of a sitemap: the person picks a stored run among the groups,
// projects and runs (which fills in the run's sitemap address, still editable), ticks the
// engines and starts; a worker pings them and lists one line each while the picture plays.
// Close is refused while it works. Runs with exec(); Close ends it with kResultClose.
class CDlgMainPing : public quelvar::SmallDialog, private quelvar::PingView {
    Q_OBJECT
public:
    static constexpr int kResultClose = 102;

    explicit CDlgMainPing(QWidget* parent = nullptr);
    ~CDlgMainPing() override;

    CPicComboBox* recordBox() const { return m_records; }
    // The check of an engine by its mask bit; null for a bit without one.
    QCheckBox* engineCheck(int bit) const;
    QListWidget* resultList() const { return m_results; }
    CNButtonEx* startButton() const { return m_start; }
    CPictureEx* picture() const { return m_picture; }
    bool isBusy() const { return m_busy != 0; }

    void OnStart();
    void OnClose();
    void reject() override;

private:
    struct EngineCheck {
        int bit;
        QCheckBox* check;
    };

    void createControls();
    void fillRecordBox();
    void applyLanguage();
    void OnRecordChosen();
    void fillInAddress();
    void enableStart(bool enabled);

    // The worker's reports, on the dialog's thread.
    void clearLines() override;
    void addLine(const QString& line) override;
    void showExchangeError(const QString& error) override;
    void pingFinished() override;

    CPicComboBox* m_records;
    std::vector<EngineCheck> m_engines;
    QListWidget* m_results;
    CNButtonEx* m_start;
    CPictureEx* m_picture;
    int m_busy = 0; // 1 from Start until the run's last report has arrived

    PingRun m_run;
    std::unique_ptr<quelvar::QueuedPingReport> m_report;
};

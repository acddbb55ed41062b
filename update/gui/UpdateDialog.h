#pragma once

#include "update/core/UpdateDescription.h"

#include "platform/WorkerBridge.h"
#include "platform/WorkerThread.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace update {

class ElidedLabel;
class UpdateWorker;
class QueuedUpdateSink;

// The updater's one window: the packs to fetch, progress, and two buttons whose captions
// decide what they do ("Update"/"Finish", "Exit"/"Cancel"). The window never waits for its
// worker: what has to wait for a worker's end (the next run, closing) is done when the
// worker reports that it has ended. Its size never depends on the texts it shows.
class CUpdateDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateDlg(UpdateDescription description, QWidget* parent = nullptr);
    ~CUpdateDlg() override;

    QPushButton* updateButton() const { return m_button1; }
    QPushButton* exitButton() const { return m_button2; }
    QLabel* statusLabel() const;
    QLabel* percentLabel() const { return m_percent; }
    QProgressBar* progressBar() const { return m_progress; }
    QListWidget* packList() const { return m_packs; }

    void OnOK();
    void OnCancel();
    void StartUpdate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class QueuedUpdateSink;

    // What waits for the running worker's end.
    enum class AfterWorker { Nothing,
                             Start,
                             Accept,
                             Reject };

    void OnInitDialog();
    void launchWorker();
    void workerEnded();
    void endAndStartProgram(int result);
    void startProgram();
    void joinWorker();

    // The worker's reports, on the window's thread.
    void showStatus(const QString& text);
    void showRange(qint64 maximum);
    void showPosition(qint64 position);
    void showPercent(const QString& text);
    void showError(const QString& text);
    void showFinished();

    UpdateDescription m_description;
    QPushButton* m_button1;
    QPushButton* m_button2;
    ElidedLabel* m_status;
    QProgressBar* m_progress;
    QListWidget* m_packs;
    QLabel* m_percent;
    QLabel* m_banner;
    ElidedLabel* m_website;
    ElidedLabel* m_thanks;

    // One sink per worker: a cancelled worker's reports still on their way when a new start
    // is asked for go no further.
    std::unique_ptr<QueuedUpdateSink> m_sink;
    std::unique_ptr<UpdateWorker> m_worker;
    platform::WorkerThread m_thread;
    bool m_running = false; // until the worker's end has been reported
    AfterWorker m_after = AfterWorker::Nothing;
    bool m_cancelPressed = false; // for the current worker
    platform::WorkerBridge m_ends{this}; // carries each worker's last act: it has ended
};

// The application: finds the description file beside the updater and runs the dialog.
// Returns the process's exit code; 0 without a window when there is no description file.
int RunUpdateApp(int argc, char** argv);

} // namespace update

#pragma once

#include "update/core/UpdateDescription.h"

#include <QDialog>

#include <memory>
#include <thread>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace update {

class UpdateWorker;
class QueuedUpdateSink;

// The updater's one window: the packs to fetch, progress, and two buttons whose captions
// decide what they do ("Update"/"Finish", "Exit"/"Cancel").
class CUpdateDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUpdateDlg(UpdateDescription description, QWidget* parent = nullptr);
    ~CUpdateDlg() override;

    QPushButton* updateButton() const { return m_button1; }
    QPushButton* exitButton() const { return m_button2; }
    QLabel* statusLabel() const { return m_status; }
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

    void OnInitDialog();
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
    QLabel* m_status;
    QProgressBar* m_progress;
    QListWidget* m_packs;
    QLabel* m_percent;
    QLabel* m_banner;
    QLabel* m_website;
    QLabel* m_thanks;

    // One sink per worker: a cancelled worker's reports still on their way when a new start
    // replaces its sink go with it.
    std::unique_ptr<QueuedUpdateSink> m_sink;
    std::unique_ptr<UpdateWorker> m_worker;
    std::thread m_thread;
    bool m_cancelPressed = false; // for the current worker
};

// The application: finds the description file beside the updater and runs the dialog.
// Returns the process's exit code; 0 without a window when there is no description file.
int RunUpdateApp(int argc, char** argv);

} // namespace update

#include "update/gui/UpdateDialog.h"

#include "update/core/PackInstaller.h"
#include "update/core/UpdateWorker.h"
#include "update/gui/ElidedLabel.h"
#include "skin/MessageBoxHandler.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFormat.h"
#include "platform/WorkerBridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

// Carries the worker's reports to the window's thread; the worker never touches a widget.
class QueuedUpdateSink : public UpdateSink {
public:
    explicit QueuedUpdateSink(CUpdateDlg* dialog)
        : m_bridge(dialog), m_dialog(dialog) {}

    void setStatus(const QString& text) override { post(&CUpdateDlg::showStatus, text); }
    void setProgressRange(qint64 maximum) override { post(&CUpdateDlg::showRange, maximum); }
    void setProgressPosition(qint64 position) override { post(&CUpdateDlg::showPosition, position); }
    void setPercentText(const QString& text) override { post(&CUpdateDlg::showPercent, text); }
    void showMessage(const QString& text) override { post(&CUpdateDlg::showError, text); }
    void finished() override
    {
        m_bridge.post([dialog = m_dialog, live = m_live] {
            if (*live)
                dialog->showFinished();
        });
    }
    void cancelled() override {}

    // On the window's thread: reports still on their way, and any later ones, are dropped.
    void mute() { *m_live = false; }

private:
    template <class Value>
    void post(void (CUpdateDlg::*show)(Value), std::decay_t<Value> value)
    {
        m_bridge.post([dialog = m_dialog, live = m_live, show, value] {
            if (*live)
                (dialog->*show)(value);
        });
    }

    platform::WorkerBridge m_bridge;
    CUpdateDlg* m_dialog;
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true); // read and written on the window's thread
};

namespace {

const QString kUpdate = QStringLiteral("Update");
const QString kFinish = QStringLiteral("Finish");
const QString kCancel = QStringLiteral("Cancel");
const QString kExit = QStringLiteral("Exit");

// The progress bar holds an int; large packs are shown in proportion.
int scaled(qint64 value, qint64 maximum)
{
    if (maximum <= INT_MAX)
        return int(value);
    return int(value / (maximum / INT_MAX + 1));
}

QPixmap bannerPixmap(const QString& appName)
{
    QPixmap pixmap(400, 60);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 400, 60);
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x8C));
    gradient.setColorAt(1, QColor(0x4A, 0x90, 0xD9));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPointSize(16);
    font.setBold(true);
    p.setFont(font);
    p.drawText(pixmap.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, appName + QStringLiteral(" Update"));
    return pixmap;
}

} // namespace

CUpdateDlg::CUpdateDlg(UpdateDescription description, QWidget* parent)
    : QDialog(parent), m_description(std::move(description))
{
    m_banner = new QLabel(this);
    m_status = new ElidedLabel(this);
    m_packs = new QListWidget(this);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_website = new ElidedLabel(this);
    m_thanks = new ElidedLabel(this);
    m_button1 = new QPushButton(kUpdate, this);
    m_button2 = new QPushButton(kExit, this);
    m_button1->setAutoDefault(false);
    m_button2->setAutoDefault(false);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_percent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_button1);
    buttons->addWidget(m_button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_banner);
    layout->addWidget(m_packs, 1);
    layout->addWidget(m_status);
    layout->addLayout(progressRow);
    layout->addWidget(m_website);
    layout->addWidget(m_thanks);
    layout->addLayout(buttons);

    connect(m_button1, &QPushButton::clicked, this, &CUpdateDlg::OnOK);
    connect(m_button2, &QPushButton::clicked, this, &CUpdateDlg::OnCancel);
    OnInitDialog();
    // The percent label is as wide as its widest text, so nothing shown moves the others.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    setFixedSize(sizeHint());
}

QLabel* CUpdateDlg::statusLabel() const
{
    return m_status;
}

CUpdateDlg::~CUpdateDlg()
{
    skin::cancelMessageBoxQuestions(); // a worker's box must not wait for the join below
    if (m_worker)
        m_worker->requestCancel();
    joinWorker();
}

void CUpdateDlg::showStatus(const QString& text)
{
    m_status->setText(text);
}

// After Cancel the bar and percent stay at zero, whatever the worker sent before it saw it.
void CUpdateDlg::showPercent(const QString& text)
{
    if (!m_cancelPressed)
        m_percent->setText(text);
}

void CUpdateDlg::showRange(qint64 maximum)
{
    if (m_cancelPressed)
        return;
    m_progress->setRange(0, scaled(maximum, maximum));
    m_progress->setProperty("fullRange", maximum);
}

void CUpdateDlg::showPosition(qint64 position)
{
    if (!m_cancelPressed)
        m_progress->setValue(scaled(position, m_progress->property("fullRange").toLongLong()));
}

void CUpdateDlg::showError(const QString& text)
{
    platform::showMessage({windowTitle(), text, platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

void CUpdateDlg::showFinished()
{
    m_button1->setEnabled(true);
    m_button1->setText(kFinish);
    m_button2->setText(kExit);
    m_button2->hide();
}

void CUpdateDlg::OnInitDialog()
{
    m_status->setText(texts::kAvailable);
    m_website->setText(m_description.website);
    m_thanks->setText(platform::safeFormat(texts::kThanks, {m_description.appName}));
    for (const QString& url : m_description.packUrls)
        m_packs->addItem(packFileName(url));
    m_banner->setPixmap(bannerPixmap(m_description.appName));
    setWindowTitle(m_description.appName + QStringLiteral(" Update"));
}

void CUpdateDlg::joinWorker()
{
    m_thread.wait();
}

void CUpdateDlg::StartUpdate()
{
    m_button1->setEnabled(false);
    m_button2->setText(kCancel);
    m_cancelPressed = false;
    if (m_running) {
        // At most one worker runs: the cancelled one is finishing. Its reports go no
        // further, and the new one starts when it has ended.
        m_sink->mute();
        m_after = AfterWorker::Start;
        return;
    }
    launchWorker();
}

void CUpdateDlg::launchWorker()
{
    m_after = AfterWorker::Nothing;
    m_sink = std::make_unique<QueuedUpdateSink>(this);
    m_worker = std::make_unique<UpdateWorker>(m_description, *m_sink);
    // The worker tells how it ended through the sink; its thread's last act says that it has
    // ended, after all of its reports.
    const bool started = m_thread.start([worker = m_worker.get()] { (void)worker->run(); },
                                        [ends = &m_ends, dialog = this] { ends->post([dialog] { dialog->workerEnded(); }); });
    if (started) {
        m_running = true;
    } else {
        m_worker.reset();
        m_sink.reset();
        platform::showMessage({windowTitle(), texts::kThreadFailed, platform::MessageButtons::Ok,
                               platform::MessageIcon::Error});
        // Nothing runs: the window is as it was before Update, so it can be tried again.
        m_button1->setEnabled(true);
        m_button2->setText(kExit);
    }
}

void CUpdateDlg::workerEnded()
{
    joinWorker(); // its thread has no more to do
    m_running = false;
    m_worker.reset();
    m_sink.reset();
    switch (std::exchange(m_after, AfterWorker::Nothing)) {
    case AfterWorker::Start: launchWorker(); break;
    case AfterWorker::Accept: endAndStartProgram(QDialog::Accepted); break;
    case AfterWorker::Reject: endAndStartProgram(QDialog::Rejected); break;
    case AfterWorker::Nothing: break;
    }
}

// Finish and Exit both end the updater and start the program, once its worker has ended:
// never beside a worker still moving files.
void CUpdateDlg::endAndStartProgram(int result)
{
    if (m_running) {
        m_after = result == QDialog::Accepted ? AfterWorker::Accept : AfterWorker::Reject;
        m_button1->setEnabled(false);
        m_button2->setEnabled(false);
        return;
    }
    done(result);
    startProgram();
}

void CUpdateDlg::OnOK()
{
    if (!m_button1->isEnabled())
        return;
    if (m_button1->text() == kUpdate)
        StartUpdate();
    else if (m_button1->text() == kFinish)
        endAndStartProgram(QDialog::Accepted);
}

void CUpdateDlg::OnCancel()
{
    if (m_button2->text() == kCancel) {
        if (m_worker)
            m_worker->requestCancel();
        if (m_after == AfterWorker::Start) // a start still waiting for the last worker: dropped
            m_after = AfterWorker::Nothing;
        m_cancelPressed = true;
        m_percent->setText(QStringLiteral("0%"));
        m_progress->setValue(0);
        m_button2->setText(kExit);
        m_button1->setEnabled(true);
    } else if (m_button2->text() == kExit) {
        if (m_worker)
            m_worker->requestCancel();
        endAndStartProgram(QDialog::Rejected);
    }
}

// Without a program named there is nothing to start; one that will not start is said so, as
// the person pressed the button to run it.
void CUpdateDlg::startProgram()
{
    const QString& program = m_description.programPath;
    if (!program.isEmpty() && !platform::startProgram(program, {}))
        platform::showMessage({windowTitle(), platform::safeFormat(QStringLiteral("Cannot start %s."), {program}),
                               platform::MessageButtons::Ok, platform::MessageIcon::Error});
}

void CUpdateDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        OnCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_F1:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CUpdateDlg::closeEvent(QCloseEvent* event)
{
    // Closing the window is the second button, as the Escape key is.
    event->ignore();
    OnCancel();
}

int RunUpdateApp(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = platform::programFolder();
    const QString file = findDescriptionFile(folder);
    if (file.isEmpty())
        return 0;
    skin::installMessageBoxHandler();
    const UpdateDescription description = readUpdateDescription(file, folder);
    // A run killed part-way is finished off first: an install it left half done is rolled
    // back. When that fails its backups stay, and the next pack reports the folder.
    if (!description.programPath.isEmpty())
        (void)PackInstaller(description.programFolder()).recover();
    CUpdateDlg dialog(description);
    dialog.exec();
    return 0;
}

} // namespace update

#include "update/core/PackInstaller.h"
#include "update/core/UpdateWorker.h"
#include "update/gui/UpdateDialog.h"
#include "skin/MessageBoxHandler.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/UpdateFileNames.h"
#include "platform/WorkerThread.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/WindowShow.h"
#include "tests/support/Wait.h"
#include "tests/update/UpdaterFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

using namespace update;
using updatertest::program;
using updatertest::readFile;
using updatertest::UpdaterFixture;
using updatertest::writeFile;

namespace {

// Calls `before` on the window's thread just before each report of a worker arrives there (a
// report is a queued call to the worker's bridge: a MetaCall event to an object that is no
// widget). So a test can act while a report it knows of is still on its way, or see the window
// between two reports.
class BeforeEachReport : public QObject {
public:
    explicit BeforeEachReport(std::function<void()> before)
        : m_before(std::move(before))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int reports() const { return m_reports; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && !receiver->isWidgetType()) {
            ++m_reports;
            m_before();
        }
        return false;
    }

private:
    std::function<void()> m_before;
    int m_reports = 0;
};

// A zip of the given files, made by the zip tool.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& files)
{
    QTemporaryDir dir;
    for (const auto& [name, bytes] : files)
        writeFile(dir.filePath("in/" + name), bytes);
    QProcess zip;
    zip.setWorkingDirectory(dir.filePath("in"));
    zip.start("zip", {"-q", "-r", "-X", dir.filePath("pack.zip"), "."});
    EXPECT_TRUE(zip.waitForFinished(60000) && zip.exitCode() == 0) << zip.readAllStandardError().toStdString();
    return readFile(dir.filePath("pack.zip"));
}

// Holds the worker just before it unpacks the given entry of a zip pack, until released. The
// wait ends by itself after the test's time-out: only a window that waits for its worker lets
// it run out, and that is then told.
class UnpackHold {
public:
    explicit UnpackHold(int entry)
        : m_entry(entry)
    {
        UpdateWorker::setUnpackHook([this](int index) { hold(index); });
    }
    ~UnpackHold()
    {
        release();
        UpdateWorker::setUnpackHook({});
    }
    bool reached() const
    {
        std::lock_guard lock(m_mutex);
        return m_reached;
    }
    bool gaveUp() const
    {
        std::lock_guard lock(m_mutex);
        return m_gaveUp;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

private:
    void hold(int index)
    {
        std::unique_lock lock(m_mutex);
        if (index != m_entry || m_reached)
            return;
        m_reached = true;
        m_gaveUp = !m_changed.wait_for(lock, std::chrono::milliseconds(testsupport::kWaitTimeoutMs),
                                       [this] { return m_released; });
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_entry;
    bool m_reached = false;
    bool m_released = false;
    bool m_gaveUp = false;
};

// Closes each message box as soon as it shows, with its OK button, and keeps what it said.
class BoxCloser : public QObject {
public:
    BoxCloser() { QCoreApplication::instance()->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(receiver);
        if (box && event->type() == QEvent::Show) {
            shown << box->windowTitle() + ": " + box->text();
            QMetaObject::invokeMethod(
                box, [box] { box->button(QMessageBox::Ok)->click(); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

TEST_F(UpdaterFixture, DialogMovesThroughItsStates)
{
    QStringList started;
    platform::setStartProgramHook([&](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    UpdateDescription d = description({});
    d.website = "http://example.org/";
    d.packUrls = {"http://h/x/Quelvar.zip", "plain"};
    d.packNumber = 2;
    {
        CUpdateDlg dialog(d);
        EXPECT_EQ(dialog.windowTitle(), "Quelvar Update");
        EXPECT_EQ(dialog.statusLabel()->text(), "A new version is avaiable, click to update.");
        ASSERT_EQ(dialog.packList()->count(), 2);
        EXPECT_EQ(dialog.packList()->item(0)->text(), "Quelvar.zip");
        EXPECT_EQ(dialog.packList()->item(1)->text(), "plain");
        const auto labels = dialog.findChildren<QLabel*>();
        EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "Thanks for using Quelvar!"; }), 1);
        EXPECT_EQ(dialog.updateButton()->text(), "Update");
        EXPECT_EQ(dialog.exitButton()->text(), "Exit");
    }
    d.packUrls.clear();
    d.packNumber = 0;
    CUpdateDlg dialog(d);
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(dialog.updateButton()->isEnabled());
    EXPECT_TRUE(dialog.exitButton()->isHidden());
    EXPECT_EQ(dialog.percentLabel()->text(), "100%");
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    EXPECT_EQ(started, QStringList{m_dir.filePath("Quelvar")});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    platform::setStartProgramHook({});
}

TEST_F(UpdaterFixture, AProgramThatWillNotStartIsSaidSo)
{
    platform::setStartProgramHook([](const QString&, const QStringList&) { return false; });
    QStringList shown;
    platform::setMessageHandler([&](const platform::MessageRequest& request) {
        shown << request.text;
        return platform::MessageAnswer::Ok;
    });
    CUpdateDlg dialog(description({}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"Cannot start " + m_dir.filePath("Quelvar") + "."});
    platform::setMessageHandler({});
    platform::setStartProgramHook({});
}

TEST_F(UpdaterFixture, CancelThenUpdateAgainRunsOneWorkerAtATime)
{
    QStringList started;
    platform::setStartProgramHook([&](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    testsupport::HttpTestServer server({.siteJson = R"({"/p.zip": {"stall": true, "headers": {"Content-Length": "10"}}})"});
    ASSERT_TRUE(server.start());
    CUpdateDlg dialog(description({server.url("/p.zip")}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.updateButton()->isEnabled());
    EXPECT_EQ(dialog.exitButton()->text(), "Cancel");
    ASSERT_EVENTUALLY(!server.requests().isEmpty()); // the download is under way
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.exitButton()->text(), "Exit");
    EXPECT_TRUE(dialog.updateButton()->isEnabled());
    EXPECT_EQ(dialog.updateButton()->text(), "Update");
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton); // starts once the cancelled worker has ended
    EXPECT_EQ(dialog.exitButton()->text(), "Cancel");
    ASSERT_EVENTUALLY(server.requests().size() == 2);
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton); // Exit: ends and starts the program
    ASSERT_EVENTUALLY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(started.size(), 1);
    platform::setStartProgramHook({});
}

TEST_F(UpdaterFixture, CancelShowsZeroEvenWithReportsStillOnTheirWay)
{
    testsupport::HttpTestServer server({.siteJson = QStringLiteral(R"({"/p.zip": {"drip_ms": 20, "body": "%1"}})")
                                                        .arg(QString(5000, u'x'))});
    ASSERT_TRUE(server.start());
    CUpdateDlg dialog(description({server.url("/p.zip")}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY(dialog.progressBar()->value() > 0);
    // Cancel is pressed just before a report arrives: the rest of that report (the worker sends
    // status, position and percent together) comes after the press.
    bool pressed = false;
    BeforeEachReport press([&] {
        if (!std::exchange(pressed, true))
            QTest::mouseClick(dialog.exitButton(), Qt::LeftButton);
    });
    // The worker's last word: every report it sent before has arrived.
    ASSERT_EVENTUALLY_EQ(dialog.statusLabel()->text(), texts::kInterrupted);
    EXPECT_GT(press.reports(), 1);
    EXPECT_EQ(dialog.percentLabel()->text(), "0%");
    EXPECT_EQ(dialog.progressBar()->value(), 0);
    EXPECT_EQ(dialog.exitButton()->text(), "Exit");
}

TEST_F(UpdaterFixture, ClosingTheWindowActsAsCancelAndOldReportsAreDropped)
{
    testsupport::HttpTestServer server({.siteJson = R"({"/p.zip": {"stall": true, "headers": {"Content-Length": "10"}}})"});
    ASSERT_TRUE(server.start());
    platform::setStartProgramHook([](const QString&, const QStringList&) { return true; });
    CUpdateDlg dialog(description({server.url("/p.zip")}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    // The worker reports "requesting" before it asks: once the server has the request, that is
    // its only report before the stall.
    ASSERT_EVENTUALLY(!server.requests().isEmpty() && dialog.statusLabel()->text() == texts::kRequesting);
    dialog.close(); // same as pressing Cancel
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.exitButton()->text(), "Exit");
    // Update waits for the cancelled worker, whose last report ("interrupted") is then still on
    // its way. The status is read before each report that arrives, up to the new run's first.
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    QStringList statuses;
    BeforeEachReport watch([&] { statuses << dialog.statusLabel()->text(); });
    ASSERT_EVENTUALLY(watch.reports() > 0 && dialog.statusLabel()->text() == texts::kRequesting);
    EXPECT_FALSE(statuses.contains(texts::kInterrupted)) << "the old worker's report reached the new run";
    EXPECT_EQ(dialog.exitButton()->text(), "Cancel");
    dialog.close();
    dialog.close(); // now "Exit"
    ASSERT_EVENTUALLY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    platform::setStartProgramHook({});
}

TEST_F(UpdaterFixture, DestroyingTheDialogStopsItsWorkerFirst)
{
    writeFile(path("Quelvar"), "old program");
    testsupport::HttpTestServer server({.siteJson = R"({"/Quelvar.zip": {"stall": true, "headers": {"Content-Length": "10"}}})"});
    ASSERT_TRUE(server.start());
    {
        CUpdateDlg dialog(description({server.url("/Quelvar.zip")}));
        dialog.show();
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(!server.requests().filter("Quelvar.zip").isEmpty());
    }
    QCoreApplication::sendPostedEvents(); // the late reports of the joined worker find no window
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
    EXPECT_FALSE(QFile::exists(path("Quelvar.zip")));
}

TEST_F(UpdaterFixture, MessageBoxesAreShownThroughTheHandler)
{
    skin::installMessageBoxHandler();
    BoxCloser boxes;
    {
        CUpdateDlg dialog(description({}));
        dialog.show();
        platform::WorkerThread::refuseNextStarts(1); // the system has no thread to give
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        EXPECT_EQ(boxes.shown, QStringList{"Quelvar Update: Create work thread failed!"});
        // Nothing runs, so nothing is locked: Update may be pressed again.
        EXPECT_TRUE(dialog.updateButton()->isEnabled());
        EXPECT_EQ(dialog.exitButton()->text(), "Exit");
    }
    boxes.shown.clear();
    UpdateDescription d = description({"http://127.0.0.1/Quelvar.zip"});
    d.programPath.clear(); // a pack has no folder to go to
    CUpdateDlg dialog(d);
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    EXPECT_EQ(boxes.shown, QStringList{"Quelvar Update: Error 1.0\n"});
    platform::setMessageHandler({});
}

// A window whose worker is held in the unpacking of a zip pack while the test uses the window.
class HeldInUnpacking : public UpdaterFixture {
protected:
    void SetUp() override
    {
        writeFile(path("Quelvar"), "old program");
        const QByteArray zip = zipOf({{"Quelvar", program("new")}, {"a.txt", "a"}, {"b.txt", "b"}});
        m_server = std::make_unique<testsupport::HttpTestServer>(testsupport::HttpTestServer::Options{
            .siteJson = QStringLiteral(R"({"/Quelvar.zip": {"body_base64": "%1"}})").arg(QString::fromLatin1(zip.toBase64()))});
        ASSERT_TRUE(m_server->start());
        platform::setStartProgramHook([this](const QString& started, const QStringList&) {
            m_started << started;
            return true;
        });
        m_dialog = std::make_unique<CUpdateDlg>(description({m_server->url("/Quelvar.zip")}));
        m_dialog->show();
        QTest::mouseClick(m_dialog->updateButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(m_hold.reached());
    }
    void TearDown() override
    {
        m_hold.release();
        m_dialog.reset();
        platform::setStartProgramHook({});
    }

    UnpackHold m_hold{1};
    std::unique_ptr<testsupport::HttpTestServer> m_server;
    std::unique_ptr<CUpdateDlg> m_dialog;
    QStringList m_started;
};

// The next run waits for the cancelled worker's end; the window does not.
TEST_F(HeldInUnpacking, UpdateAgainAfterACancelAnswersAtOnce)
{
    CUpdateDlg& dialog = *m_dialog;
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton); // Cancel
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    EXPECT_FALSE(m_hold.gaveUp()) << "Update waited for the cancelled worker";
    EXPECT_EQ(dialog.exitButton()->text(), "Cancel");
    EXPECT_FALSE(dialog.updateButton()->isEnabled());
    EXPECT_EQ(m_server->requests().size(), 1); // one worker at a time
    m_hold.release();
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    EXPECT_EQ(m_server->requests().size(), 2);
    EXPECT_EQ(dialog.statusLabel()->text(), texts::kFinished);
    EXPECT_EQ(readFile(path("Quelvar")), program("new"));
}

TEST_F(HeldInUnpacking, CancelInstallsNothing)
{
    CUpdateDlg& dialog = *m_dialog;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    m_hold.release();
    ASSERT_EVENTUALLY_EQ(dialog.statusLabel()->text(), texts::kInterrupted);
    EXPECT_EQ(dialog.percentLabel()->text(), "0%");
    EXPECT_EQ(dialog.progressBar()->value(), 0);
    EXPECT_EQ(dialog.updateButton()->text(), "Update");
    EXPECT_TRUE(dialog.updateButton()->isEnabled());
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
    EXPECT_EVENTUALLY(!QFile::exists(path(kStagingFolder)));
    EXPECT_FALSE(m_hold.gaveUp());
}

// Exit ends the updater and starts the program once its worker has ended, without the window
// waiting for it.
TEST_F(HeldInUnpacking, ExitAnswersAtOnce)
{
    CUpdateDlg& dialog = *m_dialog;
    QTest::keyClick(&dialog, Qt::Key_Escape); // Cancel
    dialog.close(); // Exit, as closing the window is
    EXPECT_FALSE(m_hold.gaveUp()) << "Exit waited for the worker";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(m_started.isEmpty()); // never beside a worker that may still move files
    m_hold.release();
    ASSERT_EVENTUALLY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_started, QStringList{m_dir.filePath("Quelvar")});
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
    EXPECT_FALSE(QFile::exists(path(kStagingFolder)));
}

TEST_F(UpdaterFixture, TheWindowKeepsItsSizeAndShowsWhatWasDone)
{
    writeFile(path("Quelvar"), "old program");
    const QString longName(300, u'n');
    testsupport::HttpTestServer server({.siteJson = QStringLiteral(R"({"/%1": {"body": "<html>moved</html>"},
        "/cut.zip": {"partial_bytes": 20000, "body": "%2", "headers": {"Connection": "close"}}})")
                                                        .arg(longName, QString(50000, u'z'))});
    ASSERT_TRUE(server.start());
    {
        CUpdateDlg dialog(description({server.url("/" + longName)}));
        dialog.show();
        const QSize size = dialog.size();
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
        EXPECT_EQ(dialog.statusLabel()->text(), QString(255, u'n')); // the message, cut to its line
        EXPECT_EQ(dialog.size(), size);
        EXPECT_LE(dialog.statusLabel()->geometry().right(), dialog.width());
    }
    CUpdateDlg dialog(description({server.url("/cut.zip")}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    const QProgressBar* bar = dialog.progressBar();
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(dialog.percentLabel()->text(), QString::number(qint64(bar->value()) * 100 / bar->maximum()) + "%");
    EXPECT_EQ(readFile(path("Quelvar")), "old program");
}

TEST_F(UpdaterFixture, OpenedAndCutShortScreenshot)
{
    if (testsupport::longLanguageRun())
        GTEST_SKIP() << "the updater's texts are its own, in no language file: one set of pictures";
    writeFile(path("Quelvar"), "old program");
    testsupport::HttpTestServer server({.siteJson = QStringLiteral(R"({"/Quelvar.zip": {"partial_bytes": 30000, "body": "%1",
        "headers": {"Connection": "close"}}})")
                                                        .arg(QString(60000, u'z'))});
    ASSERT_TRUE(server.start());
    CUpdateDlg dialog(description({server.url("/Quelvar.zip")}));
    testsupport::showAndShoot(dialog, "update-opened");
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(dialog.updateButton()->text(), QStringLiteral("Finish"));
    testsupport::showAndShoot(dialog, "update-cut-short");
}

TEST(UpdaterProgram, WithoutADescriptionFileEndsAtOnce)
{
    const QString built = QStringLiteral(QV_BIN_DIR "/") + platform::kUpdaterName;
    ASSERT_TRUE(QFileInfo(built).isExecutable()) << built.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(built, dir.filePath(platform::kUpdaterName)));
    QProcess process;
    process.start(dir.filePath(platform::kUpdaterName), {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

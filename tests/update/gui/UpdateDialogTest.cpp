#include "update/core/UpdateWorker.h"
#include "update/gui/UpdateDialog.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/UpdateFileNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"
#include "tests/update/UpdaterFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

using namespace update;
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
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton); // the cancelled worker is waited for
    EXPECT_EQ(dialog.exitButton()->text(), "Cancel");
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton); // Exit: ends and starts the program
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

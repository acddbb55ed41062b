#include "update/gui/UpdateDialog.h"

#include "platform/Launcher.h"
#include "platform/UpdateFileNames.h"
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
#include <chrono>
#include <thread>

using namespace update;
using updatertest::readFile;
using updatertest::UpdaterFixture;
using updatertest::writeFile;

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
    QTest::qWait(200);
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
    testsupport::HttpTestServer server({.siteJson = QStringLiteral(
        R"({"/p.zip": {"stall": true, "partial_bytes": 500, "headers": {"Content-Length": "1000"}, "body": "%1"}})")
        .arg(QString(1000, u'x'))});
    ASSERT_TRUE(server.start());
    CUpdateDlg dialog(description({server.url("/p.zip")}));
    dialog.show();
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the worker's reports queue up meanwhile
    QTest::mouseClick(dialog.exitButton(), Qt::LeftButton);
    QTest::qWait(200);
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
    QTest::qWait(100);
    dialog.close(); // same as pressing Cancel
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.exitButton()->text(), "Exit");
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton); // waits for the cancelled worker
    QTest::qWait(200); // the old worker's "interrupted" report must not reach the new run
    EXPECT_NE(dialog.statusLabel()->text(), "User interrupted the download progress.");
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
    QTest::qWait(100); // late reports of the worker find no window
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

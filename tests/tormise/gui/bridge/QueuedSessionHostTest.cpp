// A real FTP session on a worker thread standing in for the runner, against pyftpdlib, with
// its pane on the main (window) thread behind the queued host.

#include "tormise/gui/bridge/QueuedSessionHost.h"

#include "tests/support/TestServers.h"
#include "tests/tormise/ftp/NetBrowserTestHost.h"
#include "tormise/ftp/NetBrowser.h"
#include "tormise/ftp/SiteRecords.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>

namespace {

using namespace std::chrono_literals;
using testsupport::FtpTestServer;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The pane: records what reaches it and on which thread, answers the prompts from queues.
class Pane : public QObject, public tormise::SessionHostView {
public:
    void LogLine(const QString& text, int flags) override { record(QStringLiteral("log %1 ").arg(flags) + text.trimmed()); }
    void ProgressRange(qint64 size) override { record(QStringLiteral("range %1").arg(size)); }
    void ProgressPosition(qint64) override { arrived(); }
    void SpeedText(const QString&) override { arrived(); }
    void TransferAborted() override { record(QStringLiteral("aborted")); }
    void ShowMessage(const QString& text) override { record(QStringLiteral("message ") + text); }
    int AskFileExists(const QString& captionPrefix, const PromptFile&, const PromptFile& existingFile) override
    {
        record(QStringLiteral("file exists? ") + captionPrefix + u' ' + existingFile.path);
        if (whileAsking)
            whileAsking();
        const int answer = replaceAnswers.empty() ? int(ISessionHost::kReplaceCancel) : replaceAnswers.front();
        if (!replaceAnswers.empty())
            replaceAnswers.pop_front();
        return answer;
    }
    bool AskName(const QString& title, const QString&, QString& name) override
    {
        record(QStringLiteral("name? ") + title);
        name = newName;
        return !name.isEmpty();
    }

    QStringList calls;
    int offThreadCalls = 0;
    std::deque<int> replaceAnswers;
    QString newName;
    std::function<void()> whileAsking; // runs inside the file-exists prompt
private:
    void arrived() { offThreadCalls += QThread::currentThread() != qApp->thread(); }
    void record(const QString& call)
    {
        arrived();
        calls << call;
    }
};

class QueuedSessionHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_language.SetCurrentLanguage(QStringLiteral("English"));
        ASSERT_TRUE(writeFile(m_served.filePath(QStringLiteral("f.txt")), "from the server"));
        m_server = std::make_unique<FtpTestServer>(FtpTestServer::Kind::Pyftpdlib,
                                                   FtpTestServer::Options{.rootFolder = m_served.path()});
        ASSERT_TRUE(m_server->start());
        m_site.address = m_server->host();
        m_site.port = m_server->port();
        m_site.user = m_server->user();
        m_site.password = m_server->password();
        ASSERT_TRUE(writeFile(local(QStringLiteral("f.txt")), "kept here"));
    }

    QString local(const QString& name) const { return m_local.filePath(name); }

    // The runner's job: a session downloads the server's f.txt over the local one.
    std::future<NetBrowser::SessionResult> startDownload(tormise::QueuedSessionHost& host)
    {
        return std::async(std::launch::async, [this, &host] {
            NetBrowser session(&m_site, host);
            return session.DownloadFile(QStringLiteral("/f.txt"), local(QStringLiteral("f.txt")), false);
        });
    }

    // The runner's end without serving the main thread's events; a runner that waits for
    // them fails the test, which then serves them so as not to hang.
    static void expectEndsWithoutThePanesThread(std::future<NetBrowser::SessionResult>& runner)
    {
        EXPECT_EQ(runner.wait_for(60s), std::future_status::ready) << "the runner waits for the pane";
        (void)QTest::qWaitFor([&] { return runner.wait_for(0s) == std::future_status::ready; }, 60000);
    }

    nbtest::ProgramFolder m_folder;
    CLanguageManager m_language;
    QTemporaryDir m_served;
    QTemporaryDir m_local;
    std::unique_ptr<FtpTestServer> m_server;
    CFtpSiteInfo m_site;
    std::atomic<bool> m_connecting{false};
    Pane m_pane;
};

TEST_F(QueuedSessionHostTest, PromptsAreAnsweredOnThePanesThreadBetweenTheReportsInOrder)
{
    tormise::QueuedSessionHost host(&m_pane, m_pane, 8, m_language, m_connecting);
    m_pane.replaceAnswers = {ISessionHost::kReplaceRename};
    m_pane.newName = QStringLiteral("renamed");
    std::future<NetBrowser::SessionResult> runner = startDownload(host);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.wait_for(0s) == std::future_status::ready; }, 60000));
    EXPECT_EQ(runner.get(), NetBrowser::SessionResult::Done);
    EXPECT_EQ(readFile(local(QStringLiteral("renamed.txt"))), "from the server");
    EXPECT_EQ(readFile(local(QStringLiteral("f.txt"))), "kept here");
    EXPECT_FALSE(m_connecting);

    QCoreApplication::processEvents(); // the reports after the last prompt
    const QString address = QStringLiteral("ftp://127.0.0.1");
    QStringList expected = {
        QStringLiteral("log 9 Connect To: ") + address + u'.',
        QStringLiteral("file exists? ") + m_language.GetText(QStringLiteral("FILE_REPLACE_DLG_TITLE")) + u' '
            + local(QStringLiteral("f.txt")),
        QStringLiteral("name? ") + m_language.GetText(QStringLiteral("RENAME_FILE_DLG_TITLE")),
        QStringLiteral("range 15"),
        QStringLiteral("log 136 Download /f.txt to ") + local(QStringLiteral("renamed.txt")) + QStringLiteral(" ."),
    };
    // Every line in the colour of the left pane, and these calls in this order among the rest.
    QStringList seen;
    for (const QString& call : std::as_const(m_pane.calls)) {
        if (call.startsWith(QStringLiteral("log "))) {
            EXPECT_TRUE(call.section(u' ', 1, 1).toInt() & 8) << call.toStdString();
        }
        for (const QString& wanted : std::as_const(expected))
            if (call == wanted)
                seen << call;
    }
    EXPECT_EQ(seen, expected) << m_pane.calls.join(u'\n').toStdString();
    EXPECT_EQ(m_pane.offThreadCalls, 0);
}

// The program closes while the file-exists prompt is open: from inside the prompt's own event
// loop the window cancels the prompts and joins the runner.
TEST_F(QueuedSessionHostTest, ShutdownWithThePromptOpenAnswersCancelAndJoinsTheRunner)
{
    auto host = std::make_unique<tormise::QueuedSessionHost>(&m_pane, m_pane, 16, m_language, m_connecting);
    std::future<NetBrowser::SessionResult> runner = startDownload(*host);
    bool joined = false;
    m_pane.replaceAnswers = {ISessionHost::kReplaceOverwrite}; // given once the runner is gone
    m_pane.whileAsking = [&] {
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, [&] {
            host->cancelPrompts();
            expectEndsWithoutThePanesThread(runner);
            joined = true;
            host.reset();
            dialog.quit();
        });
        dialog.exec();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return joined; }, 60000));
    EXPECT_EQ(runner.get(), NetBrowser::SessionResult::Failed) << "the cancel leaves the file, and its job waits";
    EXPECT_EQ(readFile(local(QStringLiteral("f.txt"))), "kept here");
}

// Once cancelled, a prompt is answered at once on the runner and never shown.
TEST_F(QueuedSessionHostTest, PromptsAfterShutdownAnswerCancelWithoutThePanesThread)
{
    tormise::QueuedSessionHost host(&m_pane, m_pane, 16, m_language, m_connecting);
    host.cancelPrompts();
    std::future<NetBrowser::SessionResult> runner = startDownload(host);
    expectEndsWithoutThePanesThread(runner);
    EXPECT_EQ(runner.get(), NetBrowser::SessionResult::Failed);
    EXPECT_EQ(readFile(local(QStringLiteral("f.txt"))), "kept here");
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_pane.calls.join(u'\n').contains(QStringLiteral("file exists?")));
    EXPECT_TRUE(m_pane.calls.first().startsWith(QStringLiteral("log 17 Connect To:"))) << "reports still go through";
}

} // namespace

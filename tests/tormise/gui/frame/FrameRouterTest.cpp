// The routing table carried out between four panes that write down what reaches them.

#include "tormise/gui/bridge/QueuedFramePort.h"
#include "tormise/gui/frame/FrameRouter.h"
#include "tormise/gui/frame/MessageRoutes.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

using namespace tormise;

namespace {

QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join('|');
    return value.toString();
}

QString describe(const FrameMessage& message)
{
    return QString::number(message.id) + '(' + textOf(message.w) + ',' + textOf(message.l) + ')';
}

// A pane that answers like a directory pane and writes each message into the shared journal.
class Pane : public IFramePane {
public:
    Pane(QString name, QStringList& journal)
        : m_name(std::move(name)), m_journal(journal) {}

    QVariant OnFrameMessage(const FrameMessage& message) override
    {
        if (message.id != msg::kIsRemoteMode || journalRemoteQueries)
            m_journal.append(m_name + ' ' + describe(message));
        switch (message.id) {
        case msg::kIsRemoteMode: return remote ? 1 : 0;
        case msg::kSwitchToRemote: remote = true; return 1;
        case msg::kIsConnected: return 1;
        case msg::kRemotePath: return m_name + "/path";
        case msg::kSiteName: return site;
        case msg::kYourClient: return m_name + " client";
        default: return m_name + " answer"; // what a route without result must not hand back
        }
    }

    bool remote = false;
    QString site;
    bool journalRemoteQueries = true;

private:
    QString m_name;
    QStringList& m_journal;
};

class Frame : public IFrameSide {
public:
    explicit Frame(QStringList& journal)
        : m_journal(journal) {}
    void ProgressBegin(qint64 bytes) override { note("progress begin " + QString::number(bytes)); }
    void ProgressPosition(qint64 bytes) override { note("progress " + QString::number(bytes)); }
    void ProgressEnd() override { note("progress end"); }
    void ShowSpeed(const QString& text) override { note("speed " + text); }
    void StoreRatios() override { note("store ratios"); }
    void RebuildQuickConnectMenu() override { note("quick connect menu"); }

    std::optional<Qt::HANDLE> lastThread;

private:
    void note(const QString& what)
    {
        lastThread = QThread::currentThreadId();
        m_journal.append("frame " + what);
    }
    QStringList& m_journal;
};

class FrameRouterTest : public testing::Test {
protected:
    QStringList journal;
    Pane left{"left", journal};
    Pane right{"right", journal};
    Pane queue{"queue", journal};
    Pane log{"log", journal};
    Frame frame{journal};
    FrameRouter router{{&left, &right, &queue, &log}, frame};

    Pane* paneNamed(const QString& name)
    {
        const std::pair<const char*, Pane*> panes[] = {{"left", &left}, {"right", &right}, {"queue", &queue}, {"log", &log}};
        for (const auto& [paneName, pane] : panes)
            if (name == paneName)
                return pane;
        return nullptr;
    }
};

const QStringList kFields{"/src/a.txt", "/dst/a.txt", "12", "remark", "5", "site A", ""};

} // namespace

TEST_F(FrameRouterTest, EachMessageReachesItsReceiverWithItsParameters)
{
    struct Case {
        const char* sender;
        FrameMessage message;
        bool leftRemote;
        bool rightRemote;
        QStringList expected;
        QString result; // "" for no answer
    };
    const QVariant none = 0;
    // clang-format off
    const Case cases[] = {
        {"left", {msg::kIsConnected, none, none}, false, false, {"right 3(0,0)"}, "1"},
        {"right", {msg::kIsConnected, none, none}, false, false, {"left 3(0,0)"}, "1"},
        {"queue", {msg::kIsConnected, none, none}, false, false, {}, ""},
        {"left", {msg::kUploadEntry, "x", kFields}, false, false, {"right 4(" + kFields.join('|') + ",KV&&ND&&)"}, ""},
        {"left", {msg::kConnectSite, "site A", none}, true, true,
            {"left 2(0,0)", "right 2(0,0)", "left 8(site A,0)", "right 8(site A,0)"}, ""},
        {"queue", {msg::kConnectSite, "site A", none}, false, true, {"left 2(0,0)", "right 2(0,0)", "right 8(site A,0)"}, ""},
        {"queue", {msg::kConnectSite, "site A", none}, false, false, {"left 2(0,0)", "right 2(0,0)"}, ""},
        {"queue", {msg::kMenuCommand, 138, "site B"}, false, true, {"left 273(138,site B)"}, ""},
        {"left", {msg::kIsOtherRemote, none, none}, false, true, {"right 2(0,0)"}, "1"},
        {"left", {msg::kOtherClient, none, none}, false, false, {"right 16(0,0)"}, "right client"},
        {"right", {msg::kOtherClient, none, none}, false, false, {"left 16(0,0)"}, "left client"},
        {"queue", {msg::kOtherClient, none, none}, false, false, {"left 16(0,0)"}, "left client"},
        {"right", {msg::kRefreshOther, none, 1}, false, false, {"left 18(1,0)"}, ""},
        {"left", {msg::kKeepAlive, none, 1}, false, false, {"right 23(1,0)"}, ""},
        {"left", {msg::kRemotePath, none, none}, false, false, {"right 28(0,0)"}, "right/path"},
        {"right", {msg::kSiteName, none, none}, false, false, {"left 30(0,0)"}, ""},
        {"left", {msg::kConnectOther, none, "site B"}, false, false, {"right 34(site B,0)"}, ""},
        {"left", {msg::kCaptionColour, none, 1}, false, false, {"right 35(1,0)"}, ""},
        {"left", {msg::kPaneColour, none, none}, false, false, {}, "8"},
        {"right", {msg::kPaneColour, none, none}, false, false, {}, "16"},
        {"left", {msg::kResetCounters, none, none}, false, false, {"right 38(0,0)"}, ""},
        {"left", {msg::kEnableControls, 2, 1}, true, false, {"left 2(0,0)", "right 2(0,0)", "left 43(2,1)"}, ""},
        {"left", {msg::kResetCountersIfConnected, 4, 5}, false, true, {"left 2(0,0)", "right 2(0,0)", "right 51(4,5)"}, ""},
        {"left", {msg::kProgressBegin, qint64(1) << 40, none}, false, false, {"frame progress begin 1099511627776"}, ""},
        {"left", {msg::kProgressPosition, 4096, none}, false, false, {"frame progress 4096"}, ""},
        {"left", {msg::kProgressEnd, none, none}, false, false, {"frame progress end"}, ""},
        {"right", {msg::kSpeedText, "12.5 KB", none}, false, false, {"frame speed 12.5 KB"}, ""},
        {"queue", {msg::kStoreRatios, none, none}, false, false, {"frame store ratios"}, ""},
        {"queue", {msg::kRebuildQuickConnect, none, none}, false, false, {"frame quick connect menu"}, ""},
        {"right", {msg::kLogLine, "220 ready", 0x50}, false, false, {"log 1(220 ready,80)"}, ""},
        {"left", {msg::kLanguageChanged, none, none}, false, false,
            {"left 45(0,0)", "right 45(0,0)", "queue 45(0,0)", "log 45(0,0)"}, ""},
        {"left", {99, none, none}, false, false, {}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender + (" sends " + describe(c.message)).toStdString());
        left.remote = c.leftRemote;
        right.remote = c.rightRemote;
        left.site = "";
        journal.clear();
        const QVariant result = router.Send(paneNamed(c.sender), c.message);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(result.isValid() ? result.toString() : QString(), c.result);
    }
}

TEST_F(FrameRouterTest, MenuCommandsGoToTheTopPaneUsedLast)
{
    const FrameMessage command{msg::kMenuCommand, 137, "site A"};
    (void)router.Send(nullptr, command); // nobody answers a command
    router.SetActiveTopPane(&right);
    (void)router.Send(nullptr, command);
    router.SetActiveTopPane(&queue); // no directory pane: the right one stays
    (void)router.Send(&left, command);
    EXPECT_EQ(journal, (QStringList{"left 273(137,site A)", "right 273(137,site A)", "right 273(137,site A)"}));
    EXPECT_EQ(router.activeTopPane(), &right);
}

TEST_F(FrameRouterTest, QueueEntryGoesToThePanesItsFlagsName)
{
    struct Case {
        const char* name;
        QStringList fields;
        bool leftRemote;
        bool rightRemote;
        QString rightSite;
        QStringList expected;
        QueueDispatch result;
    };
    const auto entry = [](const char* flags, const char* mark = "12", const char* site = "site A") {
        return QStringList{"/src/a.txt", "/dst/a.txt", mark, "", flags, site, ""};
    };
    const QString up = entry("5").join('|');
    const QString down = entry("66").join('|');
    using D = QueueDispatch;
    // clang-format off
    const Case cases[] = {
        {"upload, no remote pane: the left one turns remote", entry("5"), false, false, "",
            {"left 32(1,0)", "left 4(" + up + ",0)"}, D::Started},
        {"upload to the right pane", entry("5"), false, true, "",
            {"right 4(" + up + ",0)"}, D::Started},
        {"upload, both remote: no local refresh", entry("5"), true, true, "",
            {"left 4(" + up + ",0)"}, D::Started},
        {"download from the left pane", entry("66"), true, false, "",
            {"left 31(" + down + ",0)"}, D::Started},
        {"download to the other site", entry("66", "---"), true, false, "",
            {"left 31(" + entry("66", "---").join('|') + ",1)"}, D::Started},
        {"site to site, the right pane holds the site", entry("10", "12", "SITE b"), false, true, "site B",
            {"left 32(1,0)", "left 43(2,1)", "right 43(2,1)", "right 33(" + entry("10", "12", "SITE b").join('|') + ",0)"}, D::Started},
        {"site to site, neither pane holds it", entry("10"), false, false, "",
            {"left 32(1,0)", "left 43(2,1)", "right 43(2,1)", "right 32(1,0)", "left 33(" + entry("10").join('|') + ",0)"}, D::Started},
        {"upload and download in one entry", entry("71"), true, false, "",
            {"left 4(" + entry("71").join('|') + ",0)", "left 31(" + entry("71").join('|') + ",0)"}, D::Started},
        {"no rule fits", entry("0"), false, false, "", {}, D::NothingStarted},
        {"upload bit without its partner", entry("4"), false, false, "", {}, D::NothingStarted},
        {"flags that are no number", entry("x"), false, false, "", {}, D::NothingStarted},
        {"too few fields", entry("5").mid(0, 5), false, false, "", {}, D::NothingStarted},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        left.remote = c.leftRemote;
        right.remote = c.rightRemote;
        right.site = c.rightSite;
        left.journalRemoteQueries = right.journalRemoteQueries = false;
        journal.clear();
        const QueueDispatch result = router.DispatchQueueEntry(c.fields);
        QStringList withoutQueries;
        for (const QString& line : journal)
            if (!line.contains(" 30("))
                withoutQueries.append(line);
        EXPECT_EQ(withoutQueries, c.expected);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(FrameRouterTest, TheLocalPaneFollowsEachTransferWhenItsJobHasEnded)
{
    const auto entry = [](const char* source, const char* flags) {
        return QStringList{source, QString(source).replace("/src/", "/dst/"), "12", "", flags, "site A", ""};
    };
    right.remote = true;
    left.journalRemoteQueries = right.journalRemoteQueries = false;
    // An entry that uploads and downloads: each job's end, in the order they were started.
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/a.txt", "71")), QueueDispatch::Started);
    journal.clear();
    (void)router.Send(&right, {msg::kJobFinished, "/src/a.txt", 0x11}); // nobody answers
    (void)router.Send(&right, {msg::kJobFinished, "/dst/a.txt", 0x21});
    (void)router.Send(&right, {msg::kJobFinished, "/elsewhere", 0x21}); // nothing is left to follow
    EXPECT_EQ(journal, (QStringList{"queue 39(/src/a.txt,17)", "left 52(/src/a.txt,71)", "queue 39(/dst/a.txt,33)",
                                    "left 52(/dst/a.txt,71)", "queue 39(/elsewhere,33)"}));

    // A new entry forgets what an earlier one left; with no local pane nobody follows.
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/b.txt", "66")), QueueDispatch::Started);
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/c.txt", "5")), QueueDispatch::Started);
    left.remote = true;
    journal.clear();
    (void)router.Send(&right, {msg::kJobFinished, "/src/c.txt", 0x11});
    EXPECT_EQ(journal, QStringList{"queue 39(/src/c.txt,17)"});
    left.remote = false;
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/d.txt", "5")), QueueDispatch::Started);
    journal.clear();
    (void)router.Send(&left, {msg::kJobFinished, "/src/d.txt", 0x11});
    EXPECT_EQ(journal, (QStringList{"queue 39(/src/d.txt,17)", "left 52(/src/d.txt,5)"}));
}

TEST_F(FrameRouterTest, WorkerGetsTheDispatchAnswerAndNeverHangs)
{
    QObject owner;
    QueuedFramePort port(&owner, router);

    // The queue's worker asks; the frame answers on this (GUI) thread.
    auto nothing = std::async(std::launch::async, [&] {
        return port.ask({msg::kDispatchQueueEntry, QStringList{"/a", "/b", "1", "", "0", "s", ""}, 0}, -1);
    });
    EXPECT_EVENTUALLY(nothing.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    EXPECT_EQ(nothing.get().toInt(), int(QueueDispatch::NothingStarted));

    auto started = std::async(std::launch::async, [&] {
        return port.ask({msg::kDispatchQueueEntry, kFields, 0}, -1);
    });
    EXPECT_EVENTUALLY(started.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    EXPECT_EQ(started.get().toInt(), int(QueueDispatch::Started));

    // Reports a worker posts arrive on the frame's thread, in order.
    std::thread([&] {
        EXPECT_TRUE(port.post({msg::kProgressBegin, 100, 0}));
        EXPECT_TRUE(port.post({msg::kProgressPosition, 50, 0}));
        // The GUI thread's own messages are not the worker's to send.
        EXPECT_FALSE(port.post({msg::kDispatchQueueEntry, kFields, 0}));
        EXPECT_FALSE(port.post({msg::kIsConnected, 0, 0}));
        EXPECT_FALSE(port.ask({msg::kProgressEnd, 0, 0}, -1).isValid());
    }).join();
    journal.clear();
    EXPECT_EVENTUALLY(journal.size() == 2);
    EXPECT_EQ(journal, (QStringList{"frame progress begin 100", "frame progress 50"}));
    EXPECT_EQ(frame.lastThread, QThread::currentThreadId());

    // At shutdown the frame stops answering: a worker's question gets its cancel at once.
    port.cancel();
    EXPECT_EQ(std::async(std::launch::async, [&] {
                  return port.ask({msg::kDispatchQueueEntry, kFields, 0}, int(QueueDispatch::NothingStarted));
              }).get()
                  .toInt(),
              int(QueueDispatch::NothingStarted));
}

TEST(MessageRoutes, OneRouteForEachMessage)
{
    QSet<int> seen;
    for (const MessageRoute& route : messageRoutes()) {
        EXPECT_FALSE(seen.contains(route.message)) << route.message;
        seen.insert(route.message);
        EXPECT_EQ(findRoute(route.message), &route);
        // Only the frame's own answers and the log come from workers.
        if (route.delivery == RouteDelivery::Posted || route.delivery == RouteDelivery::Asked) {
            EXPECT_TRUE(route.receiver == RouteReceiver::Frame || route.receiver == RouteReceiver::LogPane) << route.message;
        }
    }
    EXPECT_EQ(findRoute(msg::kSwitchToRemote), nullptr); // the frame's own message to a pane
}

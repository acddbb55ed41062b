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
#include <functional>
#include <optional>

using namespace tormise;

namespace {

// Each pane writes the calls that reach it into the shared journal as "name number(w,l)":
// the message's number and its parameters as the table's numbered messages carried them.
class Journaled {
public:
    // All panes and the frame append to one journal held by reference, so the fixture's list must
    // outlive them, and the order of calls across panes can be read from it.
    Journaled(QString name, QStringList& journal)
        : m_name(std::move(name)), m_journal(journal) {}

    // Missing parameters journal as "0". For example, IsConnected on the right pane gives "right
    // 3(0,0)", as the first case expects.
    void note(int message, const QString& w = "0", const QString& l = "0") const
    {
        m_journal.append(m_name + ' ' + QString::number(message) + '(' + w + ',' + l + ')');
    }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    QStringList& m_journal;
};

// Entries journal as their fields joined with '|', so expected lines are built from the same
// fields, such as kFields.join('|').
QString fieldsOf(const QueueEntry& entry)
{
    return entry.toFields().join('|');
}

QString bit(bool on)
{
    return on ? "1" : "0";
}

// A pane that answers like a directory pane.
class TopPane : public IDirectoryPane, private Journaled {
public:
    using Journaled::Journaled;

    // Mode queries are journaled only while journalRemoteQueries is on. The dispatch tests turn it
    // off, so their expected lines list only what was sent to the panes. With it on, a query
    // journals as, for example, "left 2(0,0)".
    bool IsRemoteMode() const override
    {
        if (journalRemoteQueries)
            note(msg::kIsRemoteMode);
        return remote;
    }
    // The comma operator journals first and then answers, so every pane reports that it is
    // connected.
    bool IsConnected() const override { return note(msg::kIsConnected), true; }
    int UploadEntry(const QueueEntry& entry, const QString& mark) override
    {
        // An empty mark journals as "0". Otherwise the router's mark text appears as the second
        // parameter just as it was passed.
        return note(msg::kUploadEntry, fieldsOf(entry), mark.isEmpty() ? "0" : mark), 1;
    }
    void ConnectSite(const QString& siteName) override { note(msg::kConnectSite, siteName); }
    void Refresh(int what) override { note(msg::kRefresh, QString::number(what)); }
    void PauseKeepAlive(bool off) override { note(msg::kKeepAlive, bit(off)); }
    // Each pane answers with its own name plus "/path", so the answer "right/path" shows the right
    // pane was the one asked.
    QString RemotePath() const override { return note(msg::kRemotePath), name() + "/path"; }
    QString SiteName() const override { return note(msg::kSiteName), site; }
    int DownloadEntry(const QueueEntry& entry, bool toOppositeSite) override
    {
        return note(msg::kDownloadEntry, fieldsOf(entry), bit(toOppositeSite)), 1;
    }
    void SwitchToRemote() override
    {
        // Besides journaling "1", this turns the pane remote, so later mode queries in the same
        // dispatch see it as remote. An upload with no remote pane journals "left 32(1,0)" before
        // "left 4(...)".
        note(msg::kSwitchToRemote, "1");
        remote = true;
    }
    int SiteToSiteEntry(const QueueEntry& entry) override { return note(msg::kSiteToSiteEntry, fieldsOf(entry)), 1; }
    void SetCaptionGrey(bool grey) override { note(msg::kCaptionColour, bit(grey)); }
    void ResetCounters() override { note(msg::kResetCounters); }
    void EnableControls(int group, bool enable) override { note(msg::kEnableControls, QString::number(group), bit(enable)); }
    void RefreshAfterTransfer(const QString& path, int flags) override
    {
        note(msg::kRefreshAfterTransfer, path, QString::number(flags));
    }
    void OnQuickConnectCommand(int commandId, const QString& siteName) override
    {
        // Menu commands journal under message number 273, which the case table writes as "0x111".
        note(msg::kMenuCommand, QString::number(commandId), siteName);
    }
    void LanguageChanged() override { note(msg::kLanguageChanged); }

    // Public so each case can set the mode, the site name and the journaling of queries before it
    // calls the router.
    bool remote = false;
    QString site;
    bool journalRemoteQueries = true;
};

class QueuePane : public IQueuePane, private Journaled {
public:
    using Journaled::Journaled;
    bool AddEntry(const QueueEntry& entry) override { return note(msg::kQueueEntry, fieldsOf(entry)), true; }
    void JobFinished(const QString& source, int resultFlags) override
    {
        note(msg::kJobFinished, source, QString::number(resultFlags));
    }
    void ShowList(int queue) override { note(msg::kShowList, QString::number(queue)); }
    int RunScript(const QString& path) override { return note(msg::kRunScript, path), 1; }
    bool RunQueue() override { return note(msg::kRunQueue), true; }
    void StopQueue() override { note(msg::kStopQueue); }
    void LanguageChanged() override { note(msg::kLanguageChanged); }
};

class LogPane : public ILogPane, private Journaled {
public:
    using Journaled::Journaled;
    void LogLine(const QString& text, int flags) override { note(msg::kLogLine, text, QString::number(flags)); }
    void LanguageChanged() override { note(msg::kLanguageChanged); }
};

// Frame calls carry no message number, so they journal as plain "frame ..." lines.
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

    // Set on every frame call to the calling thread's id. It stays empty until the first call.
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
    // The body runs after every member exists. The journal is declared before the panes that keep
    // a reference to it, and the frame before the router built on it.
    FrameRouterTest() { router.SetPanes({&left, &right, &queue, &log}); }

    QStringList journal;
    TopPane left{"left", journal};
    TopPane right{"right", journal};
    QueuePane queue{"queue", journal};
    LogPane log{"log", journal};
    Frame frame{journal};
    FrameRouter router{frame};

    // Turns a sender name from a case table into its pane. An unknown name gives nullptr.
    const IFramePane* paneNamed(const QString& name) const
    {
        const std::pair<const char*, const IFramePane*> panes[] = {{"left", &left}, {"right", &right}, {"queue", &queue}, {"log", &log}};
        for (const auto& [paneName, pane] : panes)
            if (name == paneName)
                return pane;
        return nullptr;
    }
};

// Seven fields, with "5" in the flags place. The worker test expects this entry to start a job,
// and the dispatch test's entry("5") with the same flags is an upload.
const QStringList kFields{"/src/a.txt", "/dst/a.txt", "12", "remark", "5", "site A", ""};

} // namespace

// Each case sets both panes' modes, clears the journal and makes one router call as the named
// sender. It then compares every call that reached a pane or the frame, and the answer.
TEST_F(FrameRouterTest, EachMessageReachesItsReceiverWithItsParameters)
{
    using Call = std::function<QString(FrameRouter&, const IFramePane*)>;
    struct Case {
        const char* sender;
        const char* message;
        Call call;
        bool leftRemote;
        bool rightRemote;
        QStringList expected;
        QString result; // "" for no answer
    };
    const QueueEntry entry = *QueueEntry::fromFields(kFields);
    // Throws away whatever the router call returns and gives an empty string, for calls whose
    // answer is not compared.
    const auto nothing = [](auto&&...) { return QString(); };
    // clang-format off
    const Case cases[] = {
        {"left", "3", [](FrameRouter& r, const IFramePane* s) { return bit(r.IsOppositeConnected(s)); }, false, false, {"right 3(0,0)"}, "1"},
        {"right", "3", [](FrameRouter& r, const IFramePane* s) { return bit(r.IsOppositeConnected(s)); }, false, false, {"left 3(0,0)"}, "1"},
        {"queue", "3", [](FrameRouter& r, const IFramePane* s) { return bit(r.IsOppositeConnected(s)); }, false, false, {}, "0"},
        {"left", "4", [&](FrameRouter& r, const IFramePane* s) { return r.UploadOnOpposite(s, entry), nothing(); }, false, false, {"right 4(" + kFields.join('|') + ",KV&&ND&&)"}, ""},
        {"left", "8", [](FrameRouter& r, const IFramePane*) { return r.ConnectSite("site A"), QString(); }, true, true,
            {"left 2(0,0)", "right 2(0,0)", "left 8(site A,0)", "right 8(site A,0)"}, ""},
        {"queue", "8", [](FrameRouter& r, const IFramePane*) { return r.ConnectSite("site A"), QString(); }, false, true, {"left 2(0,0)", "right 2(0,0)", "right 8(site A,0)"}, ""},
        {"queue", "8", [](FrameRouter& r, const IFramePane*) { return r.ConnectSite("site A"), QString(); }, false, false, {"left 2(0,0)", "right 2(0,0)"}, ""},
        {"queue", "0x111", [](FrameRouter& r, const IFramePane*) { return r.QuickConnectCommand(138, "site B"), QString(); }, false, true, {"left 273(138,site B)"}, ""},
        {"left", "14", [](FrameRouter& r, const IFramePane* s) { return bit(r.IsOppositeRemote(s)); }, false, true, {"right 2(0,0)"}, "1"},
        {"right", "17", [](FrameRouter& r, const IFramePane* s) { return r.RefreshOpposite(s, 1), QString(); }, false, false, {"left 18(1,0)"}, ""},
        {"left", "23", [](FrameRouter& r, const IFramePane* s) { return r.PauseOppositeKeepAlive(s, true), QString(); }, false, false, {"right 23(1,0)"}, ""},
        {"left", "27", [&](FrameRouter& r, const IFramePane*) { return r.AddToQueue(entry), nothing(); }, false, false, {"queue 27(" + kFields.join('|') + ",0)"}, ""},
        {"left", "28", [](FrameRouter& r, const IFramePane* s) { return r.OppositeRemotePath(s); }, false, false, {"right 28(0,0)"}, "right/path"},
        {"right", "30", [](FrameRouter& r, const IFramePane* s) { return r.OppositeSiteName(s); }, false, false, {"left 30(0,0)"}, ""},
        {"left", "34", [](FrameRouter& r, const IFramePane* s) { return r.ConnectOpposite(s, "site B"), QString(); }, false, false, {"right 8(site B,0)"}, ""},
        {"left", "35", [](FrameRouter& r, const IFramePane* s) { return r.SetOppositeCaptionGrey(s, true), QString(); }, false, false, {"right 35(1,0)"}, ""},
        {"left", "36", [](FrameRouter& r, const IFramePane* s) { return QString::number(r.PaneColourOf(s)); }, false, false, {}, "8"},
        {"right", "36", [](FrameRouter& r, const IFramePane* s) { return QString::number(r.PaneColourOf(s)); }, false, false, {}, "16"},
        {"left", "38", [](FrameRouter& r, const IFramePane* s) { return r.ResetOppositeCounters(s), QString(); }, false, false, {"right 38(0,0)"}, ""},
        {"left", "42", [](FrameRouter& r, const IFramePane*) { return r.RunQueue(), QString(); }, false, false, {"queue 42(0,0)"}, ""},
        {"left", "43", [](FrameRouter& r, const IFramePane*) { return r.EnableRemoteControls(2, true), QString(); }, true, false, {"left 2(0,0)", "right 2(0,0)", "left 43(2,1)"}, ""},
        {"left", "44", [](FrameRouter& r, const IFramePane*) { return r.StopQueue(), QString(); }, false, false, {"queue 44(0,0)"}, ""},
        {"left", "51", [](FrameRouter& r, const IFramePane*) { return r.ResetCountersIfConnected(), QString(); }, false, true, {"left 2(0,0)", "right 2(0,0)", "right 38(0,0)"}, ""},
        {"left", "9", [](FrameRouter& r, const IFramePane*) { return r.ProgressBegin(qint64(1) << 40), QString(); }, false, false, {"frame progress begin 1099511627776"}, ""},
        {"left", "10", [](FrameRouter& r, const IFramePane*) { return r.ProgressPosition(4096), QString(); }, false, false, {"frame progress 4096"}, ""},
        {"left", "11", [](FrameRouter& r, const IFramePane*) { return r.ProgressEnd(), QString(); }, false, false, {"frame progress end"}, ""},
        {"right", "24", [](FrameRouter& r, const IFramePane*) { return r.ShowSpeed("12.5 KB"), QString(); }, false, false, {"frame speed 12.5 KB"}, ""},
        {"queue", "48", [](FrameRouter& r, const IFramePane*) { return r.StoreRatios(), QString(); }, false, false, {"frame store ratios"}, ""},
        {"queue", "49", [](FrameRouter& r, const IFramePane*) { return r.RebuildQuickConnectMenu(), QString(); }, false, false, {"frame quick connect menu"}, ""},
        {"right", "1", [](FrameRouter& r, const IFramePane*) { return r.LogLine("220 ready", 0x50), QString(); }, false, false, {"log 1(220 ready,80)"}, ""},
        {"left", "45", [](FrameRouter& r, const IFramePane*) { return r.BroadcastLanguageChanged(), QString(); }, false, false,
            {"left 45(0,0)", "right 45(0,0)", "queue 45(0,0)", "log 45(0,0)"}, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " sends " + c.message);
        left.remote = c.leftRemote;
        right.remote = c.rightRemote;
        // Cleared so that OppositeSiteName asked by the right pane answers "" in every run.
        left.site = "";
        journal.clear();
        // The sender matters only to the Opposite calls. The queue has no opposite pane, so for it
        // IsOppositeConnected answers "0" and no pane is asked. ConnectSite asks both modes and
        // connects only the remote panes: with only the right one remote, only "right 8" follows.
        const QString result = c.call(router, paneNamed(c.sender));
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(FrameRouterTest, MenuCommandsGoToTheTopPaneUsedLast)
{
    // Before any SetActiveTopPane, the command goes to the left pane.
    router.QuickConnectCommand(137, "site A");
    router.SetActiveTopPane(&right);
    router.QuickConnectCommand(137, "site A");
    // The queue is no directory pane, so SetActiveTopPane ignores it and the right pane stays the
    // target.
    router.SetActiveTopPane(&queue); // no directory pane: the right one stays
    router.QuickConnectCommand(137, "site A");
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
    // Builds seven fields with the given flags and optional mark and site. The mark defaults to
    // "12" and the site to "site A".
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
        // Mode queries are off here, but SiteName queries are still journaled, and the loop below
        // drops them.
        left.journalRemoteQueries = right.journalRemoteQueries = false;
        journal.clear();
        const QueueDispatch result = router.DispatchQueueEntry(c.fields);
        QStringList withoutQueries;
        // Lines with " 30(" are SiteName queries. They are dropped so that the expected lists hold
        // only the transfers and the mode switches. In the site-to-site case, "SITE b" still
        // matches the right pane's "site B", so the comparison ignores letter case.
        for (const QString& line : journal)
            if (!line.contains(" 30("))
                withoutQueries.append(line);
        EXPECT_EQ(withoutQueries, c.expected);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(FrameRouterTest, TheLocalPaneFollowsEachTransferWhenItsJobHasEnded)
{
    // The destination is the source with "/src/" replaced by "/dst/", so the two jobs of one entry
    // have different paths to finish under.
    const auto entry = [](const char* source, const char* flags) {
        return QStringList{source, QString(source).replace("/src/", "/dst/"), "12", "", flags, "site A", ""};
    };
    right.remote = true;
    left.journalRemoteQueries = right.journalRemoteQueries = false;
    // An entry that uploads and downloads: each job's end, in the order they were started.
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/a.txt", "71")), QueueDispatch::Started);
    journal.clear();
    // The flags journal in decimal: 0x11 as 17 and 0x21 as 33. The queue is told first. The local
    // left pane then gets message 52 with the finished path and the entry's flags "71".
    router.JobFinished("/src/a.txt", 0x11);
    router.JobFinished("/dst/a.txt", 0x21);
    router.JobFinished("/elsewhere", 0x21); // nothing is left to follow
    EXPECT_EQ(journal, (QStringList{"queue 39(/src/a.txt,17)", "left 52(/src/a.txt,71)", "queue 39(/dst/a.txt,33)",
                                    "left 52(/dst/a.txt,71)", "queue 39(/elsewhere,33)"}));

    // A new entry forgets what an earlier one left; with no local pane nobody follows.
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/b.txt", "66")), QueueDispatch::Started);
    // This entry replaces what the "/src/b.txt" entry left. With the left pane then remote there
    // is no local pane, so only the queue hears of the end.
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/c.txt", "5")), QueueDispatch::Started);
    left.remote = true;
    journal.clear();
    router.JobFinished("/src/c.txt", 0x11);
    EXPECT_EQ(journal, QStringList{"queue 39(/src/c.txt,17)"});
    left.remote = false;
    EXPECT_EQ(router.DispatchQueueEntry(entry("/src/d.txt", "5")), QueueDispatch::Started);
    journal.clear();
    router.JobFinished("/src/d.txt", 0x11);
    // With the left pane local again, the newest entry's flags "5" go along with its path.
    EXPECT_EQ(journal, (QStringList{"queue 39(/src/d.txt,17)", "left 52(/src/d.txt,5)"}));
}

TEST_F(FrameRouterTest, WorkerGetsTheDispatchAnswerAndNeverHangs)
{
    QObject owner;
    QueuedFramePort port(&owner, router);

    // The queue's worker asks; the frame answers on this (GUI) thread.
    auto nothing = std::async(std::launch::async, [&] { return port.AskDispatch(QStringList{"/a", "/b", "1", "", "0", "s", ""}); });
    // The future is polled rather than read at once with get(), because the question is answered
    // on this thread.
    EXPECT_EVENTUALLY(nothing.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    EXPECT_EQ(nothing.get(), QueueDispatch::NothingStarted);

    auto started = std::async(std::launch::async, [&] { return port.AskDispatch(kFields); });
    EXPECT_EVENTUALLY(started.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    EXPECT_EQ(started.get(), QueueDispatch::Started);

    // At shutdown the frame stops answering: a worker's question gets its cancel at once.
    port.cancel();
    journal.clear();
    // After cancel, the worker's question returns NothingStarted without the router touching any
    // pane, so the journal stays empty.
    EXPECT_EQ(std::async(std::launch::async, [&] { return port.AskDispatch(kFields); }).get(), QueueDispatch::NothingStarted);
    EXPECT_TRUE(journal.isEmpty());
}

TEST(MessageRoutes, OneRouteForEachMessage)
{
    QSet<int> seen;
    for (const MessageRoute& route : messageRoutes()) {
        // Message numbers must be unique, so findRoute can return the table's own element for
        // each, which the next check compares by address.
        EXPECT_FALSE(seen.contains(route.message)) << route.message;
        seen.insert(route.message);
        EXPECT_EQ(findRoute(route.message), &route);
        // Only the frame's own answers and the log come from workers.
        if (route.delivery == RouteDelivery::Posted || route.delivery == RouteDelivery::Asked) {
            EXPECT_TRUE(route.receiver == RouteReceiver::Frame || route.receiver == RouteReceiver::LogPane) << route.message;
        }
    }
    // SwitchToRemote is sent by the router straight to a pane and has no route in the table.
    EXPECT_EQ(findRoute(msg::kSwitchToRemote), nullptr); // the frame's own message to a pane
    // The opposite pane's client is answered on the runner, never on the GUI thread.
    const MessageRoute* client = findRoute(msg::kOtherClient);
    ASSERT_NE(client, nullptr);
    // Asking for the opposite pane's client is forwarded to that pane under a different message
    // number.
    EXPECT_EQ(client->forwardedAs, msg::kYourClient);
    EXPECT_EQ(client->delivery, RouteDelivery::AnsweredOnWorker);
}

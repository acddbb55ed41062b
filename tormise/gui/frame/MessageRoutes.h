#pragma once

#include <span>

// The numbered messages of the FTP client's window and where each one goes. The panes never
// call one another: a pane calls the frame (IFrameRouter), which forwards by this table to the
// receiver's method of the same number (FramePane.h). A number is the
// offset from the first user message; the panes, the sessions and the queue rely on them.
namespace tormise::msg {

constexpr int kLogLine = 1; // (text, flags) to the protocol log, from any thread
constexpr int kIsRemoteMode = 2; // () -> non-zero when the pane shows a remote site
constexpr int kIsConnected = 3; // () -> non-zero when the pane's session is connected
constexpr int kUploadEntry = 4; // (queue entry fields, ...) upload the entry
constexpr int kConnectSite = 8; // (site name) connect to that stored site
constexpr int kProgressBegin = 9; // (bytes) a transfer of that size begins
constexpr int kProgressPosition = 10; // (bytes) done so far
constexpr int kProgressEnd = 11; // () the transfer ended
constexpr int kIsOtherRemote = 14; // () -> is the opposite pane in remote mode
constexpr int kOtherClient = 15; // () -> the opposite pane's FTP client
constexpr int kYourClient = 16; // () -> the pane's own FTP client
constexpr int kRefreshOther = 17; // (_, what) refresh the opposite pane
constexpr int kRefresh = 18; // (what) 1 the remote listing, other values the local one
constexpr int kTotalSpaceColumn = 19; // (1 / 0) the local list's last column shows total space or times
constexpr int kKeepAlive = 23; // (_, off) the opposite pane's keep-alive off (1) or on (0)
constexpr int kSpeedText = 24; // (text) transfer speed for the status bar
constexpr int kQueueEntry = 27; // (queue entry fields) the queue appends the entry
constexpr int kRemotePath = 28; // () -> the opposite pane's current remote path
constexpr int kDispatchQueueEntry = 29; // (queue entry fields) -> QueueDispatch
constexpr int kSiteName = 30; // () -> the site name of the pane's session, "" when none
constexpr int kDownloadEntry = 31; // (fields, to-the-opposite-site) download the entry
constexpr int kSwitchToRemote = 32; // (1) the pane switches to remote mode
constexpr int kSiteToSiteEntry = 33; // (fields) transfer the entry between the two sites
constexpr int kConnectOther = 34; // (_, site name) the opposite pane connects to that site
constexpr int kCaptionColour = 35; // (_, grey) pane caption colours: 1 grey, 0 blue
constexpr int kPaneColour = 36; // () -> 8 left pane, 16 right pane
constexpr int kResetCounters = 38; // () reset the session's transfer counters
constexpr int kJobFinished = 39; // (source, result flags) a queued job ended
constexpr int kShowList = 40; // (1 / 0) the queue view shows the queue list or the script list
constexpr int kRunScript = 41; // (script path) the queue view queues the script's transfers
constexpr int kRunQueue = 42; // () the queue runs all its rows
constexpr int kEnableControls = 43; // (group 0-4, enable) a group of pane controls
constexpr int kStopQueue = 44; // () the queue's run ends after the current job
constexpr int kLanguageChanged = 45; // () the pane sets its texts again
constexpr int kStoreRatios = 48; // () the frame keeps the current split ratios
constexpr int kRebuildQuickConnect = 49; // () the site list changed
constexpr int kResetCountersIfConnected = 51; // (w, l) reset transfer counters when connected
constexpr int kRefreshAfterTransfer = 52; // (path, flags) a queued transfer ended: the local pane follows it

// Numbered apart from the panes' messages: a menu command of the frame (command id, what its
// item carries), which the directory pane used last carries out.
constexpr int kMenuCommand = 0x111;

// The text the frame sends with an upload request from a pane.
inline constexpr char kUploadMark[] = "KV&&ND&&";

} // namespace tormise::msg

namespace tormise {

// Who receives a message.
enum class RouteReceiver {
    Opposite, // the other top pane of the sender; nobody for a sender that is no top pane
    OppositeOrLeft, // the right top pane for the left one, the left one for any other sender
    EachRemoteTopPane, // left, then right: each that answers kIsRemoteMode non-zero
    Frame, // the frame itself
    LogPane, // the protocol log
    QueuePane, // the transfer queue
    AllPanes, // left, right, queue, log, in that order (sent by the frame itself)
    ActiveTopPane, // the top pane used last (the left one until a pane was used)
};

// How the message crosses threads.
enum class RouteDelivery {
    Direct, // sent on the GUI thread, answered at once
    Posted, // from a worker: queued to the GUI thread in order; the worker goes on
    Asked, // from a worker that waits for the answer; the GUI thread never waits on that
           // worker, and shutdown answers the question with its cancel
    AnsweredOnWorker, // a worker asks it often: answered on the worker from a copy the pane
                      // keeps (QueuedSessionHost); a GUI-thread sender goes through the frame
};

struct MessageRoute {
    int message;
    RouteReceiver receiver;
    int forwardedAs; // the number the receiver gets (the method of FramePane.h beside it)
    bool returnsResult; // the sender gets the receiver's answer
    RouteDelivery delivery;
};

// Every message the frame routes, by number.
std::span<const MessageRoute> messageRoutes();
// The route of a message; null when the frame does not route it.
const MessageRoute* findRoute(int message);

} // namespace tormise

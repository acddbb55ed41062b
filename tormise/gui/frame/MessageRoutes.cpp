/*
 * Holds the frame's routing table and two ways to read it. Each row names a message, its receiver,
 * the number the receiver gets, whether the sender gets an answer, and how the message crosses
 * threads. Most rows forward a message under its own number, but three renumber it: kIsOtherRemote
 * arrives as kIsRemoteMode, kOtherClient as kYourClient, and kRefreshOther as kRefresh. Numbers
 * without a row, such as kTotalSpaceColumn or kDownloadEntry, are not routed by the frame.
 */
#include "tormise/gui/frame/MessageRoutes.h"

#include <algorithm>

namespace tormise {

namespace {

using R = RouteReceiver;
using D = RouteDelivery;

// clang-format off
constexpr MessageRoute kRoutes[] = {
    {msg::kLogLine,                   R::LogPane,           msg::kLogLine,                   false, D::Posted},
    {msg::kIsConnected,               R::Opposite,          msg::kIsConnected,               true,  D::Direct},
    {msg::kUploadEntry,               R::Opposite,          msg::kUploadEntry,               false, D::Direct},
    {msg::kConnectSite,               R::EachRemoteTopPane, msg::kConnectSite,               false, D::Direct},
    {msg::kProgressBegin,             R::Frame,             msg::kProgressBegin,             false, D::Posted},
    {msg::kProgressPosition,          R::Frame,             msg::kProgressPosition,          false, D::Posted},
    {msg::kProgressEnd,               R::Frame,             msg::kProgressEnd,               false, D::Posted},
    {msg::kIsOtherRemote,             R::Opposite,          msg::kIsRemoteMode,              true,  D::Direct},
    {msg::kOtherClient,               R::OppositeOrLeft,    msg::kYourClient,                true,  D::AnsweredOnWorker}, // QueuedSessionHost::OtherPaneClient
    {msg::kRefreshOther,              R::Opposite,          msg::kRefresh,                   false, D::Direct},
    {msg::kKeepAlive,                 R::Opposite,          msg::kKeepAlive,                 false, D::Direct},
    {msg::kSpeedText,                 R::Frame,             msg::kSpeedText,                 false, D::Posted},
    {msg::kQueueEntry,                R::QueuePane,         msg::kQueueEntry,                false, D::Direct},
    {msg::kRemotePath,                R::Opposite,          msg::kRemotePath,                true,  D::Direct},
    {msg::kDispatchQueueEntry,        R::Frame,             msg::kDispatchQueueEntry,        true,  D::Asked},
    {msg::kSiteName,                  R::Opposite,          msg::kSiteName,                  true,  D::Direct},
    {msg::kConnectOther,              R::Opposite,          msg::kConnectOther,              false, D::Direct},
    {msg::kCaptionColour,             R::Opposite,          msg::kCaptionColour,             false, D::Direct},
    {msg::kPaneColour,                R::Frame,             msg::kPaneColour,                true,  D::AnsweredOnWorker},
    {msg::kResetCounters,             R::Opposite,          msg::kResetCounters,             false, D::Direct},
    {msg::kJobFinished,               R::QueuePane,         msg::kJobFinished,               false, D::Direct},
    {msg::kRunQueue,                  R::QueuePane,         msg::kRunQueue,                  false, D::Direct},
    {msg::kEnableControls,            R::EachRemoteTopPane, msg::kEnableControls,            false, D::Direct},
    {msg::kStopQueue,                 R::QueuePane,         msg::kStopQueue,                 false, D::Direct},
    {msg::kLanguageChanged,           R::AllPanes,          msg::kLanguageChanged,           false, D::Direct},
    {msg::kStoreRatios,               R::Frame,             msg::kStoreRatios,               false, D::Direct},
    {msg::kRebuildQuickConnect,       R::Frame,             msg::kRebuildQuickConnect,       false, D::Direct},
    {msg::kResetCountersIfConnected,  R::EachRemoteTopPane, msg::kResetCountersIfConnected,  false, D::Direct},
    {msg::kMenuCommand,               R::ActiveTopPane,     msg::kMenuCommand,               false, D::Direct},
};
// clang-format on

} // namespace

// The span views the static array itself, so it stays valid for the whole run and lists the rows
// in the order written above.
std::span<const MessageRoute> messageRoutes()
{
    return kRoutes;
}

// A linear scan by the sender's number, not by forwardedAs. So findRoute(msg::kRefreshOther) gives
// the row that delivers kRefresh, while findRoute(msg::kRefresh) gives null. Each number has one
// row, so the first match is the only one.
const MessageRoute* findRoute(int message)
{
    const auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                 [message](const MessageRoute& route) { return route.message == message; });
    // The end iterator is only compared, never dereferenced. A hit is returned as a pointer into
    // the static array, which lives for the whole run.
    return it == std::end(kRoutes) ? nullptr : &*it;
}

} // namespace tormise

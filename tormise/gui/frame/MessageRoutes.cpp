#include "tormise/gui/frame/MessageRoutes.h"

#include <algorithm>

namespace tormise {

namespace {

using R = RouteReceiver;
using P = RouteParams;
using D = RouteDelivery;

// clang-format off
constexpr MessageRoute kRoutes[] = {
    {msg::kLogLine,                   R::LogPane,           msg::kLogLine,                   P::Incoming,                false, D::Posted},
    {msg::kIsConnected,               R::Opposite,          msg::kIsConnected,               P::None,                    true,  D::Direct},
    {msg::kUploadEntry,               R::Opposite,          msg::kUploadEntry,               P::IncomingLWithUploadMark, false, D::Direct},
    {msg::kConnectSite,               R::EachRemoteTopPane, msg::kConnectSite,               P::IncomingW,               false, D::Direct},
    {msg::kProgressBegin,             R::Frame,             msg::kProgressBegin,             P::Incoming,                false, D::Posted},
    {msg::kProgressPosition,          R::Frame,             msg::kProgressPosition,          P::Incoming,                false, D::Posted},
    {msg::kProgressEnd,               R::Frame,             msg::kProgressEnd,               P::None,                    false, D::Posted},
    {msg::kIsOtherRemote,             R::Opposite,          msg::kIsRemoteMode,              P::None,                    true,  D::Direct},
    {msg::kOtherClient,               R::OppositeOrLeft,    msg::kYourClient,                P::None,                    true,  D::AnsweredOnWorker},
    {msg::kRefreshOther,              R::Opposite,          msg::kRefresh,                   P::IncomingL,               false, D::Direct},
    {msg::kKeepAlive,                 R::Opposite,          msg::kKeepAlive,                 P::IncomingL,               false, D::Direct},
    {msg::kSpeedText,                 R::Frame,             msg::kSpeedText,                 P::Incoming,                false, D::Posted},
    {msg::kQueueEntry,                R::QueuePane,         msg::kQueueEntry,                P::Incoming,                false, D::Direct},
    {msg::kRemotePath,                R::Opposite,          msg::kRemotePath,                P::None,                    true,  D::Direct},
    {msg::kDispatchQueueEntry,        R::Frame,             msg::kDispatchQueueEntry,        P::Incoming,                true,  D::Asked},
    {msg::kSiteName,                  R::Opposite,          msg::kSiteName,                  P::None,                    true,  D::Direct},
    {msg::kConnectOther,              R::Opposite,          msg::kConnectOther,              P::IncomingL,               false, D::Direct},
    {msg::kCaptionColour,             R::Opposite,          msg::kCaptionColour,             P::IncomingL,               false, D::Direct},
    {msg::kPaneColour,                R::Frame,             msg::kPaneColour,                P::None,                    true,  D::AnsweredOnWorker},
    {msg::kResetCounters,             R::Opposite,          msg::kResetCounters,             P::None,                    false, D::Direct},
    {msg::kJobFinished,               R::QueuePane,         msg::kJobFinished,               P::Incoming,                false, D::Direct},
    {msg::kRunQueue,                  R::QueuePane,         msg::kRunQueue,                  P::None,                    false, D::Direct},
    {msg::kEnableControls,            R::EachRemoteTopPane, msg::kEnableControls,            P::Incoming,                false, D::Direct},
    {msg::kStopQueue,                 R::QueuePane,         msg::kStopQueue,                 P::None,                    false, D::Direct},
    {msg::kLanguageChanged,           R::AllPanes,          msg::kLanguageChanged,           P::None,                    false, D::Direct},
    {msg::kStoreRatios,               R::Frame,             msg::kStoreRatios,               P::None,                    false, D::Direct},
    {msg::kRebuildQuickConnect,       R::Frame,             msg::kRebuildQuickConnect,       P::None,                    false, D::Direct},
    {msg::kResetCountersIfConnected,  R::EachRemoteTopPane, msg::kResetCountersIfConnected,  P::Incoming,                false, D::Direct},
    {msg::kMenuCommand,               R::ActiveTopPane,     msg::kMenuCommand,               P::Incoming,                false, D::Direct},
};
// clang-format on

} // namespace

std::span<const MessageRoute> messageRoutes()
{
    return kRoutes;
}

const MessageRoute* findRoute(int message)
{
    const auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                 [message](const MessageRoute& route) { return route.message == message; });
    return it == std::end(kRoutes) ? nullptr : &*it;
}

} // namespace tormise

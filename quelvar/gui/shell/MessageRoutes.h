#pragma once

class QObject;

// The numbered messages of the generator's windows, each as a signal of its sender and a
// method of its receiver. A sent message is a direct call on the GUI thread; a posted one is
// a queued call, handled after the sender's handler has returned. Every connection of a
// numbered message goes through connectMessage, so this table is the one place that says
// who reaches whom.
namespace quelvar {

namespace msg {
constexpr int kSelectRecord = 0x40D; // a page asks the main window to select a record
constexpr int kSiteUrlChanged = 0x40F; // the Site Info tab changed the start URL
constexpr int kApplyLanguage = 0x41D; // re-apply every text after a language change
constexpr int kListDoubleClick = 0x451; // a row of a list was double-clicked
constexpr int kListOpenRow = 0x452; // a row's icon was pressed: open its address
constexpr int kNewVersionLink = 0x456; // the new-version label was clicked
constexpr int kTabChanged = 0x464; // another tab of a tab strip was picked
constexpr int kTrayNotify = 0x900; // the tray icon's mouse messages
} // namespace msg

enum class Delivery { Sent,
                      Posted };

struct MessageRoute {
    int message;
    const char* sender; // class name of the sender
    const char* signal; // its signal, normalised signature
    const char* receiver; // class name of the receiver
    const char* method; // its slot, normalised signature
    Delivery delivery;
};

inline constexpr MessageRoute kMessageRoutes[] = {
    {msg::kSelectRecord, "CDlgMainCGrp", "selectRecordRequested(CMyObject*)", "CDlgMain", "SelectRecord(CMyObject*)", Delivery::Sent},
    {msg::kSiteUrlChanged, "CDlgMainCProInfo", "siteUrlChanged()", "CDlgMainCPro", "OnSiteUrlChanged()", Delivery::Posted},
    {msg::kApplyLanguage, "CDlgMainSet", "languageChanged(int,int)", "CDlgMain", "ApplyAllTexts()", Delivery::Sent},
    {msg::kListDoubleClick, "CNListCtrlEx", "itemDoubleClicked(CNListCtrlEx*,int)", "CEntryLists",
     "EditRow(CNListCtrlEx*,int)", Delivery::Sent},
    {msg::kListOpenRow, "CNListCtrlEx", "iconClicked(CNListCtrlEx*,int)", "CEntryLists", "OpenRow(CNListCtrlEx*,int)",
     Delivery::Sent},
    // A tab strip queues the signal itself, as a posted message arrives.
    {msg::kTabChanged, "CSkinTab", "tabChanged(int,int)", "CEntryLists", "OnTabChanged(int,int)", Delivery::Sent},
    {msg::kTabChanged, "CSkinTab", "tabChanged(int,int)", "CDlgMainCPro", "OnTabChanged(int,int)", Delivery::Sent},
    {msg::kNewVersionLink, "CNStaticExLink", "linkPressed()", "CDlgMain", "OnNewVersionLink()", Delivery::Sent},
    {msg::kTrayNotify, "QSystemTrayIcon", "activated(QSystemTrayIcon::ActivationReason)", "CDlgMain",
     "OnTrayActivated(QSystemTrayIcon::ActivationReason)", Delivery::Sent},
};

// The route of the message whose sender and receiver are of the named classes (or derive
// from them); null when the table has none.
const MessageRoute* findRoute(int message, const QObject* sender, const QObject* receiver);

// Connects the message from sender to receiver as the table says. False (nothing connected)
// when the table has no such route or either side lacks its signal or method.
[[nodiscard]] bool connectMessage(int message, QObject* sender, QObject* receiver);

} // namespace quelvar

#include "ShellFixture.h"

#include "quelvar/gui/dialogs/DlgMainSet.h"
#include "quelvar/gui/pages/DlgMainCRes.h"
#include "quelvar/gui/pages/EntryLists.h"
#include "quelvar/gui/editor/DlgMainCPro.h"
#include "quelvar/gui/editor/DlgMainCProInfo.h"
#include "quelvar/gui/shell/DlgMain.h"
#include "quelvar/gui/shell/DlgMainCGrp.h"
#include "quelvar/gui/shell/MessageRoutes.h"

#include "skin/NListCtrlEx.h"
#include "skin/SkinTab.h"
#include "skin/NStaticEx.h"

#include <QSystemTrayIcon>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace {

using shelltest::ShellFixture;

// One object of every class the table names, or one that holds it (a page for its parts). A
// route between classes of its own needs its classes here.
std::unique_ptr<QObject> make(const std::string& className)
{
    static const std::map<std::string, std::function<std::unique_ptr<QObject>()>> factories{
        {"CDlgMain", [] { return std::make_unique<CDlgMain>(); }},
        {"CDlgMainCGrp", [] { return std::make_unique<CDlgMainCGrp>(); }},
        {"CDlgMainCPro", [] { return std::make_unique<CDlgMainCPro>(); }},
        {"CDlgMainCProInfo", [] { return std::make_unique<CDlgMainCProInfo>(); }},
        {"CDlgMainSet", [] { return std::make_unique<CDlgMainSet>(); }},
        {"CEntryLists", [] { return std::make_unique<CDlgMainCRes>(); }},
        {"CNListCtrlEx", [] { return std::make_unique<CNListCtrlEx>(); }},
        {"CSkinTab", [] { return std::make_unique<CSkinTab>(); }},
        {"CNStaticExLink", [] { return std::make_unique<CNStaticExLink>(); }},
        {"QSystemTrayIcon", [] { return std::make_unique<QSystemTrayIcon>(); }},
    };
    const auto found = factories.find(className);
    return found == factories.end() ? nullptr : found->second();
}

// The object itself, or its first part of the class.
QObject* as(QObject* object, const char* className)
{
    if (!object || object->inherits(className))
        return object;
    for (QObject* part : object->findChildren<QObject*>())
        if (part->inherits(className))
            return part;
    return nullptr;
}

class MessageRoutes : public ShellFixture {};

TEST_F(MessageRoutes, EveryRouteConnectsItsSendersSignalToItsReceiversMethod)
{
    std::set<std::tuple<int, std::string, std::string>> seen;
    for (const quelvar::MessageRoute& route : quelvar::kMessageRoutes) {
        SCOPED_TRACE(testing::Message() << std::hex << route.message << " " << route.sender << " -> " << route.receiver);
        EXPECT_TRUE(seen.insert({route.message, route.sender, route.receiver}).second)
            << "one route per message, sender and receiver";
        auto senderHolder = make(route.sender);
        auto receiverHolder = make(route.receiver);
        QObject* sender = as(senderHolder.get(), route.sender);
        QObject* receiver = as(receiverHolder.get(), route.receiver);
        ASSERT_TRUE(sender && receiver) << "no object of the route's classes";
        EXPECT_EQ(quelvar::findRoute(route.message, sender, receiver), &route);
        EXPECT_TRUE(quelvar::connectMessage(route.message, sender, receiver));
    }
}

TEST_F(MessageRoutes, AMessageWithoutARouteConnectsNothing)
{
    auto page = make("CDlgMainCGrp");
    auto icon = make("QSystemTrayIcon");
    auto window = make("CDlgMain");
    EXPECT_FALSE(quelvar::connectMessage(quelvar::msg::kSelectRecord, icon.get(), window.get())) << "wrong sender";
    EXPECT_FALSE(quelvar::connectMessage(quelvar::msg::kSelectRecord, page.get(), icon.get())) << "wrong receiver";
    EXPECT_FALSE(quelvar::connectMessage(0x999, page.get(), window.get()));
    EXPECT_FALSE(quelvar::connectMessage(quelvar::msg::kSelectRecord, page.get(), nullptr));
}

} // namespace

/*
 * Tests TrayIcon on a plain QWidget. The fixture forces the notification area to count as
 * available, ties the icon to the window and reapplies its texts. It also records triggers of the
 * Exit action in m_commands. Tests call OnTrayNotify directly with an icon id and an event kind
 * instead of clicking a real tray. They check when the window hides and shows, that shrink mode
 * restores the saved geometry, and what the right-click menu shows and hands on.
 */
#include "ShellFixture.h"

#include "quelvar/gui/shell/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class Tray : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // Forcing availability lets AddIcon succeed on machines without a tray; the first test
        // turns it off again to see the refusal path.
        TrayIcon::SetAvailabilityOverride(true);
        m_tray.SetWindow(&m_window);
        m_tray.ApplyTexts(); // the icon came before the fixture's language file
        // Exit is the window's to connect; the test writes it down instead.
        QObject::connect(m_tray.exitAction(), &QAction::triggered, [this] { m_commands << TrayIcon::IDM_TRAY_EXIT; });
        // A known geometry before showing gives savedRect its expected 300x200 size.
        m_window.setGeometry(40, 30, 300, 200);
        m_window.show();
    }

    QWidget m_window;
    TrayIcon m_tray;
    QList<int> m_commands;
};

TEST_F(Tray, WithoutANotificationAreaTheWindowIsNeverHidden)
{
    TrayIcon::SetAvailabilityOverride(false);
    EXPECT_FALSE(m_tray.AddIcon());
    EXPECT_FALSE(m_tray.IsIconShown());
    EXPECT_TRUE(m_window.isVisible());
}

TEST_F(Tray, TheIconHidesTheWindowAndADoubleClickOnItBringsItBack)
{
    ASSERT_TRUE(m_tray.AddIcon());
    EXPECT_TRUE(m_tray.IsIconShown());
    EXPECT_FALSE(m_window.isVisible());

    // kIconId + 1 plays a message meant for a different icon, which must be ignored like the
    // single click after it.
    m_tray.OnTrayNotify(TrayIcon::kIconId + 1, TrayIcon::LeftButtonDoubleClick, {});
    m_tray.OnTrayNotify(TrayIcon::kIconId, TrayIcon::LeftButtonDown, {});
    EXPECT_FALSE(m_window.isVisible()) << "another icon's message, or a single click, does nothing";
    m_tray.OnTrayNotify(TrayIcon::kIconId, TrayIcon::LeftButtonDoubleClick, {});
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_tray.IsIconShown()) << "only removing takes the icon away";
    m_tray.RemoveIconIfShown();
    EXPECT_FALSE(m_tray.IsIconShown());
}

TEST_F(Tray, AShrunkWindowComesBackWhereItStood)
{
    m_tray.SetShrinkMode(true);
    ASSERT_TRUE(m_tray.AddIcon());
    EXPECT_FALSE(m_window.isVisible());
    const QRect saved = m_tray.savedRect();
    EXPECT_EQ(saved.size(), QSize(300, 200));
    // Moving the window away after the rect was saved shows that ShowFromTray puts it back at the
    // saved place, not where it was last moved.
    m_window.move(0, 0);

    m_tray.ShowFromTray();
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(m_window.geometry(), saved);
    EXPECT_FALSE(m_tray.shrinkMode());

    // Standing visible at its place already: nothing changes.
    int shows = 0;
    // ShowCounter adds 1 for each Show or Move event on the window and lets every event through. A
    // nonzero count would mean a double-click on an already visible window still showed or moved
    // it.
    struct ShowCounter : QObject {
        int& count;
        explicit ShowCounter(int& c)
            : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Show || e->type() == QEvent::Move;
            return false;
        }
    } counter(shows);
    m_window.installEventFilter(&counter);
    m_tray.SetShrinkMode(true);
    m_tray.OnTrayNotify(TrayIcon::kIconId, TrayIcon::LeftButtonDoubleClick, {});
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(m_window.geometry(), saved);
}

TEST_F(Tray, TheMenuShowsItsTextsAndHandsTheChoiceOn)
{
    std::unique_ptr<QMenu> menu = m_tray.BuildMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "Show Quelvar");
    EXPECT_EQ(menu->actions()[1]->text(), "Exit");

    QStringList shown;
    // A zero-delay timer fires only once an event loop runs. The right-click below must therefore
    // be holding its popup open when the timer fires. Without an active popup the lambda returns,
    // `shown` stays empty and the check fails.
    QTimer::singleShot(0, [&shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            shown << action->text();
        // Making the last action, Exit, active and pressing Return triggers it, which the
        // fixture's connection records as IDM_TRAY_EXIT.
        popup->setActiveAction(popup->actions().constLast());
        QTest::keyClick(popup, Qt::Key_Return);
    });
    m_tray.OnTrayNotify(TrayIcon::kIconId, TrayIcon::RightButtonDown, QPoint(100, 100));
    EXPECT_EQ(shown, QStringList({"Show Quelvar", "Exit"}));
    EXPECT_EQ(m_commands, QList<int>({TrayIcon::IDM_TRAY_EXIT}));

    // The new language file holds only the Exit key, so after ApplyTexts the show entry gets an
    // empty text and Exit reads "Quit".
    writeFile("Language/English.ini", "[ALL]\r\nIDM_TRAY_EXIT=Quit\r\n");
    m_tray.ApplyTexts(); // the language change
    menu = m_tray.BuildMenu();
    EXPECT_EQ(menu->actions()[0]->text(), "") << "a missing key gives an empty text";
    EXPECT_EQ(menu->actions()[1]->text(), "Quit");
}

} // namespace

// Which directory pane is the active one, on the window as the program starts it: the pane the
// person works in has the blue summary panel and the other the grey one, whichever way the
// focus got there; focus that leaves the two panes leaves the last one active.

#include "tormise/gui/frame/MainFrame.h"

#include "skin/NButtonEx.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowShow.h"
#include "tests/tormise/gui/TormiseFolder.h"
#include "tormise/gui/app/FtpApp.h"
#include "tormise/gui/panes/DirComboBox.h"
#include "tormise/gui/panes/DirectoryView.h"
#include "tormise/gui/panes/LocalDirListCtrl.h"
#include "tormise/gui/panes/RemoteDirListCtrl.h"
#include "tormise/gui/panes/SummeryStatic.h"
#include "tormise/gui/sites/FtpSiteManagerDlg.h"
#include "tormise/gui/views/InfoListBox.h"
#include "tormise/gui/views/InformationView.h"
#include "tormise/gui/views/QueueListCtrl.h"
#include "tormise/gui/views/QueueView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

namespace {

QString colourName(const CSummeryStatic& panel)
{
    if (panel.topColour() == CSummeryStatic::kActiveTop && panel.bottomColour() == CSummeryStatic::kActiveBottom)
        return "blue";
    if (panel.topColour() == CSummeryStatic::kInactiveTop && panel.bottomColour() == CSummeryStatic::kInactiveBottom)
        return "grey";
    return "other";
}

// The list and the folder box of the side the pane shows.
QWidget* listOf(CDirectoryView* pane)
{
    return pane->IsRemoteMode() ? pane->RemoteList()->viewport() : pane->LocalList()->viewport();
}

QWidget* folderBoxOf(CDirectoryView* pane)
{
    return pane->IsRemoteMode() ? static_cast<QWidget*>(pane->RemoteCombo()) : pane->LocalCombo();
}

class ActivePane : public tormisetest::TormiseFolder {
protected:
    void SetUp() override
    {
        TormiseFolder::SetUp();
        // The left pane opens on a small site of its own.
        ASSERT_TRUE(m_site.isValid());
        ASSERT_TRUE(QDir(m_site.path()).mkdir("images"));
        for (const char* name : {"index.html", "sitemap.xml"}) {
            QFile file(m_site.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4000, 'x'));
        }
        setSetting("Local_path", m_site.path());
        app = std::make_unique<CftpApp>();
        ASSERT_EQ(app->InitInstance({"Tormise"}), CftpApp::StartResult::WindowShown);
        frame = app->MainFrame();
        left = frame->LeftPane();
        right = frame->RightPane();
        SCOPED_TRACE("the window has just opened");
        expectConsistent();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }

    void TearDown() override
    {
        app.reset();
        TormiseFolder::TearDown();
    }

    // The panels left to right, as "blue grey".
    QString panels() const { return colourName(*left->Summary()) + ' ' + colourName(*right->Summary()); }
    QString panelsWhenActive(const CDirectoryView* pane) const { return pane == left ? "blue grey" : "grey blue"; }

    CDirectoryView* paneWithFocus() const
    {
        QWidget* focused = QApplication::focusWidget();
        for (CDirectoryView* pane : {left, right})
            if (focused && pane->isAncestorOf(focused))
                return pane;
        return nullptr;
    }

    // Never both blue; when the focus is in a pane, that pane alone is blue.
    void expectConsistent() const
    {
        const QString shown = panels();
        EXPECT_TRUE(shown == "grey grey" || shown == "blue grey" || shown == "grey blue") << shown.toStdString();
        if (const CDirectoryView* focused = paneWithFocus()) {
            EXPECT_EQ(shown, panelsWhenActive(focused));
        }
    }

    // The pane's panel alone is blue, and the menu's commands go to that pane.
    void expectActive(const CDirectoryView* pane) const
    {
        EXPECT_EQ(panels(), panelsWhenActive(pane));
        EXPECT_EQ(frame->ActiveDirectoryPane(), pane);
    }

    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    QTemporaryDir m_site;
    std::unique_ptr<CftpApp> app;
    CMainFrame* frame = nullptr;
    CDirectoryView* left = nullptr;
    CDirectoryView* right = nullptr;
};

} // namespace

TEST_F(ActivePane, AtTheStartThePaneWithTheFocusAloneIsBlue)
{
    const CDirectoryView* focused = paneWithFocus();
    ASSERT_NE(focused, nullptr) << "a pane's changer has the focus";
    EXPECT_EQ(QApplication::focusWidget(), focused->Button(CDirectoryView::IDC_CHANGER));
    expectActive(focused);
}

TEST_F(ActivePane, AClickIntoAPaneMakesItsPanelBlueAndTheOtherGrey)
{
    // In this order; a click below the two panes leaves the last one active.
    const struct Click {
        const char* where;
        std::function<QWidget*()> control;
        CDirectoryView* active;
    } clicks[] = {
        {"the left list", [this] { return listOf(left); }, left},
        {"the right folder box", [this] { return folderBoxOf(right); }, right},
        {"the left folder box", [this] { return folderBoxOf(left); }, left},
        {"the right list", [this] { return listOf(right); }, right},
        {"the queue below", [this] { return frame->QueuePane()->List()->viewport(); }, right},
        {"the left changer, to the remote side", [this] { return left->Button(CDirectoryView::IDC_CHANGER); }, left},
        {"the log below", [this] { return frame->LogPane()->ListBox()->viewport(); }, left},
        {"the right changer, to the local side", [this] { return right->Button(CDirectoryView::IDC_CHANGER); }, right},
        {"the left list, remote side", [this] { return listOf(left); }, left},
        {"the right folder box, local side", [this] { return folderBoxOf(right); }, right},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.where);
        click(c.control());
        expectActive(c.active);
    }
    EXPECT_TRUE(left->IsRemoteMode());
    EXPECT_FALSE(right->IsRemoteMode());
}

TEST_F(ActivePane, TabIntoTheOtherPaneAndBackTakesTheBluePanelAlong)
{
    click(listOf(left));
    expectActive(left);
    const struct Way {
        const char* keys;
        Qt::KeyboardModifiers modifiers;
        CDirectoryView* to;
    } ways[] = {{"Tab", Qt::NoModifier, right}, {"Shift+Tab", Qt::ShiftModifier, left}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.keys);
        // Through the pane's controls into the other pane, the panels right at every stop.
        for (int presses = 0; paneWithFocus() != way.to && presses < 40; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, way.modifiers);
            expectConsistent();
        }
        ASSERT_EQ(paneWithFocus(), way.to);
        expectActive(way.to);
    }
}

// The person goes to work in one pane, then the focus leaves the window for a while and comes
// back to that pane: meanwhile and afterwards that pane is the active one.
TEST_F(ActivePane, FocusAwayFromTheWindowAndBackKeepsThePaneActive)
{
    const struct Case {
        const char* what;
        CDirectoryView* pane;
        // Goes into the pane and away from the window; calls whileAway while away.
        std::function<void(const std::function<void()>& whileAway)> leave;
    } cases[] = {
        {"the site manager opened by the right pane's Quick Con", right,
         [this](const std::function<void()>& whileAway) {
             testsupport::whenMenuShown([](QMenu& menu) {
                 QTest::keyClick(&menu, Qt::Key_Down); // its first item: the site manager
                 QTest::keyClick(&menu, Qt::Key_Return);
             });
             testsupport::whenShown<CFtpSiteManagerDlg>([whileAway](CFtpSiteManagerDlg&) {
                 whileAway();
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             });
             click(right->Button(CDirectoryView::IDC_QUICK_CONNECT));
         }},
        {"another program's window over the left pane's list", left,
         [this](const std::function<void()>& whileAway) {
             click(listOf(left));
             QLineEdit program;
             program.resize(300, 30);
             program.setFocus();
             program.show();
             program.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&program));
             whileAway();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDirectoryView* other = c.pane == left ? right : left;
        click(listOf(other));
        expectActive(other);
        std::optional<bool> focusAway;
        QString awayPanels;
        c.leave([&] {
            const QWidget* focused = QApplication::focusWidget();
            focusAway = focused && focused->window() != frame;
            awayPanels = panels();
        });
        EXPECT_EQ(focusAway, true) << "the focus left the window";
        EXPECT_EQ(awayPanels, panelsWhenActive(c.pane));
        // The window is active again (offscreen has no window manager to do it).
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        EXPECT_EQ(paneWithFocus(), c.pane) << "the focus came back";
        expectActive(c.pane);
    }
}

TEST_F(ActivePane, ActivePaneScreenshot)
{
    frame->showNormal();
    frame->resize(1000, 700);
    click(listOf(left));
    expectActive(left);
    // The panels are painted in their colours.
    const auto paintedTop = [](const CDirectoryView* pane, QRgb expected) {
        const QRgb painted = pane->Summary()->grab().toImage().pixel(3, 0);
        return qAbs(qRed(painted) - qRed(expected)) < 8 && qAbs(qGreen(painted) - qGreen(expected)) < 8
               && qAbs(qBlue(painted) - qBlue(expected)) < 8;
    };
    EXPECT_TRUE(paintedTop(left, CSummeryStatic::kActiveTop));
    EXPECT_TRUE(paintedTop(right, CSummeryStatic::kInactiveTop));
    testsupport::showAndShoot(*frame, "tormise-frame-active-pane");
}

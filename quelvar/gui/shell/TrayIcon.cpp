/*
 * Keeps the program's notification-area icon and moves the main window between shown and hidden.
 * AddIcon shows the icon and hides the window, or in shrink mode centres it, saves its geometry
 * and hides it. ShowFromTray and a double-click on the icon bring it back, to the saved geometry
 * in shrink mode, and both clear shrink mode. A right press opens a new menu of the Show and Exit
 * actions each time. Whether an icon can be added comes from the desktop unless a process-wide
 * override answers instead.
 */
#include "quelvar/gui/shell/TrayIcon.h"

#include "quelvar/engine/TextHelpers.h"

#include "skin/Artwork.h"
#include "skin/DlgSkinHelper.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

namespace {

// Shared by every TrayIcon and kept until SetAvailabilityOverride(std::nullopt) clears it.
std::optional<bool> g_availableOverride;

} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_showAction(new QAction(this)), m_exitAction(new QAction(this))
{
    m_icon->setIcon(skin::loadIcon(kIconId));
    m_showAction->setData(IDM_TRAY_SHOW);
    m_exitAction->setData(IDM_TRAY_EXIT);
    // Exit gets no connection here, so choosing it does nothing until the window's side connects
    // it.
    connect(m_showAction, &QAction::triggered, this, &TrayIcon::ShowFromTray);
    ApplyTexts();
}

void TrayIcon::ApplyTexts()
{
    m_showAction->setText(LangText("IDM_TRAY_SHOW"));
    m_exitAction->setText(LangText("IDM_TRAY_EXIT"));
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::IsTrayAvailable()
{
    return g_availableOverride.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TrayIcon::SetAvailabilityOverride(std::optional<bool> available)
{
    g_availableOverride = available;
}

bool TrayIcon::AddIcon()
{
    if (!IsTrayAvailable())
        return false;
    m_icon->show();
    // Without a window the icon still shows and nothing is hidden.
    if (m_window) {
        if (m_shrinkMode)
            ShrinkAway();
        else
            m_window->hide();
    }
    m_iconShown = true;
    return true;
}

void TrayIcon::RemoveIcon()
{
    m_icon->hide();
    m_iconShown = false;
}

void TrayIcon::RemoveIconIfShown()
{
    if (m_iconShown)
        RemoveIcon();
}

void TrayIcon::ShowFromTray()
{
    if (m_shrinkMode)
        RestoreFromShrink();
    else if (m_window)
        m_window->showNormal();
    // Cleared on every show, so the next AddIcon does a plain hide unless SetShrinkMode(true) is
    // called again.
    m_shrinkMode = false;
}

// A hidden window has no taskbar button, which is all the shrinking needs here; the place
// is kept so the window comes back where it stood.
void TrayIcon::ShrinkAway()
{
    CenterWindow(m_window);
    m_savedRect = m_window->geometry();
    m_window->hide();
}

void TrayIcon::RestoreFromShrink()
{
    if (!m_window)
        return;
    CenterWindow(m_window);
    // Centred first, as in ShrinkAway, so a visible window that has not moved matches m_savedRect
    // and is left alone.
    if (m_window->geometry() == m_savedRect && m_window->isVisible())
        return;
    // An empty rect (never shrunk) keeps the centred geometry.
    if (!m_savedRect.isEmpty())
        m_window->setGeometry(m_savedRect);
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

std::unique_ptr<QMenu> TrayIcon::BuildMenu() const
{
    auto menu = std::make_unique<QMenu>();
    menu->addAction(m_showAction);
    menu->addAction(m_exitAction);
    return menu;
}

void TrayIcon::OnTrayNotify(int iconId, int mouseMessage, const QPoint& cursor)
{
    // Messages for another icon id, or after the window is gone (the QPointer reads null), are
    // ignored.
    if (iconId != kIconId || !m_window)
        return;
    switch (mouseMessage) {
    case LeftButtonDoubleClick:
        if (m_shrinkMode)
            RestoreFromShrink();
        else
            m_window->show();
        m_shrinkMode = false;
        break;
    case RightButtonDown: {
        // The chosen action runs inside exec: Exit only ends the window's loop, which returns
        // after the menu has gone.
        const std::unique_ptr<QMenu> menu = BuildMenu();
        m_window->activateWindow();
        (void)menu->exec(cursor);
        break;
    }
    default:
        break;
    }
}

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

std::optional<bool> g_availableOverride;

} // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setIcon(skin::loadIcon(kIconId));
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
    if (m_window->geometry() == m_savedRect && m_window->isVisible())
        return;
    if (!m_savedRect.isEmpty())
        m_window->setGeometry(m_savedRect);
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

QMenu* TrayIcon::BuildMenu() const
{
    auto* menu = new QMenu;
    menu->addAction(LangText("IDM_TRAY_SHOW"))->setData(IDM_TRAY_SHOW);
    menu->addAction(LangText("IDM_TRAY_EXIT"))->setData(IDM_TRAY_EXIT);
    return menu;
}

void TrayIcon::OnTrayNotify(int iconId, int mouseMessage, const QPoint& cursor)
{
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
        std::unique_ptr<QMenu> menu(BuildMenu());
        m_window->activateWindow();
        const QAction* chosen = menu->exec(cursor);
        const int command = chosen ? chosen->data().toInt() : 0;
        menu.reset();
        if (command && m_commands)
            m_commands(command);
        break;
    }
    default:
        break;
    }
}

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The program's icon in the notification area while the main window is hidden: brings the
// window back and offers Show and Exit on its menu. It acts on the window it was given (the
// main window); Show is its own, Exit is the window's to connect.
//
// Without a notification area (some desktops, and always under Qt's offscreen platform) no
// icon can be added and the window is never hidden: a hidden window without an icon could
// only be ended by killing the program.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kIconId = 128;
    static constexpr int IDM_TRAY_SHOW = 2305;
    static constexpr int IDM_TRAY_EXIT = 2306;
    // The mouse messages the icon reports.
    enum MouseMessage : int { LeftButtonDown = 0x201,
                              LeftButtonDoubleClick = 0x203,
                              RightButtonDown = 0x204,
                              MiddleButtonDown = 0x207 };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void SetWindow(QWidget* window) { m_window = window; }
    // The menu's commands, data IDM_TRAY_SHOW and IDM_TRAY_EXIT.
    QAction* showAction() const { return m_showAction; }
    QAction* exitAction() const { return m_exitAction; }
    // The actions' texts again from the language file.
    void ApplyTexts();

    // true: the window is shrunk away (its place kept to come back to); false: plain hide.
    void SetShrinkMode(bool shrink) { m_shrinkMode = shrink; }
    bool shrinkMode() const { return m_shrinkMode; }
    bool IsIconShown() const { return m_iconShown; }
    QRect savedRect() const { return m_savedRect; }

    // Adds the icon and hides the window. False, and the window left as it is, when there is
    // no notification area.
    [[nodiscard]] bool AddIcon();
    void RemoveIcon();
    void RemoveIconIfShown();
    // Shows the window again; the icon stays.
    void ShowFromTray();
    // A mouse message from the icon with that id, at the cursor position (screen).
    void OnTrayNotify(int iconId, int mouseMessage, const QPoint& cursor);
    // The icon's menu of the two actions.
    std::unique_ptr<QMenu> BuildMenu() const;

    QSystemTrayIcon* systemIcon() const { return m_icon; }

    // Whether the desktop has a notification area; tests put their answer in its place
    // (std::nullopt asks the desktop again).
    static bool IsTrayAvailable();
    static void SetAvailabilityOverride(std::optional<bool> available);

private:
    void ShrinkAway();
    void RestoreFromShrink();

    QPointer<QWidget> m_window;
    QSystemTrayIcon* m_icon;
    QAction* m_showAction;
    QAction* m_exitAction;
    bool m_iconShown = false;
    QRect m_savedRect;
    bool m_shrinkMode = false;
};

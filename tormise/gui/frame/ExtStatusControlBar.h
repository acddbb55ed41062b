#pragma once

#include <QPointer>
#include <QStatusBar>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace skin {
class FitLabel;
}

// A status bar of panes, each known by an identifier, whose panes can host a child control
// (the frame puts its transfer progress bar into one). Pane 0 stretches; a pane given a width
// keeps it whatever it says (a longer text is drawn smaller, or cut with its whole text as
// tooltip), so the panes beside it never move; one without a width takes its text's.
class CExtStatusControlBar : public QStatusBar {
    Q_OBJECT
public:
    // Pane styles.
    static constexpr unsigned SBPS_NOBORDERS = 0x0100;
    static constexpr unsigned SBPS_DISABLED = 0x04000000;
    static constexpr unsigned SBPS_STRETCH = 0x08000000;

    struct PaneInfo {
        int id = 0;
        unsigned style = 0;
        int width = 0;
        QString text;
    };

    explicit CExtStatusControlBar(QWidget* parent = nullptr);
    ~CExtStatusControlBar() override;

    // Replaces every pane by one pane per identifier (width 0, empty text).
    void SetIndicators(const std::vector<int>& ids);
    // Fails when index is beyond the pane count or the identifier exists already.
    [[nodiscard]] bool AddPane(int id, int index);
    // Fails when no pane has that identifier. An auto-destroyed control goes with the bar.
    [[nodiscard]] bool AddPaneControl(QWidget* control, int id, bool autoDestroy);
    [[nodiscard]] bool SetPaneWidth(int index, int width);
    [[nodiscard]] bool SetPaneText(int index, const QString& text);
    [[nodiscard]] bool SetPaneStyle(int index, unsigned style);
    std::optional<PaneInfo> GetPaneInfoEx(int index) const;
    // Enables or disables the controls hosted in the pane at index.
    void EnablePaneControl(int index, bool enable);
    // The index of the pane with that identifier, -1 when none.
    int CommandToIndex(int id) const;
    int paneCount() const { return int(m_panes.size()); }
    QWidget* paneWidget(int index) const;

private:
    struct Pane {
        PaneInfo info;
        QWidget* cell = nullptr;
        skin::FitLabel* label = nullptr;
    };
    struct HostedControl {
        QPointer<QWidget> control;
        int paneId = 0;
        bool autoDestroy = false;
    };

    Pane makePane(int id);
    [[nodiscard]] bool changePane(int index, const std::function<void(PaneInfo&)>& change);
    void applyPane(const Pane& pane);
    void rebuild();
    void placeControls();

    std::vector<Pane> m_panes;
    std::vector<HostedControl> m_controls;
};

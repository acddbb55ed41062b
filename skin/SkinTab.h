#pragma once

#include "skin/FitText.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

// The bitmap tab strip of the project editor and the result pages: the owner lays out each
// tab's rectangle, three faces (normal, hover, selected) and one text that is both caption and
// tooltip. The strip draws over whatever its parent paints under it. Picking another tab, by a
// click or SelectTab, emits tabChanged(old, new) queued, as a posted message would arrive;
// SetCurSel never does. Per-tab setters and the selection ignore an index out of range. Colours are 0x00BBGGRR.
class CSkinTab : public QWidget {
    Q_OBJECT
public:
    enum CaptionState { Selected = 0,
                        Hover = 1,
                        Normal = 2 };
    static constexpr int kToolTipDelayMs = 250;

    explicit CSkinTab(QWidget* parent = nullptr);

    void SetTabCount(int count);
    void ActivateToolTips(int on);
    void SetTextFormat(unsigned format); // 1 centres the captions
    void SetColors(std::uint32_t selected, std::uint32_t normal);
    void SetTabRect(int tab, int left, int top, int right, int bottom);
    void SetTabPoint(int tab, QPoint inset);
    void SetTabPoint(int tab, int x, int y) { SetTabPoint(tab, QPoint(x, y)); }
    // Keeps the height only (face and weight stay the strip's) and turns per-tab fonts on.
    void SetTabFont(int tab, int height, const QString& face = {}, int weight = 400);
    void SetTabBitmaps(int tab, int normal, int hover, int selected);
    void SetTabBitmaps(int tab, const QPixmap& normal, const QPixmap& hover, const QPixmap& selected);
    void SetTabToolTip(int tab, const QString& text);
    void SetCurSel(int tab);
    void SelectTab(int tab);

    int GetCurSel() const { return m_current; }
    int tabCount() const { return m_tabCount; }
    int hoverTab() const { return m_hover; }
    int lastTipTab() const { return m_lastTipTab; }
    QRect tabRect(int tab) const;
    QString tabText(int tab) const;
    // The font and rectangle a tab's caption is drawn with in a state.
    QFont captionFont(int tab, CaptionState state) const;
    QRect captionRect(int tab, CaptionState state) const;
    QColor captionColour(int tab, CaptionState state) const;
    // Whether a caption wraps at word breaks within its rectangle.
    bool captionWraps() const;
    // A tab's caption as it is drawn in a state: in one line too wide for its rectangle it is
    // drawn smaller and, when even that is too wide, cut with "..." (its tooltip has it whole).
    skin::FittedText shownCaption(int tab, CaptionState state) const;
    bool toolTipsOn() const { return m_toolTipOn; }

signals:
    void tabChanged(int previous, int current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Tab {
        QRect rect;
        QPoint inset;
        QPixmap normal, hover, selected;
        QString text;
        int height = -1;
    };

    bool valid(int tab) const { return tab >= 0 && tab < m_tabCount; }
    int tabAt(const QPoint& point, int skip) const;
    void changeTo(int tab);
    void showToolTip();

    std::vector<Tab> m_tabs;
    int m_tabCount = 0;
    int m_current = -1;
    int m_hover = -1;
    QString m_faceName = QStringLiteral("Verdana");
    int m_defaultHeight = -12;
    int m_fontWeight = 400;
    bool m_perTabFonts = false;
    unsigned m_textFormat = 0;
    bool m_toolTipOn = false;
    int m_lastTipTab = -1;
    QPoint m_lastPoint;
    QTimer m_toolTipTimer;
    std::uint32_t m_selectedColor = 0;
    std::uint32_t m_normalColor = 0xFFFFFF;
};

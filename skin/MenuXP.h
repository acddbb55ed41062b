#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QString>

#include <memory>
#include <vector>

class QProxyStyle;

// One entry of a CMenuXP: command id, text (a TAB splits it into a left part and a part drawn
// right-aligned, the key name) and an optional icon.
class CMenuXPItem {
public:
    virtual ~CMenuXPItem() = default;

    int m_id = 0;
    QString m_text;
    QIcon m_icon;
    int m_iconSize = 16;
};

class CMenuXPText : public CMenuXPItem {
public:
    CMenuXPText(int id, const QString& text, const QIcon& icon = {});
};

// A popup menu whose items it measures and paints itself in a flat look of the system colours:
// icon box, embossed icons when disabled, a drawn check mark, key names right-aligned after a
// TAB. The menu owns the items appended to it. An action of its window added with AppendAction
// is drawn the same way from its own text and icon, so a language change shows at once.
// Actions added the ordinary QMenu way are drawn by the normal style and stay Qt's.
class CMenuXP : public QMenu {
    Q_OBJECT
public:
    // Flags of AppendItem.
    static constexpr unsigned MF_GRAYED = 0x1;
    static constexpr unsigned MF_DISABLED = 0x2;
    static constexpr unsigned MF_CHECKED = 0x8;
    // Width of the system's menu check mark, which the measure leaves to the menu's own margin.
    static constexpr int kMenuCheckWidth = 13;

    explicit CMenuXP(QWidget* parent = nullptr);
    ~CMenuXP() override;

    // Takes ownership of the item.
    QAction* AppendItem(unsigned flags, CMenuXPItem* item);
    // Adds an action the window owns; its data is the item's command id. The flags set the
    // action's own enabled and checked state.
    QAction* AppendAction(QAction* action, unsigned flags = 0);
    // Removes the item of that command id and deletes it; false when there is none.
    [[nodiscard]] bool RemoveItem(int commandId);
    // Removes and deletes every item.
    void DestroyItems();
    QAction* actionOf(int commandId) const;
    CMenuXPItem* itemOf(const QAction* action) const;
    void SetDefaultItem(int commandId);

    // Shows the menu at `pos` (global) and returns the chosen command id, 0 when none.
    int exec(const QPoint& pos);

    QSize MeasureItem(const CMenuXPItem& item) const;
    void DrawItem(QPainter* p, const QRect& rect, const CMenuXPItem& item, bool selected, bool disabled, bool checked,
                  bool bold) const;

    // The painting steps; a derived menu may replace any of them.
    virtual void DrawBackground(QPainter* p, const QRect& rect, bool selected, bool disabled) const;
    virtual void DrawButton(QPainter* p, const QRect& rect, bool selected, bool disabled, bool checked) const;
    virtual void DrawIcon(QPainter* p, const QRect& rect, const QIcon& icon, bool selected, bool disabled,
                          bool checked) const;
    virtual void DrawItemText(QPainter* p, const QRect& rect, const QString& text, bool selected, bool disabled,
                              bool bold) const;
    virtual void DrawCheckMark(QPainter* p, const QRect& rect, bool selected) const;
    virtual void DrawMenuText(QPainter* p, const QRect& rect, const QString& text, const QColor& colour) const;

    QFont menuFont() const { return m_menuFont; }
    QColor backgroundColour() const { return m_background; }
    QColor selectedBarColour() const { return m_selectedBar; }
    QColor textColour() const { return m_text; }
    QColor selectedTextColour() const { return m_selectedText; }
    QColor disabledTextColour() const { return m_disabledText; }
    QColor buttonHighlightColour() const { return m_buttonHighlight; }
    QColor buttonShadowColour() const { return m_buttonShadow; }

signals:
    void command(int commandId);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    struct Entry {
        QAction* action;
        std::unique_ptr<CMenuXPItem> item;
        bool borrowed = false; // the window's action: drawn from its text, never deleted here
    };
    // The item of the entry, its text and icon taken from a borrowed action first.
    CMenuXPItem* current(const Entry& entry) const;
    void dropEntry(std::vector<Entry>::iterator it);
    friend class MenuXPStyle;
    const CMenuXPItem* itemForText(const QString& text) const;

    std::vector<Entry> m_entries;
    std::unique_ptr<QProxyStyle> m_style;
    QFont m_menuFont;
    QColor m_background, m_selectedBar, m_text, m_selectedText, m_disabledText;
    QColor m_buttonHighlight, m_buttonShadow;
};

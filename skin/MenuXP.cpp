/*
 * Draws a QMenu's items itself. A proxy style installed on the menu sends item sizing to
 * MeasureItem and item painting to DrawItem for each action that has an entry, and leaves
 * separators, sub-menus and other actions to the normal style. Each entry pairs an action with a
 * CMenuXPItem: owned together with an action the menu made, or borrowed, in which case current()
 * copies the action's data, text and icon into the item before each use. A triggered action, or
 * the one exec returns, is turned back into its item's command id.
 */
#include "skin/MenuXP.h"

#include <QActionEvent>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

CMenuXPText::CMenuXPText(int id, const QString& text, const QIcon& icon)
{
    m_id = id;
    m_text = text;
    m_icon = icon;
}

// Hands the menu's own items to the menu for measuring and painting; the rest to the style.
class MenuXPStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        // Only menu items of a CMenuXP that have an entry are sized here; anything else falls to
        // the base style.
        if (type == CT_MenuItem)
            if (const auto* menu = qobject_cast<const CMenuXP*>(widget))
                if (const auto* item = itemOf(menu, option))
                    return menu->MeasureItem(*item);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuItem)
            if (const auto* menu = qobject_cast<const CMenuXP*>(widget))
                if (const CMenuXPItem* item = menu->itemOf(menu->actionAt(option->rect.center()))) {
                    const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                    // Selection and enabled state come from the option's state; checked and bold
                    // (the default item) from the menu item option when there is one.
                    menu->DrawItem(painter, option->rect, *item, option->state & State_Selected,
                                   !(option->state & State_Enabled), menuOption && menuOption->checked,
                                   menuOption && menuOption->menuItemType == QStyleOptionMenuItem::DefaultItem);
                    return;
                }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    // Measuring comes before the items have places, so the item is found by its text; items
    // of the same text measure alike.
    static const CMenuXPItem* itemOf(const CMenuXP* menu, const QStyleOption* option)
    {
        const auto* menuOption = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!menuOption || (menuOption->menuItemType != QStyleOptionMenuItem::Normal && menuOption->menuItemType != QStyleOptionMenuItem::DefaultItem))
            return nullptr; // separators and sub-menus are the style's
        return menu->itemForText(menuOption->text);
    }
};

CMenuXP::CMenuXP(QWidget* parent)
    : QMenu(parent), m_style(std::make_unique<MenuXPStyle>())
{
    setStyle(m_style.get());
    // Font and colours are read once here; the Draw steps take colours from these copies, not from
    // the palette.
    m_menuFont = QApplication::font("QMenu");
    const QPalette colours = palette();
    // Plain 8-bit colours, as the system's are.
    const auto rgb = [](const QColor& colour) { return QColor(colour.rgb()); };
    m_background = rgb(colours.color(QPalette::Window));
    m_selectedBar = rgb(colours.color(QPalette::Highlight));
    m_text = rgb(colours.color(QPalette::WindowText));
    m_selectedText = rgb(colours.color(QPalette::HighlightedText));
    m_disabledText = rgb(colours.color(QPalette::Disabled, QPalette::Text));
    m_buttonHighlight = rgb(colours.color(QPalette::Light));
    m_buttonShadow = rgb(colours.color(QPalette::Dark));
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        // Only actions that have an entry emit command; actions added the ordinary QMenu way are
        // passed over.
        if (const CMenuXPItem* item = itemOf(action))
            emit command(item->m_id);
    });
}

CMenuXP::~CMenuXP()
{
    // The widget must not outlive its style.
    setStyle(nullptr);
}

namespace {

void applyFlags(QAction* action, unsigned flags)
{
    // Either gray flag disables; without MF_CHECKED the action's checkable and checked state is
    // left as it was.
    action->setEnabled(!(flags & (CMenuXP::MF_GRAYED | CMenuXP::MF_DISABLED)));
    if (flags & CMenuXP::MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

} // namespace

QAction* CMenuXP::AppendItem(unsigned flags, CMenuXPItem* item)
{
    if (!item)
        return nullptr;
    // The menu makes this action itself, so dropEntry deletes it along with the item.
    QAction* action = addAction(item->m_text);
    applyFlags(action, flags);
    m_entries.push_back({action, std::unique_ptr<CMenuXPItem>(item)});
    return action;
}

QAction* CMenuXP::AppendAction(QAction* action, unsigned flags)
{
    if (!action)
        return nullptr;
    addAction(action);
    applyFlags(action, flags);
    // The blank item is filled from the action by current() on every lookup, so it shows the
    // action's present text, icon and data.
    m_entries.push_back({action, std::make_unique<CMenuXPItem>(), true});
    return action;
}

// A window may delete its action while a menu still shows it: the action leaves the menu on
// its way out, and its entry goes with it.
void CMenuXP::actionEvent(QActionEvent* event)
{
    // Only borrowed entries are erased here; an owned entry is already gone when dropEntry removes
    // its action.
    if (event->type() == QEvent::ActionRemoved)
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->borrowed && it->action == event->action()) {
                m_entries.erase(it);
                break;
            }
    QMenu::actionEvent(event);
}

CMenuXPItem* CMenuXP::current(const Entry& entry) const
{
    if (entry.borrowed) {
        // The command id is the action's data as an int; data that is not a number gives 0.
        entry.item->m_id = entry.action->data().toInt();
        entry.item->m_text = entry.action->text();
        entry.item->m_icon = entry.action->icon();
    }
    return entry.item.get();
}

void CMenuXP::dropEntry(std::vector<Entry>::iterator it)
{
    // Action and flag are saved first because erasing destroys the entry; erasing before
    // removeAction keeps actionEvent, which removeAction calls, from finding this entry and
    // erasing it a second time under the iterator.
    QAction* action = it->action;
    const bool borrowed = it->borrowed;
    m_entries.erase(it);
    removeAction(action);
    if (!borrowed)
        delete action;
}

bool CMenuXP::RemoveItem(int commandId)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (current(*it)->m_id == commandId) {
            dropEntry(it);
            return true;
        }
    return false;
}

void CMenuXP::DestroyItems()
{
    while (!m_entries.empty())
        dropEntry(m_entries.end() - 1);
}

QAction* CMenuXP::actionOf(int commandId) const
{
    // current() refreshes borrowed entries first, so a window's action is matched by its present
    // data.
    for (const Entry& entry : m_entries)
        if (current(entry)->m_id == commandId)
            return entry.action;
    return nullptr;
}

CMenuXPItem* CMenuXP::itemOf(const QAction* action) const
{
    for (const Entry& entry : m_entries)
        if (action && entry.action == action)
            return current(entry);
    return nullptr;
}

const CMenuXPItem* CMenuXP::itemForText(const QString& text) const
{
    for (const Entry& entry : m_entries)
        if (entry.action->text() == text)
            return current(entry);
    return nullptr;
}

void CMenuXP::SetDefaultItem(int commandId)
{
    setDefaultAction(actionOf(commandId));
}

int CMenuXP::exec(const QPoint& pos)
{
    // QMenu::exec gives null when nothing was chosen, and itemOf gives no item for null.
    const CMenuXPItem* item = itemOf(QMenu::exec(pos));
    return item ? item->m_id : 0;
}

QSize CMenuXP::MeasureItem(const CMenuXPItem& item) const
{
    // Measured in bold so that the default item, drawn bold, fits in the same width.
    QFont bold = m_menuFont;
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    // Measured as one line, the mnemonic marks taken out and the TAB as a blank.
    QString text = item.m_text;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QRect extent = metrics.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, text);
    // With icon size 16 a row is at least 20 high: room for the icon and a 2-pixel inset on each
    // side.
    const int height = std::max(metrics.height(), item.m_iconSize + 4);
    // Text 60 wide and icon size 16 give 60 + 32 + 12 - 12 = 92.
    const int width = extent.width() + 2 * item.m_iconSize + 12 - (kMenuCheckWidth - 1);
    return {width, height};
}

void CMenuXP::DrawItem(QPainter* p, const QRect& rect, const CMenuXPItem& item, bool selected, bool disabled,
                       bool checked, bool bold) const
{
    // Saving and restoring keeps the font, pen and render hint the steps set from reaching the
    // style's later painting.
    p->save();
    DrawBackground(p, rect, selected, disabled);
    const QRect box(rect.topLeft(), QSize(rect.height(), rect.height()));
    const bool hasIcon = !item.m_icon.isNull();
    if (hasIcon || checked)
        DrawButton(p, box, selected, disabled, checked);
    const QRect inner = box.adjusted(2, 2, -2, -2);
    if (hasIcon)
        DrawIcon(p, inner, item.m_icon, selected, disabled, checked);
    else if (checked)
        DrawCheckMark(p, inner, selected);
    // Text starts 2 pixels after the square box and stops icon size short of the right edge.
    const QRect textRect = rect.adjusted(box.width() + 2, 0, -item.m_iconSize, 0);
    DrawItemText(p, textRect, item.m_text, selected, disabled, bold);
    p->restore();
}

void CMenuXP::DrawBackground(QPainter* p, const QRect& rect, bool selected, bool) const
{
    p->fillRect(rect, selected ? m_selectedBar : m_background);
}

void CMenuXP::DrawButton(QPainter* p, const QRect& rect, bool selected, bool disabled, bool checked) const
{
    // A checked item off the bar gets the lighter fill; the edge is drawn only for an enabled item
    // that is selected or checked.
    p->fillRect(rect, checked && !selected ? m_buttonHighlight : m_background);
    if (disabled || !(selected || checked))
        return;
    // One-pixel edge: sunken (dark above and left) when checked, raised otherwise.
    const QColor topLeft = checked ? m_buttonShadow : m_buttonHighlight;
    const QColor bottomRight = checked ? m_buttonHighlight : m_buttonShadow;
    p->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), topLeft);
    p->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), topLeft);
    p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
    p->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
}

void CMenuXP::DrawIcon(QPainter* p, const QRect& rect, const QIcon& icon, bool, bool disabled, bool) const
{
    // Enabled icons are drawn as they are; the embossing below is only for disabled ones.
    const QPixmap pixmap = icon.pixmap(rect.size());
    if (!disabled) {
        p->drawPixmap(rect, pixmap);
        return;
    }
    // Embossed: every opaque pixel that is not white, painted as a highlight one pixel down and
    // right, then as a shadow in place.
    QImage source = pixmap.toImage().convertToFormat(QImage::Format_ARGB32).scaled(rect.size());
    QImage mark(rect.size(), QImage::Format_ARGB32);
    // The mask starts transparent; alpha of 128 and above counts as opaque.
    mark.fill(Qt::transparent);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            if (qAlpha(pixel) >= 128 && (pixel & 0xFFFFFF) != 0xFFFFFF)
                mark.setPixel(x, y, 0xFF000000);
        }
    const auto tinted = [&](const QColor& colour) {
        QImage image = mark;
        QPainter painter(&image);
        // SourceIn keeps the mask's shape and alpha and takes the fill's colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        return image;
    };
    // Highlight goes down first, so the shadow drawn in place covers all of it but the lower-right
    // edge.
    p->drawImage(rect.topLeft() + QPoint(1, 1), tinted(m_buttonHighlight));
    p->drawImage(rect.topLeft(), tinted(m_buttonShadow));
}

void CMenuXP::DrawItemText(QPainter* p, const QRect& rect, const QString& text, bool selected, bool disabled,
                           bool bold) const
{
    QFont font = m_menuFont;
    if (bold)
        font.setWeight(QFont::Bold);
    p->setFont(font);
    // A disabled item off the bar gets a copy in the selected-text colour one pixel down and
    // right, under the gray text; under the bar only the gray text is drawn.
    if (disabled && !selected)
        DrawMenuText(p, rect.translated(1, 1), text, m_selectedText);
    DrawMenuText(p, rect, text, disabled ? m_disabledText : selected ? m_selectedText
                                                                     : m_text);
}

void CMenuXP::DrawCheckMark(QPainter* p, const QRect& rect, bool) const
{
    // Centres an 8-pixel mark: an inner box 16 wide puts the origin 4 pixels in.
    const QPoint origin(rect.left() + (rect.width() - 8) / 2, rect.top() + (rect.height() - 8) / 2);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(Qt::black, 1));
    // Three strokes one pixel apart make a tick three pixels thick; antialiasing is off so each
    // lands on whole pixels.
    for (int dy = 0; dy < 3; ++dy) {
        const QPoint stroke[] = {origin + QPoint(0, 3 + dy), origin + QPoint(2, 5 + dy), origin + QPoint(7, dy)};
        p->drawPolyline(stroke, 3);
    }
}

void CMenuXP::DrawMenuText(QPainter* p, const QRect& rect, const QString& text, const QColor& colour) const
{
    constexpr int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextShowMnemonic;
    p->setPen(colour);
    // Text before the first TAB is left-aligned and the rest right-aligned in the same rect.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        p->drawText(rect, flags | Qt::AlignLeft, text);
        return;
    }
    p->drawText(rect, flags | Qt::AlignLeft, text.left(tab));
    if (tab > 0)
        p->drawText(rect, flags | Qt::AlignRight, text.mid(tab + 1));
}

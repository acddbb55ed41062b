/*
 * Runs the local pane's folder combo. Items come from LocalFileHelper::fillComboItems, and each
 * item's level is stored under kLevelRole. LevelDelegate paints each popup row indented by that
 * level. Fill and SetPathText block signals, so refilling the list or showing a path asks for
 * nothing. Only the user's choice of an item, or Enter in the edit, emits openRequested, which the
 * owning pane connects to.
 */
#include "tormise/gui/panes/DirComboBox.h"

#include "tormise/ftp/LocalFileHelper.h"
#include "tormise/gui/panes/LocalIcons.h"

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Holds the item's indent level. An item without it, or an index out of range, reads as 0 through
// toInt.
constexpr int kLevelRole = Qt::UserRole + 1;

// Image at the left edge plus 16 pixels a level, the text 16 pixels further, one line,
// centred.
class LevelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base paint is never called, so the background and the selection colour are filled here.
    // Example: a level-2 row starting at x 0 puts its icon at 34 and its text at 54 (34 + 16 + 4);
    // in a 20-pixel row the 16-pixel icon sits at top + 2.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const int left = option.rect.left() + CDirComboBox::kLevelIndent * index.data(kLevelRole).toInt();
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        const int top = option.rect.top() + (option.rect.height() - 16) / 2;
        icon.paint(painter, QRect(left + 2, top, 16, 16));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text(left + 2 + CDirComboBox::kLevelIndent + 4, option.rect.top(), option.rect.right() - left, option.rect.height());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        if (selected && (option.state & QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.palette = option.palette;
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        painter->restore();
    }

    // Widens the base hint by one indent per level plus one more for the icon, and keeps each row
    // at least 20 high. For example, a level-1 hint of 100 × 17 becomes 132 × 20.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + CDirComboBox::kLevelIndent * (index.data(kLevelRole).toInt() + 1), std::max(size.height(), 20)};
    }
};

} // namespace

CDirComboBox::CDirComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    view()->setItemDelegate(new LevelDelegate(this));
    // activated comes only from the user, even when the chosen item is already current, so
    // choosing the folder already shown opens it again.
    connect(this, &QComboBox::activated, this, [this](int index) { emit openRequested(itemText(index)); });
}

void CDirComboBox::Fill(tormise::LocalFileHelper& helper)
{
    const QSignalBlocker quiet(this); // filling asks for no folder
    clear();
    const QList<tormise::LocalComboItem> items = helper.fillComboItems();
    for (const tormise::LocalComboItem& item : items) {
        // An item with an empty path is the computer itself.
        const QIcon icon = item.path.isEmpty() ? QFileIconProvider().icon(QFileIconProvider::Computer) : tormise::localIcon(item.icon);
        addItem(icon, item.text);
        setItemData(count() - 1, item.level, kLevelRole);
    }
    setCurrentIndex(-1);
}

int CDirComboBox::LevelOf(int index) const
{
    return itemData(index, kLevelRole).toInt();
}

void CDirComboBox::SetPathText(const QString& path, const QString& computerName)
{
    const QSignalBlocker quiet(this);
    // The index is set before the text because setting the index rewrites the edit with the item's
    // text. This way a path that is not listed (index -1) still shows in full.
    const QString text = path.isEmpty() ? computerName : path;
    setCurrentIndex(findText(text));
    setEditText(text);
}

void CDirComboBox::OnEnter()
{
    const QString text = currentText();
    // A listed text, including a place name, goes out unchanged for the pane to open. Anything
    // else must resolve to a folder; if it comes back as the unresolved mark, Enter does nothing.
    if (findText(text) >= 0) {
        emit openRequested(text);
        return;
    }
    const QString folder = tormise::LocalFileHelper::resolveTypedPath(text);
    if (folder != QLatin1String(tormise::LocalFileHelper::kUnresolvedMark))
        emit openRequested(folder);
}

// Keys typed in the edit reach the combo box, which has the focus and passes on to its edit
// what it does not take itself; Enter is ours, before the edit or the combo's own handling
// can act on it.
void CDirComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnter();
        // Accepting the event stops the key here, so neither QComboBox's own Enter handling nor a
        // parent widget acts on it.
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

/*
 * Draws a combo box whose items each show an image chosen by the item's kind, indented by that
 * kind, followed by the item's text. A resolver turns each item's data into a kind, and
 * placementOf maps the kind to an image index and an indent. DrawItem paints one item; the
 * delegate calls it for the drop-down list and paintEvent calls it for the closed box, so both
 * look alike.
 */
#include "skin/PicComboBox.h"

#include "skin/FixedHeightDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>

namespace {

// Draws each item of the list the combo's way, at the owner's item height.
class PicItemDelegate : public FixedHeightDelegate {
public:
    PicItemDelegate(CPicComboBox* combo, const int* itemHeight)
        : FixedHeightDelegate(itemHeight, combo), m_combo(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The list's base and text colours are handed on; DrawItem takes the highlight colours
        // from the combo's own palette when the row is selected.
        m_combo->DrawItem(painter, option.rect, index.row(), option.state & QStyle::State_Selected,
                          option.palette.color(QPalette::Base), option.palette.color(QPalette::Text));
    }

private:
    CPicComboBox* m_combo;
};

int integerKind(const QVariant& data)
{
    // Data that does not convert to an int gives kind -1, which placementOf treats like any
    // unknown kind: image 1, no indent.
    bool ok = false;
    const int kind = data.toInt(&ok);
    return ok ? kind : -1;
}

} // namespace

CPicComboBox::Placement CPicComboBox::placementOf(int kind)
{
    switch (kind) {
    case 0: return {0, 0};
    case 1: return {1, 10};
    case 2: return {2, 20};
    default: return {1, 0};
    }
}

CPicComboBox::CPicComboBox(QWidget* parent)
    : QComboBox(parent), m_resolver(integerKind)
{
    setItemDelegate(new PicItemDelegate(this, &m_itemHeight));
}

void CPicComboBox::SetImageList(const QList<QPixmap>& images)
{
    m_images = images;
    update();
}

void CPicComboBox::SetKindResolver(KindResolver resolver)
{
    // An empty resolver brings back the integer reader, so kindOf can always call m_resolver.
    m_resolver = resolver ? std::move(resolver) : KindResolver(integerKind);
    update();
}

void CPicComboBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    // The popup view lays its items out again so the new height applies, and updateGeometry makes
    // layouts ask for the size hint again.
    view()->doItemsLayout();
    updateGeometry();
}

int CPicComboBox::kindOf(int index) const
{
    return m_resolver(itemData(index));
}

void CPicComboBox::DrawItem(QPainter* painter, const QRect& rect, int index, bool selected, const QColor& background,
                            const QColor& text) const
{
    // Nothing is drawn for an index out of range (currentIndex is -1 in an empty box) or when
    // there are no images.
    if (index < 0 || index >= count() || m_images.isEmpty())
        return;
    // Every item's text is placed by the first image's size. Example: with 16x16 images and kind
    // 2, the image goes at x+20 and the text runs from x+39 to the rect's right, 16 pixels tall.
    const QSize imageSize = m_images.first().size();
    const Placement placement = placementOf(kindOf(index));
    // An image index beyond the list skips the picture, but the text is still drawn at its indent.
    if (placement.image < m_images.size())
        painter->drawPixmap(rect.left() + placement.indent, rect.top(), m_images[placement.image]);
    const QRect textRect(QPoint(rect.left() + placement.indent + imageSize.width() + 3, rect.top()),
                         QPoint(rect.right(), rect.top() + imageSize.height() - 1));
    // save and restore keep the fill, pen and font changes from reaching the caller's painter.
    painter->save();
    painter->fillRect(textRect, selected ? palette().color(QPalette::Highlight) : background);
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : text);
    painter->setFont(font());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
    painter->restore();
}

void CPicComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text and icon cleared, the style draws only the frame and the arrow; DrawItem then
    // paints the current item into the edit field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Focus is shown with the selected look.
    DrawItem(&painter, field, currentIndex(), hasFocus(), palette().color(QPalette::Base),
             palette().color(QPalette::Text));
}

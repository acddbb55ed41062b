#pragma once

#include <QStyledItemDelegate>

// Gives every row the height its owner keeps in `height` while that is above 0; otherwise the
// style's own. The owner may change the value at any time and then lays its rows out again.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(const int* height, QObject* parent)
        : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (*m_height > 0)
            size.setHeight(*m_height);
        return size;
    }

private:
    const int* m_height;
};

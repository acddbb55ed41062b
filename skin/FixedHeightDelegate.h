#pragma once

#include <QStyledItemDelegate>

// Gives every row the height its owner keeps in `height` while that is above 0; otherwise the
// style's own. Never less than the owner's `minimum` (when given): a row is at least as high
// as the picture drawn in it. The owner may change either value at any time and then lays its
// rows out again.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(const int* height, QObject* parent, const int* minimum = nullptr)
        : QStyledItemDelegate(parent), m_height(height), m_minimum(minimum) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (*m_height > 0)
            size.setHeight(*m_height);
        if (m_minimum && size.height() < *m_minimum)
            size.setHeight(*m_minimum);
        return size;
    }

private:
    const int* m_height;
    const int* m_minimum;
};

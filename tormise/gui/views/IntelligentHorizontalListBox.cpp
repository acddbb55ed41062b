/*
 * Measures each item's text in the widget's font and returns the widest width; it lays the items
 * out again first, so the view's scroll range follows them.
 */
#include "tormise/gui/views/IntelligentHorizontalListBox.h"

#include <QFontMetrics>

#include <algorithm>

CIntelligentHorizontalListBox::CIntelligentHorizontalListBox(QWidget* parent)
    : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
}

int CIntelligentHorizontalListBox::UpdateHorizontalExtent()
{
    int widest = 0;
    const QFontMetrics metrics(font());
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(item(row)->text()));
    doItemsLayout(); // the view's own scroll range follows the items at once
    return widest;
}

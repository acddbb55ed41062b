#pragma once

#include "skin/NListCtrlEx.h"

#include <QTest>

// A click on the middle of a column's heading, as a person sorts a shown list by it.
inline void clickHeading(CNListCtrlEx& list, int column)
{
    CNHeaderCtrlEx* header = list.Header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

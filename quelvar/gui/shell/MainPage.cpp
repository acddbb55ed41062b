/*
 * Paints the page white and passes keys on only when swallowPageKey does not take them. A page
 * forgets its record only when that record is the one being freed.
 */
#include "quelvar/gui/shell/MainPage.h"

#include "quelvar/gui/shell/PageKeys.h"

#include <QPainter>

CMainPage::CMainPage(QWidget* parent)
    : QWidget(parent) {}

void CMainPage::DetachRecord(const CMyObject* record)
{
    if (record == m_record)
        m_record = nullptr;
}

void CMainPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void CMainPage::keyPressEvent(QKeyEvent* event)
{
    if (!swallowPageKey(event))
        QWidget::keyPressEvent(event);
}

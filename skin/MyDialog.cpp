/*
 * Plain skinned dialog base that keeps a border colour, a fill colour and a border flag, and
 * paints them itself in paintEvent. The colour setters repaint at once, while SetDrawBorder waits
 * for the next paint.
 */
#include "skin/MyDialog.h"

#include "skin/SkinColour.h"

#include <QPainter>

CMyDialog::CMyDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId) {}

int CMyDialog::RefreshClientRect()
{
    m_clientRect = rect();
    // Always returns 1.
    return 1;
}

void CMyDialog::SetBorderColor(std::uint32_t color)
{
    m_borderColor = color;
    update();
}

void CMyDialog::SetDrawBorder(int draw)
{
    m_drawBorder = draw;
}

void CMyDialog::SetFillColor(std::uint32_t color)
{
    m_fillColor = color;
    update();
}

void CMyDialog::ShowPage(int showCommand)
{
    switch (showCommand) {
    case 0:
        hide();
        break;
    case 3:
        showMaximized();
        break;
    // Commands 2 and 6 both minimise.
    case 2:
    case 6:
        showMinimized();
        break;
    default:
        show();
        break;
    }
}

void CMyDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    if (m_drawBorder) {
        // The outline runs through the last column and row: right - 1 and bottom - 1.
        painter.setPen(QPen(skin::colourOf(m_borderColor), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
    // The fill is inset by one pixel on every side, border or not; for a 200 by 100 dialog the
    // outline spans 0..199 by 0..99 and the fill covers 1..198 by 1..98.
    painter.fillRect(r.adjusted(1, 1, -1, -1), skin::colourOf(m_fillColor));
}

/*
 * Shows the start-up picture in a fixed-size, frameless splash window. On each resize it paints
 * the picture onto a white image of the window's size, and cuts the window to the region
 * CBackGround derives from that image using 20-pixel corner squares.
 */
#include "quelvar/gui/shell/DlgWelcome.h"

#include "skin/Artwork.h"
#include "skin/BackGround.h"

#include <QPainter>

CDlgWelcome::CDlgWelcome(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(skin::loadBitmap(kBitmapId))
{
    setWindowTitle(QStringLiteral("Quelvar"));
    // The fixed size is the size that resizeEvent later builds the mask from.
    setFixedSize(456, 300);
}

QRegion CDlgWelcome::shapeOf(const QImage& picture)
{
    return CBackGround::shapeOf(picture, kCornerSquare);
}

// The shape follows the size, set when it changes rather than at each paint.
void CDlgWelcome::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QImage picture(size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).drawPixmap(0, 0, m_picture);
    setMask(shapeOf(picture));
}

void CDlgWelcome::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

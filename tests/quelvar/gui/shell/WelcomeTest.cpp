
/*
 * Tests the splash window's shape. shapeOf removes magenta pixels only inside the 20-pixel squares
 * at the picture's corners, and the shown window takes the picture's 456x300 size with all four
 * corner pixels outside its mask.
 */
#include "quelvar/gui/shell/DlgWelcome.h"

#include "tests/support/WindowShow.h"

#include <QRegion>

namespace {

TEST(Welcome, OnlyMagentaPixelsInsideTheCornerSquaresAreCutAway)
{
    QImage picture(456, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // For a 456x300 picture, the corner squares span x 0..19 or 436..455 and y 0..19 or 280..299.
    // Every point in `cut` falls inside one of them. Each point in `kept`, such as (435, 0) or
    // (20, 299), lies just outside or in the middle.
    const QPoint cut[] = {{0, 0}, {19, 19}, {436, 0}, {455, 19}, {0, 299}, {19, 280}, {455, 299}};
    const QPoint kept[] = {{20, 0}, {0, 20}, {435, 0}, {100, 100}, {20, 299}, {455, 279}};
    for (const QPoint& p : cut)
        picture.setPixel(p, qRgb(255, 0, 255));
    for (const QPoint& p : kept)
        picture.setPixel(p, qRgb(255, 0, 255));
    const QRegion shape = CDlgWelcome::shapeOf(picture);
    for (const QPoint& p : cut)
        EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
    for (const QPoint& p : kept)
        EXPECT_TRUE(shape.contains(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(shape.contains(QPoint(1, 0))) << "a corner pixel of another colour stays";
}

TEST(Welcome, TheWindowHasThePicturesSizeAndItsCutCorners)
{
    CDlgWelcome splash;
    splash.show();
    EXPECT_EQ(splash.size(), QSize(456, 300));
    const QRegion shape = splash.mask();
    for (const QPoint& p : {QPoint(0, 0), QPoint(455, 0), QPoint(0, 299), QPoint(455, 299)})
        EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(shape.contains(QPoint(228, 150)));
}

TEST(Welcome, Screenshot)
{
    CDlgWelcome splash;
    testsupport::showAndShoot(splash, QStringLiteral("quelvar-splash"));
}

} // namespace

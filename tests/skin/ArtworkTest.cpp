/*
 * Checks the artwork catalogue artwork::kEntries against the Qt resources. Each entry's path,
 * built by skin::artworkPath from program, kind, id and suffix, must be readable at its listed
 * size, and animations must be six-frame GIF89a files. Every file under the bmp, ico, jif or cur
 * folders of :/quelvar and :/tormise must be catalogued exactly once. Further tests check cursor
 * hot spots, how plain ids follow the chosen program, the corners that CBackGround's frame pieces
 * cut, and the splash's magenta corners.
 */
#include "skin/Artwork.h"
#include "skin/BackGround.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QSet>

namespace {

using artwork::Kind;
using artwork::Program;

QString fileOf(const artwork::Entry& e)
{
    return skin::artworkPath(e.program, e.kind, e.id, e.suffix);
}

TEST(Artwork, EveryCataloguedPictureExistsAtItsSize)
{
    for (const artwork::Entry& e : artwork::kEntries) {
        QImageReader reader(fileOf(e));
        ASSERT_TRUE(reader.canRead()) << qPrintable(fileOf(e));
        EXPECT_EQ(reader.size(), QSize(e.width, e.height)) << qPrintable(fileOf(e));
        if (e.kind == Kind::Animation) {
            EXPECT_EQ(reader.format(), QByteArray("gif"));
            EXPECT_EQ(reader.imageCount(), 6) << qPrintable(fileOf(e));
            EXPECT_TRUE(skin::loadAnimation(e.program, e.id).startsWith("GIF89a"));
        }
    }
}

TEST(Artwork, ResourcesHoldNothingOutsideTheCatalogue)
{
    QSet<QString> catalogued;
    for (const artwork::Entry& e : artwork::kEntries) {
        // Duplicates are caught before insertion, since the set would silently absorb a second
        // copy.
        EXPECT_FALSE(catalogued.contains(fileOf(e))) << "twice: " << qPrintable(fileOf(e));
        catalogued.insert(fileOf(e));
    }
    for (const char* program : {":/quelvar", ":/tormise"}) {
        QDirIterator it(QString::fromLatin1(program), QDir::Files, QDirIterator::Subdirectories);
        int found = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // Only these four folders are compared with the catalogue; other resource files are
            // not checked.
            if (path.contains(QLatin1String("/bmp/")) || path.contains(QLatin1String("/ico/")) || path.contains(QLatin1String("/jif/")) || path.contains(QLatin1String("/cur/"))) {
                EXPECT_TRUE(catalogued.contains(path)) << "not catalogued: " << qPrintable(path);
                ++found;
            }
        }
        // A nonzero count keeps a wrong resource root from passing with nothing examined.
        EXPECT_GT(found, 0) << program;
    }
}

TEST(Artwork, CursorsPointWithTheTipOfTheirArrow)
{
    for (int id : {188, 189}) {
        SCOPED_TRACE(id);
        const QCursor cursor = skin::loadCursor(Program::Tormise, id);
        ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(cursor.hotSpot(), QPoint(artwork::kCursorHotSpotX, artwork::kCursorHotSpotY));
        const QImage image = cursor.pixmap().toImage();
        // The hot-spot pixel must be mostly opaque and the pixel up and to the left fully
        // transparent, so the tip sits exactly at the hot spot.
        EXPECT_GT(qAlpha(image.pixel(cursor.hotSpot())), 128) << "the hot spot is on the arrow's tip";
        EXPECT_EQ(qAlpha(image.pixel(cursor.hotSpot() - QPoint(1, 1))), 0) << "nothing before the tip";
    }
    // An unknown id falls back to the standard arrow.
    EXPECT_EQ(skin::loadCursor(Program::Tormise, 4321).shape(), Qt::ArrowCursor) << "no such cursor";
}

TEST(Artwork, PlainIdsMeanTheChosenProgramsSet)
{
    struct Case {
        Program program;
        int id;
        QSize size;
    };
    for (const Case& c : {Case{Program::Quelvar, 175, {200, 134}}, Case{Program::Tormise, 175, {45, 45}},
                          Case{Program::Quelvar, 150, {20, 20}}, Case{Program::Tormise, 150, {16, 16}}}) {
        // The chosen program is global state: id 175 gives 200x134 for Quelvar but 45x45 for
        // Tormise. It is reset to Quelvar before the remaining checks.
        skin::setArtworkProgram(c.program);
        EXPECT_EQ(skin::loadBitmap(c.id).size(), c.size) << c.id;
    }
    skin::setArtworkProgram(Program::Quelvar);
    EXPECT_TRUE(skin::loadBitmap(4242).isNull());
    EXPECT_TRUE(skin::loadIcon(4242).isNull());
    const QIcon program = skin::loadIcon(128);
    EXPECT_EQ(program.availableSizes().size(), 3);
}

// The frame pieces must give both kinds of skinned window round corners and nothing else.
TEST(Artwork, FramePiecesRoundOnlyTheCornersOfAnySizedWindow)
{
    struct Case {
        int parts[8];
        QSize window;
    };
    // Each case lists the bitmap ids for parts 1 to 8 in order. Two piece sets are each composed
    // at two window sizes, including uneven ones such as 777x555.
    const Case cases[] = {{{173, 174, 175, 179, 180, 176, 177, 178}, {1020, 686}},
                          {{173, 174, 175, 179, 180, 176, 177, 178}, {777, 555}},
                          {{235, 236, 237, 242, 241, 238, 239, 240}, {320, 180}},
                          {{235, 236, 237, 242, 241, 238, 239, 240}, {451, 263}}};
    for (const Case& c : cases) {
        CBackGround background;
        for (int part = 1; part <= 8; ++part)
            background.SetBitmap(part, c.parts[part - 1]);
        const QImage frame = background.composeFrame(c.window, c.window);
        const QRegion shape = CBackGround::shapeOf(frame);
        const int W = c.window.width(), H = c.window.height();
        for (QPoint corner : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
            EXPECT_FALSE(shape.contains(corner)) << W << "x" << H << " " << corner.x() << "," << corner.y();
        // Everything at least 10 pixels in from the edges must be inside the shape. Together with
        // the edge midpoints, this means only the corners are cut.
        EXPECT_EQ(shape.intersected(QRect(10, 10, W - 20, H - 20)), QRegion(10, 10, W - 20, H - 20));
        EXPECT_TRUE(shape.contains(QPoint(W / 2, 0)));
        EXPECT_TRUE(shape.contains(QPoint(0, H / 2)));
    }
}

TEST(Artwork, SplashCornersAreMarkedOutsideTheWindow)
{
    const QImage splash = skin::loadBitmap(Program::Quelvar, 232).toImage();
    // Only the low 24 bits are compared, ignoring alpha; 0xFF00FF is the magenta that shapeOf
    // removes from the corners.
    EXPECT_EQ(splash.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(splash.pixel(455, 299) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_NE(splash.pixel(228, 150) & 0xFFFFFF, 0xFF00FFu);
}

} // namespace

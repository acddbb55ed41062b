/*
 * Tests the gif:: block walker and the CPictureEx player. Walker tests build GIFs with giftest,
 * copy them into exact-size vectors and check readHeader, blockLength, frames and frameFile on
 * whole, cut and randomly damaged data. Player tests load data, start playback with Draw and wait
 * for currentFrame to move on. They stop playback and sample canvas pixels to check delays,
 * disposal, looping, Stop/Draw resumption and the refusal of bad data.
 */
#include "GifBuilder.h"
#include "SkinTestSupport.h"
#include "skin/GifBlocks.h"
#include "skin/PictureEx.h"
#include "tests/support/TimerIntervals.h"
#include "tests/support/Wait.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using giftest::FrameSpec;

namespace {

// An exact-size heap copy, so that AddressSanitizer sees any read past the end.
std::vector<std::uint8_t> exactCopy(const QByteArray& data, qsizetype size = -1)
{
    // A negative size copies the whole array; any other size copies only that many leading bytes,
    // which is how the tests cut data short.
    const qsizetype n = size < 0 ? data.size() : size;
    return std::vector<std::uint8_t>(data.begin(), data.begin() + n);
}

// The view borrows the vector's storage, so the vector must outlive every use of it.
gif::Bytes view(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.data(), bytes.size()};
}

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

QByteArray threeFrames()
{
    // Frame fields run left, top, width, height, a colour, delay and disposal, as the next test
    // reads them back; a delay of -1 builds a frame without a control extension.
    return giftest::gif(12, 10, {{0, 0, 12, 10, 0, 0, 0}, {2, 3, 4, 5, 1, 7, 2}, {8, 6, 3, 2, 2, -1, 3}});
}

} // namespace

TEST(AnimatedPictureGifWalker, FindsEveryFrameWithItsPlaceDelayAndDisposal)
{
    const auto bytes = exactCopy(threeFrames());
    const auto header = gif::readHeader(view(bytes));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 12);
    EXPECT_EQ(header->height, 10);
    EXPECT_EQ(header->globalTableSize, 12u);
    const auto frames = gif::frames(view(bytes), *header);
    ASSERT_EQ(frames.size(), 3u);
    struct Expected {
        int left, top, width, height, delay, disposal;
    };
    // The third frame was built with disposal 3 but no control extension, so nothing records its
    // disposal and it reads back as 0.
    const Expected expected[] = {{0, 0, 12, 10, 0, 0}, {2, 3, 4, 5, 7, 2}, {8, 6, 3, 2, -1, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].left, expected[i].left);
        EXPECT_EQ(frames[i].top, expected[i].top);
        EXPECT_EQ(frames[i].width, expected[i].width);
        EXPECT_EQ(frames[i].height, expected[i].height);
        EXPECT_EQ(frames[i].delay, expected[i].delay);
        EXPECT_EQ(frames[i].disposal, expected[i].disposal);
        // A frame with a control extension starts at it; one without at its image.
        EXPECT_EQ(bytes[frames[i].offset], expected[i].delay < 0 ? 0x2C : 0x21);
    }
    // The stand-alone file of a frame decodes to that frame's colour.
    const auto file = gif::frameFile(view(bytes), *header, frames[1]);
    // 0x3B is the GIF trailer, so frameFile ends the stand-alone file properly.
    EXPECT_EQ(file.back(), 0x3B);
    const QImage decoded = QImage::fromData(file.data(), int(file.size()), "GIF");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(skintest::at(decoded, 3, 4), kGreen);
}

TEST(AnimatedPictureGifWalker, MeasuresEachKindOfBlock)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t length;
    };
    const QByteArray image = giftest::imageBlock({0, 0, 2, 1, 3});
    QByteArray withLocalTable = image;
    withLocalTable[9] = char(0x80); // local table of 2 colours, 6 bytes, before the image data
    withLocalTable.insert(10, QByteArray(6, '\0'));
    // Lengths count every byte up to and including the block terminator. The application block is
    // 3 header bytes + 11 identifier bytes + a 4-byte sub-block + 1 terminator = 19. The
    // plain-text block is 3 + 12 + 2 + 1 = 18.
    const Case cases[] = {
        {"application", QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000"), 19},
        {"comment", QByteArray::fromHex("21fe03616263"
                                        "00"),
         7},
        {"control", giftest::controlExtension(4, 2), 8},
        {"plain text", QByteArray::fromHex("21010c") + QByteArray(12, '\0') + QByteArray::fromHex("0178"
                                                                                                  "00"),
         18},
        {"image", image, std::size_t(image.size())},
        {"image with local table", withLocalTable, std::size_t(withLocalTable.size())},
        {"trailer", QByteArray::fromHex("3b"), 1},
        {"unknown", QByteArray::fromHex("99"), 0},
        {"unknown extension", QByteArray::fromHex("2177"
                                                  "00"),
         0},
        {"sub-block past the end", QByteArray::fromHex("21fe05616263"), 0},
        {"no terminator", QByteArray::fromHex("21fe03616263"), 0},
        {"control cut short", QByteArray::fromHex("21f90400"), 0},
        {"image cut in its descriptor", image.left(9), 0},
        {"extension label missing", QByteArray::fromHex("21"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = exactCopy(c.bytes);
        // blockLength returns 0 for any block it does not know or cannot measure within the given
        // bytes.
        EXPECT_EQ(gif::blockLength(view(bytes), 0), c.length);
    }
}

TEST(AnimatedPictureGifWalker, RefusesHeadersThatAreNotGifOrTooShort)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
    };
    const QByteArray header = giftest::header(5, 6);
    const Case cases[] = {
        {"whole header", header, true},
        {"version bytes not examined", QByteArray("GIF00z") + header.mid(6), true},
        {"global table cut", header.left(header.size() - 1), false},
        {"descriptor cut", header.left(12), false},
        {"not a GIF", QByteArray("\x89PNG\r\n\x1a\n00000"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = exactCopy(c.bytes);
        EXPECT_EQ(gif::readHeader(view(bytes)).has_value(), c.ok);
    }
}

TEST(AnimatedPictureGifWalker, TruncatedDataKeepsOnlyWholeFramesAndReadsNothingPastTheEnd)
{
    const QByteArray whole = threeFrames();
    const auto all = exactCopy(whole);
    const auto header = gif::readHeader(view(all));
    const auto complete = gif::frames(view(all), *header);
    // Every prefix of the file is tried. Prefixes too short for a header are skipped. Otherwise
    // the expected count is the number of leading frames whose offset + length fits inside the
    // prefix, so a frame counts only once its last byte is present.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const auto bytes = exactCopy(whole, size);
        const auto cutHeader = gif::readHeader(view(bytes));
        if (!cutHeader)
            continue;
        const auto frames = gif::frames(view(bytes), *cutHeader);
        std::size_t wholeFrames = 0;
        while (wholeFrames < complete.size()
               && complete[wholeFrames].offset + complete[wholeFrames].length <= std::size_t(size))
            ++wholeFrames;
        EXPECT_EQ(frames.size(), wholeFrames);
    }
}

TEST(AnimatedPictureGifWalker, SurvivesALongRunOfDamagedData)
{
    const QByteArray seed = threeFrames();
    // A fixed seed keeps the 20000 runs the same each time, so a failure can be reproduced.
    std::mt19937 random(20261212);
    for (int run = 0; run < 20000; ++run) {
        QByteArray data = seed;
        // Each run makes 1 to 8 edits; each edit overwrites a byte, cuts the data after a
        // position, or inserts a byte.
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            const auto at = qsizetype(random() % std::uint32_t(data.size()));
            switch (random() % 3) {
            case 0: data[at] = char(random()); break;
            case 1: data.truncate(at + 1); break;
            default: data.insert(at, char(random())); break;
            }
        }
        const auto bytes = exactCopy(data);
        const auto header = gif::readHeader(view(bytes));
        if (!header)
            continue;
        for (const gif::Frame& frame : gif::frames(view(bytes), *header)) {
            ASSERT_LE(frame.offset + frame.length, bytes.size());
            // frameFile's size is the header part (firstBlock bytes), then the frame's bytes, then
            // one trailer byte.
            EXPECT_EQ(gif::frameFile(view(bytes), *header, frame).size(), header->firstBlock + frame.length + 1);
        }
    }
}

TEST(AnimatedPictureGifWalker, FrameWaitFollowsTheDelay)
{
    // Delays from -1 to 4 all wait 100 ms; from 5 up the wait is ten times the delay, so 7 gives
    // 70 and 50 gives 500.
    const std::pair<int, int> cases[] = {{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {7, 70}, {50, 500}};
    for (auto [delay, ms] : cases)
        EXPECT_EQ(gif::frameWaitMs(delay), ms) << delay;
}

TEST(AnimatedPicture, LoadsTheFramesSizesItselfAndWaitsEachFramesDelay)
{
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(threeFrames()));
    EXPECT_TRUE(picture.isGif());
    EXPECT_EQ(picture.frameCount(), 3);
    EXPECT_EQ(picture.size(), QSize(12, 10));
    // Loading alone does not start playback; Draw does.
    EXPECT_FALSE(picture.isPlaying());

    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.isPlaying());
    EXPECT_EQ(picture.currentWaitMs(), 100); // delay 0
    EXPECT_EQ(skintest::at(picture.canvas(), 5, 5), kRed);
    EXPECT_FALSE(picture.Draw()) << "Draw while playing does nothing";
    EXPECT_EQ(picture.currentFrame(), 0);

    ASSERT_EVENTUALLY_EQ(picture.currentFrame(), 1);
    // Frame 1 was built with delay 7, so it waits 70 ms.
    EXPECT_EQ(picture.currentWaitMs(), 70);
    EXPECT_EQ(skintest::at(picture.canvas(), 3, 4), kGreen);
    ASSERT_EVENTUALLY_EQ(picture.currentFrame(), 2);
    EXPECT_EQ(picture.currentWaitMs(), 100); // no control extension
}

TEST(AnimatedPicture, DisposalClearsOrRestoresTheFrameAreaAndTheLoopStartsOnAClearedCanvas)
{
    // Frame 0 covers the picture; 1 (disposal 2) is cleared to the background colour; 2
    // (disposal 3) puts back what was under it; 3 leaves its mark until the loop restarts.
    const QByteArray data = giftest::gif(10, 10, {{0, 0, 10, 10, 0, 5, 0}, {0, 0, 2, 2, 1, 5, 2}, {4, 4, 2, 2, 2, 5, 3}, {8, 8, 2, 2, 3, 5, 0}});
    CPictureEx picture;
    ASSERT_TRUE(picture.Load(data));
    const QColor background = picture.backgroundColour();
    ASSERT_TRUE(picture.Draw());
    ASSERT_EVENTUALLY_EQ(picture.currentFrame(), 2);
    // Stopping holds the canvas still while its pixels are sampled.
    picture.Stop();
    EXPECT_EQ(skintest::at(picture.canvas(), 0, 0), background);
    // After frame 2, (0, 0) shows the background because frame 1 was cleared, and (4, 4) shows
    // frame 2's blue.
    EXPECT_EQ(skintest::at(picture.canvas(), 4, 4), kBlue);
    // Draw resumes playback from the frame where it stopped.
    ASSERT_TRUE(picture.Draw());
    ASSERT_EVENTUALLY_EQ(picture.currentFrame(), 3);
    picture.Stop();
    // Frame 2's disposal 3 put back frame 0's red at (4, 4), while frame 3's colour stays at (9,
    // 9).
    EXPECT_EQ(skintest::at(picture.canvas(), 4, 4), kRed);
    EXPECT_EQ(skintest::at(picture.canvas(), 9, 9), QColor(Qt::white));

    // Frame 0 redraws the whole picture at once, so watch the loop restart through a picture
    // whose first frame is small.
    const QByteArray corner = giftest::gif(6, 6, {{0, 0, 2, 2, 0, 5, 0}, {4, 4, 2, 2, 1, 5, 0}});
    CPictureEx looping;
    ASSERT_TRUE(looping.Load(corner));
    ASSERT_TRUE(looping.Draw());
    ASSERT_EVENTUALLY_EQ(looping.currentFrame(), 1);
    EXPECT_EQ(skintest::at(looping.canvas(), 5, 5), kGreen);
    ASSERT_EVENTUALLY_EQ(looping.currentFrame(), 0);
    looping.Stop();
    // Back at frame 0, (5, 5) shows the background, so the loop began on a cleared canvas. Only
    // frame 1 ever drew at (5, 5).
    EXPECT_EQ(skintest::at(looping.canvas(), 5, 5), looping.backgroundColour());
}

TEST(AnimatedPicture, StopHaltsPlaybackAndDrawResumesAtTheSameFrame)
{
    testsupport::ImmediateTimers immediate; // each frame is due at once: one settle, one frame
    CPictureEx picture;
    picture.Stop(); // not playing: returns at once
    ASSERT_TRUE(picture.Load(giftest::gif(4, 4, {{0, 0, 4, 4, 0, 5}, {0, 0, 4, 4, 1, 5}, {0, 0, 4, 4, 2, 5}})));
    picture.Stop();
    ASSERT_TRUE(picture.Draw());
    immediate.settle();
    ASSERT_EQ(picture.currentFrame(), 1);
    picture.Stop();
    EXPECT_FALSE(picture.isPlaying());
    // A stopped picture reports a wait of 0.
    EXPECT_EQ(picture.currentWaitMs(), 0);
    immediate.settle();
    EXPECT_EQ(picture.currentFrame(), 1);
    EXPECT_EQ(skintest::at(picture.canvas(), 1, 1), kGreen);
    ASSERT_TRUE(picture.Draw());
    EXPECT_EQ(picture.currentFrame(), 1);
    EXPECT_EQ(picture.currentWaitMs(), 50) << "the picture's own wait, whatever the timer was given";
    immediate.settle();
    EXPECT_EQ(picture.currentFrame(), 2);
}

TEST(AnimatedPicture, StillPicturesAreRenderedOnceWithoutPlaying)
{
    QImage png(7, 5, QImage::Format_RGB32);
    png.fill(kBlue);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    png.save(&buffer, "PNG");

    struct Case {
        const char* name;
        QByteArray data;
        QSize size;
        QColor colour;
    };
    const Case cases[] = {
        {"single-frame GIF", giftest::gif(6, 3, {{0, 0, 6, 3, 1}}), {6, 3}, kGreen},
        {"PNG", pngBytes, {7, 5}, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureEx picture;
        ASSERT_TRUE(picture.Load(c.data));
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_TRUE(picture.Draw());
        EXPECT_FALSE(picture.isPlaying());
        EXPECT_EQ(skintest::at(picture.canvas(), 2, 2), c.colour);
        EXPECT_EQ(skintest::at(skintest::renderOf(&picture), 2, 2), c.colour);
    }
}

TEST(AnimatedPicture, DamagedDataFailsAndLeavesNothingLoaded)
{
    const QByteArray whole = threeFrames();
    const auto header = giftest::header(12, 10);
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"no frame", header + QByteArray::fromHex("3b")},
        {"cut in the first frame", whole.left(header.size() + 19 + 12)},
        {"header only", whole.left(10)},
        {"not a picture", QByteArray("plain words")},
        {"empty", QByteArray()},
        {"huge logical screen", giftest::gif(65535, 65535, {{0, 0, 2, 2, 0}, {0, 0, 2, 2, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureEx picture;
        EXPECT_FALSE(picture.Load(c.data));
        EXPECT_FALSE(picture.isLoaded());
        EXPECT_FALSE(picture.Draw());
    }
    CPictureEx missing;
    // The integer overload loads by resource id; 99999 names none.
    EXPECT_FALSE(missing.Load(99999)) << "no such resource";
    // A good load after a failed one works.
    CPictureEx picture;
    // A failed load on the same object must not block the next good load.
    EXPECT_FALSE(picture.Load(QByteArray("GIF89a")));
    EXPECT_TRUE(picture.Load(whole));
}

TEST(AnimatedPicture, DestroyingItWhilePlayingStopsCleanly)
{
    auto parent = std::make_unique<QWidget>();
    auto* picture = new CPictureEx(parent.get());
    testsupport::ImmediateTimers immediate;
    ASSERT_TRUE(picture->Load(threeFrames()));
    ASSERT_TRUE(picture->Draw());
    parent.reset();
    immediate.settle(); // a timer left behind would fire into freed memory here
}

TEST(AnimatedPicture, ThePingAnimationPlaysItsSixFrames)
{
    CPictureEx picture;
    // Resource 302 must load as the 135x123 animation with six frames and start playing.
    ASSERT_TRUE(picture.Load(302));
    EXPECT_EQ(picture.size(), QSize(135, 123));
    EXPECT_EQ(picture.frameCount(), 6);
    EXPECT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.isPlaying());
}

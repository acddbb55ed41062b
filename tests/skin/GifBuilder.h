#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Hand-made GIF bytes for the picture tests: a 4-colour global table and frames of one colour
// index each, their pixels coded so that the code width never grows (a clear code before every
// pixel), which any decoder reads.
namespace giftest {

struct FrameSpec {
    int left, top, width, height;
    int colour; // index 0..3
    int delay = 10; // hundredths; < 0 writes no control extension
    int disposal = 0;
};

inline void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline QByteArray imageData(int pixels, int colour)
{
    // Codes of 3 bits: 4 clear, 5 end; packed least significant bit first.
    std::vector<int> codes;
    for (int i = 0; i < pixels; ++i) {
        codes.push_back(4);
        codes.push_back(colour);
    }
    codes.push_back(5);
    QByteArray packed;
    std::uint32_t bits = 0;
    int count = 0;
    for (int code : codes) {
        bits |= std::uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        packed.append(char(bits & 0xFF));
    QByteArray out;
    out.append(char(2)); // minimum code size
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray chunk = packed.mid(at, 255);
        out.append(char(chunk.size()));
        out.append(chunk);
    }
    out.append(char(0));
    return out;
}

// Colours of the table: 0 red, 1 green, 2 blue, 3 white.
inline QByteArray header(int width, int height)
{
    QByteArray out("GIF89a");
    putWord(out, width);
    putWord(out, height);
    out.append(char(0x81)); // global table of 4 colours
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray::fromHex("ff0000"
                                   "00ff00"
                                   "0000ff"
                                   "ffffff"));
    return out;
}

inline QByteArray controlExtension(int delay, int disposal)
{
    QByteArray out = QByteArray::fromHex("21f904");
    out.append(char((disposal & 7) << 2));
    putWord(out, delay);
    out.append(char(0));
    out.append(char(0));
    return out;
}

inline QByteArray imageBlock(const FrameSpec& frame)
{
    QByteArray out(1, char(0x2C));
    putWord(out, frame.left);
    putWord(out, frame.top);
    putWord(out, frame.width);
    putWord(out, frame.height);
    out.append(char(0));
    out.append(imageData(frame.width * frame.height, frame.colour));
    return out;
}

inline QByteArray gif(int width, int height, const std::vector<FrameSpec>& frames)
{
    QByteArray out = header(width, height);
    out.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000"
                                                                                   "00"));
    for (const FrameSpec& frame : frames) {
        if (frame.delay >= 0)
            out.append(controlExtension(frame.delay, frame.disposal));
        out.append(imageBlock(frame));
    }
    out.append(char(0x3B));
    return out;
}

} // namespace giftest

/*
 * Builds a looping animated GIF89a in memory. It writes a header with one fixed 256-colour global
 * table, a loop extension, then for each frame a control block, an image descriptor and image
 * data. Each frame is mapped onto the shared table by threshold dithering. imageData turns the
 * indices into uncompressed 9-bit codes, which BitWriter packs for the length-prefixed sub-blocks.
 */
#include "GifWriter.h"

#include <QColor>

namespace {

// Six levels per channel give 216 colours and the two ramps add 40 more, so the table holds
// exactly 256.
QList<QRgb> sharedPalette()
{
    QList<QRgb> palette;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    // Greys and the blues of the skin fill the rest.
    for (int i = 0; i < 20; ++i)
        palette.append(qRgb(i * 13, i * 13, i * 13));
    for (int i = 0; i < 20; ++i)
        palette.append(QColor::fromHsv(210, 40 + i * 10, 120 + i * 6).rgb());
    return palette;
}

void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

class BitWriter {
public:
    // Packs codes least significant bit first, as GIF requires; at most 7 bits stay pending, so a
    // 9-bit code fits the 32-bit buffer.
    void write(int code, int bits)
    {
        m_buffer |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_bytes.append(char(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_bytes.append(char(m_buffer & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_count = 0;
};

QByteArray imageData(const QImage& indexed)
{
    // After a clear, each code but the first adds a table entry, so 250 codes move the next free
    // code from 258 to 507, still below 512, and the code width never grows past 9 bits.
    constexpr int kClear = 256, kEnd = 257, kBits = 9, kRun = 250;
    BitWriter bits;
    int sinceClear = kRun;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == kRun) {
                bits.write(kClear, kBits);
                sinceClear = 0;
            }
            bits.write(row[x], kBits);
            ++sinceClear;
        }
    }
    bits.write(kEnd, kBits);
    const QByteArray packed = bits.finish();
    QByteArray out;
    out.append(char(8)); // minimum code size
    // Sub-blocks hold at most 255 bytes each: 600 packed bytes become 255, 255 and 90, then the
    // zero terminator.
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const QByteArray block = packed.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

QByteArray writeAnimatedGif(const QList<QImage>& frames, int delayCentiseconds)
{
    const QList<QRgb> palette = sharedPalette();
    // frames must not be empty, and every descriptor uses the first frame's size.
    const QSize size = frames.first().size();
    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    // Global-table flag plus a size field of 7, meaning 2^(7+1) = 256 entries.
    out.append(char(0xF7)); // global table of 256 entries
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(255, 255, 255);
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Application extension with loop count 0, which repeats the animation forever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        out.append("\x21\xF9\x04", 3);
        out.append(char(0x04)); // leave the frame in place
        put16(out, delayCentiseconds);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out.append(char(0));
        QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        QList<QRgb> table = palette;
        while (table.size() < 256)
            table.append(qRgb(255, 255, 255));
        out.append(imageData(rgb.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither)));
    }
    out.append(char(0x3B));
    return out;
}

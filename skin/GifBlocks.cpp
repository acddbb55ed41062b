/*
 * Finds block boundaries in GIF data and groups them into frames. readHeader gives the offset of
 * the first block; nextFrame walks blocks from there with kindAt and blockLength until an image or
 * plain text block closes a frame, and frames repeats that from each end offset. frameFile joins
 * the header bytes, one frame's bytes and a trailer.
 */
#include "skin/GifBlocks.h"

namespace gif {

namespace {

constexpr std::size_t kHeaderSize = 13; // "GIF89a" + logical screen descriptor

int word(Bytes data, std::size_t offset)
{
    // Low byte first: bytes 0x34, 0x12 give 0x1234. Callers check that offset + 1 lies inside the
    // data.
    return data[offset] | (data[offset + 1] << 8);
}

std::size_t colourTableSize(std::uint8_t packed)
{
    // The low three bits n give 2 << n entries of three bytes, so n = 7 gives 768 bytes; with the
    // top bit clear there is no table.
    return (packed & 0x80) ? 3u * (std::size_t(2) << (packed & 7)) : 0;
}

// Length of a chain of data sub-blocks with its terminating zero; 0 when it runs off the end.
std::size_t subBlocksLength(Bytes data, std::size_t offset)
{
    std::size_t pos = offset;
    while (pos < data.size()) {
        const std::size_t length = data[pos];
        ++pos;
        if (length == 0)
            return pos - offset;
        // Written as a subtraction so that a large length cannot wrap pos; pos is at most the size
        // here.
        if (length > data.size() - pos)
            return 0;
        pos += length;
    }
    return 0;
}

// `fixed` bytes, then sub-blocks; 0 when either part does not fit.
std::size_t withSubBlocks(Bytes data, std::size_t offset, std::size_t fixed)
{
    // kindAt answers Unknown for an offset at or past the end, so for every known kind offset is
    // below the size and this cannot wrap.
    if (fixed > data.size() - offset)
        return 0;
    const std::size_t chain = subBlocksLength(data, offset + fixed);
    return chain == 0 ? 0 : fixed + chain;
}

enum class Kind { Application,
                  Comment,
                  Control,
                  PlainText,
                  Image,
                  Trailer,
                  Unknown };

Kind kindAt(Bytes data, std::size_t offset)
{
    if (offset >= data.size())
        return Kind::Unknown;
    if (data[offset] == 0x2C)
        return Kind::Image;
    if (data[offset] == 0x3B)
        return Kind::Trailer;
    if (data[offset] != 0x21 || offset + 1 >= data.size())
        return Kind::Unknown;
    switch (data[offset + 1]) {
    case 0xFF: return Kind::Application;
    case 0xFE: return Kind::Comment;
    case 0xF9: return Kind::Control;
    case 0x01: return Kind::PlainText;
    default: return Kind::Unknown;
    }
}

} // namespace

std::optional<Header> readHeader(Bytes data)
{
    if (data.size() < kHeaderSize || data[0] != 'G' || data[1] != 'I' || data[2] != 'F')
        return std::nullopt;
    Header header;
    header.width = word(data, 6);
    header.height = word(data, 8);
    header.globalTableSize = colourTableSize(data[10]);
    header.firstBlock = kHeaderSize + header.globalTableSize;
    if (header.firstBlock > data.size())
        return std::nullopt;
    return header;
}

std::size_t blockLength(Bytes data, std::size_t offset)
{
    std::size_t length = 0;
    switch (kindAt(data, offset)) {
    case Kind::Application: length = withSubBlocks(data, offset, 14); break;
    case Kind::Comment: length = withSubBlocks(data, offset, 2); break;
    case Kind::Control: length = 8; break;
    case Kind::PlainText: length = withSubBlocks(data, offset, 15); break;
    case Kind::Image:
        // Byte offset + 9 holds the local table flags, so it is read only once 11 bytes are known
        // to be there.
        if (data.size() - offset < 11)
            return 0;
        length = withSubBlocks(data, offset, 11 + colourTableSize(data[offset + 9]));
        break;
    case Kind::Trailer: length = 1; break;
    case Kind::Unknown: return 0;
    }
    // Also checks the fixed-length kinds, control and trailer, whose lengths are not checked
    // above.
    return length <= data.size() - offset ? length : 0;
}

std::optional<Frame> nextFrame(Bytes data, std::size_t offset, std::size_t* next)
{
    Frame frame;
    bool haveControl = false;
    std::size_t pos = offset;
    for (;;) {
        const Kind kind = kindAt(data, pos);
        if (kind == Kind::Unknown || kind == Kind::Trailer)
            return std::nullopt;
        const std::size_t length = blockLength(data, pos);
        if (length == 0)
            return std::nullopt;
        if (kind == Kind::Control) {
            // Only the first control before an image sets where the frame starts; a later one
            // overwrites delay and disposal, but the copied bytes still begin at the first.
            if (!haveControl)
                frame.offset = pos;
            haveControl = true;
            frame.disposal = (data[pos + 3] >> 2) & 7;
            frame.delay = word(data, pos + 4);
        } else if (kind == Kind::Image || kind == Kind::PlainText) {
            if (!haveControl)
                frame.offset = pos;
            if (kind == Kind::Image) {
                frame.left = word(data, pos + 1);
                frame.top = word(data, pos + 3);
                frame.width = word(data, pos + 5);
                frame.height = word(data, pos + 7);
            }
            frame.plainText = kind == Kind::PlainText;
            // Runs from the frame's start through this block, taking in any application or comment
            // blocks that lie between the control and the image.
            frame.length = pos + length - frame.offset;
            if (next)
                *next = pos + length;
            return frame;
        }
        // Application and comment blocks met before any control are stepped over and left out of
        // the frame.
        pos += length;
    }
}

std::vector<Frame> frames(Bytes data, const Header& header)
{
    std::vector<Frame> result;
    std::size_t pos = header.firstBlock;
    // Ends at the trailer, an unknown byte or a block that runs past the data; frames found before
    // that are kept.
    while (auto frame = nextFrame(data, pos, &pos))
        result.push_back(*frame);
    return result;
}

std::vector<std::uint8_t> frameFile(Bytes data, const Header& header, const Frame& frame)
{
    std::vector<std::uint8_t> file;
    // The frame must come from this same data and header: its range is not checked here.
    file.reserve(header.firstBlock + frame.length + 1);
    file.insert(file.end(), data.begin(), data.begin() + std::ptrdiff_t(header.firstBlock));
    file.insert(file.end(), data.begin() + std::ptrdiff_t(frame.offset),
                data.begin() + std::ptrdiff_t(frame.offset + frame.length));
    file.push_back(0x3B);
    return file;
}

int frameWaitMs(int delay)
{
    // A delay of 3, or the missing -1, gives 100 ms; a delay of 8 gives 80 ms.
    return delay < 5 ? 100 : delay * 10;
}

} // namespace gif

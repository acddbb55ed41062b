#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Walks the blocks of a GIF file without decoding it, to cut an animation into one small
// stand-alone GIF per frame. Every read is checked against the data's size: a block that would
// end past the data stops the walk, so damaged or hostile data can never be read out of bounds.
// Plain C++ (no Qt) so it can be fuzzed on its own.
namespace gif {

using Bytes = std::span<const std::uint8_t>;

struct Header {
    int width = 0; // logical screen
    int height = 0;
    std::size_t globalTableSize = 0; // bytes of the global colour table, 0 when none
    std::size_t firstBlock = 0; // offset just past the header, descriptor and global table
};

struct Frame {
    std::size_t offset = 0; // first byte: the control extension, else the image block
    std::size_t length = 0; // up to the end of the image (or plain text) block
    int delay = -1; // hundredths of a second; -1 when the frame has no control extension
    int disposal = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool plainText = false; // drawn by a plain text extension, not an image
};

// The header of data that begins with "GIF"; nothing when it is not a GIF or is too short to
// hold its header and global colour table.
[[nodiscard]] std::optional<Header> readHeader(Bytes data);

// Length of the block at `offset` (extension, image with its sub-blocks, or trailer); 0 when
// the block is unknown or does not fit in the data.
std::size_t blockLength(Bytes data, std::size_t offset);

// The next frame starting at `offset` (extensions before it included); nothing at the trailer,
// at an unknown block or when the data ends too early. `next` receives the offset after it.
[[nodiscard]] std::optional<Frame> nextFrame(Bytes data, std::size_t offset, std::size_t* next);

// Every frame in file order, as far as the walk gets.
std::vector<Frame> frames(Bytes data, const Header& header);

// A stand-alone GIF of one frame: the file's header, descriptor and global table, the frame's
// bytes and a trailer.
std::vector<std::uint8_t> frameFile(Bytes data, const Header& header, const Frame& frame);

// How long a frame stays up: delays below 5 hundredths (and a missing delay) give 100 ms.
int frameWaitMs(int delay);

} // namespace gif

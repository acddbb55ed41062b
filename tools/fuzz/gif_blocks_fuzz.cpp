// libFuzzer target over the GIF block walker of the animated picture static.
// Build and run (clang, outside the CMake build, which uses g++):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tools/fuzz/gif_blocks_fuzz.cpp skin/GifBlocks.cpp -o /tmp/gif_blocks_fuzz
//   /tmp/gif_blocks_fuzz -max_total_time=120 -max_len=4096
#include "skin/GifBlocks.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const gif::Bytes bytes(data, size);
    for (std::size_t offset = 0; offset < size && offset < 64; ++offset)
        if (gif::blockLength(bytes, offset) > size - offset)
            std::abort();
    const auto header = gif::readHeader(bytes);
    if (!header)
        return 0;
    for (const gif::Frame& frame : gif::frames(bytes, *header)) {
        if (frame.offset < header->firstBlock || frame.length == 0 || frame.offset + frame.length > size)
            std::abort();
        if (gif::frameFile(bytes, *header, frame).size() != header->firstBlock + frame.length + 1)
            std::abort();
    }
    return 0;
}

// Helpers of the colour tests: little-endian block building, blocks copied
// into heap buffers of exactly their size (so that the sanitizer build shows
// any read past their end), the build's data files, the worked pixel's
// weights and corners, and a reference of the trilinear conversion in 64-bit
// arithmetic.
#ifndef PELODRUN_TESTS_COLOUR_SUPPORT_H
#define PELODRUN_TESTS_COLOUR_SUPPORT_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace colour_test {

// The ink sets whose sections hold grids, with their plane counts.
struct Grid_Ink_Set {
    uint32_t ink_Set;
    int planes;
};
inline constexpr Grid_Ink_Set grid_Ink_Sets[] = {{1, 3}, {2, 4}, {3, 6}};

inline void put_Word(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : values) put_Word(bytes, v);
    return bytes;
}

// A block in a heap buffer of exactly its size.
struct Heap_Block {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size;
};

inline Heap_Block on_Heap(const std::vector<uint8_t>& bytes) {
    Heap_Block block{std::unique_ptr<uint8_t[]>(new uint8_t[bytes.size()]), static_cast<uint32_t>(bytes.size())};
    if (!bytes.empty()) memcpy(block.data.get(), bytes.data(), bytes.size());
    return block;
}

// A file of the build directory, or an empty vector when it cannot be read.
inline std::vector<uint8_t> read_Build_File(const std::string& relative) {
    const char* dir = getenv("PELODRUN_BUILD_DIR");
    if (!dir) return {};
    std::ifstream in(std::string(dir) + "/" + relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr uint32_t grid_Size = 4913;

// The worked pixel (200, 100, 50): its eight weights in the order 000, 001,
// 010, 011, 100, 101, 110, 111 (steps along R, G, B) and the grid nodes they weigh.
constexpr uint8_t worked_Pixel[3] = {200, 100, 50};
constexpr uint32_t worked_Weight[8] = {1355, 8521, 3583, 22519, 1113, 6999, 2943, 18497};
constexpr uint32_t worked_Corner[8] = {1032, 1033, 1049, 1050, 1321, 1322, 1338, 1339};

// The level of one grid for (r, g, b), computed the long way: 64-bit products
// (so that 1.0 × 1.0 needs no special case) and corners clamped to node 16.
// It takes the converter's own order of truncation and its grey rule, so it
// serves breadth: every plane count over many colours and random grids, where
// the converter's 32-bit products must not overflow. The formula itself is
// held by the worked colours, whose weights and levels the tests write out.
inline uint8_t reference_Level(const uint8_t* grid, uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t v[3] = {r, g, b};
    uint64_t index[3], frac[3], comp[3];
    for (int a = 0; a < 3; ++a) {
        const uint64_t t = (static_cast<uint64_t>(255 - v[a]) << 20) / 255;
        index[a] = t >> 16;
        frac[a] = t & 0xFFFF;
        comp[a] = 0x10000 - frac[a];
    }
    uint64_t w[8];
    for (int k = 0; k < 8; ++k) {
        const uint64_t first = (((k & 4) ? frac[0] : comp[0]) * ((k & 2) ? frac[1] : comp[1])) >> 16;
        w[k] = (first * ((k & 1) ? frac[2] : comp[2])) >> 16;
    }
    if (r == g && g == b) {
        std::fill(w, w + 8, 0);
        w[0] = 0x10000 - frac[2];
        w[7] = frac[2];
    }
    uint64_t sum = 0;
    for (int k = 0; k < 8; ++k) {
        const uint64_t i = std::min<uint64_t>(index[0] + ((k >> 2) & 1), 16);
        const uint64_t j = std::min<uint64_t>(index[1] + ((k >> 1) & 1), 16);
        const uint64_t l = std::min<uint64_t>(index[2] + (k & 1), 16);
        sum += w[k] * grid[289 * i + 17 * j + l];
    }
    return static_cast<uint8_t>(sum >> 16);
}

}  // namespace colour_test

#endif

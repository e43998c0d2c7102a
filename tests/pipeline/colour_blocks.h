// Small colour-table blocks built by the tests: a directory over the five keys
// (ink set, media type, option code, job mode, option code) whose entries point
// into a section area the test supplies.
#ifndef PELODRUN_TESTS_PIPELINE_COLOUR_BLOCKS_H
#define PELODRUN_TESTS_PIPELINE_COLOUR_BLOCKS_H

#include <stdint.h>

#include <vector>

namespace colour_blocks {

constexpr uint32_t grid_Bytes = 17 * 17 * 17;
constexpr uint32_t six_Grids = 6 * grid_Bytes;

struct Block {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> dims;
    uint32_t directory_Length = 0;

    const uint8_t* data() const { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
    const uint8_t* section_Area() const { return bytes.data() + 4 + directory_Length; }
    // Row-major entry number of a key tuple, the last key fastest.
    uint32_t entry_Of(const std::vector<int32_t>& keys) const {
        uint32_t e = 0;
        for (size_t i = 0; i < dims.size(); ++i) e = e * dims[i] + static_cast<uint32_t>(keys[i]);
        return e;
    }
};

// offset_Of(entry, ink set of the entry) gives each entry's section offset.
template <typename Offset_Of>
Block make_Block(const std::vector<uint8_t>& area, Offset_Of offset_Of, std::vector<uint32_t> dims = {4, 6, 2, 4, 2}) {
    Block block;
    block.dims = dims;
    uint32_t entries = 1;
    for (uint32_t d : dims) entries *= d;
    const uint32_t per_Ink_Set = entries / dims[0];
    auto word = [&block](uint32_t v) {
        for (int i = 0; i < 4; ++i) block.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    block.directory_Length = 4 + 4 * static_cast<uint32_t>(dims.size()) + 8 * entries;
    word(block.directory_Length);
    word(static_cast<uint32_t>(dims.size()));
    for (uint32_t d : dims) word(d);
    for (uint32_t e = 0; e < entries; ++e) word(offset_Of(e, e / per_Ink_Set));
    for (uint32_t e = 0; e < entries; ++e) word(0);
    block.bytes.insert(block.bytes.end(), area.begin(), area.end());
    return block;
}

// A flat block: the curve of ink set 0 is `curve` at offset 0 and the grids of
// the other ink sets, at offset 256, hold 10 x (p + 1) in every node of plane p,
// so that every colour converts to those levels.
inline Block flat_Block(const std::vector<uint8_t>& curve = std::vector<uint8_t>(256, 10)) {
    std::vector<uint8_t> area(curve);
    for (uint32_t p = 0; p < 6; ++p) area.insert(area.end(), grid_Bytes, static_cast<uint8_t>(10 * (p + 1)));
    return make_Block(area, [](uint32_t, uint32_t ink_Set) { return ink_Set == 0 ? 0u : 256u; });
}

// Ink set 0 curve that hands the darkness on unchanged: level = 255 - grey.
inline std::vector<uint8_t> identity_Curve() {
    std::vector<uint8_t> curve(256);
    for (uint32_t d = 0; d < 256; ++d) curve[d] = static_cast<uint8_t>(d);
    return curve;
}

}  // namespace colour_blocks

#endif

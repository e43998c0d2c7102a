// The project's colour data as the build makes it: the default block covers
// every key tuple of the row converter with a section of the right kind and
// size, its model gives the expected inks for white, black and the primaries,
// the random block converts like the reference and gives the worked colours
// their levels, and each data module holds its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "colour/color_converter.h"
#include "colour/colour_table.h"
#include "colour_test_support.h"

namespace {

using colour_test::Grid_Ink_Set;
using colour_test::grid_Ink_Sets;
using colour_test::grid_Size;
using colour_test::Heap_Block;
using colour_test::on_Heap;
using colour_test::read_Build_File;
using colour_test::reference_Level;
using colour_test::worked_Corner;
using colour_test::worked_Pixel;
using colour_test::worked_Weight;

// Reads the built colour blocks, looks up sections in them by key, and runs pixels through a real
// converter to compare the levels with fixed values, a reference or worked sums. A block is loaded
// first, a section is located in it, and a short-lived converter turns that section and some
// pixels into ink planes. A block that can't be read records a failure and comes back with size 0,
// so the tests that look up sections check the size before they use the data.
Heap_Block load_Block(const char* name) {
    const std::vector<uint8_t> bytes = read_Build_File(std::string("data/") + name);
    EXPECT_FALSE(bytes.empty()) << name << " not found under PELODRUN_BUILD_DIR";
    return on_Heap(bytes);
}

// Looks up the section of one ink set with the other four keys fixed. Their values don't matter as
// long as they are in range, because the key tuple test requires every combination to lead to the
// same section.
const uint8_t* section_Of(const Heap_Block& block, int32_t ink_Set) {
    const int32_t keys[5] = {ink_Set, 2, 1, 1, 1};
    const uint8_t* section = nullptr;
    EXPECT_EQ(locate_Section(block.data.get(), block.size, keys, 5, section_Bytes(ink_Set), &section), locate_Found);
    return section;
}

// Walks 4 x 6 x 2 x 4 x 2 = 384 key tuples per block, 96 for each ink set.
TEST(Colour_Data, every_key_tuple_finds_a_whole_section_of_its_ink_set) {
    for (const char* name : {"pelodrun_colour.bin", "pelodrun_random.bin"}) {
        SCOPED_TRACE(name);
        const Heap_Block block = load_Block(name);
        if (!block.size) continue;
        for (int32_t ink = 0; ink < 4; ++ink) {
            const uint8_t* first = nullptr;
            for (int32_t media = 0; media < 6; ++media)
                for (int32_t option = 0; option < 2; ++option)
                    for (int32_t mode = 0; mode < 4; ++mode)
                        for (int32_t again = 0; again < 2; ++again) {
                            // The order of the keys is part of the lookup: ink set first, then
                            // media, option, mode and the last two-valued key.
                            const int32_t keys[5] = {ink, media, option, mode, again};
                            const uint8_t* section = nullptr;
                            ASSERT_EQ(
                                locate_Section(block.data.get(), block.size, keys, 5, section_Bytes(ink), &section),
                                locate_Found);
                            // The first tuple of an ink set fixes the expected address. Comparing
                            // pointers rather than bytes shows that the other four keys select no
                            // separate copy.
                            if (!first) first = section;
                            EXPECT_EQ(section, first);
                        }
        }
        // Ink sets run from 0 to 3, so 4 is the first key out of range. The size asked for is 0,
        // so the range error must come from the key and not from a section that is too short.
        const int32_t beyond[5] = {4, 0, 0, 0, 0};
        const uint8_t* section = nullptr;
        EXPECT_EQ(locate_Section(block.data.get(), block.size, beyond, 5, 0, &section), locate_Key_Range);
    }
}

// A run of count pixels converted with one section: planes of count bytes each.
std::vector<uint8_t> convert_Run(const uint8_t* section, uint32_t mode, int planes, const uint8_t* pixels,
                                 int16_t count) {
    // Every entry points to the same section, so the levels can't depend on which entry the
    // converter picks.
    const uint8_t* table[256];
    std::fill(table, table + 256, section);
    const uint8_t six[6] = {};
    // The stride equals count, so the planes lie end to end: the level of pixel x in plane p is at
    // p * count + x.
    Color_Converter* converter = create_Color_Converter(mode, table, six, static_cast<uint16_t>(count));
    // The fill makes a byte that the converter leaves unwritten stand out from a level of 0.
    std::vector<uint8_t> out(planes * count, 0xEE);
    convert_Pixels(converter, pixels, 0, 0, 0, out.data(), 0, count);
    destroy_Color_Converter(converter);
    return out;
}

// With a run of one pixel the stride is 1, so index p of the result is simply the level of plane
// p.
std::vector<uint8_t> convert_One(const uint8_t* section, uint32_t mode, int planes, uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixel[3] = {r, g, b};
    return convert_Run(section, mode, planes, pixel, 1);
}

TEST(Colour_Data, the_default_model_prints_white_black_and_the_primaries) {
    const Heap_Block block = load_Block("pelodrun_colour.bin");
    if (!block.size) return;
    const uint8_t* curve = section_Of(block, 0);
    // Ink set 0 has a curve of 256 bytes in place of grids. It must be the identity, so the single
    // ink's level equals the darkness.
    for (int d = 0; d < 256; ++d) ASSERT_EQ(curve[d], d);

    struct Case {
        uint32_t ink_Set;
        uint8_t r, g, b;
        std::vector<uint8_t> levels;
    };
    // Each channel is 0 or 255, so the colours sit on outer grid nodes and the levels come back
    // exact. Black takes all three inks in set 1, but only plane 3 in sets 2 and 3.
    const Case cases[] = {
        {1, 255, 255, 255, {0, 0, 0}},      {1, 0, 0, 0, {255, 255, 255}},
        {1, 255, 0, 0, {0, 255, 255}},      {1, 0, 255, 255, {255, 0, 0}},
        {2, 255, 255, 255, {0, 0, 0, 0}},   {2, 0, 0, 0, {0, 0, 0, 255}},
        {2, 255, 255, 0, {0, 0, 255, 0}},   {3, 255, 255, 255, {0, 0, 0, 0, 0, 0}},
        {3, 0, 0, 0, {0, 0, 0, 255, 0, 0}}, {3, 0, 255, 255, {255, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "ink set " << c.ink_Set << " colour " << int(c.r) << ", " << int(c.g) << ", " << int(c.b));
        // The number of expected levels also sets the plane count, so a row must list one level
        // for each plane of its ink set.
        const int planes = static_cast<int>(c.levels.size());
        EXPECT_EQ(convert_One(section_Of(block, c.ink_Set), c.ink_Set, planes, c.r, c.g, c.b), c.levels);
    }
    // A light cyan prints with the light ink only, a mid grey with black and colour.
    EXPECT_EQ(convert_One(section_Of(block, 3), 3, 6, 223, 255, 255)[0], 0);
    // Plane 4 holds the light ink; the full cyan in plane 0 must stay at 0 for this colour.
    EXPECT_GT(convert_One(section_Of(block, 3), 3, 6, 223, 255, 255)[4], 0);
    const std::vector<uint8_t> grey = convert_One(section_Of(block, 2), 2, 4, 128, 128, 128);
    EXPECT_GT(grey[0], 0);
    EXPECT_GT(grey[3], 0);
}

TEST(Colour_Data, the_random_block_converts_like_the_reference_at_and_between_nodes) {
    const Heap_Block block = load_Block("pelodrun_random.bin");
    if (!block.size) return;
    std::vector<uint8_t> values;
    for (int n = 0; n <= 16; ++n) {
        // Steps from 255 down to 0 in sixteenths: n = 1 gives 240 and n = 16 gives 0.
        const int v = 255 - n * 255 / 16;
        values.push_back(static_cast<uint8_t>(v));
        // Only odd steps add a value between nodes, such as 233 below 240. That makes 17 + 8 = 25
        // values and 15625 pixels; one after all 16 steps would give 33^3 = 35937, beyond the
        // int16_t count.
        if (n % 2 == 1) values.push_back(static_cast<uint8_t>(v - 7));  // 25^3 pixels fit one run
    }
    std::vector<uint8_t> pixels;
    for (uint8_t r : values)
        for (uint8_t g : values)
            for (uint8_t b : values) pixels.insert(pixels.end(), {r, g, b});
    const int16_t count = static_cast<int16_t>(pixels.size() / 3);
    for (const Grid_Ink_Set& set : grid_Ink_Sets) {
        SCOPED_TRACE(set.planes);
        const uint8_t* section = section_Of(block, set.ink_Set);
        const std::vector<uint8_t> out = convert_Run(section, set.ink_Set, set.planes, pixels.data(), count);
        for (int x = 0; x < count; ++x)
            for (int p = 0; p < set.planes; ++p)
                ASSERT_EQ(out[p * count + x],
                          reference_Level(section + p * grid_Size, pixels[3 * x], pixels[3 * x + 1], pixels[3 * x + 2]))
                    << "pixel " << x << " plane " << p;
    }
}

TEST(Colour_Data, the_random_block_gives_the_worked_colours_their_weighted_levels) {
    // (200, 100, 50) by its eight worked weights; grey (128, 128, 128) by its two
    // corners 2149 and 2456 with weights 2057 and 63479.
    const Heap_Block block = load_Block("pelodrun_random.bin");
    if (!block.size) return;
    const uint8_t pixels[6] = {worked_Pixel[0], worked_Pixel[1], worked_Pixel[2], 128, 128, 128};
    for (const Grid_Ink_Set& set : grid_Ink_Sets) {
        SCOPED_TRACE(set.planes);
        const uint8_t* section = section_Of(block, set.ink_Set);
        // Both pixels go in one run, so plane p holds the worked colour at p * 2 and the grey at p
        // * 2 + 1.
        const std::vector<uint8_t> out = convert_Run(section, set.ink_Set, set.planes, pixels, 2);
        for (int p = 0; p < set.planes; ++p) {
            const uint8_t* grid = section + p * grid_Size;
            uint32_t sum = 0;
            for (int k = 0; k < 8; ++k) sum += worked_Weight[k] * grid[worked_Corner[k]];
            // The weights are 16-bit fractions, so the shift drops the fraction of the level and
            // rounds down. The grey's two weights add up to exactly 65536, so equal corners give
            // back their own value.
            EXPECT_EQ(out[p * 2], sum >> 16) << "plane " << p;
            EXPECT_EQ(out[p * 2 + 1], (2057 * grid[2149] + 63479 * grid[2456]) >> 16) << "plane " << p;
        }
    }
}

TEST(Colour_Data, each_data_module_holds_its_block) {
    for (const char* name : {"pelodrun_colour", "pelodrun_random"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> block = read_Build_File(std::string("data/") + name + ".bin");
        const std::vector<uint8_t> module = read_Build_File(std::string("data/") + name + ".dll");
        // An empty block would be found in any module, so the search below proves something only
        // after this check.
        ASSERT_FALSE(block.empty());
        ASSERT_GT(module.size(), 2u);
        // A Windows module begins with these two letters.
        EXPECT_EQ(module[0], 'M');
        EXPECT_EQ(module[1], 'Z');
        // The block must appear whole and in one piece, at whatever offset the module places it.
        EXPECT_NE(std::search(module.begin(), module.end(), block.begin(), block.end()), module.end());
    }
}

}  // namespace

// The colour converter through create_Color_Converter / convert_Pixels: the
// curve, the worked colours on marked grids with their levels written out,
// every plane count against the 64-bit reference, the cache, the run bounds
// and the mode switch.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colour/color_converter.h"
#include "colour_test_support.h"
#include "support/seams.h"

namespace {

using colour_test::Grid_Ink_Set;
using colour_test::grid_Ink_Sets;
using colour_test::grid_Size;
using colour_test::reference_Level;
using colour_test::worked_Corner;
using colour_test::worked_Weight;

const uint8_t zero_Bytes[6] = {0, 0, 0, 0, 0, 0};

// A converter with its section table, which it borrows.
struct Converter_Fixture {
    std::vector<uint8_t> section;
    const uint8_t* table[256];
    Color_Converter* converter = nullptr;

    Converter_Fixture(uint32_t mode, std::vector<uint8_t> section_Bytes, uint16_t stride,
                      const uint8_t* six = zero_Bytes)
        : section(std::move(section_Bytes)) {
        for (auto& entry : table) entry = section.data();
        converter = create_Color_Converter(mode, table, six, stride);
    }
    ~Converter_Fixture() { destroy_Color_Converter(converter); }

    // Converts the pixels (r, g, b triples) into planes of stride bytes.
    std::vector<uint8_t> convert(const std::vector<uint8_t>& pixels, int planes, int16_t stride, int16_t first,
                                 int16_t count, uint8_t fill = 0xEE) {
        std::vector<uint8_t> out(planes * stride, fill);
        EXPECT_EQ(convert_Pixels(converter, pixels.data(), 0, 0, 0, out.data(), first, count), 1);
        return out;
    }
};

std::vector<uint8_t> identity_Curve() {
    std::vector<uint8_t> curve(256);
    for (int d = 0; d < 256; ++d) curve[d] = static_cast<uint8_t>(d);
    return curve;
}

TEST(Color_Converter, one_ink_reads_the_curve_at_the_darkness) {
    const std::vector<uint8_t> pixels = {255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    Converter_Fixture f(0, identity_Curve(), 6);
    const std::vector<uint8_t> out = f.convert(pixels, 1, 6, 0, 6);
    // white, black, red, green, blue, and 255 - (30 + 80 + 30) / 8
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 255, 160, 128, 224, 238}));
}

// Section of planes grids, all 0 but for value at node of plane marked_Plane.
std::vector<uint8_t> marked_Section(int planes, int marked_Plane, uint32_t node, uint8_t value = 255) {
    std::vector<uint8_t> section(planes * grid_Size, 0);
    section[marked_Plane * grid_Size + node] = value;
    return section;
}

TEST(Color_Converter, each_corner_of_the_worked_example_contributes_its_weight) {
    const std::vector<uint8_t> pixel = {200, 100, 50};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        // Plane 1 of three carries the mark; the 255 scaled by the weight shows.
        Converter_Fixture f(1, marked_Section(3, 1, worked_Corner[k]), 1);
        const std::vector<uint8_t> out = f.convert(pixel, 3, 1, 0, 1);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], (worked_Weight[k] * 255) >> 16);
        EXPECT_EQ(out[2], 0);
    }
}

// Worked colours through the whole conversion: a few grid bytes at the
// colour's corners, every other node 0, and the level written out from the
// colour's weights. The grid is the last plane of each plane count.
TEST(Color_Converter, worked_colours_give_their_written_out_levels_with_every_plane_count) {
    struct Node {
        uint32_t node;
        uint8_t value;
    };
    struct Worked {
        const char* name;
        uint8_t r, g, b;
        std::vector<Node> nodes;
        uint8_t level;
    };
    const Worked cases[] = {
        // 1355 x 10 + 8521 x 200 + 3583 x 30 + 22519 x 250 + 1113 x 60 + 6999 x 120
        // + 2943 x 90 + 18497 x 180 = 11955980, >> 16 = 182
        {"(200, 100, 50)",
         200,
         100,
         50,
         {{1032, 10}, {1033, 200}, {1049, 30}, {1050, 250}, {1321, 60}, {1322, 120}, {1338, 90}, {1339, 180}},
         182},
        // On the grey diagonal: 2057 x 40 + 63479 x 220 = 14047660, >> 16 = 214
        {"grey (128, 128, 128)", 128, 128, 128, {{2149, 40}, {2456, 220}}, 214},
        // Red on node 16, green on node 0: 2057 x 250 + 63479 x 5 = 831645, >> 16 = 12
        {"(0, 255, 128)", 0, 255, 128, {{4631, 250}, {4632, 5}}, 12},
        // Red and green at fraction 0 off the diagonal: w00 is 0x10000 by the
        // 1.0 x 1.0 rule, then w000 = 61424 and w001 = 4112:
        // 61424 x 200 + 4112 x 100 = 12696000, >> 16 = 193
        {"(255, 255, 254)", 255, 255, 254, {{0, 200}, {1, 100}}, 193},
    };
    for (const Grid_Ink_Set& set : grid_Ink_Sets)
        for (const Worked& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(set.planes) + " planes");
            const int last = set.planes - 1;
            std::vector<uint8_t> section(set.planes * grid_Size, 0);
            for (const Node& n : c.nodes) section[last * grid_Size + n.node] = n.value;
            Converter_Fixture f(set.ink_Set, section, 1);
            const std::vector<uint8_t> out = f.convert({c.r, c.g, c.b}, set.planes, 1, 0, 1);
            for (int p = 0; p < set.planes; ++p) EXPECT_EQ(out[p], p == last ? c.level : 0) << "plane " << p;
        }
}

TEST(Color_Converter, an_all_full_grid_gives_254_for_the_worked_example) {
    Converter_Fixture f(1, std::vector<uint8_t>(3 * grid_Size, 255), 1);
    EXPECT_EQ(f.convert({200, 100, 50}, 3, 1, 0, 1), (std::vector<uint8_t>{254, 254, 254}));
}

struct Node_Case {
    const char* name;
    uint8_t r, g, b;
    uint32_t node;  // the one node the colour reads, with weight 0x10000
};

TEST(Color_Converter, white_and_black_read_the_first_and_last_node_of_every_plane) {
    const Node_Case cases[] = {{"white", 255, 255, 255, 0}, {"black", 0, 0, 0, 4912}};
    for (const Node_Case& c : cases)
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(std::string(c.name) + " plane " + std::to_string(p));
            Converter_Fixture f(3, marked_Section(6, p, c.node, 201), 1);
            const std::vector<uint8_t> out = f.convert({c.r, c.g, c.b}, 6, 1, 0, 1);
            for (int q = 0; q < 6; ++q) EXPECT_EQ(out[q], q == p ? 201 : 0);
        }
}

TEST(Color_Converter, grey_and_a_colour_on_node_16_read_only_their_two_corners) {
    struct Two_Corners {
        const char* name;
        uint8_t r, g, b;
        uint32_t corner_Low, corner_High;
        uint32_t weight_Low, weight_High;
    };
    const Two_Corners cases[] = {
        {"grey", 128, 128, 128, 2149, 2456, 2057, 63479},
        {"(0, 255, 128)", 0, 255, 128, 4631, 4632, 2057, 63479},
    };
    for (const Two_Corners& c : cases) {
        SCOPED_TRACE(c.name);
        // Every other node is full: a weight on any other corner would show.
        std::vector<uint8_t> section(3 * grid_Size, 255);
        section[c.corner_Low] = 0;
        section[c.corner_High] = 0;
        section[grid_Size + c.corner_Low] = 255;
        section[grid_Size + c.corner_High] = 0;
        section[2 * grid_Size + c.corner_Low] = 0;
        section[2 * grid_Size + c.corner_High] = 255;
        Converter_Fixture f(1, section, 1);
        const std::vector<uint8_t> out = f.convert({c.r, c.g, c.b}, 3, 1, 0, 1);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], (c.weight_Low * 255) >> 16);
        EXPECT_EQ(out[2], (c.weight_High * 255) >> 16);
    }
}

std::vector<uint8_t> random_Section(int planes, uint32_t seed) {
    std::vector<uint8_t> section(planes * grid_Size);
    uint32_t state = seed;
    for (uint8_t& byte : section) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return section;
}

// Every node value on every axis, the values between, greys and repeats.
std::vector<uint8_t> sample_Pixels() {
    std::vector<uint8_t> pixels;
    const uint8_t values[] = {0, 1, 15, 16, 17, 31, 32, 48, 64, 100, 127, 128, 129, 191, 200, 239, 240, 254, 255};
    for (uint8_t r : values)
        for (uint8_t g : values)
            for (uint8_t b : values) pixels.insert(pixels.end(), {r, g, b});
    for (int v = 0; v < 256; ++v) pixels.insert(pixels.end(), {uint8_t(v), uint8_t(v), uint8_t(v)});
    return pixels;
}

// The two roads of the converter: the plain code alone, and the SSE2 road
// where the processor has it (the refills of colours inside the grid and the
// transposition of the levels to the planes).
struct Road {
    const char* name;
    bool vector;
};
const Road roads[] = {{"plain", false}, {"SSE2", true}};

// Sets the converter's road; false when the processor lacks that road.
bool take_Road(Color_Converter* converter, const Road& road) {
    if (road.vector && !converter->use_Vector) return false;
    converter->use_Vector = road.vector;
    return true;
}

TEST(Color_Converter, every_plane_count_matches_the_reference_on_random_grids) {
    const std::vector<uint8_t> pixels = sample_Pixels();
    const int16_t count = static_cast<int16_t>(pixels.size() / 3);
    for (const Road& road : roads)
        for (const Grid_Ink_Set& set : grid_Ink_Sets) {
            SCOPED_TRACE(std::string(road.name) + " road, " + std::to_string(set.planes) + " planes");
            Converter_Fixture f(set.ink_Set, random_Section(set.planes, 77 + set.ink_Set), count);
            if (!take_Road(f.converter, road)) continue;
            // Twice: the second run converts mostly from the cache.
            for (int pass = 0; pass < 2; ++pass) {
                const std::vector<uint8_t> out = f.convert(pixels, set.planes, count, 0, count);
                for (int x = 0; x < count; ++x)
                    for (int p = 0; p < set.planes; ++p)
                        ASSERT_EQ(out[p * count + x], reference_Level(f.section.data() + p * grid_Size, pixels[3 * x],
                                                                      pixels[3 * x + 1], pixels[3 * x + 2]))
                            << "pass " << pass << " pixel " << x << " plane " << p;
            }
            // Both roads refilled colours; the plain road alone on the plain code.
            EXPECT_GT(f.converter->road_Refills[0], 0u);
            EXPECT_EQ(f.converter->road_Refills[1] > 0, road.vector);
        }
}

// Pixels that walk every value of each axis with the others held at the
// grid's edges (0, 1, 254, 255), a node value and values between nodes, the
// colours beside the grey axis, and runs of colours that share one cache slot
// with different high nibbles, alternating and repeated.
std::vector<uint8_t> axis_Pixels() {
    std::vector<uint8_t> pixels;
    const uint8_t others[] = {0, 1, 16, 128, 254, 255};
    for (int axis = 0; axis < 3; ++axis)
        for (uint8_t o1 : others)
            for (uint8_t o2 : {uint8_t(0), uint8_t(1), uint8_t(100), uint8_t(255)})
                for (int v = 0; v < 256; ++v) {
                    uint8_t c[3] = {o1, o2, o1};
                    c[axis] = static_cast<uint8_t>(v);
                    pixels.insert(pixels.end(), c, c + 3);
                }
    for (int v = 0; v < 256; ++v)
        for (int d : {-1, 1}) {
            const uint8_t near = static_cast<uint8_t>(std::min(255, std::max(0, v + d)));
            pixels.insert(pixels.end(), {uint8_t(v), uint8_t(v), near});
            pixels.insert(pixels.end(), {near, uint8_t(v), uint8_t(v)});
        }
    // Slot 2114 (low nibbles 8, 4, 2) under sixteen tags, alternating, then repeated.
    for (int round = 0; round < 3; ++round)
        for (int tag = 0; tag < 16; ++tag)
            for (int repeat = 0; repeat <= round; ++repeat)
                pixels.insert(pixels.end(),
                              {uint8_t(tag << 4 | 8), uint8_t((15 - tag) << 4 | 4), uint8_t(tag << 4 | 2)});
    return pixels;
}

TEST(Color_Converter, the_sse2_road_gives_the_plain_levels_on_every_axis_value_and_slot_collision) {
    const std::vector<uint8_t> pixels = axis_Pixels();
    const int16_t count = static_cast<int16_t>(pixels.size() / 3);
    struct Grid_Kind {
        const char* name;
        std::vector<uint8_t> (*section)(int planes);
    };
    // Random bytes, and every node full: the largest sums, where a level
    // must still come to at most 255.
    const Grid_Kind kinds[] = {
        {"random", [](int planes) { return random_Section(planes, 31 + planes); }},
        {"full", [](int planes) { return std::vector<uint8_t>(planes * grid_Size, 255); }},
    };
    for (const Grid_Kind& kind : kinds)
        for (const Grid_Ink_Set& set : grid_Ink_Sets) {
            SCOPED_TRACE(std::string(kind.name) + " grids, " + std::to_string(set.planes) + " planes");
            Converter_Fixture plain(set.ink_Set, kind.section(set.planes), count);
            Converter_Fixture vector(set.ink_Set, kind.section(set.planes), count);
            ASSERT_TRUE(take_Road(plain.converter, roads[0]));
            if (!take_Road(vector.converter, roads[1])) GTEST_SKIP() << "no SSE2 on this processor";
            const std::vector<uint8_t> expected = plain.convert(pixels, set.planes, count, 0, count);
            const std::vector<uint8_t> out = vector.convert(pixels, set.planes, count, 0, count);
            for (int x = 0; x < count; ++x)
                for (int p = 0; p < set.planes; ++p)
                    ASSERT_EQ(out[p * count + x], expected[p * count + x])
                        << "pixel " << x << " (" << int(pixels[3 * x]) << ", " << int(pixels[3 * x + 1]) << ", "
                        << int(pixels[3 * x + 2]) << ") plane " << p;
            // Every slot holds the same colour and levels on both roads.
            for (uint32_t s = 0; s < Color_Converter::cache_Slots; ++s) {
                ASSERT_EQ(vector.converter->get_Cache_Key(s), plain.converter->get_Cache_Key(s)) << "slot " << s;
                ASSERT_EQ(memcmp(vector.converter->get_Cache_Levels(s), plain.converter->get_Cache_Levels(s), 6), 0)
                    << "slot " << s;
            }
            // The colours inside the grid off the grey axis took the SSE2 road,
            // the others (on an edge, or grey) the plain code.
            EXPECT_GT(vector.converter->road_Refills[1], 0u);
            EXPECT_GT(vector.converter->road_Refills[0], 0u);
            EXPECT_EQ(vector.converter->road_Refills[0] + vector.converter->road_Refills[1],
                      plain.converter->road_Refills[0]);
            EXPECT_EQ(plain.converter->road_Refills[1], 0u);
        }
}

// Runs of every length around the widths the conversion works in (sixteen
// pixels, chunks of 256) from several first pixels, on planes wider than the
// run: each pixel's levels are those of the reference, and every byte outside
// the run keeps its fill, on both roads.
TEST(Color_Converter, runs_across_the_chunks_write_their_pixels_and_nothing_else) {
    const int lengths[] = {1, 2, 15, 16, 17, 31, 255, 256, 257, 271, 512, 529, 700};
    const int firsts[] = {0, 1, 13};
    const int16_t stride = 720;
    std::vector<uint8_t> pixels;
    for (int x = 0; x < stride; ++x) {
        // Runs of one colour (some across a chunk's end) among changing colours.
        const int c = x % 50 < 20 ? x / 50 : x;
        pixels.insert(pixels.end(), {uint8_t(c * 37 + 3), uint8_t(255 - c * 11), uint8_t(c * 5 + 1)});
    }
    for (const Road& road : roads)
        for (const Grid_Ink_Set& set : grid_Ink_Sets) {
            const std::vector<uint8_t> section = random_Section(set.planes, 90 + set.ink_Set);
            for (int first : firsts)
                for (int length : lengths) {
                    if (first + length > stride) continue;
                    SCOPED_TRACE(std::string(road.name) + " road, " + std::to_string(set.planes) + " planes, first " +
                                 std::to_string(first) + ", length " + std::to_string(length));
                    Converter_Fixture f(set.ink_Set, section, stride);
                    if (!take_Road(f.converter, road)) continue;
                    const std::vector<uint8_t> out =
                        f.convert(pixels, set.planes, stride, int16_t(first), int16_t(length));
                    for (int p = 0; p < set.planes; ++p)
                        for (int x = 0; x < stride; ++x) {
                            const bool inside = x >= first && x < first + length;
                            const uint8_t expected =
                                inside ? reference_Level(section.data() + p * grid_Size, pixels[3 * x],
                                                         pixels[3 * x + 1], pixels[3 * x + 2])
                                       : 0xEE;
                            ASSERT_EQ(out[p * stride + x], expected) << "plane " << p << " x " << x;
                        }
                }
        }
}

TEST(Color_Converter, starts_with_every_cache_slot_empty) {
    Converter_Fixture f(2, std::vector<uint8_t>(4 * grid_Size, 0), 1);
    ASSERT_NE(f.converter, nullptr);
    for (uint32_t s = 0; s < Color_Converter::cache_Slots; ++s) {
        ASSERT_EQ(f.converter->get_Cache_Key(s), 0xFF000000u);
        for (int p = 0; p < 6; ++p) ASSERT_EQ(f.converter->get_Cache_Levels(s)[p], 0);
    }
}

TEST(Color_Converter, colours_sharing_a_slot_replace_each_other) {
    Converter_Fixture f(1, random_Section(3, 5), 1);
    const std::vector<uint8_t> first = f.convert({200, 100, 50}, 3, 1, 0, 1);
    EXPECT_EQ(f.converter->get_Cache_Key(2114), 0x00C86432u);
    EXPECT_EQ(std::vector<uint8_t>(f.converter->get_Cache_Levels(2114), f.converter->get_Cache_Levels(2114) + 3),
              first);

    const std::vector<uint8_t> other = f.convert({216, 116, 66}, 3, 1, 0, 1);
    EXPECT_EQ(f.converter->get_Cache_Key(2114), 0x00D87442u);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(other[p], reference_Level(f.section.data() + p * grid_Size, 216, 116, 66));
    // The first colour's levels are its worked weights over its corners.
    for (int p = 0; p < 3; ++p) {
        uint32_t sum = 0;
        for (int k = 0; k < 8; ++k) sum += worked_Weight[k] * f.section[p * grid_Size + worked_Corner[k]];
        EXPECT_EQ(first[p], sum >> 16) << "plane " << p;
    }

    // A miss again, computed afresh: a changed grid shows in the result.
    f.section[1032] ^= 0xFF;
    const std::vector<uint8_t> again = f.convert({200, 100, 50}, 3, 1, 0, 1);
    EXPECT_EQ(f.converter->get_Cache_Key(2114), 0x00C86432u);
    EXPECT_EQ(again[0], reference_Level(f.section.data(), 200, 100, 50));
    EXPECT_NE(again[0], first[0]);
    f.section[1032] ^= 0xFF;
    EXPECT_EQ(f.convert({200, 100, 50}, 3, 1, 0, 1)[1], first[1]);
}

TEST(Color_Converter, a_repeated_colour_is_a_hit_with_the_levels_of_its_first_conversion) {
    Converter_Fixture f(3, random_Section(6, 9), 3);
    const std::vector<uint8_t> pixels = {200, 100, 50, 200, 100, 50, 200, 100, 50};
    const std::vector<uint8_t> first = f.convert(pixels, 6, 3, 0, 1);
    // Change every grid: a hit must not read them.
    for (uint8_t& byte : f.section) byte = static_cast<uint8_t>(byte + 1);
    const std::vector<uint8_t> out = f.convert(pixels, 6, 3, 1, 2);
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(out[p * 3 + 0], 0xEE) << "pixel 0 is outside the run";
        EXPECT_EQ(out[p * 3 + 1], first[p * 3]);
        EXPECT_EQ(out[p * 3 + 2], first[p * 3]);
    }
}

TEST(Color_Converter, writes_only_the_pixels_of_the_run_on_every_plane) {
    std::vector<uint8_t> pixels;
    for (int x = 0; x < 20; ++x) pixels.insert(pixels.end(), {uint8_t(12 * x), uint8_t(255 - 5 * x), uint8_t(7 * x)});
    const int16_t stride = 24;  // wider than the run: the gap must stay untouched
    for (uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        const int planes[] = {1, 3, 4, 6};
        const int n = planes[mode];
        Converter_Fixture f(mode, mode == 0 ? identity_Curve() : random_Section(n, 3), stride);
        EXPECT_EQ(f.convert(pixels, n, stride, 10, 0), std::vector<uint8_t>(n * stride, 0xEE)) << "count 0";
        const std::vector<uint8_t> all = f.convert(pixels, n, stride, 0, 20);
        const std::vector<uint8_t> tail = f.convert(pixels, n, stride, 10, 10);
        for (int p = 0; p < n; ++p)
            for (int x = 0; x < stride; ++x) {
                const uint8_t expected = x >= 10 && x < 20 ? all[p * stride + x] : 0xEE;
                ASSERT_EQ(tail[p * stride + x], expected) << "plane " << p << " x " << x;
            }
    }
}

TEST(Color_Converter, a_mode_outside_the_ink_sets_writes_nothing) {
    Converter_Fixture f(4, random_Section(6, 1), 4);
    EXPECT_EQ(f.convert({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6, 4, 0, 4), std::vector<uint8_t>(24, 0xEE));
}

TEST(Color_Converter, the_six_stored_bytes_change_no_output) {
    const uint8_t six[6] = {1, 2, 3, 250, 251, 252};
    const std::vector<uint8_t> pixels = sample_Pixels();
    const int16_t count = static_cast<int16_t>(pixels.size() / 3);
    Converter_Fixture plain(3, random_Section(6, 4), count);
    Converter_Fixture other(3, random_Section(6, 4), count, six);
    EXPECT_EQ(plain.convert(pixels, 6, count, 0, count), other.convert(pixels, 6, count, 0, count));
}

TEST(Color_Converter, an_exhausted_allocator_gives_no_converter) {
    seams::reset_All();
    const uint8_t* table[256] = {};
    seams::fail_Nothrow_Allocation(1);
    EXPECT_EQ(create_Color_Converter(1, table, zero_Bytes, 8), nullptr);
    seams::stop_Failing_Allocations();
    destroy_Color_Converter(nullptr);
}

TEST(Color_Converter, converting_a_run_allocates_nothing) {
    Converter_Fixture f(3, random_Section(6, 2), 300);
    std::vector<uint8_t> pixels;
    for (int x = 0; x < 300; ++x) pixels.insert(pixels.end(), {uint8_t(x), uint8_t(x * 3), uint8_t(x * 7)});
    std::vector<uint8_t> out(6 * 300);
    seams::reset_Allocation_Count();
    convert_Pixels(f.converter, pixels.data(), 0, 0, 0, out.data(), 0, 300);
    EXPECT_EQ(seams::nothrow_Allocations(), 0);
}

}  // namespace

// The 16.16 helpers, then the grid cell (weights and corners) of the worked
// colours: (200, 100, 50), grey, a colour on node 16, white and black.
#include <gtest/gtest.h>

#include "colour/fixed_point.h"
#include "colour/grid_cell.h"

namespace {

TEST(Fixed_Point, grid_position_of_each_component) {
    EXPECT_EQ(fixed::grid_Position(255), 0u);
    EXPECT_EQ(fixed::grid_Position(0), 0x100000u);
    EXPECT_EQ(fixed::grid_Position(200), 226163u);
    EXPECT_EQ(fixed::grid_Position(100), 637369u);
    EXPECT_EQ(fixed::grid_Position(50), 842972u);
    EXPECT_EQ(fixed::grid_Position(128), 522231u);
}

TEST(Fixed_Point, index_fraction_and_complement) {
    EXPECT_EQ(fixed::grid_Index(226163), 3u);
    EXPECT_EQ(fixed::grid_Fraction(226163), 29555u);
    EXPECT_EQ(fixed::grid_Index(0x100000), 16u);
    EXPECT_EQ(fixed::grid_Fraction(0x100000), 0u);
    EXPECT_EQ(fixed::complement(0), 0x10000u);
    EXPECT_EQ(fixed::complement(0xFFFF), 1u);
    EXPECT_EQ(fixed::complement(29555), 35981u);
}

TEST(Fixed_Point, products_shift_back_and_one_times_one_is_one) {
    EXPECT_EQ(fixed::multiply_Shift(0x8000, 0x8000), 0x4000u);
    EXPECT_EQ(fixed::multiply_Shift(0x10000, 0xFFFF), 0xFFFFu);
    // The unsigned 32-bit product wraps for one × one; the share rule does not.
    EXPECT_EQ(fixed::multiply_Shift(0x10000, 0x10000), 0u);
    EXPECT_EQ(fixed::multiply_Shares(0x10000, 0x10000), 0x10000u);
    EXPECT_EQ(fixed::multiply_Shares(0x10000, 0x8000), 0x8000u);
    EXPECT_EQ(fixed::multiply_Shares(0xFFFF, 0xFFFF), 0xFFFEu);
}

struct Cell_Case {
    const char* name;
    uint32_t r, g, b;
    uint32_t weight[8];
    uint32_t corner[8];
};

const Cell_Case cell_Cases[] = {
    {"worked example (200, 100, 50)",
     200,
     100,
     50,
     {1355, 8521, 3583, 22519, 1113, 6999, 2943, 18497},
     {1032, 1033, 1049, 1050, 1321, 1322, 1338, 1339}},
    // Grey runs on the diagonal only: corners 2149 and 2456.
    {"grey (128, 128, 128)",
     128,
     128,
     128,
     {2057, 0, 0, 0, 0, 0, 0, 63479},
     {2149, 2150, 2166, 2167, 2438, 2439, 2455, 2456}},
    // Red on node 16 never steps past the grid; green on node 0 has fraction 0.
    {"(0, 255, 128) on node 16 of red",
     0,
     255,
     128,
     {2057, 63479, 0, 0, 0, 0, 0, 0},
     {4631, 4632, 4648, 4649, 4631, 4632, 4648, 4649}},
    {"white", 255, 255, 255, {0x10000, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 17, 18, 289, 290, 306, 307}},
    {"black", 0, 0, 0, {0x10000, 0, 0, 0, 0, 0, 0, 0}, {4912, 4912, 4912, 4912, 4912, 4912, 4912, 4912}},
    // Not grey: the 1.0 × 1.0 rule must hold for w00 and w000 off the diagonal too.
    {"(255, 255, 0) blue on node 16",
     255,
     255,
     0,
     {0x10000, 0, 0, 0, 0, 0, 0, 0},
     {16, 16, 33, 33, 305, 305, 322, 322}},
};

TEST(Grid_Cell, weights_and_corners_of_the_worked_colours) {
    for (const Cell_Case& c : cell_Cases) {
        SCOPED_TRACE(c.name);
        Grid_Cell cell;
        locate_Cell(c.r, c.g, c.b, cell);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(cell.weight[k], c.weight[k]) << "weight " << k;
            EXPECT_EQ(cell.corner[k], c.corner[k]) << "corner " << k;
        }
    }
}

TEST(Grid_Cell, weights_sum_to_one_on_grey_and_fall_short_by_at_most_six_off_it) {
    Grid_Cell cell;
    locate_Cell(200, 100, 50, cell);
    uint32_t sum = 0;
    for (uint32_t w : cell.weight) sum += w;
    EXPECT_EQ(sum, 65530u);
    for (uint32_t v = 0; v < 256; ++v) {
        locate_Cell(v, v, v, cell);
        sum = 0;
        for (uint32_t w : cell.weight) sum += w;
        EXPECT_EQ(sum, 0x10000u) << "grey " << v;
    }
    for (uint32_t r = 0; r < 256; r += 5)
        for (uint32_t g = 0; g < 256; g += 7)
            for (uint32_t b = 0; b < 256; b += 3) {
                locate_Cell(r, g, b, cell);
                sum = 0;
                for (int k = 0; k < 8; ++k) {
                    sum += cell.weight[k];
                    ASSERT_LT(cell.corner[k], grid_Bytes);
                }
                ASSERT_LE(sum, 0x10000u);
                ASSERT_GE(sum, 0x10000u - 6);
            }
}

// The converter locates its cells through tables made once; each value on
// each axis, beside values at both ends of the others and on grey, gives the
// cell of the divisions.
TEST(Grid_Cell, the_axis_tables_give_the_cells_of_the_divisions) {
    Grid_Axes axes;
    axes.fill();
    const uint32_t others[] = {0, 1, 128, 254, 255};
    for (uint32_t v = 0; v < 256; ++v)
        for (uint32_t o : others) {
            const uint32_t colours[4][3] = {{v, o, o}, {o, v, o}, {o, o, v}, {v, v, v}};
            for (const auto& c : colours) {
                Grid_Cell direct, tabled;
                locate_Cell(c[0], c[1], c[2], direct);
                locate_Cell(axes, c[0], c[1], c[2], tabled);
                for (int k = 0; k < 8; ++k) {
                    ASSERT_EQ(tabled.weight[k], direct.weight[k])
                        << c[0] << " " << c[1] << " " << c[2] << " weight " << k;
                    ASSERT_EQ(tabled.corner[k], direct.corner[k])
                        << c[0] << " " << c[1] << " " << c[2] << " corner " << k;
                }
            }
        }
}

}  // namespace

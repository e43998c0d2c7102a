// The constant halftone tables: the facts they are known by, spot values at
// the ends of the listed lines, and the selectors and level maps held against
// their listed runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "halftone/diffusion.h"
#include "halftone/halftone_tables.h"
#include "reference_model.h"

namespace {

// A run of levels first..last (inclusive) with one value.
struct Run {
    int first;
    int last;
    int value;
};

// Checks that runs cover every level 0..255 exactly once and that table
// holds their values.
template <class T>
void expect_Runs(const T* table, const std::vector<Run>& runs, const char* name) {
    // Counting visits catches gaps and overlaps in the listed runs: a level left out ends at 0,
    // one listed twice at 2. Runs must stay within 0 to 255, as they index both arrays unchecked.
    int covered[256] = {};
    for (const Run& r : runs) {
        for (int l = r.first; l <= r.last; ++l) {
            ++covered[l];
            EXPECT_EQ(int(table[l]), r.value) << name << " level " << l;
        }
    }
    for (int l = 0; l < 256; ++l) EXPECT_EQ(covered[l], 1) << name << " level " << l;
}

// Runs of one class: the class and its level ranges.
std::vector<Run> class_Runs(const std::vector<std::pair<Weight_Class, std::vector<std::pair<int, int>>>>& list) {
    std::vector<Run> runs;
    for (const auto& c : list)
        for (const auto& range : c.second) runs.push_back({range.first, range.second, c.first});
    return runs;
}

}  // namespace

TEST(Threshold_Noise, row_0_holds_1_to_256_four_times_each) {
    std::map<int32_t, int> count;
    for (int pos = 0; pos < 1024; ++pos) ++count[Threshold_Noise[0][pos]];
    // 256 values four times each fill all 1024 positions, so no other value can hide. The size is
    // taken first, as count[v] below inserts any value that is missing.
    ASSERT_EQ(count.size(), 256u);
    for (int v = 1; v <= 256; ++v) EXPECT_EQ(count[v], 4) << v;
}

TEST(Threshold_Noise, rows_1_and_2_are_2_and_4_times_row_0) {
    // A selector value of 0, 1 or 2 thus scales the same noise by 1, 2 or 4: position 0 holds 178,
    // 356 and 712 in the three rows.
    for (int pos = 0; pos < 1024; ++pos) {
        EXPECT_EQ(Threshold_Noise[1][pos], 2 * Threshold_Noise[0][pos]) << pos;
        EXPECT_EQ(Threshold_Noise[2][pos], 4 * Threshold_Noise[0][pos]) << pos;
    }
}

TEST(Threshold_Noise, line_ends_hold_the_listed_values) {
    // First and last position of each listed line of 64.
    const int32_t listed[16][2] = {{178, 184}, {141, 256}, {28, 30},   {167, 90}, {234, 83}, {66, 191},
                                   {141, 223}, {46, 131},  {111, 173}, {21, 95},  {27, 83},  {200, 207},
                                   {48, 86},   {17, 132},  {108, 30},  {71, 33}};
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(Threshold_Noise[0][line * 64], listed[line][0]) << line;
        EXPECT_EQ(Threshold_Noise[0][line * 64 + 63], listed[line][1]) << line;
    }
    EXPECT_EQ(Threshold_Noise[0][1], 192);
}

TEST(Threshold_Bases, entry_0_is_0_and_every_other_entry_odd_within_the_listed_range) {
    struct Case {
        const char* name;
        const int32_t* base;
        int32_t largest;
    };
    const Case cases[] = {{"S1", Base_S1, 3823}, {"S4", Base_S4, 2233}, {"S5", Base_S5, 1331},
                          {"S6", Base_S6, 907},  {"S7", Base_S7, 495},  {"Two_Drop", Base_Two_Drop, 3813}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.base[0], 0) << c.name;
        // The largest entry is searched for over all levels because it need not be the last: S4
        // peaks at 2233, while its level 255 holds 1573.
        int32_t largest = 0;
        for (int l = 1; l < 256; ++l) {
            // A remainder of 1 also rules out negative entries, since an odd negative number gives
            // -1 in C++.
            EXPECT_EQ(c.base[l] % 2, 1) << c.name << " level " << l;
            largest = std::max(largest, c.base[l]);
        }
        EXPECT_EQ(largest, c.largest) << c.name;
    }
    EXPECT_EQ(Base_Two_Drop[128], 1);
}

TEST(Threshold_Bases, line_ends_hold_the_listed_values) {
    // Levels 31, 127, 128 and 255 of each set.
    struct Case {
        const char* name;
        const int32_t* base;
        int32_t at_31, at_127, at_128, at_255;
    };
    // Levels 127 and 128 straddle the middle, where the two-drop bases fall from 3813 to 1 while
    // the other sets move by 84 at most.
    const Case cases[] = {{"S1", Base_S1, 891, 1569, 1485, 3823}, {"S4", Base_S4, 467, 1169, 1161, 1573},
                          {"S5", Base_S5, 275, 903, 823, 1169},   {"S6", Base_S6, 161, 479, 481, 907},
                          {"S7", Base_S7, 101, 279, 283, 479},    {"Two_Drop", Base_Two_Drop, 1333, 3813, 1, 3807}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.base[31], c.at_31) << c.name;
        EXPECT_EQ(c.base[127], c.at_127) << c.name;
        EXPECT_EQ(c.base[128], c.at_128) << c.name;
        EXPECT_EQ(c.base[255], c.at_255) << c.name;
    }
}

TEST(Noise_Row_Selectors, follow_the_listed_runs) {
    // The value of each run is the noise row for its levels; a run can be one level long, as 87 is
    // in S1. S6 and S7 are absent because their sets carry no selector.
    expect_Runs(Noise_Row_S1,
                {{0, 62, 0},
                 {63, 69, 2},
                 {70, 83, 0},
                 {84, 86, 2},
                 {87, 87, 1},
                 {88, 121, 0},
                 {122, 123, 1},
                 {124, 131, 2},
                 {132, 133, 1},
                 {134, 167, 0},
                 {168, 168, 1},
                 {169, 171, 2},
                 {172, 185, 0},
                 {186, 192, 2},
                 {193, 255, 0}},
                "S1");
    expect_Runs(Noise_Row_S4,
                {{0, 124, 0},
                 {125, 139, 2},
                 {140, 167, 0},
                 {168, 173, 2},
                 {174, 175, 1},
                 {176, 244, 0},
                 {245, 246, 1},
                 {247, 255, 2}},
                "S4");
    expect_Runs(Noise_Row_S5, {{0, 248, 0}, {249, 255, 2}}, "S5");
    expect_Runs(
        Noise_Row_Two_Drop,
        {{0, 31, 0},    {32, 34, 2},   {35, 41, 0},   {42, 43, 2},   {44, 60, 0},   {61, 61, 1},   {62, 65, 2},
         {66, 66, 1},   {67, 83, 0},   {84, 84, 1},   {85, 85, 2},   {86, 92, 0},   {93, 96, 2},   {97, 159, 0},
         {160, 162, 2}, {163, 169, 0}, {170, 171, 2}, {172, 188, 0}, {189, 189, 1}, {190, 193, 2}, {194, 194, 1},
         {195, 211, 0}, {212, 212, 1}, {213, 213, 2}, {214, 220, 0}, {221, 224, 2}, {225, 255, 0}},
        "Two_Drop");
}

TEST(Noise_Row_Selectors, two_drop_reads_the_row_of_S1_at_twice_the_level_mod_128) {
    // Levels 42 and 170 both look up S1 at level 84 and get row 2. Because of the remainder, the
    // upper half repeats the lower one.
    for (int l = 0; l < 256; ++l) EXPECT_EQ(Noise_Row_Two_Drop[l], Noise_Row_S1[2 * (l % 128)]) << l;
}

TEST(Level_Maps, every_level_has_exactly_the_class_of_its_listed_run) {
    // Here the run value is a class, turned into an int by class_Runs. A class may own several
    // separate ranges, and expect_Runs fails if two classes claim the same level.
    expect_Runs(
        W1,
        class_Runs({{k2, {{0, 1}, {254, 255}}},
                    {k3, {{2, 2}, {253, 253}}},
                    {k4, {{3, 5}, {250, 252}}},
                    {k5, {{6, 14}, {82, 83}, {172, 173}, {241, 249}}},
                    {k9, {{15, 32}, {63, 66}, {72, 78}, {84, 117}, {138, 171}, {177, 183}, {189, 192}, {223, 240}}},
                    {k10, {{33, 33}, {222, 222}}},
                    {k12, {{34, 40}, {50, 62}, {67, 69}, {118, 124}, {131, 137}, {186, 188}, {193, 205}, {215, 221}}},
                    {k8, {{41, 49}, {206, 214}}},
                    {k6, {{70, 71}, {184, 185}}},
                    {k7, {{79, 81}, {174, 176}}},
                    {k11, {{125, 130}}}}),
        "W1");
    expect_Runs(W4,
                class_Runs({{k1, {{0, 1}}},
                            {k2, {{2, 2}}},
                            {k3, {{3, 4}}},
                            {k4, {{5, 10}}},
                            {k5, {{11, 28}, {164, 167}}},
                            {k9, {{29, 64}, {126, 133}, {144, 157}, {168, 235}}},
                            {k10, {{65, 66}}},
                            {k12, {{67, 81}, {100, 125}, {134, 139}, {236, 248}}},
                            {k8, {{82, 99}}},
                            {k6, {{140, 143}}},
                            {k7, {{158, 163}}},
                            {k11, {{249, 255}}}}),
                "W4");
    expect_Runs(W5,
                class_Runs({{k1, {{0, 2}}},
                            {k2, {{3, 4}}},
                            {k3, {{5, 9}}},
                            {k4, {{10, 20}}},
                            {k5, {{21, 57}}},
                            {k9, {{58, 127}, {251, 255}}},
                            {k10, {{128, 132}}},
                            {k12, {{133, 162}, {200, 250}}},
                            {k8, {{163, 199}}}}),
                "W5");
    expect_Runs(W6,
                class_Runs({{k1, {{0, 4}}},
                            {k2, {{5, 11}}},
                            {k3, {{12, 20}}},
                            {k4, {{21, 42}}},
                            {k5, {{43, 114}}},
                            {k9, {{115, 208}, {218, 255}}},
                            {k8, {{209, 217}}}}),
                "W6");
    expect_Runs(W7,
                class_Runs({{k1, {{0, 8}}},
                            {k2, {{9, 22}}},
                            {k3, {{23, 40}}},
                            {k4, {{41, 84}, {103, 103}, {121, 121}}},
                            {k5, {{85, 102}, {104, 120}, {122, 162}, {164, 170}, {172, 228}}},
                            {k9, {{163, 163}, {171, 171}, {229, 255}}}}),
                "W7");
}

TEST(Level_Maps, W1_is_symmetric_and_two_drop_reads_W1_at_twice_the_level_mod_128) {
    for (int l = 0; l < 256; ++l) {
        // Mirrored levels share a class: 33 and 222 are both k10.
        EXPECT_EQ(W1[l], W1[255 - l]) << l;
        // Level 190 reads W1 at 2 * 62 = 124 and so has class k12, the spot used for the two-drop
        // set in the next test.
        EXPECT_EQ(W_Two_Drop[l], W1[2 * (l % 128)]) << l;
    }
}

// Each set reads its own tables: its bases at levels 127 and 255, its noise
// rows at levels where its selector parts from those of the other sets, and
// its class at a level where its map parts from the other maps.
TEST(Table_Sets, each_reads_its_own_bases_selectors_and_level_map) {
    struct Spot {
        int level;
        uint32_t row;
    };
    struct Case {
        const char* name;
        const Table_Set* set;
        int32_t base_127, base_255;
        std::vector<Spot> rows;  // none: no selectors, noise row 0 for every level
        int class_Level;
        Weight_Class k;
    };
    // A set that points at another set's map fails at its class level. Level 103, for example, is
    // k4 in W7 but k9, k12, k9 and k5 in W1, W4, W5 and W6.
    const Case cases[] = {
        {"S1", &S1, 1569, 3823, {{87, 1}, {63, 2}}, 125, k11},
        {"S4", &S4, 1169, 1573, {{174, 1}, {125, 2}}, 249, k11},
        {"S5", &S5, 903, 1169, {{125, 0}, {249, 2}}, 130, k10},
        {"S6", &S6, 479, 907, {}, 5, k2},
        {"S7", &S7, 279, 479, {}, 103, k4},
        {"Two_Drop", &Two_Drop_Set, 3813, 3807, {{61, 1}, {32, 2}}, 190, k12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set->base[0], 0);
        EXPECT_EQ(c.set->base[127], c.base_127);
        EXPECT_EQ(c.set->base[255], c.base_255);
        // Asserted, not just expected, since the next line would otherwise index a null selector.
        // It also demands that S6 and S7 have none.
        ASSERT_EQ(c.set->noise_Row == nullptr, c.rows.empty());
        for (const Spot& spot : c.rows) EXPECT_EQ(c.set->noise_Row[spot.level], spot.row) << spot.level;
        EXPECT_EQ(c.set->weights[c.class_Level], c.k);
    }
    EXPECT_EQ(Two_Drop_Set.base[128], 1);
}

// The kernels' split (masks over separately shifted terms) against the
// term-by-term floor divisions, for every 16-bit error and every class.
TEST(Weight_Classes, split_every_error_as_separately_rounded_terms) {
    for (int k = k1; k <= k12; ++k) {
        for (int32_t e = -32768; e <= 32767; ++e) {
            int32_t down, side;
            model::split(e, Weight_Class(k), down, side);
            // Pass and row start at zero, so what stands in them after the call is this one
            // error's shares, whether the kernel stores or adds.
            Plane_Pass p = {};
            int16_t row[3] = {0, 0, 0};
            p.err = row;
            p.acc = e;
            // Moving forward at column 0, the side share lands in row[0], while the down share is
            // held in pending. The model writes its down share straight into the row, so the two
            // are compared by share and not by row content.
            diffuse<+1>(p, Weight_Classes[k], 0);
            // ASSERT ends the test at the first mismatch, which keeps a broken class from printing
            // thousands of failures out of the 786432 cases.
            ASSERT_EQ(p.pending, down) << "k" << k + 1 << " e " << e;
            ASSERT_EQ(row[0], int16_t(side)) << "k" << k + 1 << " e " << e;
            ASSERT_EQ(p.acc, int16_t(e - down - side)) << "k" << k + 1 << " e " << e;
        }
    }
}

TEST(Weight_Classes, minus_one_rounds_every_term_down) {
    // With e = -1 each term is -1: one-term down shares give -1, the two-term
    // down shares of k7, k8 and k12 give -2.
    const int32_t down[12] = {-1, -1, -1, -1, -1, -1, -2, -2, -1, -1, -1, -2};
    // The side of k1 is 2 * -1 = -2, where rounding 2 * e / 16 in one step would give -1.
    const int32_t side[12] = {-2, -1, -2, -1, -2, -2, -2, -2, -1, -2, -2, -2};
    for (int k = k1; k <= k12; ++k) {
        Plane_Pass p = {};
        int16_t row[3] = {0, 0, 0};
        p.err = row;
        p.acc = -1;
        diffuse<+1>(p, Weight_Classes[k], 0);
        EXPECT_EQ(p.pending, down[k]) << "k" << k + 1;
        EXPECT_EQ(row[0], side[k]) << "k" << k + 1;
        // The shares can outweigh the error, and the rest then turns positive: k12 leaves -1 + 2 +
        // 2 = 3. The three parts still add up to e, so rounding loses nothing.
        EXPECT_EQ(p.acc, -1 - down[k] - side[k]) << "k" << k + 1;
    }
}

TEST(Weight_Classes, listed_examples) {
    struct Case {
        Weight_Class k;
        int32_t e, down, side, right;
    };
    // For 17 under k1, 17 / 16 rounds to 1, so down is 1, side is 2 and 14 carries on. Under k3
    // the side is 2 + 1 = 3, from 17 / 8 and 17 / 16.
    const Case cases[] = {{k1, -1, -1, -2, 2}, {k9, -1, -1, -1, 1}, {k3, 17, 2, 3, 12}, {k1, 17, 1, 2, 14}};
    for (const Case& c : cases) {
        Plane_Pass p = {};
        int16_t row[3] = {0, 0, 0};
        p.err = row;
        p.acc = c.e;
        diffuse<+1>(p, Weight_Classes[c.k], 0);
        EXPECT_EQ(p.pending, c.down);
        EXPECT_EQ(row[0], c.side);
        EXPECT_EQ(p.acc, c.right);
    }
}

TEST(Dither_Matrices, matrix_0_follows_its_formula_but_for_the_one_254) {
    const int D[2][2] = {{0, 3}, {2, 1}};  // [bit of y][bit of x]
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int v = 0;
            // The lowest bits of x and y weigh most, as k = 0 scales by 64. At y = 0, x = 1 gives
            // 3 * 64 = 192 and x = 2 gives 3 * 16 = 48.
            for (int k = 0; k < 4; ++k) v += (1 << (2 * (3 - k))) * D[(y >> k) & 1][(x >> k) & 1];
            // All four bit pairs give 3 here, so v is 3 * 85 = 255. With 254 in its place, level
            // 255 exceeds every entry in the model's strict comparison.
            if (y == 0 && x == 15) {
                EXPECT_EQ(v, 255);
                v = 254;
            }
            EXPECT_EQ(Dither_Matrices[0][y][x], v) << y << "," << x;
        }
    }
    const uint8_t row_0[16] = {0, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 254};
    for (int x = 0; x < 16; ++x) EXPECT_EQ(Dither_Matrices[0][0][x], row_0[x]) << x;
}

TEST(Dither_Matrices, matrix_1_is_four_cells_of_one_spiral) {
    // The top left quarter holds twice the spiral's step number, so halving it gives 0 to 63.
    int c[8][8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) c[y][x] = Dither_Matrices[1][y][x] / 2;
    // The spiral: 0 at (3, 3), then winding clockwise, each step to a neighbour.
    int at_y[64], at_x[64];
    // Turns the cell inside out, from step number to position, so that the walk can be checked one
    // step at a time.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            at_y[c[y][x]] = y;
            at_x[c[y][x]] = x;
        }
    EXPECT_EQ(at_y[0], 3);
    EXPECT_EQ(at_x[0], 3);
    EXPECT_EQ(at_y[1], 3);
    EXPECT_EQ(at_x[1], 4);  // first step to the right, then down: clockwise
    EXPECT_EQ(at_y[2], 4);
    for (int v = 1; v < 64; ++v) EXPECT_EQ(std::abs(at_y[v] - at_y[v - 1]) + std::abs(at_x[v] - at_x[v - 1]), 1) << v;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The quarters on the main diagonal count up from 0 and 1; the other two count down
            // from 254 and 255 on a copy of the spiral flipped across the other diagonal. The
            // upper quarters therefore hold even values and the lower ones odd, but for the one
            // cut to 254.
            int v;
            if (y < 8 && x < 8)
                v = 2 * c[y][x];
            else if (y >= 8 && x >= 8)
                v = 2 * c[y - 8][x - 8] + 1;
            else if (y < 8)
                v = 254 - 2 * c[7 - (x - 8)][7 - y];
            else
                v = std::min(255 - 2 * c[7 - x][7 - (y - 8)], 254);
            // Step 0 of the lower left quarter falls at y = 12, x = 4, where 255 is cut to 254.
            EXPECT_EQ(Dither_Matrices[1][y][x], v) << y << "," << x;
        }
    }
    EXPECT_EQ(Dither_Matrices[1][3][3], 0);
    EXPECT_EQ(Dither_Matrices[1][11][11], 1);
}

TEST(Dither_Matrices, hold_254_twice_and_255_never) {
    for (int m = 0; m < 2; ++m) {
        int count_254 = 0, count_255 = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                count_254 += Dither_Matrices[m][y][x] == 254;
                count_255 += Dither_Matrices[m][y][x] == 255;
            }
        // In matrix 0 one 254 replaces the formula's 255 and the other, at y = 8, x = 7, is 252 +
        // 2 by the formula. In matrix 1 they lie at y = 4, x = 12 and at y = 12, x = 4.
        EXPECT_EQ(count_254, 2) << m;
        EXPECT_EQ(count_255, 0) << m;
    }
    EXPECT_EQ(Dither_Matrices[0][8][7], 254);
}

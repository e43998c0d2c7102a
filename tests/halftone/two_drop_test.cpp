// The two-drop kernels (four inks; six inks with three or with six two-drop
// planes): against the reference model in every setting, then the three-level
// rule at its edges, the ordered-dither forms, the output layouts and what
// table_Set, both_Passes and the method change.
#include <gtest/gtest.h>

#include <vector>

#include "engine_and_model.h"
#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"
#include "reference_model.h"

namespace {

// A kernel by the ink set and variant that choose it at res_Code 0, with its
// output planes: per input plane its one-drop plane (a one-bit plane's only
// plane) and its two-drop plane, -1 for a one-bit plane.
struct Kernel {
    const char* name;
    uint32_t ink_Set, variant;
    int out_Planes;
    int one_Drop[6], two_Drop[6];
    int16_t shift_Other;  // what the engine gives it
};
const Kernel kernels[] = {
    {"four inks, variant 1", 2, 1, 7, {0, 2, 4, 6}, {1, 3, 5, -1}, 4},
    {"four inks, variant 2", 2, 2, 7, {0, 2, 4, 6}, {1, 3, 5, -1}, 4},
    {"six inks, three two-drop planes", 3, 1, 9, {0, 2, 4, 8, 6, 7}, {1, 3, 5, -1, -1, -1}, 4},
    {"six inks, six two-drop planes", 3, 2, 12, {0, 2, 4, 10, 6, 8}, {1, 3, 5, 11, 7, 9}, 5},
};

std::vector<uint32_t> methods_Of(const Kernel& k) {
    return k.ink_Set == 2 ? std::vector<uint32_t>{0, 1, 2, 3} : std::vector<uint32_t>{0, 1};
}

// An engine of one kernel with an input row and an output row of its size.
struct Two_Drop_Engine {
    const Kernel& kernel;
    Engine engine;
    int width, planes;
    std::vector<uint8_t> in, out;

    Two_Drop_Engine(const Kernel& k, uint32_t method, int width)
        : kernel(k),
          engine(create_Halftone_Engine(k.ink_Set, method, uint16_t(width), k.variant, 0, nullptr)),
          width(width),
          planes(plane_Count(k.ink_Set)),
          in(size_t(planes) * width, 0),
          out(size_t(k.out_Planes) * (engine ? engine->plane_Bytes() : 0), 0xEE) {}

    void fill(int p, int level) { std::fill(in.begin() + p * width, in.begin() + (p + 1) * width, uint8_t(level)); }
    void fill_All(int level) { std::fill(in.begin(), in.end(), uint8_t(level)); }
    void run(int y, int x0 = 0, int count = -1) {
        ASSERT_TRUE(run_Halftone_Engine(engine.get(), in.data(), out.data(), uint16_t(y), uint16_t(x0),
                                        uint16_t(count < 0 ? width : count)));
    }
    bool bit(int k, int d) const {
        return k >= 0 && (out[size_t(k) * engine->plane_Bytes() + d / 8] >> (7 - d % 8)) & 1;
    }
    // The drops of input plane p at dot column d: 0, 1 or 2, or -1 with both bits set.
    int drops(int p, int d) const {
        const bool one = bit(kernel.one_Drop[p], d), two = bit(kernel.two_Drop[p], d);
        return one && two ? -1 : one ? 1 : two ? 2 : 0;
    }
    // Dot columns set in output plane k over the first n columns.
    int count_Bits(int k, int n) const {
        int c = 0;
        for (int d = 0; d < n; ++d) c += bit(k, d);
        return c;
    }
    bool out_Blank() const { return out == std::vector<uint8_t>(out.size(), 0); }
};

// The threshold of the two-drop set for level L at noise position pos.
int32_t two_Drop_Threshold(int level, uint32_t pos) {
    return Threshold_Noise[Noise_Row_Two_Drop[level]][pos] + Base_Two_Drop[level];
}

// acc after diffusing e by class k: the right share.
int32_t right_Share(int32_t e, Weight_Class k) {
    int32_t down, side;
    model::split(e, k, down, side);
    return e - down - side;
}

// The first pixel of row 1 runs forward from noise position 192.
constexpr int odd_Row = 1;
const uint32_t first_Noise = uint32_t(Threshold_Noise[0][odd_Row]);

}  // namespace

// Every kernel and method against the model on both roads (the vector road
// as the processor allows; the two-drop kernels must not take it), with every
// kind of table set, one pass or both, a width that fills its last byte and
// one that does not, over mixed rows and then constant rows that carry the
// errors on.
TEST(Two_Drop_Kernels, match_the_model_in_every_setting) {
    for (bool vector : {false, true}) {
        for (const Kernel& k : kernels) {
            std::vector<uint32_t> methods = methods_Of(k);
            if (k.ink_Set == 2) methods.push_back(4);  // a method without a branch
            for (uint32_t method : methods) {
                for (int16_t table_Set : {int16_t(1), int16_t(0), int16_t(2), int16_t(4)}) {
                    for (int16_t both : {int16_t(0), int16_t(1)}) {
                        for (int width : {40, 37}) {
                            SCOPED_TRACE(testing::Message()
                                         << k.name << " vector " << vector << " method " << method << " set "
                                         << table_Set << " both " << both << " width " << width);
                            Engine_And_Model pair(
                                {k.ink_Set, method, 0, table_Set, both, 5, k.shift_Other, vector, k.variant}, width);
                            ASSERT_TRUE(pair.engine());
                            pair.run_Rows(k.ink_Set * 31 + method * 7 + uint32_t(table_Set) + uint32_t(width), 8);
                            if (HasFatalFailure()) return;
                            int y = 20;
                            for (int level : {0, 1, 127, 128, 129, 255}) {
                                const std::vector<uint8_t> in(size_t(plane_Count(k.ink_Set)) * width, uint8_t(level));
                                for (int r = 0; r < 3; ++r) pair.run_Row(in, y++, 0, width);
                                if (HasFatalFailure()) return;
                            }
                        }
                    }
                }
            }
        }
    }
}

// No engine reaches a two-drop kernel with more than one dot column per pixel
// (res_Code 0 gives rep 1); an engine made at res_Code 3 (rep 2) and turned to
// code 0 shows the kernels' replication and the dithers' one column per pixel.
TEST(Two_Drop_Kernels, match_the_model_with_two_dot_columns_per_pixel) {
    for (const Kernel& k : kernels) {
        for (uint32_t method : methods_Of(k)) {
            SCOPED_TRACE(testing::Message() << k.name << " method " << method);
            Engine_And_Model pair({k.ink_Set, method < 2 ? method : 0, 3, 1, 0, 5, k.shift_Other, false, k.variant},
                                  24);
            ASSERT_TRUE(pair.engine());
            ASSERT_EQ(pair.engine()->rep, 2);
            pair.engine()->res_Code = 0;
            pair.model().res_Code = 0;
            pair.engine()->method = method;
            pair.model().method = int(method);
            pair.run_Rows(method + 3, 8);
            if (HasFatalFailure()) return;
        }
    }
}

// At every dot column: level 0 no drop, 1 to 127 at most one, 128 to 255 one
// or two; never both bits of a pair; a one-bit plane no dot at level 0. The
// dot counts grow by twice the two-drop dots plus the one-drop dots.
TEST(Two_Drop_Kernels, drops_per_dot_follow_the_level_and_the_dot_counts_count_drops) {
    for (const Kernel& k : kernels) {
        for (uint32_t method : methods_Of(k)) {
            SCOPED_TRACE(testing::Message() << k.name << " method " << method);
            Two_Drop_Engine e(k, method, 64);
            ASSERT_TRUE(e.engine);
            Level_Source source(method * 13 + k.variant);
            uint32_t drops[6] = {};
            for (int y = 0; y < 12; ++y) {
                e.in = source.row(e.planes, 64);
                e.run(y);
                for (int p = 0; p < e.planes; ++p) {
                    for (int x = 0; x < 64; ++x) {
                        const int level = e.in[size_t(p) * 64 + x], n = e.drops(p, x);
                        ASSERT_GE(n, 0) << "both bits, plane " << p << " column " << x;
                        if (level == 0) {
                            EXPECT_EQ(n, 0) << p;
                        } else if (level < 128 || k.two_Drop[p] < 0) {
                            EXPECT_LE(n, 1) << p;
                        } else {
                            EXPECT_GE(n, 1) << p;
                        }
                        drops[p] += uint32_t(n);
                    }
                }
            }
            for (int p = 0; p < e.planes; ++p) EXPECT_EQ(e.engine->dot_Count[p], drops[p]) << p;
        }
    }
}

// One pixel whose accumulation is the threshold or one above it: at a level
// of 128 and above, equal gives one drop with nothing taken off and above two
// drops less 4064; below 128, equal gives none and above one drop less 4064.
// Plain diffusion (four inks, method 1) has the threshold 0.
TEST(Two_Drop_Kernels, an_accumulation_equal_to_the_threshold_is_not_above_it) {
    struct Case {
        int level;
        int32_t over;  // the accumulation minus the threshold
        int drops;
    };
    const Case cases[] = {{128, 0, 1}, {128, 1, 2}, {200, 0, 1}, {200, 1, 2}, {255, 0, 1}, {255, 1, 2},
                          {127, 0, 0}, {127, 1, 1}, {1, 0, 0},   {1, 1, 1},   {64, 0, 0},  {64, 1, 1}};
    struct Plane_Case {
        int kernel, plane;
        uint32_t method;
    };
    // Plane 0 of each kernel (shift_Color 5), plane 3 of the six two-drop
    // planes (shift_Other 5), and plain diffusion.
    const Plane_Case planes[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 0, 0}, {3, 3, 1}, {3, 5, 0}, {0, 2, 1}};
    for (const Plane_Case& pc : planes) {
        const Kernel& k = kernels[pc.kernel];
        const bool plain = k.ink_Set == 2 && pc.method == 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << k.name << " plane " << pc.plane << " method " << pc.method << " level "
                                            << c.level << " over " << c.over);
            Two_Drop_Engine e(k, pc.method, 8);
            const int32_t t = plain ? 0 : two_Drop_Threshold(c.level, first_Noise);
            const int32_t acc = t + c.over;
            e.in[size_t(pc.plane) * 8] = uint8_t(c.level);
            e.engine->err_Right[pc.plane] = int16_t(acc - ((c.level & 127) << 5));
            e.run(odd_Row, 0, 1);
            EXPECT_EQ(e.drops(pc.plane, 0), c.drops);
            EXPECT_EQ(e.engine->dot_Count[pc.plane], uint32_t(c.drops));
            const bool took = c.over > 0;
            const Weight_Class k_Class = plain ? k9 : W1[2 * (c.level & 127)];
            EXPECT_EQ(e.engine->err_Right[pc.plane], right_Share(acc - (took ? 4064 : 0), k_Class));
        }
    }
}

TEST(Two_Drop_Kernels, level_0_never_drops_whatever_the_accumulation) {
    for (const Kernel& k : kernels) {
        for (uint32_t method : {0u, 1u}) {
            Two_Drop_Engine e(k, method, 8);
            for (int p = 0; p < e.planes; ++p) e.engine->err_Right[p] = 32000;
            e.run(odd_Row);
            EXPECT_TRUE(e.out_Blank()) << k.name << " method " << method;
        }
    }
}

// Level 128 adds nothing to the accumulation: from zero errors every dot gets
// one drop and the errors stay 0; an error carried in above the threshold
// gives a second drop and takes 4064 off.
TEST(Two_Drop_Kernels, level_128_adds_nothing) {
    for (const Kernel& k : kernels) {
        SCOPED_TRACE(k.name);
        Two_Drop_Engine e(k, 0, 32);
        for (int p = 0; p < e.planes; ++p) {
            if (k.two_Drop[p] >= 0) e.fill(p, 128);
        }
        for (int y = 0; y < 4; ++y) {
            e.run(y);
            for (int p = 0; p < e.planes; ++p) {
                if (k.two_Drop[p] < 0) continue;
                EXPECT_EQ(e.count_Bits(k.one_Drop[p], 32), 32) << p;
                EXPECT_EQ(e.count_Bits(k.two_Drop[p], 32), 0) << p;
                EXPECT_EQ(e.engine->err_Right[p], 0);
                for (int i = 0; i < e.engine->err_Row_Entries(); ++i) ASSERT_EQ(e.engine->err_Row[p][i], 0);
            }
        }
        Two_Drop_Engine carried(k, 0, 8);
        carried.fill(0, 128);
        carried.engine->err_Right[0] = 3000;  // above the threshold of 128 (at most 256 + 1)
        carried.run(odd_Row, 0, 1);
        EXPECT_EQ(carried.drops(0, 0), 2);
        EXPECT_EQ(carried.engine->err_Right[0], right_Share(3000 - 4064, W1[0]));
    }
}

// At shift 5 levels 127 and 255 both add 4064 per dot column: a long run of
// 127 gives one drop at nearly every dot, one of 255 two drops.
TEST(Two_Drop_Kernels, long_runs_of_127_and_255) {
    constexpr int width = 256, rows = 32, columns = width * rows;
    for (const Kernel& k : kernels) {
        for (int level : {127, 255}) {
            SCOPED_TRACE(testing::Message() << k.name << " level " << level);
            Two_Drop_Engine e(k, 0, width);
            e.fill_All(level);
            int ones[6] = {}, twos[6] = {};
            for (int y = 0; y < rows; ++y) {
                e.run(y);
                for (int p = 0; p < e.planes; ++p) {
                    ones[p] += e.count_Bits(k.one_Drop[p], width);
                    twos[p] += e.count_Bits(k.two_Drop[p], width);
                }
            }
            for (int p = 0; p < e.planes; ++p) {
                if (k.two_Drop[p] < 0) continue;
                const int full = level == 127 ? ones[p] : twos[p];
                EXPECT_GE(full, columns * 97 / 100) << p;
                if (level == 127) {
                    EXPECT_EQ(twos[p], 0) << p;
                } else {
                    EXPECT_EQ(ones[p] + twos[p], columns) << p;
                }
            }
        }
    }
}

// The dither forms compare 2L - 256 (from 128 up) or 2L with the entry: 128
// gives one drop everywhere; 255 two except at the entries 254, which give
// one; 127 one except at 254, which gives none; 129 two where the entry is 0
// or 1. Plane 3 at 255 dots everywhere (no entry is 255).
TEST(Two_Drop_Kernels, ordered_dither_forms) {
    struct Case {
        int level;
        int at_254, at_0, at_1, elsewhere;  // drops where the entry is 254, 0, 1 or any other value
    };
    const Case cases[] = {{128, 1, 1, 1, 1}, {255, 1, 2, 2, 2}, {127, 0, 1, 1, 1}, {129, 1, 2, 2, 1}};
    for (const Kernel& k : {kernels[0], kernels[1]}) {
        for (uint32_t method : {2u, 3u}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << k.name << " method " << method << " level " << c.level);
                Two_Drop_Engine e(k, method, 16);
                for (int p = 0; p < 3; ++p) e.fill(p, c.level);
                e.fill(3, 255);
                uint32_t expected_Drops = 0;
                for (int y = 0; y < 16; ++y) {
                    e.run(y);
                    for (int x = 0; x < 16; ++x) {
                        const int m = Dither_Matrices[method - 2][y][x];
                        const int expected = m == 254 ? c.at_254 : m == 0 ? c.at_0 : m == 1 ? c.at_1 : c.elsewhere;
                        for (int p = 0; p < 3; ++p) ASSERT_EQ(e.drops(p, x), expected) << "y " << y << " x " << x;
                        ASSERT_TRUE(e.bit(6, x));
                        expected_Drops += uint32_t(expected);
                    }
                }
                for (int p = 0; p < 3; ++p) EXPECT_EQ(e.engine->dot_Count[p], expected_Drops);
                EXPECT_EQ(e.engine->dot_Count[3], 256u);
                if (c.level == 255) {
                    EXPECT_EQ(expected_Drops, 2u * 256u - 2u);  // 254 sits twice in each matrix
                }
            }
        }
    }
}

// Method 0 of every kernel, and method 1 of the six-ink kernels, do pixel
// work only at table_Set 1: otherwise all planes stay blank, the running
// errors, dot counts and noise position keep their values and only the end
// fix-up of the row's pass changes the error rows.
TEST(Two_Drop_Kernels, a_table_set_other_than_1_leaves_the_row_blank) {
    for (const Kernel& k : kernels) {
        for (uint32_t method : {0u, 1u}) {
            if (k.ink_Set == 2 && method == 1) continue;  // plain diffusion reads no table set
            for (int16_t table_Set : {int16_t(0), int16_t(2), int16_t(3), int16_t(7)}) {
                for (int y : {1, 2}) {
                    SCOPED_TRACE(testing::Message()
                                 << k.name << " method " << method << " set " << table_Set << " row " << y);
                    Two_Drop_Engine e(k, method, 16);
                    e.fill_All(200);
                    e.engine->table_Set = table_Set;
                    for (int p = 0; p < e.planes; ++p) {
                        e.engine->err_Right[p] = int16_t(7 * p + 1);
                        int16_t* row = e.engine->err_Row[p];
                        row[0] = 11;  // the margins
                        row[17] = 13;
                        row[1] = 3;  // the pass's first entries
                        row[16] = 5;
                    }
                    e.run(y);
                    EXPECT_TRUE(e.out_Blank());
                    EXPECT_EQ(e.engine->noise_Pos, uint32_t(Threshold_Noise[0][y]));
                    for (int p = 0; p < e.planes; ++p) {
                        EXPECT_EQ(e.engine->err_Right[p], 7 * p + 1);
                        EXPECT_EQ(e.engine->dot_Count[p], 0u);
                        const int16_t* row = e.engine->err_Row[p];
                        if (y == 1) {  // forward: entry 0 folded into entry 1
                            EXPECT_EQ(row[0], 0);
                            EXPECT_EQ(row[1], 14);
                            EXPECT_EQ(row[16], 5);
                            EXPECT_EQ(row[17], 13);
                        } else {  // backward: entry 17 folded into entry 16
                            EXPECT_EQ(row[0], 11);
                            EXPECT_EQ(row[1], 3);
                            EXPECT_EQ(row[16], 18);
                            EXPECT_EQ(row[17], 0);
                        }
                    }
                }
            }
        }
    }
}

TEST(Two_Drop_Kernels, plain_diffusion_of_four_inks_runs_whatever_table_set_holds) {
    Two_Drop_Engine at_1(kernels[0], 1, 32), at_3(kernels[0], 1, 32);
    at_3.engine->table_Set = 3;
    Level_Source source(4);
    for (int y = 0; y < 6; ++y) {
        at_1.in = at_3.in = source.row(4, 32);
        at_1.run(y);
        at_3.run(y);
        EXPECT_EQ(at_1.out, at_3.out);
        EXPECT_FALSE(at_3.out_Blank());
    }
}

// both_Passes set: still one pass per row, by the parity of the row.
TEST(Two_Drop_Kernels, both_passes_still_runs_one_pass_per_row) {
    for (const Kernel& k : kernels) {
        for (uint32_t method : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << k.name << " method " << method);
            Two_Drop_Engine one(k, method, 32), both(k, method, 32);
            both.engine->both_Passes = 1;
            Level_Source source(k.variant + method);
            for (int y = 0; y < 6; ++y) {
                one.in = both.in = source.row(one.planes, 32);
                one.run(y);
                both.run(y);
                EXPECT_EQ(both.out, one.out);
                EXPECT_EQ(both.engine->noise_Pos, (uint32_t(Threshold_Noise[0][y]) + 32) & 1023);
                for (int p = 0; p < one.planes; ++p) {
                    EXPECT_EQ(both.engine->err_Right[p], one.engine->err_Right[p]);
                    EXPECT_TRUE(
                        std::equal(both.engine->err_Row[p], both.engine->err_Row[p] + 34, one.engine->err_Row[p]));
                }
            }
        }
    }
}

// Each input plane alone, from zero errors: at level 128 a two-drop plane
// fills its one-drop plane; at level 255 a two-drop plane fills its two-drop
// plane (4064 per column, above every threshold) and a one-bit plane its only
// plane. No other plane gets a bit.
TEST(Two_Drop_Kernels, every_input_plane_writes_its_output_planes) {
    // The layouts as listed: four inks 0-1, 2-3, 4-5 and 6; nine planes with
    // input plane 3 in 8, 4 in 6 and 5 in 7; twelve planes with 3 in 10-11,
    // 4 in 6-7 and 5 in 8-9.
    const std::vector<std::vector<int>> full_At_255[4] = {
        {{1}, {3}, {5}, {6}}, {{1}, {3}, {5}, {6}}, {{1}, {3}, {5}, {8}, {6}, {7}}, {{1}, {3}, {5}, {11}, {7}, {9}}};
    const std::vector<std::vector<int>> full_At_128[4] = {
        {{0}, {2}, {4}, {}}, {{0}, {2}, {4}, {}}, {{0}, {2}, {4}, {}, {}, {}}, {{0}, {2}, {4}, {10}, {6}, {8}}};
    for (int kernel = 0; kernel < 4; ++kernel) {
        const Kernel& k = kernels[kernel];
        for (int p = 0; p < plane_Count(k.ink_Set); ++p) {
            for (int level : {255, 128}) {
                const std::vector<int>& full = (level == 255 ? full_At_255 : full_At_128)[kernel][size_t(p)];
                if (full.empty()) continue;  // a one-bit plane at 128
                SCOPED_TRACE(testing::Message() << k.name << " input plane " << p << " level " << level);
                Two_Drop_Engine e(k, 0, 16);
                e.fill(p, level);
                e.run(odd_Row);
                for (int out = 0; out < k.out_Planes; ++out) {
                    const bool expected = out == full[0];
                    EXPECT_EQ(e.count_Bits(out, 16), expected ? 16 : 0) << "output plane " << out;
                }
                EXPECT_EQ(e.engine->dot_Count[p], level == 255 && k.two_Drop[p] >= 0 ? 32u : 16u);
            }
        }
    }
}

TEST(Two_Drop_Kernels, method_1_runs_as_method_0_for_six_inks) {
    for (const Kernel& k : {kernels[2], kernels[3]}) {
        SCOPED_TRACE(k.name);
        Two_Drop_Engine zero(k, 0, 32), one(k, 1, 32);
        Level_Source source(k.variant * 5);
        for (int y = 0; y < 8; ++y) {
            zero.in = one.in = source.row(6, 32);
            zero.run(y);
            one.run(y);
            EXPECT_EQ(zero.out, one.out);
            EXPECT_EQ(zero.engine->noise_Pos, one.engine->noise_Pos);
            for (int s = 0; s < 6; ++s) {
                EXPECT_EQ(zero.engine->err_Right[s], one.engine->err_Right[s]);
                EXPECT_EQ(zero.engine->dot_Count[s], one.engine->dot_Count[s]);
                EXPECT_TRUE(std::equal(zero.engine->err_Row[s], zero.engine->err_Row[s] + 34, one.engine->err_Row[s]));
            }
        }
    }
}

// Levels L and L + 128 accumulate the same value and diffuse with the same
// class: with an accumulation below both thresholds they leave the same
// errors. Levels 0, 127, 128 and 255 all take W1[0] = W1[254] = k2.
TEST(Two_Drop_Kernels, levels_l_and_l_plus_128_diffuse_alike) {
    ASSERT_EQ(W1[0], k2);
    ASSERT_EQ(W1[254], k2);
    for (int level : {0, 1, 17, 63, 100, 127}) {
        Two_Drop_Engine low(kernels[0], 0, 8), high(kernels[0], 0, 8);
        low.in[0] = uint8_t(level);
        high.in[0] = uint8_t(level + 128);
        low.engine->err_Right[0] = high.engine->err_Right[0] = -2000;
        low.run(odd_Row, 0, 1);
        high.run(odd_Row, 0, 1);
        EXPECT_EQ(low.drops(0, 0), 0) << level;
        EXPECT_EQ(high.drops(0, 0), 1) << level;
        EXPECT_EQ(low.engine->err_Right[0], high.engine->err_Right[0]) << level;
        EXPECT_TRUE(std::equal(low.engine->err_Row[0], low.engine->err_Row[0] + 10, high.engine->err_Row[0])) << level;
        if (level == 0 || level == 127) {
            EXPECT_EQ(low.engine->err_Right[0], right_Share(-2000 + ((level & 127) << 5), k2)) << level;
        }
    }
}

// Ordered dither is refused for six inks when the engine is made; a six-ink
// two-drop kernel that meets another method all the same clears its planes
// and changes nothing else.
TEST(Two_Drop_Kernels, six_ink_kernels_leave_other_methods_blank) {
    for (const Kernel& k : {kernels[2], kernels[3]}) {
        EXPECT_EQ(create_Halftone_Engine(k.ink_Set, 2, 16, k.variant, 0, nullptr), nullptr) << k.name;
        Two_Drop_Engine e(k, 0, 16);
        e.engine->method = 2;
        e.engine->err_Right[0] = 33;
        e.engine->err_Row[0][0] = 9;
        e.fill_All(255);
        e.run(odd_Row);
        EXPECT_TRUE(e.out_Blank()) << k.name;
        EXPECT_EQ(e.engine->err_Right[0], 33);
        EXPECT_EQ(e.engine->err_Row[0][0], 9);  // no fix-up either
        for (int s = 0; s < 6; ++s) EXPECT_EQ(e.engine->dot_Count[s], 0u);
    }
}

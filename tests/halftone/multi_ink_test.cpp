// The three-, four- and six-ink kernels: the joint dot rule at its edges, the
// table sets of each plane group, the six-ink plane order and dot densities,
// and every kernel against the reference model in every setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine_and_model.h"
#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"

namespace {

constexpr int width = 8;
constexpr int row_Y = 1;  // an odd row: one forward pass, noise from position 192
const uint32_t noise_At_Pixel_0 = uint32_t(Threshold_Noise[0][row_Y]);

// The threshold of level L in a set at the first pixel of row_Y.
int32_t threshold(const int32_t* base, const uint32_t* rows, int level) {
    return Threshold_Noise[rows ? rows[level] : 0][noise_At_Pixel_0] + base[level];
}
int32_t threshold_S1(int level) { return threshold(Base_S1, Noise_Row_S1, level); }

// One pixel (pixel 0 of row_Y) through a fresh engine whose planes start with
// the given running errors; levels are per input plane.
struct One_Pixel {
    Engine engine;
    std::vector<uint8_t> out;

    One_Pixel(uint32_t ink_Set, const std::vector<int>& levels, const std::vector<int>& acc, uint32_t res_Code = 0,
              uint32_t variant = 0, bool vector = true, uint32_t method = 0)
        : engine(create_Halftone_Engine(ink_Set, method, width, variant, res_Code, nullptr)) {
        const int planes = plane_Count(ink_Set);
        engine->use_Vector = engine->use_Vector && vector;
        std::vector<uint8_t> in(size_t(planes) * width, 0);
        for (int p = 0; p < planes; ++p) {
            in[size_t(p) * width] = uint8_t(levels[p]);
            engine->err_Right[p] = int16_t(acc[p]);
        }
        out.assign(size_t(planes) * engine->plane_Bytes(), 0);
        run_Halftone_Engine(engine.get(), in.data(), out.data(), row_Y, 0, 1);
    }
    // The dot of pixel 0 in output plane k.
    bool dot(int k) const { return (out[size_t(k) * engine->plane_Bytes()] & 0x80) != 0; }
    int16_t acc(int slot) const { return engine->err_Right[slot]; }
    // With one forward pixel from zero errors, entry 1 holds down + side.
    int16_t entry(int slot) const { return engine->err_Row[slot][1]; }
};

// Two engines hold the same state: the noise position and, per plane slot,
// the running error, the dot count and the error row.
void expect_Same_State(const Halftone_Engine& a, const Halftone_Engine& b) {
    EXPECT_EQ(a.noise_Pos, b.noise_Pos);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(a.err_Right[s], b.err_Right[s]) << "slot " << s;
        EXPECT_EQ(a.dot_Count[s], b.dot_Count[s]) << "slot " << s;
        ASSERT_EQ(a.err_Row[s] != nullptr, b.err_Row[s] != nullptr) << "slot " << s;
        if (!a.err_Row[s]) continue;
        EXPECT_EQ(std::vector<int16_t>(a.err_Row[s], a.err_Row[s] + a.err_Row_Entries()),
                  std::vector<int16_t>(b.err_Row[s], b.err_Row[s] + b.err_Row_Entries()))
            << "slot " << s;
    }
}

// The two roads' pixels left the same output and the same state.
void expect_Same_Pixel(const One_Pixel& lanes, const One_Pixel& scalar) {
    EXPECT_EQ(lanes.out, scalar.out);
    expect_Same_State(*lanes.engine, *scalar.engine);
}

// The same rows of test levels through two engines of one ink set and width:
// after every row both wrote the same output and hold the same state.
void expect_Same_Rows(Halftone_Engine& a, Halftone_Engine& b, uint32_t seed, int rows) {
    const int planes = plane_Count(a.ink_Set);
    Level_Source source(seed);
    for (int y = 0; y < rows; ++y) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        const std::vector<uint8_t> in = source.row(planes, a.width);
        std::vector<uint8_t> out_A(size_t(planes) * a.plane_Bytes()), out_B(size_t(planes) * b.plane_Bytes());
        ASSERT_TRUE(run_Halftone_Engine(&a, in.data(), out_A.data(), uint16_t(y), 0, uint16_t(a.width)));
        ASSERT_TRUE(run_Halftone_Engine(&b, in.data(), out_B.data(), uint16_t(y), 0, uint16_t(b.width)));
        EXPECT_EQ(out_A, out_B);
        expect_Same_State(a, b);
    }
}

// Running error and entry 1 after one forward pixel from zero errors whose
// accumulation became e, as the reference model splits e by class k.
struct Shares {
    int32_t right, entry;
};
Shares shares_Of(Weight_Class k, int32_t e) {
    int32_t down, side;
    model::split(e, k, down, side);
    return {e - down - side, down + side};
}

}  // namespace

// Levels 47 and 47 decide jointly at level 94: with equal accumulations each
// above its own threshold, only one dot is set, in plane 1.
TEST(Joint_Rule, applies_while_both_levels_are_below_48) {
    for (uint32_t ink_Set : {1u, 2u}) {
        const int32_t a = threshold_S1(47) + 10;  // each plane alone would dot
        ASSERT_GT(2 * a, threshold_S1(94));
        One_Pixel px(ink_Set, {47, 47, 0, 0}, {a - 47 * 16, a - 47 * 16, 0, 0});
        EXPECT_FALSE(px.dot(0));
        EXPECT_TRUE(px.dot(1));
        EXPECT_EQ(px.engine->dot_Count[0], 0u);
        EXPECT_EQ(px.engine->dot_Count[1], 1u);
        // Both diffuse with W1[94] = k9.
        EXPECT_EQ(px.acc(0), shares_Of(k9, a).right);
        EXPECT_EQ(px.acc(1), shares_Of(k9, a - 4080).right);
    }
}

TEST(Joint_Rule, does_not_apply_with_a_level_of_48) {
    // 48 and 0: plane 0 decides alone; plane 1 at level 0 diffuses with
    // W1[0] = k2, not with the class of the sum.
    const int32_t a = threshold_S1(48) + 1;
    One_Pixel px(1, {48, 0, 0}, {a - 48 * 16, 1000, 0});
    EXPECT_TRUE(px.dot(0));
    EXPECT_FALSE(px.dot(1));
    EXPECT_EQ(px.acc(1), 750);  // down and side 1000 / 8 = 125
    // 0 and 48: plane 1 alone with its own threshold; both would dot alone.
    const int32_t b = threshold_S1(48) + 1;
    One_Pixel other(1, {0, 48, 0}, {30000, b - 48 * 16, 0});
    EXPECT_FALSE(other.dot(0));
    EXPECT_TRUE(other.dot(1));
}

TEST(Joint_Rule, a_sum_equal_to_the_threshold_sets_no_dot) {
    const int32_t t = threshold_S1(30);
    // Levels 10 and 20 add 160 and 320; plane 1 accumulates 320 from 0.
    One_Pixel equal(1, {10, 20, 0}, {t - 320 - 160, 0, 0});
    EXPECT_FALSE(equal.dot(0));
    EXPECT_FALSE(equal.dot(1));
    One_Pixel above(1, {10, 20, 0}, {t - 320 - 160 + 1, 0, 0});
    EXPECT_TRUE(above.dot(0));  // acc_0 = t - 319 is the larger
    EXPECT_FALSE(above.dot(1));
}

TEST(Joint_Rule, equal_accumulations_give_the_dot_to_plane_1) {
    const int32_t a = threshold_S1(20) / 2 + 1;  // levels 10 and 10
    One_Pixel px(2, {10, 10, 0, 0}, {a - 160, a - 160, 0, 0});
    EXPECT_FALSE(px.dot(0));
    EXPECT_TRUE(px.dot(1));
}

TEST(Joint_Rule, a_level_of_0_never_takes_the_dot) {
    // L0 = 0: plane 1 takes it, even with a negative accumulation, which
    // then wraps: -29000 - 4080 is stored as 32456.
    One_Pixel to_1(1, {0, 5, 0}, {30000, -29000 - 80, 0});
    EXPECT_FALSE(to_1.dot(0));
    EXPECT_TRUE(to_1.dot(1));
    const int32_t e1 = int16_t(-29000 - 4080);
    EXPECT_EQ(e1, 32456);
    // W1[5] = k4: down 32456 / 8 = 4057, side 32456 / 4 = 8114.
    EXPECT_EQ(to_1.acc(1), 32456 - 4057 - 8114);
    // L1 = 0 with acc_0 <= acc_1: no dot at all, although plane 0 has ink.
    One_Pixel none(1, {5, 0, 0}, {2000, 3000, 0});
    EXPECT_FALSE(none.dot(0));
    EXPECT_FALSE(none.dot(1));
    // Both levels 0: no dot; both diffuse with W1[0] = k2.
    One_Pixel zero(2, {0, 0, 0, 0}, {3000, 3000, 0, 0});
    EXPECT_FALSE(zero.dot(0));
    EXPECT_FALSE(zero.dot(1));
    EXPECT_EQ(zero.acc(0), 2250);  // down and side 3000 / 8 = 375
    EXPECT_EQ(zero.acc(1), 2250);
}

TEST(Joint_Rule, both_planes_diffuse_with_the_class_of_the_summed_level) {
    // Levels 10 and 20: W1[30] = k9, where W1[10] is k5 and W1[20] k9. The
    // accumulations 100 + 160 = 260 and 100 + 320 = 420 each give a quarter
    // down and a quarter to the side: 65 and 105. (k5 would give plane 0 a
    // down share of 32 and a side share of 81.)
    One_Pixel px(1, {10, 20, 0}, {100, 100, 0});
    EXPECT_FALSE(px.dot(0));
    EXPECT_EQ(px.acc(0), 260 - 65 - 65);
    EXPECT_EQ(px.entry(0), 65 + 65);
    EXPECT_EQ(px.acc(1), 420 - 105 - 105);
}

TEST(Joint_Rule, plane_2_and_plane_3_always_decide_alone) {
    // Planes 0 and 1 at 40 (joint, no dot from zero errors); plane 2 at 10
    // above its own threshold dots and diffuses with W1[10] = k5.
    const int32_t a2 = threshold_S1(10) + 1;
    One_Pixel three(1, {40, 40, 10}, {0, 0, a2 - 160});
    EXPECT_TRUE(three.dot(2));
    EXPECT_EQ(three.acc(2), shares_Of(k5, a2 - 4080).right);
    // Four inks: plane 3 at level 20 beside planes 0 and 1 at level 10.
    const int32_t a3 = threshold_S1(20) + 1;
    One_Pixel four(2, {10, 10, 0, 20}, {0, 0, 0, a3 - 320});
    EXPECT_TRUE(four.dot(3));
    EXPECT_FALSE(four.dot(0));
    EXPECT_FALSE(four.dot(1));
}

TEST(Four_Ink_Kernel, plane_3_takes_its_own_set_and_shift) {
    // variant 1, res_Code 3: table_Set 4, planes 0 to 2 S4 at shift 3, plane 3 S5 at shift 2.
    const int32_t t4 = threshold(Base_S4, Noise_Row_S4, 100), t5 = threshold(Base_S5, Noise_Row_S5, 100);
    for (int32_t delta : {0, 1}) {
        One_Pixel px(2, {0, 0, 100, 100}, {0, 0, t4 - 800 + delta, t5 - 400 + delta}, 3, 1);
        ASSERT_EQ(px.engine->table_Set, 4);
        EXPECT_EQ(px.dot(2), delta == 1);
        EXPECT_EQ(px.dot(3), delta == 1);
    }
}

TEST(Four_Ink_Kernel, table_sets_without_sets_leave_the_row_blank) {
    // 1 and 3 in the list; 0, 8 and the negative values outside it.
    for (int16_t table_Set : {int16_t(1), int16_t(3), int16_t(0), int16_t(8), int16_t(-1), int16_t(-32768)}) {
        SCOPED_TRACE(table_Set);
        Engine e(create_Halftone_Engine(2, 0, 16, 0, 0, nullptr));
        e->table_Set = table_Set;
        e->err_Right[0] = 7;
        e->err_Row[3][17] = 5;
        std::vector<uint8_t> in(4 * 16, 255), out(8, 0xFF);
        run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 0, 16);
        EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
        EXPECT_EQ(e->err_Right[0], 7);
        EXPECT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][0]));
        EXPECT_EQ(e->err_Row[3][16], 5);  // the backward fix-up
        EXPECT_EQ(e->err_Row[3][17], 0);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(e->dot_Count[s], 0u);
    }
}

TEST(Three_Ink_Kernel, table_set_1_gives_the_result_of_table_set_2) {
    Engine one(create_Halftone_Engine(1, 0, 32, 0, 0, nullptr)), two(create_Halftone_Engine(1, 0, 32, 0, 0, nullptr));
    ASSERT_TRUE(one && two);
    one->table_Set = 1;
    ASSERT_EQ(two->table_Set, 2);
    expect_Same_Rows(*one, *two, 5, 6);
}

TEST(Multi_Ink_Kernels, a_method_above_3_clears_the_row_and_changes_nothing) {
    for (uint32_t ink_Set : {1u, 2u, 3u}) {
        Engine e(create_Halftone_Engine(ink_Set, 0, 16, 0, 0, nullptr));
        e->method = 4;
        e->err_Right[0] = 33;
        const int planes = plane_Count(ink_Set);
        std::vector<uint8_t> in(size_t(planes) * 16, 255), out(size_t(planes) * 2, 0xFF);
        run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
        EXPECT_EQ(out, std::vector<uint8_t>(size_t(planes) * 2, 0)) << ink_Set;
        EXPECT_EQ(e->err_Right[0], 33);
        EXPECT_EQ(e->dot_Count[0], 0u);
        EXPECT_EQ(e->err_Row[0][1], 0);
    }
}

TEST(Multi_Ink_Kernels, ordered_dither_dots_full_ink_always_and_no_ink_never) {
    for (uint32_t ink_Set : {1u, 2u}) {
        for (uint32_t method : {2u, 3u}) {
            Engine e(create_Halftone_Engine(ink_Set, method, 32, 0, 0, nullptr));
            const int planes = plane_Count(ink_Set);
            std::vector<uint8_t> in(size_t(planes) * 32, 0), out(size_t(planes) * 4);
            for (int p = 0; p < planes; p += 2) std::fill(in.begin() + p * 32, in.begin() + p * 32 + 32, 255);
            for (int y = 0; y < 16; ++y) {
                run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 32);
                for (int p = 0; p < planes; ++p)
                    for (int b = 0; b < 4; ++b) EXPECT_EQ(out[p * 4 + b], p % 2 ? 0 : 0xFF);
            }
            EXPECT_EQ(e->dot_Count[0], 16u * 32u);
            EXPECT_EQ(e->dot_Count[1], 0u);
        }
    }
}

TEST(Six_Ink_Kernel, output_planes_hold_input_planes_0_1_2_4_5_3) {
    const int out_Of[6] = {0, 1, 2, 5, 3, 4};
    for (int p = 0; p < 6; ++p) {
        Engine e(create_Halftone_Engine(3, 0, 16, 0, 0, nullptr));
        std::vector<uint8_t> in(6 * 16, 0), out(6 * 2);
        std::fill(in.begin() + p * 16, in.begin() + p * 16 + 16, 255);
        run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
        for (int k = 0; k < 6; ++k) {
            const uint8_t expected = k == out_Of[p] ? 0xFF : 0;
            EXPECT_EQ(out[k * 2], expected) << "input " << p << " output " << k;
            EXPECT_EQ(out[k * 2 + 1], expected) << "input " << p << " output " << k;
        }
        for (int s = 0; s < 6; ++s) EXPECT_EQ(e->dot_Count[s], s == p ? 16u : 0u);
    }
}

TEST(Six_Ink_Kernel, planes_decide_alone_even_at_low_levels) {
    // Planes 0 and 1 at 10 and 20, each above its own threshold: both dot.
    const int32_t a0 = threshold_S1(10) + 1, a1 = threshold_S1(20) + 1;
    One_Pixel px(3, {10, 20, 0, 0, 0, 0}, {a0 - 160, a1 - 320, 0, 0, 0, 0});
    EXPECT_TRUE(px.dot(0));
    EXPECT_TRUE(px.dot(1));
    EXPECT_EQ(px.acc(0), shares_Of(k5, a0 - 4080).right);  // W1[10], not W1[30]
}

TEST(Six_Ink_Kernel, table_sets_4_and_6_split_the_planes_into_two_groups) {
    // table_Set 4 (variant 1, res_Code 5, rep 1): planes 0 to 2 S4 at shift 3, planes
    // 3 to 5 S5 at shift 2, diffusing with W4[100] = k12 and W5[100] = k9.
    const int32_t t4 = threshold(Base_S4, Noise_Row_S4, 100), t5 = threshold(Base_S5, Noise_Row_S5, 100);
    for (int32_t delta : {0, 1}) {
        One_Pixel px(3, {100, 0, 0, 100, 0, 0}, {t4 - 800 + delta, 0, 0, t5 - 400 + delta, 0, 0}, 5, 1);
        ASSERT_EQ(px.engine->table_Set, 4);
        EXPECT_EQ(px.dot(0), delta == 1);
        EXPECT_EQ(px.dot(5), delta == 1);  // input plane 3
        const int32_t e0 = t4 + delta - (delta ? 4080 : 0), e3 = t5 + delta - (delta ? 4080 : 0);
        EXPECT_EQ(px.acc(0), shares_Of(k12, e0).right);
        EXPECT_EQ(px.acc(3), shares_Of(k9, e3).right);
    }
    // table_Set 6 (variant 1, res_Code 6): S6 at shift 1 and S7 (noise row 0) at
    // shift 0; the first of the pixel's two dot columns.
    const int32_t t6 = threshold(Base_S6, nullptr, 100), t7 = threshold(Base_S7, nullptr, 100);
    for (int32_t delta : {0, 1}) {
        One_Pixel px(3, {100, 0, 0, 0, 100, 0}, {t6 - 200 + delta, 0, 0, 0, t7 - 100 + delta, 0}, 6, 1);
        ASSERT_EQ(px.engine->table_Set, 6);
        EXPECT_EQ(px.dot(0), delta == 1);
        EXPECT_EQ(px.dot(3), delta == 1);  // input plane 4
    }
}

TEST(Six_Ink_Kernel, method_1_runs_as_method_0) {
    Engine zero(create_Halftone_Engine(3, 0, 32, 0, 5, nullptr)), one(create_Halftone_Engine(3, 1, 32, 0, 5, nullptr));
    ASSERT_TRUE(zero && one);
    expect_Same_Rows(*zero, *one, 9, 8);
}

// Uniform full ink from zero errors: a level of 255 adds 255 << shift per dot
// column, a dot takes 4080. Per pass that is every column at table_Set 2,
// about one in four at 5 (shift 2), one in two at 3 (shift 3), one in eight
// (planes 0 to 2) and one in sixteen (planes 3 to 5) at 6. Every engine with
// table_Set 6 runs both passes, so its rows hold about twice that.
TEST(Six_Ink_Kernel, uniform_full_ink_densities) {
    struct Case {
        uint32_t variant, res_Code;
        int16_t table_Set;
        double colour_Density, other_Density;  // dots per dot column of a row
    };
    const Case cases[] = {{0, 0, 2, 1.0, 1.0}, {0, 5, 5, 0.25, 0.25}, {2, 5, 3, 0.5, 0.5}, {1, 6, 6, 0.25, 0.125}};
    for (const Case& c : cases) {
        Engine e(create_Halftone_Engine(3, 0, 256, c.variant, c.res_Code, nullptr));
        ASSERT_TRUE(e);
        ASSERT_EQ(e->table_Set, c.table_Set);
        const int columns = 256 * e->rep, rows = 64;
        std::vector<uint8_t> in(6 * 256, 255), out(size_t(6) * e->plane_Bytes());
        for (int y = 0; y < rows; ++y) run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 256);
        for (int s = 0; s < 6; ++s) {
            const double expected = (s < 3 ? c.colour_Density : c.other_Density) * columns * rows;
            EXPECT_NEAR(double(e->dot_Count[s]), expected, expected * 0.03 + 2)
                << "table set " << c.table_Set << " slot " << s;
        }
    }
}

TEST(Six_Ink_Kernel, ordered_dither_is_refused_and_would_leave_the_row_blank) {
    EXPECT_EQ(create_Halftone_Engine(3, 2, 16, 0, 0, nullptr), nullptr);
    Engine e(create_Halftone_Engine(3, 0, 16, 0, 0, nullptr));
    e->method = 2;
    std::vector<uint8_t> in(6 * 16, 255), out(12, 0xFF);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
    EXPECT_EQ(out, std::vector<uint8_t>(12, 0));
    for (int s = 0; s < 6; ++s) EXPECT_EQ(e->dot_Count[s], 0u);
}

TEST(Multi_Ink_Kernels, rep_2_advances_the_noise_by_two_per_pixel_and_pass) {
    for (uint32_t ink_Set : {1u, 2u, 3u}) {
        Engine e(create_Halftone_Engine(ink_Set, 0, 16, 0, 3, nullptr));  // rep 2, one pass
        const int planes = plane_Count(ink_Set);
        std::vector<uint8_t> in(size_t(planes) * 16, 128), out(size_t(planes) * 4);
        run_Halftone_Engine(e.get(), in.data(), out.data(), 5, 2, 10);
        EXPECT_EQ(e->noise_Pos, (uint32_t(Threshold_Noise[0][5]) + 20) & 1023) << ink_Set;
        // rep 2 and both passes: res_Code 6, with variant 1 for six inks (table_Set 6, not 7)
        Engine both(create_Halftone_Engine(ink_Set, 0, 16, ink_Set == 3 ? 1 : 0, 6, nullptr));
        run_Halftone_Engine(both.get(), in.data(), out.data(), 5, 2, 10);
        EXPECT_EQ(both->noise_Pos, (uint32_t(Threshold_Noise[0][5]) + 40) & 1023) << ink_Set;
    }
}

// The vector road's own edges, in every lane of a group at once: a sum equal
// to the threshold (no dot) and one above it (a dot), level 0 at the top of
// the 16-bit range (the clamped no-dot threshold, not raised by noise in
// plain diffusion), accumulations that wrap or sit at the bottom of the range.
// Each pixel runs on both roads, which must agree with each other and with
// the expected dots.
TEST(Vector_Road, lanes_agree_with_the_scalar_road_at_their_edges) {
    struct Group_Case {
        uint32_t ink_Set, method;
        int first_Alone;  // the planes from here on decide alone
    };
    // Four inks: planes 2 and 3 in one group, or all four in plain diffusion;
    // six inks: planes 0 to 3 and 4 to 5.
    const Group_Case groups[] = {{2, 0, 2}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}};
    const int six_Ink_Out[6] = {0, 1, 2, 5, 3, 4};
    for (const Group_Case& g : groups) {
        // Six inks run plain diffusion as method 0; S1 at shift 4 otherwise.
        const bool plain = g.method == 1 && g.ink_Set != 3;
        auto threshold_Of = [&](int level) { return plain ? 0 : threshold_S1(level); };
        struct Edge {
            int level;
            int32_t acc;  // running error before the pixel
            bool dot;
        };
        const Edge edges[] = {
            {100, threshold_Of(100) - 1600, false},
            {100, threshold_Of(100) - 1600 + 1, true},
            {0, 32767, false},
            {255, 32000, false},  // 32000 + 4080 wraps to -29456
            {1, -32768, false},
            {255, threshold_Of(255) - 4080 + 1, true},
        };
        constexpr int kinds = int(sizeof(edges) / sizeof(edges[0]));
        const int planes = plane_Count(g.ink_Set);
        for (int turn = 0; turn < kinds; ++turn) {
            std::vector<int> levels(planes, 0), acc(planes, 0);
            for (int p = g.first_Alone; p < planes; ++p) {
                levels[p] = edges[(p + turn) % kinds].level;
                acc[p] = edges[(p + turn) % kinds].acc;
            }
            One_Pixel lanes(g.ink_Set, levels, acc, 0, 0, true, g.method);
            One_Pixel scalar(g.ink_Set, levels, acc, 0, 0, false, g.method);
            SCOPED_TRACE(testing::Message() << "ink set " << g.ink_Set << " method " << g.method << " turn " << turn);
            for (int p = g.first_Alone; p < planes; ++p) {
                EXPECT_EQ(lanes.dot(g.ink_Set == 3 ? six_Ink_Out[p] : p), edges[(p + turn) % kinds].dot) << p;
            }
            expect_Same_Pixel(lanes, scalar);
        }
    }
}

// The joint pair in lanes 0 and 1 of the vector group, next to alone planes
// that dot: the 47/48 boundary on either plane, a sum at and just above the
// threshold, equal accumulations, levels 0, sums that leave 16 bits (the
// 16-bit wrapped sum would decide the other way) and plane 1 wrapping. Each
// pixel runs on both roads for three and four inks, which must agree with
// each other and with the expected dots.
TEST(Vector_Road, joint_lanes_agree_with_the_scalar_road_at_their_edges) {
    struct Joint_Case {
        int level_0, level_1;
        int32_t acc_0, acc_1;  // accumulations after the levels' values are added
        bool dot_0, dot_1;
    };
    const int32_t t30 = threshold_S1(30), t20 = threshold_S1(20), t94 = threshold_S1(94);
    const Joint_Case cases[] = {
        {47, 47, t94 / 2 + 10, t94 / 2 + 10, false, true},                 // joint, equal: plane 1
        {47, 47, t94 / 2 + 10, t94 / 2 + 9, true, false},                  // joint, plane 0 strictly larger
        {47, 48, threshold_S1(47) + 1, threshold_S1(48) + 1, true, true},  // alone, both dot
        {48, 47, threshold_S1(48), threshold_S1(47) + 1, false, true},     // alone, plane 0 at its threshold
        {10, 20, t30 - 320, 320, false, false},                            // sum equal to the threshold
        {10, 20, t30 - 319, 320, true, false},                             // one above it
        {10, 10, t20 / 2 + 1, t20 / 2 + 1, false, true},                   // equal accumulations
        {0, 5, 30000, -29000, false, true},                                // level 0: plane 1 takes it and wraps
        {5, 0, 2000, 3000, false, false},                                  // level 1 is 0, acc_0 smaller: none
        {5, 0, 3000, 2000, true, false},                                   // level 1 is 0, acc_0 larger
        {0, 0, 30000, 30000, false, false},                                // sum 0: never a dot
        {10, 10, 20000, 20000, false, true},                               // 40000: wraps to -25536 in 16 bits
        {10, 10, 20001, 20000, true, false},
        {10, 10, -20000, -20000, false, false},  // -40000: wraps to 25536
        {47, 47, 32767, -32768, false, false},   // sum -1, not passing
        {1, 1, 32767, 32767, false, true},       // 65534: wraps to -2
    };
    for (uint32_t ink_Set : {1u, 2u}) {
        const int planes = plane_Count(ink_Set);
        for (const Joint_Case& c : cases) {
            std::vector<int> levels(planes, 100), acc(planes, threshold_S1(100) - 1600 + 1);
            levels[0] = c.level_0;
            levels[1] = c.level_1;
            acc[0] = c.acc_0 - c.level_0 * 16;
            acc[1] = c.acc_1 - c.level_1 * 16;
            One_Pixel lanes(ink_Set, levels, acc);
            One_Pixel scalar(ink_Set, levels, acc, 0, 0, false);
            SCOPED_TRACE(testing::Message() << "ink set " << ink_Set << " levels " << c.level_0 << " " << c.level_1
                                            << " accs " << c.acc_0 << " " << c.acc_1);
            EXPECT_EQ(lanes.dot(0), c.dot_0);
            EXPECT_EQ(lanes.dot(1), c.dot_1);
            for (int p = 2; p < planes; ++p) EXPECT_TRUE(lanes.dot(p)) << p;
            expect_Same_Pixel(lanes, scalar);
        }
    }
}

// Each kernel against the model over every table set (and values without
// one, on both sides of the list), rep 1, 2 and 4, one pass and both, for
// every method it serves, on the scalar road and on the vector road.
TEST(Multi_Ink_Kernels, match_the_model_in_every_setting) {
    const int16_t table_Sets[] = {-32768, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 32767};
    const int16_t shift_For[9] = {4, 4, 4, 3, 3, 2, 1, 0, 2};
    for (bool vector : {false, true}) {
        for (uint32_t ink_Set : {1u, 2u, 3u}) {
            for (uint32_t method : {0u, 1u, 2u, 3u}) {
                for (uint32_t res_Code : {0u, 3u, 4u}) {
                    if (method >= 2 && (ink_Set == 3 || res_Code != 0)) continue;  // refused
                    for (int16_t table_Set : table_Sets) {
                        for (int16_t both : {int16_t(0), int16_t(1)}) {
                            const int16_t colour = table_Set >= 0 && table_Set <= 8 ? shift_For[table_Set] : 4;
                            const int16_t other = int16_t(table_Set == 4 ? 2 : table_Set == 6 ? 0 : colour);
                            SCOPED_TRACE(testing::Message()
                                         << "vector " << vector << " ink set " << ink_Set << " method " << method
                                         << " res " << res_Code << " set " << table_Set << " both " << both);
                            Engine_And_Model pair({ink_Set, method, res_Code, table_Set, both, colour, other, vector},
                                                  40);
                            pair.run_Rows(uint32_t(ink_Set * 101 + table_Set * 7 + res_Code), 8);
                            if (HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}

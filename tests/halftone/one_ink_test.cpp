// The one-ink kernel: a hand-worked row, the edge cases of its four methods,
// and the engine against the reference model over every table set, rep and
// pass mode.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine_and_model.h"
#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"
#include "reference_model.h"

namespace {

Engine make_One_Ink(uint32_t method, uint16_t width, uint32_t res_Code = 0) {
    return Engine(create_Halftone_Engine(0, method, width, 0, res_Code, nullptr));
}

std::vector<int16_t> error_Row(const Halftone_Engine& e) {
    return std::vector<int16_t>(e.err_Row[3], e.err_Row[3] + e.err_Row_Entries());
}

// The bits of the first n dot columns of plane 0, as '0' and '1'.
std::string bits(const std::vector<uint8_t>& out, int n) {
    std::string s;
    for (int d = 0; d < n; ++d) s += (out[d / 8] >> (7 - d % 8)) & 1 ? '1' : '0';
    return s;
}

int32_t error_Total(const Halftone_Engine& e) {
    const std::vector<int16_t> row = error_Row(e);
    return std::accumulate(row.begin(), row.end(), int32_t(e.err_Right[3]));
}

}  // namespace

// Twelve dot columns, four rows (backward, forward, backward, forward), S1 at
// shift 4, worked out column by column: level, acc after accumulating, the
// threshold (noise + base), the dot, the down and side shares and acc after.
TEST(One_Ink_Kernel, hand_worked_rows) {
    const uint8_t levels[4][12] = {{0, 10, 40, 80, 128, 200, 255, 47, 1, 100, 160, 250},
                                   {250, 160, 100, 1, 47, 255, 200, 128, 80, 40, 10, 0},
                                   {30, 30, 30, 30, 30, 30, 90, 90, 90, 90, 90, 90},
                                   {255, 0, 255, 0, 128, 128, 128, 128, 5, 5, 5, 5}};
    const std::vector<model::Trace> columns[4] = {
        {{11, 250, 4000, 3840, 1, -10, -20, -50},
         {10, 160, 2510, 2264, 1, -393, -393, -784},
         {9, 100, 816, 1936, 0, 204, 204, 408},
         {8, 1, 424, 201, 1, -457, -457, -2742},
         {7, 47, -1990, 1300, 0, -374, -747, -869},
         {6, 255, 3211, 4010, 0, 401, 401, 2409},
         {5, 200, 5609, 2730, 1, 477, 477, 575},
         {4, 128, 2623, 2129, 1, -365, -548, -544},
         {3, 80, 736, 1988, 0, 138, 230, 368},
         {2, 40, 1008, 1129, 0, 315, 315, 378},
         {1, 10, 538, 505, 1, -443, -1108, -1991},
         {0, 0, -1991, 186, 0, -249, -249, -1493}},
        {{0, 250, 2258, 3788, 0, 282, 564, 1412},
         {1, 160, 3280, 2163, 1, -200, -200, -400},
         {2, 100, 407, 2076, 0, 101, 101, 205},
         {3, 1, 674, 229, 1, -426, -426, -2554},
         {4, 47, -1937, 1344, 0, -365, -728, -844},
         {5, 255, 3165, 3911, 0, 395, 395, 2375},
         {6, 200, 6453, 2749, 1, 741, 741, 891},
         {7, 128, 2966, 2401, 1, -279, -419, -416},
         {8, 80, -340, 1983, 0, -65, -107, -168},
         {9, 40, 219, 1161, 0, 67, 67, 85},
         {10, 10, 56, 466, 0, 7, 17, 32},
         {11, 0, -391, 200, 0, -49, -49, -293}},
        {{11, 90, 1098, 1855, 0, 274, 274, 550},
         {10, 90, 1948, 1762, 1, -533, -533, -1066},
         {9, 90, 458, 1715, 0, 114, 114, 230},
         {8, 90, 1672, 1780, 0, 418, 418, 836},
         {7, 90, 1890, 1652, 1, -548, -548, -1094},
         {6, 90, 668, 1889, 0, 167, 167, 334},
         {5, 30, 1950, 908, 1, -533, -533, -1064},
         {4, 30, -554, 899, 0, -139, -139, -276},
         {3, 30, -950, 926, 0, -238, -238, -474},
         {2, 30, -319, 1103, 0, -80, -80, -159},
         {1, 30, 222, 917, 0, 55, 55, 112},
         {0, 30, 1238, 936, 1, -711, -711, -1420}},
        {{0, 255, 1949, 4001, 0, 243, 243, 1463},
         {1, 0, 807, 131, 0, 100, 100, 607},
         {2, 255, 4662, 4044, 1, 72, 72, 438},
         {3, 0, 120, 41, 0, 15, 15, 90},
         {4, 128, 1761, 2057, 0, 440, 660, 661},
         {5, 128, 2037, 2073, 0, 509, 763, 765},
         {6, 128, 2447, 2413, 1, -409, -614, -610},
         {7, 128, 1057, 2457, 0, 264, 396, 397},
         {8, 5, 347, 214, 1, -467, -934, -2332},
         {9, 5, -1720, 450, 0, -215, -430, -1075},
         {10, 5, -1414, 405, 0, -177, -354, -883},
         {11, 5, -788, 240, 0, -99, -197, -492}},
    };
    const char* row_Bits[4] = {"010011001011", "010100110000", "100001010010", "001000101000"};
    const std::vector<int16_t> errors[4] = {{0, -249, -692, -793, 453, -135, -71, 878, 27, -1204, -253, -189, -423, 0},
                                            {0, 646, -99, -325, -1154, 30, 1136, 322, -386, 2, 84, -42, -49, 0},
                                            {0, -711, -656, -25, -318, -377, -672, -366, -381, -130, 532, -419, 15, 0},
                                            {0, 586, 172, 87, 675, 1203, -105, -13, -670, -897, -569, -374, -99, 0}};
    const int16_t acc[4] = {-1493, -293, -1420, -492};
    const uint32_t noise_End[4] = {190, 204, 49, 98};
    const uint32_t dots[4] = {6, 10, 14, 17};

    Engine e = make_One_Ink(0, 12);
    ASSERT_TRUE(e);
    model::Engine m(0, 0, 12, 1, 2, 0, 4, 4);
    std::vector<model::Trace> trace;
    m.trace = &trace;
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        std::vector<uint8_t> out(2, 0xFF), model_Out(2);
        ASSERT_TRUE(run_Halftone_Engine(e.get(), levels[y], out.data(), uint16_t(y), 0, 12));
        EXPECT_EQ(bits(out, 12), row_Bits[y]);
        EXPECT_EQ(out[1] & 0x0F, 0);
        EXPECT_EQ(error_Row(*e), errors[y]);
        EXPECT_EQ(e->err_Right[3], acc[y]);
        EXPECT_EQ(e->noise_Pos, noise_End[y]);
        EXPECT_EQ(e->dot_Count[3], dots[y]);
        // The model, column by column.
        trace.clear();
        m.row(levels[y], model_Out.data(), y, 0, 12);
        EXPECT_EQ(trace, columns[y]);
    }
}

TEST(One_Ink_Kernel, uniform_full_ink_dots_every_column_and_returns_acc_to_zero) {
    Engine e = make_One_Ink(0, 64);
    std::vector<uint8_t> in(64, 255), out(8);
    for (int y = 0; y < 4; ++y) {
        run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 64);
        EXPECT_EQ(out, std::vector<uint8_t>(8, 0xFF));
        EXPECT_EQ(e->err_Right[3], 0);
        EXPECT_EQ(error_Row(*e), std::vector<int16_t>(66, 0));
    }
    EXPECT_EQ(e->dot_Count[3], 4u * 64u);
}

// At level 0 no dot is set; the leftover error keeps spreading through the
// row, and since the right share is the exact remainder its total stays.
TEST(One_Ink_Kernel, level_0_sets_no_dot_and_keeps_the_error_total) {
    Engine e = make_One_Ink(0, 32);
    e->err_Right[3] = 20000;
    e->err_Row[3][5] = 9000;
    e->err_Row[3][20] = -3000;
    const int32_t total = error_Total(*e);
    std::vector<uint8_t> in(32, 0), out(4);
    for (int y = 0; y < 6; ++y) {
        run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 32);
        EXPECT_EQ(out, std::vector<uint8_t>(4, 0)) << y;
        EXPECT_EQ(error_Total(*e), total) << y;
    }
    EXPECT_EQ(e->dot_Count[3], 0u);
    EXPECT_NE(e->err_Right[3], 20000);  // it did spread
}

TEST(One_Ink_Kernel, odd_rows_run_forward_and_even_rows_backward) {
    // Plain diffusion at level 1 from zero errors: within eight columns only
    // the first column of the pass is above 0 (acc 16) and gets a dot.
    for (int y = 0; y < 2; ++y) {
        Engine e = make_One_Ink(1, 8);
        std::vector<uint8_t> in(8, 1), out(1);
        run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 8);
        EXPECT_EQ(bits(out, 8), y == 1 ? "10000000" : "00000001") << y;
        EXPECT_EQ(e->dot_Count[3], 1u);
    }
}

TEST(One_Ink_Kernel, both_passes_or_the_dots_of_forward_then_backward) {
    // res_Code 8: rep 1, both passes, S5 at shift 2.
    Engine e = make_One_Ink(0, 16, 8);
    ASSERT_EQ(e->both_Passes, 1);
    ASSERT_EQ(e->table_Set, 5);
    model::Engine m(0, 0, 16, 1, 5, 0, 2, 2);  // one pass at a time
    Level_Source source(7);
    for (int y = 0; y < 6; ++y) {
        const std::vector<uint8_t> in = source.row(1, 16);
        std::vector<uint8_t> out(2), expected(2, 0);
        run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 16);
        m.noise_Pos = uint32_t(Threshold_Noise[0][y]);
        m.passes(in.data(), expected.data(), 0, 16, true, false);
        m.passes(in.data(), expected.data(), 0, 16, false, true);
        EXPECT_EQ(out, expected) << y;
        EXPECT_EQ(e->noise_Pos, (uint32_t(Threshold_Noise[0][y]) + 32) & 1023) << y;
        EXPECT_EQ(e->err_Right[3], m.acc[3]) << y;
        EXPECT_EQ(error_Row(*e), m.err[3]) << y;
    }
}

TEST(One_Ink_Kernel, without_a_table_set_the_row_is_blank_and_only_the_fix_ups_run) {
    for (int16_t table_Set : {int16_t(3), int16_t(0), int16_t(8), int16_t(-1), int16_t(-32768)}) {
        SCOPED_TRACE(table_Set);
        Engine e = make_One_Ink(0, 16);
        e->table_Set = table_Set;
        e->err_Right[3] = 500;
        for (int i = 0; i < 18; ++i) e->err_Row[3][i] = int16_t(10 * i + 1);
        std::vector<uint8_t> in(16, 255), out(2, 0xFF);
        // Even row: backward pass only; its fix-up folds entry 17 into entry 16.
        run_Halftone_Engine(e.get(), in.data(), out.data(), 2, 0, 16);
        EXPECT_EQ(out, std::vector<uint8_t>(2, 0));
        EXPECT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][2]));
        EXPECT_EQ(e->err_Right[3], 500);
        EXPECT_EQ(e->dot_Count[3], 0u);
        EXPECT_EQ(e->err_Row[3][16], 161 + 171);
        EXPECT_EQ(e->err_Row[3][17], 0);
        EXPECT_EQ(e->err_Row[3][0], 1);
        // Odd row from pixel 3: the forward fix-up folds entry 3 into entry 4.
        run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 3, 10);
        EXPECT_EQ(e->err_Row[3][4], 41 + 31);
        EXPECT_EQ(e->err_Row[3][3], 0);
        EXPECT_EQ(e->err_Row[3][5], 51);
    }
}

TEST(One_Ink_Kernel, rep_2_gives_every_pixel_two_dot_columns_each_a_full_step) {
    Engine e = make_One_Ink(0, 16, 3);  // res_Code 3: rep 2, S5 at shift 2
    ASSERT_EQ(e->rep, 2);
    std::vector<uint8_t> in(16, 255), out(4);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
    // 1020 per dot column against a dot of 4080: about one column in four.
    EXPECT_EQ(e->noise_Pos, (uint32_t(Threshold_Noise[0][1]) + 32) & 1023);
    EXPECT_GE(e->dot_Count[3], 7u);
    EXPECT_LE(e->dot_Count[3], 9u);
    Engine_And_Model pair({0, 0, 3, 5, 0, 2, 2}, 16);
    pair.run_Rows(11, 12);
}

// 32000 + 4080 stored as a 16-bit value wraps to -29456: no dot, and the
// shares are taken from the wrapped value.
TEST(One_Ink_Kernel, sums_wrap_as_signed_16_bit_values) {
    Engine e = make_One_Ink(0, 8);
    e->err_Right[3] = 32000;
    std::vector<uint8_t> in(8, 0), out(1);
    in[0] = 255;
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 1);
    EXPECT_EQ(out[0], 0);
    // W1[255] is k2: down and side -29456 / 8 = -3682, right -22092. The side
    // share went to margin entry 0, which the fix-up folded into entry 1.
    EXPECT_EQ(e->err_Right[3], -22092);
    EXPECT_EQ(e->err_Row[3][1], -7364);
    EXPECT_EQ(e->err_Row[3][0], 0);
    // An error entry that overflows wraps the same way.
    e->err_Right[3] = 0;
    e->err_Row[3][1] = 30000;
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 1);
    // 0 + 4080 + 30000 wraps to -31456: no dot; k2 gives down and side
    // -31456 / 8 = -3932 and leaves -23592.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(e->err_Right[3], -23592);
}

TEST(One_Ink_Kernel, a_method_above_3_clears_the_row_and_changes_nothing) {
    Engine e = make_One_Ink(7, 16);
    ASSERT_TRUE(e);
    e->err_Right[3] = 99;
    std::vector<uint8_t> in(16, 255), out(2, 0xFF);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
    EXPECT_EQ(out, std::vector<uint8_t>(2, 0));
    EXPECT_EQ(e->err_Right[3], 99);
    EXPECT_EQ(e->dot_Count[3], 0u);
    EXPECT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][1]));
}

TEST(Plain_Diffusion, full_ink_dots_every_column) {
    Engine e = make_One_Ink(1, 32);
    std::vector<uint8_t> in(32, 255), out(4);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 0, 32);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 0xFF));
    EXPECT_EQ(e->err_Right[3], 0);
}

TEST(Plain_Diffusion, level_1_dots_the_first_column_then_waits_for_acc_above_0) {
    Engine e = make_One_Ink(1, 16);
    std::vector<uint8_t> in(16, 1), out(2);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 16);
    // acc 16 - 4080 = -4064 (k9: down and side -1016, right -2032); then acc
    // -2016, -992, -480, -224, -96, -32 and 0 halve toward 0, and column 8 is
    // the next with acc above 0.
    EXPECT_EQ(bits(out, 16), "1000000010000000");
    EXPECT_EQ(e->err_Row[3][1], -1016 - 504 - 1016);  // down, the next side, the folded margin
    EXPECT_EQ(e->err_Row[3][2], -504 - 248);
}

TEST(Plain_Diffusion, runs_one_pass_by_parity_even_with_both_passes) {
    for (int y = 0; y < 2; ++y) {
        Engine_And_Model pair({0, 1, 8, 5, 1, 2, 2}, 16);  // res_Code 8 sets both_Passes
        pair.model().both_Passes = 1;
        std::vector<uint8_t> in(16, 1);
        pair.run_Row(in, y, 0, 8);
        EXPECT_EQ(pair.engine()->dot_Count[3], 1u);
        EXPECT_EQ(pair.engine()->noise_Pos, (uint32_t(Threshold_Noise[0][y]) + 8) & 1023);
    }
}

TEST(Ordered_Dither, full_ink_dots_everywhere_and_no_ink_nowhere) {
    for (uint32_t method : {2u, 3u}) {
        Engine e = make_One_Ink(method, 32);
        std::vector<uint8_t> full(32, 255), none(32, 0), out(4);
        for (int y = 0; y < 16; ++y) {
            run_Halftone_Engine(e.get(), full.data(), out.data(), uint16_t(y), 0, 32);
            EXPECT_EQ(out, std::vector<uint8_t>(4, 0xFF));
            run_Halftone_Engine(e.get(), none.data(), out.data(), uint16_t(y), 0, 32);
            EXPECT_EQ(out, std::vector<uint8_t>(4, 0));
        }
        EXPECT_EQ(e->dot_Count[3], 16u * 32u);
        EXPECT_EQ(e->err_Right[3], 0);
        EXPECT_EQ(e->err_Row[3], nullptr);
    }
}

TEST(Ordered_Dither, level_254_with_matrix_0_misses_only_the_two_254s) {
    Engine e = make_One_Ink(2, 16);
    std::vector<uint8_t> in(16, 254), out(2);
    for (int y = 0; y < 16; ++y) {
        run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 16);
        const char* expected = y == 0 ? "1111111111111110" : y == 8 ? "1111111011111111" : "1111111111111111";
        EXPECT_EQ(bits(out, 16), expected) << y;
    }
}

TEST(Ordered_Dither, runs_left_to_right_by_y_and_x_mod_16_only) {
    for (uint32_t method : {2u, 3u}) {
        Engine_And_Model pair({0, method, 0, 2, 0, 4, 4}, 48);
        Level_Source source(method);
        for (int y : {2, 18, 3, 4095}) {
            pair.run_Row(source.row(1, 48), y, 0, 48);
            pair.run_Row(source.row(1, 48), y, 5, 40);  // starts at matrix column 5
        }
        // The same row at y and y + 16 gives the same bits.
        Engine e = make_One_Ink(method, 48);
        const std::vector<uint8_t> in = source.row(1, 48);
        std::vector<uint8_t> a(6), b(6);
        run_Halftone_Engine(e.get(), in.data(), a.data(), 6, 0, 48);
        run_Halftone_Engine(e.get(), in.data(), b.data(), 22, 0, 48);
        EXPECT_EQ(a, b);
        EXPECT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][22]));
    }
}

// The one-ink kernel keeps its level records from row to row: rows that
// change the method, the table set or the input shift of the same engine
// still match the model, on rows wider than the 1024 noise positions.
TEST(One_Ink_Kernel, takes_new_level_records_when_the_rule_changes) {
    struct Rule {
        uint32_t method;
        int16_t table_Set, shift;
    };
    const Rule rules[] = {{0, 2, 4}, {0, 5, 2}, {0, 5, 4}, {1, 5, 4}, {1, 5, 2}, {0, 7, 0}, {0, 1, 0}, {0, 2, 4}};
    constexpr int width = 1100;
    Engine_And_Model pair({0, 0, 0, 2, 0, 4, 4}, width);
    Level_Source source(3);
    int y = 0;
    for (const Rule& r : rules) {
        SCOPED_TRACE(testing::Message() << "method " << r.method << " set " << r.table_Set << " shift " << r.shift);
        pair.engine()->method = r.method;
        pair.model().method = int(r.method);
        pair.engine()->table_Set = pair.model().table_Set = r.table_Set;
        pair.engine()->shift_Other = pair.model().shift_Other = r.shift;
        for (int i = 0; i < 3; ++i, ++y) {
            pair.run_Row(source.row(1, width), y, 0, width);
            if (HasFatalFailure()) return;
        }
    }
    pair.expect_Road_Taken();
}

// The engine against the model over every table set (and values without one,
// on both sides of the list), rep 1, 2 and 4, one pass and both, for methods
// 0 and 1, on either road.
TEST(One_Ink_Kernel, matches_the_model_in_every_setting) {
    const int16_t table_Sets[] = {-32768, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 32767};
    for (bool vector : {false, true}) {
        for (uint32_t method : {0u, 1u}) {
            for (uint32_t res_Code : {0u, 3u, 4u}) {
                for (int16_t table_Set : table_Sets) {
                    for (int16_t both : {int16_t(0), int16_t(1)}) {
                        const int16_t shift = int16_t(table_Set <= 2 ? 4 : table_Set <= 5 ? 2 : 0);
                        SCOPED_TRACE(testing::Message() << "vector " << vector << " method " << method << " res "
                                                        << res_Code << " set " << table_Set << " both " << both);
                        Engine_And_Model pair({0, method, res_Code, table_Set, both, 4, shift, vector}, 40);
                        pair.run_Rows(uint32_t(table_Set * 31 + res_Code), 10);
                    }
                }
            }
        }
    }
}

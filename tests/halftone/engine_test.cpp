// The halftone engine: settings by variant and resolution code, the error rows
// and the refusals of init_Buffers, allocation failures, the noise start and
// the choice of kernel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine_and_model.h"
#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"
#include "support/seams.h"

namespace {

// A refused create gives a null Engine, so callers test the result as a bool; an engine that was
// made is destroyed when the Engine leaves scope.
Engine make(uint32_t ink_Set, uint32_t method, uint16_t width, uint32_t variant, uint32_t res_Code) {
    return Engine(create_Halftone_Engine(ink_Set, method, width, variant, res_Code, nullptr));
}

// Resets the seams on both sides of each test, so that an allocation failure armed by a test that
// stops early at an ASSERT does not reach the next one.
class Halftone_Engine_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }
};

}  // namespace

// Compares freshly constructed engines with a table of expected settings. With variant 2 the ink
// set matters too: at code 5 six inks get table set 3 with both shifts 3, while three inks get set
// 4 with shifts 3 and 2.
TEST_F(Halftone_Engine_Test, settings_follow_variant_resolution_code_and_ink_set) {
    struct Case {
        uint32_t variant, res_Code, ink_Set;
        int16_t rep, both_Passes, table_Set, shift_Color, shift_Other;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0, 2, 4, 4},
        {0, 3, 1, 2, 0, 5, 2, 2},
        {0, 4, 2, 4, 1, 7, 0, 0},
        {0, 5, 0, 1, 0, 5, 2, 2},
        {0, 6, 1, 2, 1, 7, 0, 0},
        {0, 7, 0, 4, 1, 0, 0, 0},
        {0, 8, 0, 1, 1, 5, 2, 2},
        {1, 0, 0, 1, 0, 1, 5, 4},
        {1, 3, 2, 2, 0, 4, 3, 2},
        {1, 4, 0, 4, 1, 6, 1, 0},
        {1, 5, 1, 1, 0, 4, 3, 2},
        {1, 6, 2, 2, 1, 6, 1, 0},
        {1, 7, 0, 4, 1, 6, 1, 0},
        {1, 8, 0, 1, 1, 0, 0, 0},
        {2, 0, 3, 1, 0, 1, 5, 5},
        {2, 3, 3, 2, 0, 3, 3, 3},
        {2, 5, 3, 1, 0, 3, 3, 3},
        {2, 0, 2, 1, 0, 1, 5, 4},
        {2, 3, 0, 2, 0, 4, 3, 2},
        {2, 5, 1, 1, 0, 4, 3, 2},
        {2, 4, 3, 4, 1, 0, 0, 0},
        {2, 8, 0, 1, 1, 0, 0, 0},
        {3, 0, 0, 1, 0, 0, 0, 0},
        // Codes above 8: one dot column, one pass, no table set.
        {0, 9, 0, 1, 0, 0, 0, 0},
        {0, 200, 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Built directly rather than through create_Halftone_Engine, so the constructor's own
        // values are seen: the error row pointers are still null here.
        Halftone_Engine e(c.ink_Set, 0, 64, c.variant, c.res_Code, nullptr);
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " res_Code " << c.res_Code << " ink_Set "
                                        << c.ink_Set);
        EXPECT_EQ(e.rep, c.rep);
        EXPECT_EQ(e.both_Passes, c.both_Passes);
        EXPECT_EQ(e.table_Set, c.table_Set);
        EXPECT_EQ(e.shift_Color, c.shift_Color);
        EXPECT_EQ(e.shift_Other, c.shift_Other);
        EXPECT_EQ(e.width, 64);
        // Compares addresses: the engine points at the shared matrices.
        EXPECT_EQ(e.dither, Dither_Matrices);
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(e.err_Row[s], nullptr);
            EXPECT_EQ(e.err_Right[s], 0);
            EXPECT_EQ(e.dot_Count[s], 0u);
        }
    }
}

// Both diffusing methods need the rows, and they must start at zero because the first row of
// pixels takes its errors from them. One ink uses slot 3 alone, not slot 0; ink set 4 has no rows
// but is still created.
TEST_F(Halftone_Engine_Test, allocates_cleared_error_rows_for_the_slots_of_its_ink_set) {
    struct Case {
        uint32_t ink_Set;
        bool slots[6];
    };
    const Case cases[] = {{0, {false, false, false, true, false, false}},
                          {1, {true, true, true, false, false, false}},
                          {2, {true, true, true, true, false, false}},
                          {3, {true, true, true, true, true, true}},
                          {4, {false, false, false, false, false, false}}};
    for (const Case& c : cases) {
        for (uint32_t method : {0u, 1u}) {
            Engine e = make(c.ink_Set, method, 2400, 0, 3);  // rep 2
            ASSERT_TRUE(e) << c.ink_Set;
            // One entry per dot column plus two more: 2400 pixels at rep 2 give 4802 entries.
            EXPECT_EQ(e->err_Row_Entries(), 2400 * 2 + 2);
            for (int s = 0; s < 6; ++s) {
                EXPECT_EQ(e->err_Row[s] != nullptr, c.slots[s]) << "ink set " << c.ink_Set << " slot " << s;
                if (!e->err_Row[s]) continue;
                const std::vector<int16_t> row(e->err_Row[s], e->err_Row[s] + e->err_Row_Entries());
                EXPECT_EQ(row, std::vector<int16_t>(2400 * 2 + 2, 0));
            }
        }
    }
}

TEST_F(Halftone_Engine_Test, refuses_what_no_kernel_serves) {
    struct Case {
        uint32_t ink_Set, method, res_Code;
        bool created;
    };
    // Methods 2 and 3 are accepted here at codes 0, 7 and 9 and refused at 3, 4, 5, 6 and 8. An
    // ink set or method outside the known ones, such as ink set 4 or method 7, is not a reason to
    // refuse.
    const Case cases[] = {
        {0, 0, 1, false}, {2, 1, 2, false},                                                       // codes 1 and 2
        {0, 2, 0, true},  {1, 2, 0, true},  {2, 3, 0, true},  {0, 2, 7, true},  {1, 3, 9, true},  // dither passes
        {0, 2, 3, false}, {1, 2, 4, false}, {2, 2, 5, false}, {0, 3, 6, false}, {2, 3, 8, false},
        {3, 2, 0, false}, {3, 3, 7, false}, {3, 2, 9, false},  // six inks: no dither
        {3, 0, 0, true},  {3, 1, 5, true},  {4, 2, 0, true},  {0, 7, 0, true},
    };
    for (const Case& c : cases) {
        Engine e = make(c.ink_Set, c.method, 64, 0, c.res_Code);
        EXPECT_EQ(bool(e), c.created) << "ink set " << c.ink_Set << " method " << c.method << " res " << c.res_Code;
        // These methods carry no error from row to row, so an engine made for them holds no error
        // rows.
        if (e && (c.method == 2 || c.method == 3 || c.method == 7)) {
            for (int s = 0; s < 6; ++s) EXPECT_EQ(e->err_Row[s], nullptr);
        }
    }
}

// The width parameter is 16 bits unsigned, so 40000 arrives intact and has to be refused by a
// check; 32767 is the largest width accepted.
TEST_F(Halftone_Engine_Test, refuses_a_width_beyond_32767_pixels) {
    EXPECT_FALSE(make(0, 0, 40000, 0, 0));
    // Method 2 allocates no error rows, so this refusal shows that the limit does not depend on
    // them.
    EXPECT_FALSE(make(0, 2, 40000, 0, 0));
    EXPECT_TRUE(make(0, 0, 32767, 0, 0));
}

TEST_F(Halftone_Engine_Test, answers_null_when_the_engine_or_an_error_row_cannot_be_allocated) {
    // Six-ink engines make the engine and six rows: fail each allocation in turn.
    for (int n = 1; n <= 7; ++n) {
        // Round 1 fails the engine itself, rounds 2 to 7 one of its six rows; a partly built
        // engine must never be handed out.
        seams::fail_Nothrow_Allocation(n);
        EXPECT_EQ(create_Halftone_Engine(3, 0, 2400, 0, 0, nullptr), nullptr) << n;
        seams::stop_Failing_Allocations();
    }
    seams::reset_Allocation_Count();
    Engine e = make(3, 0, 2400, 0, 0);
    EXPECT_TRUE(e);
    // Ties the loop above to the real number of allocations: with an eighth one, its failure would
    // go untested.
    EXPECT_EQ(seams::nothrow_Allocations(), 7);
    // One ink needs just two allocations, the engine and the row of slot 3.
    for (int n = 1; n <= 2; ++n) {
        seams::fail_Nothrow_Allocation(n);
        EXPECT_EQ(create_Halftone_Engine(0, 1, 2400, 0, 5, nullptr), nullptr) << n;
        seams::stop_Failing_Allocations();
    }
}

// The line buffer hands destroy whatever create gave it, null included: the
// call returns and the process goes on (a dereference would end it).
TEST_F(Halftone_Engine_Test, destroy_accepts_the_null_of_a_refused_engine) {
    Halftone_Engine* refused = create_Halftone_Engine(0, 0, 64, 0, 1, nullptr);  // res_Code 1 is refused
    ASSERT_EQ(refused, nullptr);
    // The statement runs in a child process. Exit code 0 is reached only if destroy returns, and
    // _Exit ends the child without running static destructors or exit handlers.
    EXPECT_EXIT(
        {
            destroy_Halftone_Engine(refused);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Halftone_Engine_Test, every_row_starts_at_the_noise_of_its_row_mod_1024) {
    Engine e = make(4, 0, 64, 0, 0);  // no kernel: only the noise start happens
    ASSERT_TRUE(e);
    std::vector<uint8_t> in(64), out(8);
    // 4096 rows go through the 1024 starting values four times, so the wrap is checked at every
    // row of the table.
    for (int y = 0; y < 4096; ++y) {
        ASSERT_TRUE(run_Halftone_Engine(e.get(), in.data(), out.data(), uint16_t(y), 0, 64));
        ASSERT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][y % 1024])) << y;
        ASSERT_GE(e->noise_Pos, 1u);
        ASSERT_LE(e->noise_Pos, 256u);
    }
    // The loop compares with the table itself; these literals also pin its values. Rows 0 and 1024
    // share entry 0, and each run replaces the position left by the row before.
    run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 0, 64);
    EXPECT_EQ(e->noise_Pos, 178u);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1024, 0, 64);
    EXPECT_EQ(e->noise_Pos, 178u);
    run_Halftone_Engine(e.get(), in.data(), out.data(), 1, 0, 64);
    EXPECT_EQ(e->noise_Pos, 192u);
    // A row number beyond the line buffer's range stays inside the table.
    run_Halftone_Engine(e.get(), in.data(), out.data(), 65535, 0, 64);
    // 65535 is 63 * 1024 + 1023, so the last entry is used.
    EXPECT_EQ(e->noise_Pos, uint32_t(Threshold_Noise[0][1023]));
}

// The variant selects a two-drop kernel only at code 0; at other codes the ink set's ordinary
// kernel serves. Three inks have no two-drop kernel and get kernel_None, and variant 3 chooses as
// variant 0 does.
TEST_F(Halftone_Engine_Test, chooses_the_kernel_of_its_ink_set_variant_and_resolution) {
    struct Case {
        uint32_t ink_Set, variant, res_Code;
        Halftone_Kernel kernel;
    };
    const Case cases[] = {
        {0, 0, 0, kernel_One_Ink},
        {1, 0, 0, kernel_Three_Inks},
        {2, 0, 5, kernel_Four_Inks},
        {3, 0, 5, kernel_Six_Inks},
        {4, 0, 0, kernel_None},
        {0, 1, 0, kernel_One_Ink},
        {1, 1, 0, kernel_None},
        {2, 1, 0, kernel_Four_Inks_Two_Drop},
        {3, 1, 0, kernel_Six_Inks_Two_Drop},
        {0, 2, 0, kernel_One_Ink},
        {1, 2, 0, kernel_None},
        {2, 2, 0, kernel_Four_Inks_Two_Drop},
        {3, 2, 0, kernel_Six_Inks_All_Two_Drop},
        {2, 1, 3, kernel_Four_Inks},
        {1, 1, 3, kernel_Three_Inks},
        {3, 2, 5, kernel_Six_Inks},
        {3, 3, 0, kernel_Six_Inks},
        {9, 1, 0, kernel_None},
    };
    for (const Case& c : cases) {
        Halftone_Engine e(c.ink_Set, 0, 64, c.variant, c.res_Code, nullptr);
        EXPECT_EQ(e.choose_Kernel(), c.kernel) << c.ink_Set << " " << c.variant << " " << c.res_Code;
    }
    // The variant still counts when the ordinary kernel is chosen: variant 1 at code 3 brings
    // table set 4, where variant 0 has 5.
    Halftone_Engine four(2, 0, 64, 1, 3, nullptr);
    EXPECT_EQ(four.table_Set, 4);
}

TEST_F(Halftone_Engine_Test, a_row_without_a_built_kernel_stays_as_it_was) {
    // Ink set 4, and ink set 1 with variant 1 or 2 at code 0.
    struct Case {
        uint32_t ink_Set, variant;
    };
    for (const Case& c : {Case{4, 0}, Case{1, 1}, Case{1, 2}}) {
        Engine e = make(c.ink_Set, 0, 64, c.variant, 0);
        ASSERT_TRUE(e);
        // Input for six planes and output for twelve planes of 8 bytes. The 0xA5 fill shows a
        // cleared row as well as a written one.
        std::vector<uint8_t> in(6 * 64, 200), out(12 * 8, 0xA5);
        // Having no kernel is not an error: the run still answers true.
        EXPECT_TRUE(run_Halftone_Engine(e.get(), in.data(), out.data(), 3, 0, 64));
        EXPECT_EQ(out, std::vector<uint8_t>(12 * 8, 0xA5)) << c.ink_Set << " " << c.variant;
        for (int s = 0; s < 6; ++s) EXPECT_EQ(e->dot_Count[s], 0u);
    }
}

TEST_F(Halftone_Engine_Test, run_refuses_a_null_engine_or_row_and_pixels_outside_the_row) {
    Engine e = make(0, 0, 64, 0, 0);
    ASSERT_TRUE(e);
    std::vector<uint8_t> in(64, 255), out(8, 0x5A);
    EXPECT_FALSE(run_Halftone_Engine(nullptr, in.data(), out.data(), 0, 0, 64));
    EXPECT_FALSE(run_Halftone_Engine(e.get(), nullptr, out.data(), 0, 0, 64));
    EXPECT_FALSE(run_Halftone_Engine(e.get(), in.data(), nullptr, 0, 0, 64));
    // 1 + 64 ends one pixel past the row.
    EXPECT_FALSE(run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 1, 64));
    // A start beyond the width is refused even for an empty span.
    EXPECT_FALSE(run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 65, 0));
    EXPECT_FALSE(run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 0, 65535));
    // Checked before the accepted runs below, which may write: none of the refused calls touched
    // the output.
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0x5A));
    // The limits themselves are accepted: 8 + 56 ends exactly at 64, and an empty span may start
    // at the width.
    EXPECT_TRUE(run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 8, 56));
    EXPECT_TRUE(run_Halftone_Engine(e.get(), in.data(), out.data(), 0, 64, 0));
}

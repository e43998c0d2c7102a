// What the vector road accepts from a rule: the lane levels it lays out, and
// the rules it leaves to the scalar code because its 16-bit lanes could not
// follow them exactly; and the short step of both roads on white.
#include <gtest/gtest.h>

#include <vector>

#include "engine_and_model.h"
#include "halftone/diffusion.h"
#include "halftone/halftone_tables.h"

namespace {

// A rule with one base, one noise row and one class for every level.
struct Test_Rule {
    int32_t base_All;
    const int32_t* noise;
    Weight_Terms terms;

    int32_t base(int) const { return base_All; }
    const int32_t* noise_Row(int) const { return noise; }
    const Weight_Terms& weights(int) const { return terms; }
};

}  // namespace

TEST(Vector_Road, lane_levels_clamp_high_bases_and_carry_each_share_as_two_factors) {
    Lane_Level levels[256];
    // A base above the 16-bit range reads 32767, which no accumulation exceeds.
    ASSERT_TRUE(lay_Out_Lane_Levels(levels, Test_Rule{1 << 20, Threshold_Noise[2], Weight_Classes[k1]}));
    EXPECT_EQ(levels[7].base, 32767);
    EXPECT_EQ(levels[7].noise_Scale, 4);
    // k1: down e/16; side 2 x (e/16), two factors of e/16.
    EXPECT_EQ(levels[7].down_First, 1 << 12);
    EXPECT_EQ(levels[7].down_Second, 0);
    EXPECT_EQ(levels[7].side_First, 1 << 12);
    EXPECT_EQ(levels[7].side_Second, 1 << 12);
    // k8: down e/8 + e/16, side e/4 + e/8; no noise row reads a scale of 0.
    ASSERT_TRUE(lay_Out_Lane_Levels(levels, Test_Rule{-20000, nullptr, Weight_Classes[k8]}));
    EXPECT_EQ(levels[0].base, -20000);
    EXPECT_EQ(levels[0].noise_Scale, 0);
    EXPECT_EQ(levels[0].down_First, 1 << 13);
    EXPECT_EQ(levels[0].down_Second, 1 << 12);
    EXPECT_EQ(levels[0].side_First, 1 << 14);
    EXPECT_EQ(levels[0].side_Second, 1 << 13);
}

TEST(Vector_Road, leaves_rules_it_cannot_follow_exactly_to_the_scalar_code) {
    Lane_Level levels[256];
    const Weight_Terms k9_Terms = Weight_Classes[k9];
    // The lowest base at which a dot (acc above the base) still leaves acc - 4080 in 16 bits.
    EXPECT_TRUE(lay_Out_Lane_Levels(levels, Test_Rule{-28689, Threshold_Noise[0], k9_Terms}));
    EXPECT_FALSE(lay_Out_Lane_Levels(levels, Test_Rule{-28690, Threshold_Noise[0], k9_Terms}));
    // A noise row that is not one of Threshold_Noise's rows.
    const int32_t other_Noise[1024] = {};
    EXPECT_FALSE(lay_Out_Lane_Levels(levels, Test_Rule{0, other_Noise, k9_Terms}));
    // A share of three terms, and a mask that is neither 0, -1 nor (for e/8) -2.
    EXPECT_FALSE(lay_Out_Lane_Levels(levels, Test_Rule{0, nullptr, Weight_Terms{-1, -1, -1, -1, 0, 0}}));
    EXPECT_FALSE(lay_Out_Lane_Levels(levels, Test_Rule{0, nullptr, Weight_Terms{-2, 0, 0, -1, 0, 0}}));
    EXPECT_FALSE(lay_Out_Lane_Levels(levels, Test_Rule{0, nullptr, Weight_Terms{0, 0, 0, 0, 0, 3}}));
}

namespace {

// Rows of a page with ink in the middle: white rows, rows inked in pixels 16
// to 47 (some over a partial span), then white rows until the ink's errors
// settle, through the engine and the model side by side.
struct White_Page {
    static constexpr int width = 64;
    Engine_And_Model pair;
    Level_Source source{7};

    explicit White_Page(const Engine_Settings& s) : pair(s, width) {}

    std::vector<uint8_t> row(int planes, bool inked) {
        std::vector<uint8_t> levels(size_t(planes) * width, 0);
        if (!inked) return levels;
        for (int p = 0; p < planes; ++p)
            for (int x = 16; x < 48; ++x) levels[size_t(p) * width + x] = uint8_t(source.next() % 200);
        return levels;
    }
    void run(int planes, int first_Row, int rows, bool inked) {
        for (int y = first_Row; y < first_Row + rows; ++y) {
            const bool partial = y % 3 == 2;
            pair.run_Row(row(planes, inked), y, partial ? 5 : 0, partial ? 50 : width);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
};

}  // namespace

// White output bytes run on the short white step on both roads, before the
// first ink and after it (errors still spreading on white), with the same bits
// and the same state as the model, which steps every dot column in full.
TEST(White_Columns, give_the_bits_and_state_of_the_full_step) {
    for (bool vector : {false, true}) {
        for (uint32_t ink_Set : {0u, 1u, 2u, 3u}) {
            for (uint32_t method : {0u, 1u}) {
                for (uint32_t res_Code : {0u, 5u}) {
                    SCOPED_TRACE(testing::Message() << "vector " << vector << " ink set " << ink_Set << " method "
                                                    << method << " res " << res_Code);
                    const int16_t table_Set = res_Code == 0 ? 2 : 5, shift = res_Code == 0 ? 4 : 2;
                    White_Page page({ink_Set, method, res_Code, table_Set, 0, shift, shift, vector});
                    const Halftone_Engine& engine = *page.pair.engine();
                    const int planes = plane_Count(ink_Set);
                    page.run(planes, 0, 3, false);
                    ASSERT_GT(engine.white_Columns, 0u);
                    page.run(planes, 3, 6, true);
                    const uint32_t white_Before = engine.white_Columns;
                    page.run(planes, 9, 12, false);
                    if (HasFatalFailure()) return;
                    EXPECT_GT(engine.white_Columns, white_Before);
                    page.pair.expect_Road_Taken();
                }
            }
        }
    }
}

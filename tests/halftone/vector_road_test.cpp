// What the vector road accepts from a rule: the lane levels it lays out, and
// the rules it leaves to the scalar code because its 16-bit lanes could not
// follow them exactly.
#include <gtest/gtest.h>

#include "halftone/diffusion.h"
#include "halftone/halftone_tables.h"

namespace {

// A rule with one base, one noise row and one class for every level.
struct Test_Rule {
    int32_t base_All;
    const int32_t* noise;
    Weight_Terms terms;

    int32_t value(int level) const { return level << 5; }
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
    EXPECT_EQ(levels[255].value, 255 << 5);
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

// Media: selection by flags, the built-in bounds and get_Page_Bounds.
#include <gtest/gtest.h>

#include "pipeline/media.h"
#include "pipeline/paper_tables.h"

namespace {

// Checks how media selection and page bounds work from flag tables and size records. A Media
// starts at index 0 for size, type and source and takes its bounds from size record 0. The setters
// move the selection when the flag permits it and otherwise leave it alone, while the lists
// collect the permitted indexes. Bounds are read back through get_Page_Bounds, which scales the
// left one by the resolutions. Most tests start from the built-in tables; others pass altered
// flags or records to isolate one rule.
Media builtin_Media() {
    return Media(builtin_Size_Flags, builtin_Type_Flags, builtin_Source_Flags, builtin_Size_Records);
}

struct Bounds {
    uint32_t top, bottom, left, right;
};

// Asks for the bounds of the currently selected size, so a test can change the selection first and
// compare afterwards.
Bounds bounds_Of(const Media& media, uint32_t input_Res, uint32_t output_Res) {
    Bounds b{};
    media.get_Page_Bounds(media.get_Size(), input_Res, output_Res, &b.top, &b.bottom, &b.left, &b.right);
    return b;
}

}  // namespace

TEST(Media, fresh_media_selects_size_type_source_0_with_the_bounds_of_size_0) {
    const Media media = builtin_Media();
    EXPECT_EQ(media.get_Size(), 0u);
    EXPECT_EQ(media.get_Type(), 0u);
    EXPECT_EQ(media.get_Source(), 0u);
    const Bounds b = bounds_Of(media, 300, 300);
    EXPECT_EQ(b.top, 80u);
    EXPECT_EQ(b.bottom, 0u);
    EXPECT_EQ(b.left, 301u);
    EXPECT_EQ(b.right, 0u);
}

TEST(Media, builtin_flags_accept_every_index_and_refuse_outside_the_tables) {
    Media media = builtin_Media();
    for (uint32_t s = 0; s < paper_Size_Count; ++s) {
        EXPECT_EQ(media.set_Size(s), media_Selected) << s;
        EXPECT_EQ(media.get_Size(), s);
    }
    for (uint32_t t = 0; t < media_Type_Count; ++t) EXPECT_EQ(media.set_Type(t), media_Selected);
    for (uint32_t s = 0; s < paper_Source_Count; ++s) EXPECT_EQ(media.set_Source(s), media_Selected);
    // The first index past each table is refused, as is the largest 32-bit value. The selections
    // then still stand where the loops left them: 33, 5 and 1.
    EXPECT_EQ(media.set_Size(34), media_Refused);
    EXPECT_EQ(media.set_Type(6), media_Refused);
    EXPECT_EQ(media.set_Source(2), media_Refused);
    EXPECT_EQ(media.set_Size(0xFFFFFFFFu), media_Refused);
    EXPECT_EQ(media.get_Size(), 33u);
    EXPECT_EQ(media.get_Type(), 5u);
    EXPECT_EQ(media.get_Source(), 1u);
}

TEST(Media, only_a_flag_of_exactly_1_allows_an_index) {
    uint32_t size_Flags[paper_Size_Count];
    for (uint32_t& f : size_Flags) f = 1;
    size_Flags[5] = 0;
    // Flag 2 is non-zero yet refused, so these flags are compared with 1 and not tested for truth.
    // An install in Cartridge_Set is less strict.
    size_Flags[6] = 2;
    const uint32_t type_Flags[media_Type_Count] = {1, 0, 1, 1, 1, 7};
    const uint32_t source_Flags[paper_Source_Count] = {1, 0};
    Media media(size_Flags, type_Flags, source_Flags, builtin_Size_Records);

    ASSERT_EQ(media.set_Size(3), media_Selected);
    EXPECT_EQ(media.set_Size(5), media_Refused);
    EXPECT_EQ(media.set_Size(6), media_Refused);
    EXPECT_EQ(media.get_Size(), 3u);
    EXPECT_EQ(media.set_Type(1), media_Refused);
    EXPECT_EQ(media.set_Type(5), media_Refused);
    EXPECT_EQ(media.set_Source(1), media_Refused);
    EXPECT_EQ(media.get_Source(), 0u);

    uint32_t count = 0;
    // The list is packed: with 5 and 6 left out, 34 - 2 = 32 entries remain and position 5 holds
    // size 7. It is read without being freed, unlike the array from
    // Cartridge_Set::list_Allowed_Types.
    const uint32_t* sizes = media.list_Allowed_Sizes(&count);
    ASSERT_EQ(count, 32u);
    EXPECT_EQ(sizes[4], 4u);
    EXPECT_EQ(sizes[5], 7u);
    const uint32_t* types = media.list_Allowed_Types(&count);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(types[0], 0u);
    EXPECT_EQ(types[1], 2u);
    EXPECT_EQ(types[3], 4u);
    media.list_Allowed_Sources(&count);
    EXPECT_EQ(count, 1u);
}

TEST(Media, builtin_allowed_lists_hold_every_index_in_order) {
    const Media media = builtin_Media();
    uint32_t count = 0;
    const uint32_t* sizes = media.list_Allowed_Sizes(&count);
    ASSERT_EQ(count, 34u);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(sizes[i], i);
    const uint32_t* types = media.list_Allowed_Types(&count);
    ASSERT_EQ(count, 6u);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(types[i], i);
    const uint32_t* sources = media.list_Allowed_Sources(&count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(sources[0], 0u);
    EXPECT_EQ(sources[1], 1u);
}

// The factor is the larger resolution divided by the smaller, so the direction does not matter:
// 300 with 1200 gives 301 x 4 = 1204 both ways. A 0 on either side means factor 1, which also
// avoids dividing by zero.
TEST(Media, left_bound_scales_by_the_ratio_of_the_resolutions) {
    const Media media = builtin_Media();
    struct Case {
        uint32_t input_Res, output_Res, left;
    };
    const Case cases[] = {
        {300, 300, 301},  {600, 600, 301}, {300, 600, 602}, {600, 300, 602}, {300, 1200, 1204}, {1200, 300, 1204},
        {600, 1200, 602}, {0, 0, 301},     {0, 300, 301},   {300, 0, 301},  // an unknown resolution scales nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bounds_Of(media, c.input_Res, c.output_Res).left, c.left) << c.input_Res << " / " << c.output_Res;
    }
}

// The bounds belong to the Media, not to the selected size. Selecting another size does not reload
// them, so values set earlier survive and need not be set again.
TEST(Media, set_min_top_and_left_replace_the_bounds_and_set_size_keeps_them) {
    Media media = builtin_Media();
    media.set_Min_Left(500);
    media.set_Min_Top(120);
    ASSERT_EQ(media.set_Size(31), media_Selected);  // its record (1376, 548) is not brought in
    const Bounds b = bounds_Of(media, 600, 600);
    EXPECT_EQ(b.top, 120u);
    EXPECT_EQ(b.left, 500u);
    // The replaced left bound is scaled like a built-in one: 500 x 600 / 300 = 1000.
    EXPECT_EQ(bounds_Of(media, 300, 600).left, 1000u);
}

TEST(Media, builtin_size_records_match_the_printer) {
    EXPECT_EQ(builtin_Size_Records[10].min_Left, 161u);
    EXPECT_EQ(builtin_Size_Records[29].min_Left, 301u);
    EXPECT_EQ(builtin_Size_Records[30].min_Top, 188u);
    EXPECT_EQ(builtin_Size_Records[30].min_Left, 128u);
    EXPECT_EQ(builtin_Size_Records[31].min_Top, 1376u);
    EXPECT_EQ(builtin_Size_Records[31].min_Left, 548u);
    EXPECT_EQ(builtin_Size_Records[32].min_Top, 0u);
    EXPECT_EQ(builtin_Size_Records[33].min_Left, 0u);
    // A record's own top and left come from its words 0 and 1.
    Size_Record records[paper_Size_Count];
    for (uint32_t i = 0; i < paper_Size_Count; ++i) records[i] = builtin_Size_Records[i];
    // Four different values reveal any swap of fields. The order in a record is top, left, bottom,
    // right, and record 0 is the one changed because a new Media reads its bounds from there.
    records[0] = {11, 22, 33, 44};
    const Media media(builtin_Size_Flags, builtin_Type_Flags, builtin_Source_Flags, records);
    const Bounds b = bounds_Of(media, 300, 300);
    EXPECT_EQ(b.top, 11u);
    EXPECT_EQ(b.left, 22u);
    EXPECT_EQ(b.bottom, 33u);
    EXPECT_EQ(b.right, 44u);
}

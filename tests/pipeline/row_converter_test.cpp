// Row_Converter: the key tuple, the section it takes from the block, the plane
// rows it hands the line buffer, refused rows, failed look-ups, pages without
// ink planes and exhausted memory.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "colour/colour_table.h"
#include "colour/row_converter.h"
#include "colour_blocks.h"
#include "pipeline/line_buffer.h"
#include "pipeline/rgb_image.h"
#include "support/seams.h"
#include "support/test_data.h"

using colour_blocks::Block;

namespace {

// The tests below expect 1, 3, 4, 6 and 0 planes for these ink sets, in this order. The numbers
// also serve as the first key of the directory look-up.
constexpr uint32_t one_Ink = 0, three_Inks = 1, four_Inks = 2, six_Inks = 3, no_Inks = 4;
constexpr uint16_t row_Width = 2400;

class Row_Converter_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }

    // A line buffer of one 300 dpi row accepting columns up to `right`.
    static Line_Buffer* make_Line(uint32_t ink_Set, uint16_t right = row_Width - 1) {
        // The caller owns the buffer and deletes it, as image and converter only get its pointer.
        return new Line_Buffer(ink_Set, row_Width, row_Width, 0, right, 300, 300, nullptr, 0);
    }

    // `width` pixels of one grey, with room for a few rows.
    static std::vector<uint8_t> grey_Pixels(uint16_t width, uint8_t grey) {
        // This is exactly one row without padding: 100 pixels give 300 bytes. All three bytes of a
        // pixel are equal, so the order of the colours has no influence on the result.
        return std::vector<uint8_t>(static_cast<size_t>(width) * 3, grey);
    }
};

bool all_Zero(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (bytes[i]) return false;
    return true;
}

}  // namespace

TEST_F(Row_Converter_Test, key_tuple_follows_ink_set_media_option_and_mode) {
    struct Case {
        uint32_t ink_Set, option_Flag, media_Type, job_Mode;
        // In order: ink set, media type, inverted option flag, job mode, inverted option flag
        // again. Ink set 2, flag 0, media type 3 and mode 1 give 2, 3, 1, 1, 1, while flag 1 turns
        // the third and fifth key to 0.
        int32_t keys[5];
    } cases[] = {
        {2, 0, 3, 1, {2, 3, 1, 1, 1}},
        {2, 1, 3, 1, {2, 3, 0, 1, 0}},
        {0, 1, 5, 2, {0, 5, 0, 2, 0}},
        {3, 0, 0, 0, {3, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        // No expected key is negative, so a key that make_Keys leaves unwritten shows up as -1.
        int32_t keys[Row_Converter::key_Count] = {-1, -1, -1, -1, -1};
        Row_Converter::make_Keys(c.ink_Set, c.option_Flag, c.media_Type, c.job_Mode, keys);
        for (int k = 0; k < Row_Converter::key_Count; ++k)
            EXPECT_EQ(keys[k], c.keys[k]) << "ink set " << c.ink_Set << " flag " << c.option_Flag << " key " << k;
    }
}

TEST_F(Row_Converter_Test, every_pixel_tag_gets_the_section_the_directory_names) {
    // Every entry points at a section of its own, so a wrong entry shows.
    std::vector<uint8_t> area(256 + 4 * 384 + colour_blocks::six_Grids, 0);
    const Block block = colour_blocks::make_Block(area, [](uint32_t e, uint32_t) { return 4 * e; });
    struct Case {
        uint32_t option_Flag;
        std::vector<int32_t> keys;
    } cases[] = {{0, {2, 3, 1, 1, 1}}, {1, {2, 3, 0, 1, 0}}};
    for (const Case& c : cases) {
        Line_Buffer* line = make_Line(four_Inks);
        // The band has no pixels, since choosing sections reads none. Only convert_Image_Row needs
        // a row.
        Rgb_Image image(Band_Descriptor{1, 100, 300, nullptr});
        Row_Converter converter(&image, c.option_Flag, 3, line);
        ASSERT_EQ(converter.select_Sections(c.option_Flag, 3, line, block.data(), block.size(), 1, 0),
                  Row_Converter::select_Done);
        // The address is worked out from the expected keys rather than from make_Keys, so an error
        // in the key order cannot cancel itself out. Neighbouring entries lie 4 bytes apart and
        // never share an address.
        const uint8_t* expected = block.section_Area() + 4 * block.entry_Of(c.keys);
        for (int tag = 0; tag < 256; ++tag)
            ASSERT_EQ(converter.get_Section_Table()[tag], expected) << "flag " << c.option_Flag << " tag " << tag;
        // The converter is still alive here and is destroyed at the end of the loop body, so its
        // destructor has to do without the line buffer.
        delete line;
    }
}

TEST_F(Row_Converter_Test, plane_rows_reach_the_line_buffer_one_image_width_apart) {
    // Plane p converts to 10 x (p + 1) everywhere, so each plane of the line
    // buffer's input row shows which plane row it was copied from.
    const Block block = colour_blocks::flat_Block();
    struct Case {
        uint32_t ink_Set;
        uint32_t planes;
    } cases[] = {{one_Ink, 1}, {three_Inks, 3}, {four_Inks, 4}, {six_Inks, 6}};
    // A start column other than 0 makes a lost or doubled offset visible.
    const uint16_t width = 100, x = 7;
    for (const Case& c : cases) {
        Line_Buffer* line = make_Line(c.ink_Set);
        const std::vector<uint8_t> pixels = grey_Pixels(width, 128);
        Rgb_Image image(Band_Descriptor{1, width, width * 3, pixels.data()});
        Row_Converter converter(&image, 1, 0, line);
        // The plane count is known once the converter is constructed, before any section is
        // chosen.
        ASSERT_EQ(converter.get_Plane_Count(), c.planes);
        ASSERT_EQ(converter.select_Sections(1, 0, line, block.data(), block.size(), 0, 0), Row_Converter::select_Done);
        ASSERT_EQ(converter.convert_Image_Row(pixels.data(), x, width), Row_Converter::convert_Done);

        // The two buffers differ in pitch: plane rows lie one image width apart, input planes one
        // full line apart. Pixel 0 of plane 2 is at planes[200] but at input[2 * 2400 + 7], which
        // is input[4807], and both must hold 30.
        const uint8_t* planes = converter.get_Plane_Rows();
        const uint8_t* input = line->get_In_Planes();
        for (uint32_t p = 0; p < c.planes; ++p) {
            const uint8_t level = c.ink_Set == one_Ink ? 10 : static_cast<uint8_t>(10 * (p + 1));
            for (uint32_t i = 0; i < width; ++i) {
                ASSERT_EQ(planes[p * width + i], level) << "ink set " << c.ink_Set << " plane " << p << " pixel " << i;
                ASSERT_EQ(input[p * row_Width + x + i], level) << "ink set " << c.ink_Set << " plane " << p;
            }
            // The copy must stay within columns 7 to 106. The 7 columns before it and the 2293
            // after it keep their zeros, so a plane that spills into its neighbour is caught.
            EXPECT_TRUE(all_Zero(input + p * row_Width, x)) << "plane " << p;
            EXPECT_TRUE(all_Zero(input + p * row_Width + x + width, row_Width - x - width)) << "plane " << p;
        }
        delete line;
    }
}

TEST_F(Row_Converter_Test, a_row_beyond_the_right_bound_is_converted_but_not_placed) {
    const Block block = colour_blocks::flat_Block();
    Line_Buffer* line = make_Line(four_Inks, 50);
    const uint16_t width = 20;
    const std::vector<uint8_t> pixels = grey_Pixels(width, 0);
    Rgb_Image image(Band_Descriptor{1, width, width * 3, pixels.data()});
    Row_Converter converter(&image, 1, 0, line);
    ASSERT_EQ(converter.select_Sections(1, 0, line, block.data(), block.size(), 0, 0), Row_Converter::select_Done);

    // Conversion comes before the bound is checked. The plane rows therefore hold 10, 20, 30 and
    // 40 even though the row is refused, and only the line buffer stays untouched.
    EXPECT_EQ(converter.convert_Image_Row(pixels.data(), 51, width), Row_Converter::convert_Refused);
    for (uint32_t p = 0; p < 4; ++p)
        for (uint32_t i = 0; i < width; ++i)
            ASSERT_EQ(converter.get_Plane_Rows()[p * width + i], 10 * (p + 1)) << p << " " << i;
    EXPECT_TRUE(all_Zero(line->get_In_Planes(), 4u * row_Width));

    // The right bound itself is still a column of the row.
    EXPECT_EQ(converter.convert_Image_Row(pixels.data(), 50, width), Row_Converter::convert_Done);
    EXPECT_EQ(line->get_In_Planes()[50], 10);
    delete line;
}

TEST_F(Row_Converter_Test, a_null_pixel_row_converts_nothing) {
    const Block block = colour_blocks::flat_Block();
    Line_Buffer* line = make_Line(three_Inks);
    Rgb_Image image(Band_Descriptor{1, 16, 48, nullptr});
    Row_Converter converter(&image, 1, 0, line);
    // The sections are chosen successfully first, so that the answer below can only come from the
    // missing row.
    ASSERT_EQ(converter.select_Sections(1, 0, line, block.data(), block.size(), 0, 0), Row_Converter::select_Done);
    EXPECT_EQ(converter.convert_Image_Row(nullptr, 0, 16), Row_Converter::convert_No_Input);
    // The plane rows already exist after the section choice, 3 planes of 16 bytes. They start out
    // zero and must stay so, because no level is written without input.
    EXPECT_TRUE(all_Zero(converter.get_Plane_Rows(), 3 * 16));
    EXPECT_TRUE(all_Zero(line->get_In_Planes(), 3u * row_Width));
    delete line;
}

TEST_F(Row_Converter_Test, a_failed_look_up_takes_no_section) {
    std::vector<uint8_t> area(256 + colour_blocks::six_Grids, 0);
    // Every entry names the same valid offset, so in the blocks that use this the section itself
    // is fine and only the directory's shape can make the look-up fail.
    auto at_256 = [](uint32_t, uint32_t) { return 256u; };
    // The sixth dimension has size 1 and leaves the number of entries unchanged. What is wrong is
    // only the count of dimensions, six against a tuple of five keys.
    const Block six_Dimensions = colour_blocks::make_Block(area, at_256, {4, 6, 2, 4, 2, 1});
    const Block two_Media = colour_blocks::make_Block(area, at_256, {4, 2, 2, 4, 2});
    // Four grids need 19652 bytes; the section starts 256 bytes before the end.
    const Block short_Section = colour_blocks::make_Block(
        area, [&area](uint32_t, uint32_t) { return static_cast<uint32_t>(area.size()) - 256; });
    struct Case {
        const char* what;
        const Block* block;
        // Faults in the directory's shape must be found even when the size is unknown. A section
        // past the end can be recognised by the size alone, so that case has no variant without
        // it.
        uint32_t size;
    } cases[] = {
        {"six dimensions", &six_Dimensions, six_Dimensions.size()},
        {"six dimensions, size unknown", &six_Dimensions, block_Size_Unknown},
        {"media type beyond its dimension", &two_Media, two_Media.size()},
        {"media type beyond its dimension, size unknown", &two_Media, block_Size_Unknown},
        {"section past the end of the block", &short_Section, short_Section.size()},
        {"no block", nullptr, 0},
    };
    for (const Case& c : cases) {
        Line_Buffer* line = make_Line(four_Inks);
        Rgb_Image image(Band_Descriptor{1, 16, 48, nullptr});
        Row_Converter converter(&image, 1, 3, line);
        const uint8_t* table = c.block ? c.block->data() : nullptr;
        // Any answer but select_Done will do here. The test cares that no tag receives a pointer,
        // not which failure is reported.
        EXPECT_NE(converter.select_Sections(1, 3, line, table, c.size, 1, 0), Row_Converter::select_Done) << c.what;
        for (int tag = 0; tag < 256; ++tag) ASSERT_EQ(converter.get_Section_Table()[tag], nullptr) << c.what;
        delete line;
    }
}

TEST_F(Row_Converter_Test, a_page_without_ink_planes_looks_nothing_up_and_converts_nothing) {
    Line_Buffer* line = make_Line(no_Inks);
    const std::vector<uint8_t> pixels = grey_Pixels(16, 0);
    Rgb_Image image(Band_Descriptor{1, 16, 48, pixels.data()});
    Row_Converter converter(&image, 1, 0, line);
    EXPECT_EQ(converter.get_Plane_Count(), 0u);
    // No block at all: a look-up would fail.
    EXPECT_EQ(converter.select_Sections(1, 0, line, nullptr, 0, 0, 0), Row_Converter::select_Done);
    // select_Done does not promise a section: on a page without ink planes it comes with a null
    // one.
    EXPECT_EQ(converter.get_Section(), nullptr);
    EXPECT_EQ(converter.convert_Image_Row(pixels.data(), 0, 16), Row_Converter::convert_Done);
    delete line;
}

TEST_F(Row_Converter_Test, exhausted_memory_in_the_section_choice_gives_2_and_leaks_nothing) {
    const Block block = colour_blocks::flat_Block();
    for (uint32_t ink_Set : {one_Ink, three_Inks, four_Inks, six_Inks}) {
        Line_Buffer* line = make_Line(ink_Set);
        Rgb_Image image(Band_Descriptor{1, 64, 192, nullptr});
        // The allocations of a section choice that succeeds.
        int needed = 0;
        {
            // The inner scope destroys this converter before the failing runs begin, so each of
            // them starts from a new one.
            Row_Converter converter(&image, 1, 0, line);
            // The count is reset after construction, so it covers select_Sections alone.
            seams::reset_Allocation_Count();
            ASSERT_EQ(converter.select_Sections(1, 0, line, block.data(), block.size(), 0, 0),
                      Row_Converter::select_Done);
            needed = seams::nothrow_Allocations();
        }
        ASSERT_GE(needed, 2) << "plane rows and converter";
        // Each allocation fails once in turn. With n = 1 nothing has been obtained yet; with a
        // later n the earlier ones succeeded and have to be given back.
        for (int n = 1; n <= needed; ++n) {
            Row_Converter converter(&image, 1, 0, line);
            // Armed after construction for the same reason as the count, so that n means the same
            // allocation in both.
            seams::fail_Nothrow_Allocation(n);
            EXPECT_EQ(converter.select_Sections(1, 0, line, block.data(), block.size(), 0, 0),
                      Row_Converter::select_No_Memory)
                << "ink set " << ink_Set << " allocation " << n;
            seams::stop_Failing_Allocations();
        }
        delete line;
    }
}

TEST_F(Row_Converter_Test, default_block_serves_every_ink_set_media_type_and_mode) {
    const std::vector<uint8_t>& block = test_data::default_Block();
    ASSERT_FALSE(block.empty());
    // The set without inks is left out because it succeeds even with no block and would prove
    // nothing. The others make 4 x 6 x 3 x 2 = 144 combinations, each with its own converter.
    for (uint32_t ink_Set : {one_Ink, three_Inks, four_Inks, six_Inks}) {
        Line_Buffer* line = make_Line(ink_Set);
        Rgb_Image image(Band_Descriptor{1, 8, 24, nullptr});
        for (uint32_t media = 0; media < 6; ++media)
            for (uint32_t mode = 0; mode < 3; ++mode)
                for (uint32_t flag = 0; flag < 2; ++flag) {
                    Row_Converter converter(&image, flag, media, line);
                    ASSERT_EQ(converter.select_Sections(flag, media, line, block.data(),
                                                        static_cast<uint32_t>(block.size()), mode, 0),
                              Row_Converter::select_Done)
                        << ink_Set << " " << media << " " << mode << " " << flag;
                    ASSERT_NE(converter.get_Section(), nullptr);
                }
        delete line;
    }
}

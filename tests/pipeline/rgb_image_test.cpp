// Rgb_Image: the converter made once per page, the rows it reads, the answers
// of convert_Row and create_Converter, and bands that follow on the same page.
#include <gtest/gtest.h>

#include <vector>

#include "colour/row_converter.h"
#include "colour_blocks.h"
#include "pipeline/line_buffer.h"
#include "pipeline/rgb_image.h"
#include "support/seams.h"

using colour_blocks::Block;

namespace {

constexpr uint32_t one_Ink = 0;
constexpr uint16_t row_Width = 2400;

// The seams are reset on both sides of each test, so a failure armed or a count kept by one test
// cannot reach the next. The line buffer and block are members, which gtest builds anew for each
// test.
class Rgb_Image_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }

    // Level = 255 - grey for one ink, so the input row shows the grey it came from.
    const Block block = colour_blocks::flat_Block(colour_blocks::identity_Curve());
    // The fifth argument is the right bound, so 99 is the last column at which a row may start,
    // far short of the 2400 columns the row holds.
    Line_Buffer line{one_Ink, row_Width, row_Width, 0, 99, 300, 300, nullptr, 0};
};

}  // namespace

TEST_F(Rgb_Image_Test, a_second_create_converter_keeps_the_first) {
    std::vector<uint8_t> pixels(12, 0);
    Rgb_Image image(Band_Descriptor{1, 4, 12, pixels.data()});
    ASSERT_EQ(image.create_Converter(0, &line, block.data(), block.size(), 0, 0), Rgb_Image::converter_Ready);
    const Row_Converter* first = image.get_Converter();
    ASSERT_NE(first, nullptr);
    const uint8_t* section = first->get_Section();

    Line_Buffer other(2, row_Width, row_Width, 0, 99, 300, 300, nullptr, 0);
    // Counting starts after the second line buffer is built, so what its constructor allocates
    // stays out of the count.
    seams::reset_Allocation_Count();
    // These arguments could not produce a converter, since the block is null. The ready answer
    // with an unchanged pointer therefore shows that a later call returns before it looks at them.
    EXPECT_EQ(image.create_Converter(5, &other, nullptr, 0, 2, 1), Rgb_Image::converter_Ready);
    EXPECT_EQ(seams::nothrow_Allocations(), 0);
    EXPECT_EQ(image.get_Converter(), first);
    EXPECT_EQ(first->get_Section(), section);
}

TEST_F(Rgb_Image_Test, row_r_is_read_bytes_per_row_apart_and_the_gaps_never) {
    // Rows of 4 pixels, 5 black bytes between them; row r is grey 200 - 40 r.
    const uint16_t width = 4, stride = width * 3 + 5, rows = 3;
    // The gap bytes stay 0, which is black and would convert to level 255. Rows start at bytes 0,
    // 17 and 34 and hold grey 200, 160 and 120, giving levels 55, 95 and 135, so a wrong stride
    // shows at once.
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * rows, 0);
    for (uint16_t r = 0; r < rows; ++r)
        for (uint16_t i = 0; i < width * 3; ++i) pixels[r * stride + i] = static_cast<uint8_t>(200 - 40 * r);
    Rgb_Image image(Band_Descriptor{rows, width, stride, pixels.data()});
    ASSERT_EQ(image.create_Converter(0, &line, block.data(), block.size(), 0, 0), Rgb_Image::converter_Ready);
    for (uint16_t r = 0; r < rows; ++r) {
        // Without this, levels left by the previous row could satisfy or spoil the checks on this
        // one.
        line.clear_Rows();
        ASSERT_EQ(image.convert_Row(r, 10), Rgb_Image::row_Placed);
        const uint8_t* input = line.get_In_Planes();
        for (uint16_t i = 0; i < width; ++i) EXPECT_EQ(input[10 + i], 55 + 40 * r) << "row " << r << " pixel " << i;
        // Column 14 is the first after the four pixels. A fifth pixel taken from the black gap
        // would leave 255 here.
        EXPECT_EQ(input[10 + width], 0) << "row " << r;
    }
}

TEST_F(Rgb_Image_Test, a_band_beyond_the_right_bound_is_refused) {
    std::vector<uint8_t> pixels(12, 0);
    Rgb_Image image(Band_Descriptor{1, 4, 12, pixels.data()});
    ASSERT_EQ(image.create_Converter(0, &line, block.data(), block.size(), 0, 0), Rgb_Image::converter_Ready);
    EXPECT_EQ(image.convert_Row(0, 100), Rgb_Image::row_Refused);
    for (uint32_t i = 0; i < row_Width; ++i) ASSERT_EQ(line.get_In_Planes()[i], 0) << i;
    // It is the start column that is held against the bound: from 99 the four pixels would reach
    // column 102, yet the row is placed.
    EXPECT_EQ(image.convert_Row(0, 99), Rgb_Image::row_Placed);
    EXPECT_EQ(line.get_In_Planes()[99], 255);
}

TEST_F(Rgb_Image_Test, bytes_per_pixel_answers_4_for_three_byte_pixels) {
    // Four bytes although the band is only three wide, because get_Byte_3 reads index 3.
    const uint8_t pixel[4] = {1, 2, 3, 4};
    Rgb_Image image(Band_Descriptor{1, 1, 3, pixel});
    EXPECT_EQ(image.get_Bytes_Per_Pixel(), 4u);
    EXPECT_EQ(image.get_Byte_0(pixel), 1u);
    EXPECT_EQ(image.get_Byte_3(pixel), 4u);
}

TEST_F(Rgb_Image_Test, a_failed_converter_is_not_kept_and_a_later_call_tries_anew) {
    std::vector<uint8_t> pixels(12, 0);
    // The second dimension is the media type. It has two values here, 0 and 1, so asking for type
    // 3 falls outside it.
    const Block two_Media =
        colour_blocks::make_Block(std::vector<uint8_t>(256, 0), [](uint32_t, uint32_t) { return 0u; }, {4, 2, 2, 4, 2});
    struct Case {
        const char* what;
        // Counted from 1 at the moment of arming, which comes after the image is built.
        int failing_Allocation;  // 0: none
        const Block* block;
        uint32_t media_Type;
        uint32_t answer;
    } cases[] = {
        {"no memory for the converter", 1, &block, 0, Rgb_Image::converter_No_Memory},
        {"no memory for the plane rows", 2, &block, 0, Rgb_Image::converter_No_Section},
        {"media type outside the directory", 0, &two_Media, 3, Rgb_Image::converter_No_Section},
    };
    for (const Case& c : cases) {
        Rgb_Image image(Band_Descriptor{1, 4, 12, pixels.data()});
        if (c.failing_Allocation) seams::fail_Nothrow_Allocation(c.failing_Allocation);
        EXPECT_EQ(image.create_Converter(c.media_Type, &line, c.block->data(), c.block->size(), 0, 0), c.answer)
            << c.what;
        seams::stop_Failing_Allocations();
        EXPECT_EQ(image.get_Converter(), nullptr) << c.what;
        // Without a converter the answer is row_Not_Placed, which callers can tell from the
        // row_Refused of a column beyond the bound.
        EXPECT_EQ(image.convert_Row(0, 0), Rgb_Image::row_Not_Placed) << c.what;
        // The retry uses the good block and media type 0, so only something kept from the failed
        // attempt could make it fail.
        EXPECT_EQ(image.create_Converter(0, &line, block.data(), block.size(), 0, 0), Rgb_Image::converter_Ready)
            << c.what;
        EXPECT_NE(image.get_Converter(), nullptr) << c.what;
    }
}

TEST_F(Rgb_Image_Test, the_next_band_keeps_the_converter) {
    std::vector<uint8_t> first(12, 255), second(24, 0);
    Rgb_Image image(Band_Descriptor{1, 4, 12, first.data()});
    ASSERT_EQ(image.create_Converter(0, &line, block.data(), block.size(), 0, 0), Rgb_Image::converter_Ready);
    const Row_Converter* converter = image.get_Converter();
    image.set_Color_Option(0);
    image.reset_Image(Band_Descriptor{2, 4, 12, second.data()});
    EXPECT_EQ(image.get_Converter(), converter);
    EXPECT_EQ(image.get_Rows(), 2u);
    // Row 1 exists only in the second band, at byte 12. The first band is white and would give
    // level 0, so 255 proves that the new pixels are read through the old converter.
    EXPECT_EQ(image.convert_Row(1, 0), Rgb_Image::row_Placed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line.get_In_Planes()[i], 255) << i;  // the new band's black
}

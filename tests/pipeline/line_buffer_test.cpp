// Line_Buffer: widths, resolution codes, methods, the input row, the span of
// the halftoned row and the absent-member paths.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "pipeline/line_buffer.h"
#include "support/seams.h"

namespace {

// Checks one row buffer along its whole path. Levels enter by put_Planes or put_Pixel, one byte
// per pixel with the planes one after another; halftone_Row turns them into packed dots and
// records which byte columns hold ink; clear_Rows empties the buffer for another row. The
// constructor fixes widths, method, plane count and engine, so most cases build a new buffer and
// compare its getters or its answers. Seams make single allocations fail to show what still works
// without that member.
constexpr uint32_t one_Ink = 0, three_Inks = 1, four_Inks = 2, six_Inks = 3, no_Inks = 4;
constexpr uint32_t ordered_Dither = 2;  // halftone method 2: matrix 0, no diffusion

class Line_Buffer_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }
};

// Plane rows for put_Planes: `planes` rows of `width` bytes, byte x of plane p = level(p, x).
struct Plane_Rows {
    std::vector<std::vector<uint8_t>> rows;
    // Entries past the requested planes stay null, which is how put_Planes learns where the rows
    // end.
    const uint8_t* pointers[Line_Buffer::max_Plane_Rows] = {};
    Plane_Rows(int planes, uint16_t width, uint8_t level) : rows(planes, std::vector<uint8_t>(width, level)) {
        // These point into the vectors above. Changing bytes in place is fine, but resizing a row,
        // or copying the struct and dropping the original, would leave them dangling.
        for (int p = 0; p < planes; ++p) pointers[p] = rows[p].data();
    }
};

}  // namespace

// The width goes up to a multiple of 16 and the row takes one bit per dot: 2404 becomes 151 x 16 =
// 2416 dots, or 302 bytes. A width of 1 still takes 2 bytes.
TEST_F(Line_Buffer_Test, output_width_is_rounded_up_to_sixteen_dots) {
    struct Case {
        uint16_t width, out_Width, bytes;
    } cases[] = {{2400, 2400, 300}, {2404, 2416, 302}, {16, 16, 2}, {1, 16, 2}};
    for (const Case& c : cases) {
        Line_Buffer b(one_Ink, c.width, c.width, 0, 0, 300, 300, nullptr, 0);
        EXPECT_EQ(b.get_Out_Width(), c.out_Width) << c.width;
        EXPECT_EQ(b.get_Bytes_Per_Row(), c.bytes) << c.width;
    }
}

// Equal resolutions give 0 up to 600 and 5 from 1200. The rises from 600 to 1200, 600 to 2400 and
// 1200 to 2400 have codes of their own, while 300 to 600 and the drop from 1200 to 600 share code
// 0.
TEST_F(Line_Buffer_Test, resolution_pairs_give_their_codes) {
    struct Case {
        uint16_t in, out;
        uint32_t code;
    } cases[] = {{300, 300, 0},  {600, 600, 0},   {1200, 1200, 5}, {2400, 2400, 5}, {600, 1200, 3},
                 {600, 2400, 7}, {1200, 2400, 6}, {300, 600, 0},   {1200, 600, 0}};
    for (const Case& c : cases) EXPECT_EQ(resolution_Code(c.in, c.out), c.code) << c.in << " " << c.out;
}

// With one ink, page methods 0 to 3 pass through and 4 falls back to 0. With six inks, methods 1
// and 2 fall back to 0 too.
TEST_F(Line_Buffer_Test, page_method_maps_to_halftone_method) {
    struct Case {
        uint32_t ink_Set, page_Method, method;
    } cases[] = {{one_Ink, 0, 0}, {one_Ink, 1, 1},   {one_Ink, 2, 2},  {one_Ink, 3, 3},
                 {one_Ink, 4, 0}, {four_Inks, 7, 0}, {six_Inks, 2, 0}, {six_Inks, 1, 0}};
    for (const Case& c : cases) {
        Line_Buffer b(c.ink_Set, 64, 64, 0, 0, 300, 300, nullptr, c.page_Method);
        EXPECT_EQ(b.get_Method(), c.method) << c.ink_Set << " " << c.page_Method;
    }
}

// An ink set without planes is kept and reported as given, so 9 reads back as 9 with a plane count
// of 0.
TEST_F(Line_Buffer_Test, plane_count_follows_the_ink_set) {
    struct Case {
        uint32_t ink_Set;
        uint8_t planes;
    } cases[] = {{one_Ink, 1}, {three_Inks, 3}, {four_Inks, 4}, {six_Inks, 6}, {no_Inks, 0}, {9, 0}};
    for (const Case& c : cases) {
        Line_Buffer b(c.ink_Set, 64, 64, 0, 0, 300, 300, nullptr, 0);
        EXPECT_EQ(b.get_Plane_Count(), c.planes);
        EXPECT_EQ(b.get_Line_Ink_Set(), c.ink_Set);
    }
}

TEST_F(Line_Buffer_Test, put_planes_copies_and_cuts_at_the_row_end) {
    Line_Buffer b(four_Inks, 32, 32, 0, 40, 300, 300, nullptr, 0);
    Plane_Rows rows(4, 32, 9);
    ASSERT_EQ(b.put_Planes(0, 32, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    for (int i = 0; i < 4 * 32; ++i) EXPECT_EQ(b.get_In_Planes()[i], 9) << i;

    // Without this the 9s of the first copy would hide what the second one writes.
    b.clear_Rows();
    // From column 30 just 2 of the 32 bytes fit. Plane p starts at p x 32, so an uncut copy would
    // run on into the next plane.
    ASSERT_EQ(b.put_Planes(30, 32, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    for (int p = 0; p < 4; ++p)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(b.get_In_Planes()[p * 32 + x], x >= 30 ? 9 : 0) << p << "," << x;
}

// Plane 3 has a row but stays 0, because copying ends at the null for plane 2. A null in the first
// place means nothing can be copied, and that gets its own answer.
TEST_F(Line_Buffer_Test, put_planes_stops_at_the_first_absent_plane_row) {
    Line_Buffer b(four_Inks, 16, 16, 0, 0, 300, 300, nullptr, 0);
    Plane_Rows rows(4, 16, 5);
    rows.pointers[2] = nullptr;
    ASSERT_EQ(b.put_Planes(0, 16, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(b.get_In_Planes()[p * 16], p < 2 ? 5 : 0) << p;

    rows.pointers[0] = nullptr;
    EXPECT_EQ(b.put_Planes(0, 16, rows.pointers, 0, 0), Line_Buffer::put_No_Plane);
}

TEST_F(Line_Buffer_Test, put_planes_never_copies_more_planes_than_the_row_holds) {
    Line_Buffer b(one_Ink, 16, 16, 0, 0, 300, 300, nullptr, 0);
    Plane_Rows rows(7, 16, 3);  // seven plane rows into a one-plane buffer
    // The count comes from the ink set, not from the pointers: plane rows 1 to 6 have no place in
    // this buffer.
    EXPECT_EQ(b.put_Planes(0, 16, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    EXPECT_EQ(b.get_In_Planes()[15], 3);
}

// The right bound is inclusive and applies to the starting column, not to the end of the copy:
// with bound 0, a 16-byte row at column 0 is accepted and column 1 is refused.
TEST_F(Line_Buffer_Test, put_planes_refuses_columns_beyond_the_right_bound_and_the_row) {
    Line_Buffer narrow(one_Ink, 16, 16, 0, 0, 300, 300, nullptr, 0);  // right bound 0
    Plane_Rows rows(1, 16, 1);
    EXPECT_EQ(narrow.put_Planes(0, 16, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    EXPECT_EQ(narrow.put_Planes(1, 16, rows.pointers, 0, 0), Line_Buffer::put_Beyond_Right);

    // A right bound wider than the row: a column past the row's end is refused
    // too, and one at its very end copies nothing.
    Line_Buffer wide(one_Ink, 16, 16, 0, 1000, 300, 300, nullptr, 0);
    EXPECT_EQ(wide.put_Planes(17, 16, rows.pointers, 0, 0), Line_Buffer::put_Beyond_Right);
    EXPECT_EQ(wide.put_Planes(16, 16, rows.pointers, 0, 0), Line_Buffer::put_Copied);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(wide.get_In_Planes()[x], 0);
}

// The span is half open, counted in bytes, and shared by all planes. Pixels 9 to 50 lie in bytes 1
// to 6, so first is 1 and end is 7. Ordered dithering is used because error diffusion could move
// dots away from the inked pixels.
TEST_F(Line_Buffer_Test, span_covers_the_inked_byte_columns_of_all_planes) {
    // Ordered dither: level 255 dots every pixel, level 0 none.
    struct Case {
        int plane;
        int first_Pixel, last_Pixel;  // inked pixels
        uint16_t first, end;
    } cases[] = {{0, 40, 47, 5, 6}, {2, 40, 47, 5, 6}, {1, 0, 0, 0, 1}, {3, 56, 63, 7, 8}, {0, 9, 50, 1, 7}};
    for (const Case& c : cases) {
        Line_Buffer b(four_Inks, 64, 64, 0, 0, 300, 300, nullptr, ordered_Dither);
        Plane_Rows rows(4, 64, 0);
        for (int x = c.first_Pixel; x <= c.last_Pixel; ++x) rows.rows[c.plane][x] = 255;
        ASSERT_EQ(b.put_Planes(0, 64, rows.pointers, 0, 0), Line_Buffer::put_Copied);
        uint8_t* out = nullptr;
        ASSERT_EQ(b.halftone_Row(&out, 0), Line_Buffer::halftone_Done);
        EXPECT_EQ(out, b.get_Out_Planes());
        EXPECT_EQ(b.get_First_Byte(), c.first) << c.plane << " " << c.first_Pixel;
        EXPECT_EQ(b.get_End_Byte(), c.end) << c.plane << " " << c.first_Pixel;
        // Clearing must reset the span as well, or the next row would inherit the extent of this
        // one.
        b.clear_Rows();
        EXPECT_EQ(b.get_First_Byte(), 0);
        EXPECT_EQ(b.get_End_Byte(), 0);
    }
}

// An empty span is written as first equal to end, both 0, so a width of end - first needs no
// special case.
TEST_F(Line_Buffer_Test, blank_row_has_an_empty_span) {
    Line_Buffer b(one_Ink, 64, 64, 0, 0, 300, 300, nullptr, 0);
    uint8_t* out = nullptr;
    ASSERT_EQ(b.halftone_Row(&out, 3), Line_Buffer::halftone_Done);
    EXPECT_EQ(b.get_First_Byte(), 0);
    EXPECT_EQ(b.get_End_Byte(), 0);
}

// The row number is reduced modulo 4096 before it reaches the engine, so 4101 acts as row 5. Eight
// bytes hold the 64 dots compared.
TEST_F(Line_Buffer_Test, rows_4096_apart_reach_the_engine_as_the_same_row) {
    Line_Buffer a(one_Ink, 64, 64, 0, 0, 300, 300, nullptr, 0);
    Line_Buffer b(one_Ink, 64, 64, 0, 0, 300, 300, nullptr, 0);
    Plane_Rows rows(1, 64, 100);
    a.put_Planes(0, 64, rows.pointers, 0, 0);
    b.put_Planes(0, 64, rows.pointers, 0, 0);
    uint8_t *out_A = nullptr, *out_B = nullptr;
    a.halftone_Row(&out_A, 5);
    b.halftone_Row(&out_B, 5 + 4096);
    EXPECT_EQ(memcmp(out_A, out_B, 8), 0);
    // Two blank rows would also compare equal, so this makes sure that ink was laid down.
    EXPECT_NE(a.get_First_Byte(), a.get_End_Byte());
}

TEST_F(Line_Buffer_Test, ordered_dither_at_1200_has_no_engine_and_prints_blank) {
    Line_Buffer b(one_Ink, 64, 64, 0, 0, 1200, 1200, nullptr, ordered_Dither);
    EXPECT_EQ(b.get_Res_Code(), 5u);
    EXPECT_EQ(b.get_Engine(), nullptr);
    uint8_t* out = nullptr;
    EXPECT_EQ(b.halftone_Row(&out, 0), Line_Buffer::halftone_No_Engine);
    // The caller's pointer is left alone when there is no engine, so the answer must be checked
    // before the row is used.
    EXPECT_EQ(out, nullptr);
}

TEST_F(Line_Buffer_Test, output_row_narrower_than_the_kernels_write_gets_no_engine) {
    // 600 in, 1200 out: two dots per pixel. An output width below twice the
    // input width would be overrun, so the buffer keeps no engine.
    Line_Buffer narrow(one_Ink, 64, 64, 0, 0, 600, 1200, nullptr, 0);
    EXPECT_EQ(narrow.get_Engine(), nullptr);
    // 64 pixels x 2 dots = 128, the smallest output width that fits.
    Line_Buffer fitting(one_Ink, 64, 128, 0, 0, 600, 1200, nullptr, 0);
    EXPECT_NE(fitting.get_Engine(), nullptr);
}

// With no planes there is nothing to do, and this counts as done with an empty span, not as a
// failure.
TEST_F(Line_Buffer_Test, no_ink_set_halftones_nothing) {
    Line_Buffer b(no_Inks, 64, 64, 0, 0, 300, 300, nullptr, 0);
    uint8_t* out = nullptr;
    EXPECT_EQ(b.halftone_Row(&out, 0), Line_Buffer::halftone_Done);
    EXPECT_EQ(b.get_First_Byte(), b.get_End_Byte());
}

// Each member can be missing on its own. Filling needs just the input row, so it still works
// without the output row or the engine, whereas halftoning needs all three. Clearing and
// column_Has_Ink must cope with any of these gaps.
TEST_F(Line_Buffer_Test, absent_members_are_tolerated) {
    Plane_Rows rows(1, 64, 255);
    uint8_t* out = nullptr;
    struct Case {
        int failing_Allocation;  // 1: output row, 2: input row, 3: the engine
        uint32_t halftone, put;
    } cases[] = {{1, Line_Buffer::halftone_No_Buffer, Line_Buffer::put_Copied},
                 {2, Line_Buffer::halftone_No_Buffer, Line_Buffer::put_No_Input_Row},
                 {3, Line_Buffer::halftone_No_Engine, Line_Buffer::put_Copied}};
    for (const Case& c : cases) {
        seams::fail_Nothrow_Allocation(c.failing_Allocation);
        Line_Buffer b(one_Ink, 64, 64, 0, 0, 300, 300, nullptr, 0);
        // Stopped straight after construction, so that the failure hits the constructor's
        // allocations and no later ones.
        seams::stop_Failing_Allocations();
        EXPECT_EQ(b.put_Planes(0, 64, rows.pointers, 0, 0), c.put) << c.failing_Allocation;
        EXPECT_EQ(b.halftone_Row(&out, 0), c.halftone) << c.failing_Allocation;
        b.clear_Rows();
        EXPECT_EQ(b.column_Has_Ink(0), 0u);
    }
}

TEST_F(Line_Buffer_Test, dither_row_packs_pixels_most_significant_bit_first) {
    Line_Buffer b(one_Ink, 16, 16, 0, 15, 300, 300, nullptr, 0);
    const uint8_t full[1] = {255}, half[1] = {128};
    // Even columns get 255 and odd ones 128. The right bound of 15 lets put_Pixel reach the last
    // column.
    for (uint16_t x = 0; x < 16; ++x) b.put_Pixel(x % 2 ? half : full, x);
    b.dither_Row(0);
    // Matrix 0, row 0: 0 192 48 240 12 204 60 252 | 3 195 51 243 15 207 63 254.
    // 255 dots everywhere; 128 dots only above 48 and 12 ... at odd columns: 192 240 204 252 -> none.
    EXPECT_EQ(b.get_Out_Planes()[0], 0xAA);
    EXPECT_EQ(b.get_Out_Planes()[1], 0xAA);
    EXPECT_TRUE(b.is_Dot(0, 0, 1));
    // A level must exceed its threshold, not just equal it: column 15 has threshold 254, so 254
    // leaves no dot and 255 makes one.
    EXPECT_FALSE(b.is_Dot(15, 0, 254));
    EXPECT_TRUE(b.is_Dot(15, 0, 255));
}

TEST_F(Line_Buffer_Test, put_pixel_sets_every_plane_of_one_column) {
    Line_Buffer b(three_Inks, 16, 16, 0, 4, 300, 300, nullptr, 0);
    const uint8_t levels[3] = {10, 20, 30};
    EXPECT_EQ(b.put_Pixel(levels, 4), Line_Buffer::put_Copied);
    // Column 5 lies inside the 16-pixel row but past the inclusive right bound of 4.
    EXPECT_EQ(b.put_Pixel(levels, 5), Line_Buffer::put_Beyond_Right);
    EXPECT_EQ(b.put_Pixel(nullptr, 0), Line_Buffer::put_No_Plane);
    EXPECT_EQ(b.get_In_Planes()[4], 10);
    // Plane p starts at p x 16, the input width, so column 4 of plane 1 is byte 20.
    EXPECT_EQ(b.get_In_Planes()[16 + 4], 20);
    EXPECT_EQ(b.get_In_Planes()[32 + 4], 30);
}

// Mono_Bitmap: sizes and pixels, merging and growth, the row search, clearing,
// dropping top rows, bitmaps without bits and failed allocations.
#include <gtest/gtest.h>

#include <vector>

#include "pipeline/mono_bitmap.h"
#include "support/seams.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both hooks reset the seams, so an allocation failure armed or a count kept by one test does not
// reach the next. TearDown runs even when a fatal assertion has left the test body early.
class Mono_Bitmap_Test : public ::testing::Test {
protected:
    void SetUp() override { seams::reset_All(); }
    void TearDown() override { seams::reset_All(); }
};

// Writes `bytes` (every row, top first) through the row pointers.
void put_Bytes(Mono_Bitmap& bitmap, const Bytes& bytes) {
    const uint32_t per_Row = bitmap.get_Bytes_Per_Row();
    // The copy loop below indexes `bytes` unchecked, so the size must match first. A fatal
    // assertion here leaves only this helper, not the calling test. A bitmap without rows takes an
    // empty list.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(per_Row) * bitmap.get_Height());
    for (uint32_t y = 0; y < bitmap.get_Height(); ++y) {
        uint8_t* row = nullptr;
        ASSERT_EQ(bitmap.get_Row(y, &row), 0u);
        for (uint32_t b = 0; b < per_Row; ++b) row[b] = bytes[y * per_Row + b];
    }
}

// Reads by linear index, while put_Bytes writes through row pointers. Comparing the two therefore
// also shows that rows follow each other without a gap. Where a bitmap has no buffer this yields
// zeros instead of failing, so such bitmaps need their status checked as well.
Bytes all_Bytes(const Mono_Bitmap& bitmap) {
    Bytes bytes;
    for (uint32_t i = 0; i < bitmap.get_Bytes_Per_Row() * bitmap.get_Height(); ++i) bytes.push_back(bitmap.get_Byte(i));
    return bytes;
}

// Sentinels that a search must leave alone.
constexpr uint32_t untouched = 0xA5A5A5A5u;
// The address of this byte is neither null nor a row of a bitmap, so a pointer left alone can be
// told from one that was set to null or to a row.
uint8_t marker_Byte = 0;
uint8_t* const untouched_Pointer = &marker_Byte;

// The outputs start as sentinels, so whatever find_Inked_Row does not write can still be
// recognised after the call. The status needs no sentinel because it is assigned from the return
// value.
struct Search {
    uint32_t status;
    uint32_t first = untouched, row = untouched, end = untouched;
    uint8_t* pointer = untouched_Pointer;
};

Search search(const Mono_Bitmap& bitmap, int32_t after) {
    Search s{};
    s.status = bitmap.find_Inked_Row(after, &s.first, &s.row, &s.end, &s.pointer);
    return s;
}

}  // namespace

TEST_F(Mono_Bitmap_Test, sizes_and_fill) {
    // A row takes its width divided by 8, rounded up: 9 pixels need 2 bytes and 17 need 3. The
    // fill goes into whole bytes, padding included, which is why width 1 with fill 0xFF still
    // reads 0xFF in each row.
    struct Case {
        uint32_t width, height;
        uint8_t fill;
        uint32_t bytes_Per_Row;
        Bytes bytes;
    } cases[] = {
        {9, 2, 0xAB, 2, {0xAB, 0xAB, 0xAB, 0xAB}}, {8, 1, 0x5A, 1, {0x5A}},
        {1, 3, 0xFF, 1, {0xFF, 0xFF, 0xFF}},       {16, 1, 0x00, 2, {0x00, 0x00}},
        {17, 1, 0x81, 3, {0x81, 0x81, 0x81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Mono_Bitmap bitmap(c.width, c.height, c.fill);
        EXPECT_EQ(bitmap.get_Width(), c.width);
        EXPECT_EQ(bitmap.get_Height(), c.height);
        EXPECT_EQ(bitmap.get_Bytes_Per_Row(), c.bytes_Per_Row);
        EXPECT_EQ(all_Bytes(bitmap), c.bytes);
        // Beyond the buffer there is nothing to read.
        EXPECT_EQ(bitmap.get_Byte(static_cast<uint32_t>(c.bytes.size())), 0u);
        // The largest index there is: a bounds check that added 1 to it would wrap to 0 and let it
        // through.
        EXPECT_EQ(bitmap.get_Byte(0xFFFFFFFFu), 0u);
    }
}

TEST_F(Mono_Bitmap_Test, width_9_puts_pixel_8_in_bit_7_of_byte_1) {
    Mono_Bitmap bitmap(9, 2, 0);
    // The leftmost pixel is the top bit. 0x41 is 0100 0001, so pixels 1 and 7 are set, and 0x80 in
    // byte 1 sets pixel 8. In row 1 the 0x7F covers bits 6 to 0 only, so pixel 8 there reads 0.
    put_Bytes(bitmap, {0x41, 0x80, 0x00, 0x7F});  // row 1: byte 1 holds padding only
    struct Case {
        uint32_t x, y, status;
        uint8_t pixel;
    } cases[] = {
        {0, 0, 1, 0},
        {1, 0, 1, 1},
        {6, 0, 1, 0},
        {7, 0, 1, 1},
        {8, 0, 1, 1},
        {8, 1, 1, 0},
        {9, 0, 0, 0xEE},  // padding bit of byte 1: outside
        {0, 2, 0, 0xEE},  // below the last row
        {0xFFFFFFFFu, 0, 0, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        // 0xEE is neither pixel value, so a refused read that wrote anything, even 0, would show.
        uint8_t pixel = 0xEE;
        EXPECT_EQ(bitmap.get_Pixel(c.x, c.y, &pixel), c.status);
        EXPECT_EQ(pixel, c.pixel);
        // For a bitmap with a buffer, is_Outside is the exact opposite of the get_Pixel status.
        // The two part ways when the buffer is missing, since is_Outside goes by the size alone.
        EXPECT_EQ(bitmap.is_Outside(c.x, c.y), c.status == 0 ? 1u : 0u);
    }
}

TEST_F(Mono_Bitmap_Test, rows_are_bytes_per_row_apart) {
    Mono_Bitmap bitmap(12, 3, 0);
    // 12 pixels take 2 bytes, so row 2 starts at offset 4 and holds the values 5 and 6.
    put_Bytes(bitmap, {1, 2, 3, 4, 5, 6});
    uint8_t* row = nullptr;
    ASSERT_EQ(bitmap.get_Row(2, &row), 0u);
    EXPECT_EQ(row[0], 5u);
    EXPECT_EQ(row[1], 6u);
    uint8_t* top = nullptr;
    ASSERT_EQ(bitmap.get_Row(0, &top), 0u);
    EXPECT_EQ(row - top, 4);
    // Preset to a non-null address so that the null seen below must come from get_Row. A refused
    // get_Row clears its output, unlike get_Pixel and find_Inked_Row, which leave theirs as they
    // were.
    row = untouched_Pointer;
    EXPECT_EQ(bitmap.get_Row(3, &row), 1u);
    EXPECT_EQ(row, nullptr);
}

TEST_F(Mono_Bitmap_Test, merge_shifts_ors_and_grows) {
    // The other bitmap's top left pixel lands at (x, y), and the height becomes the larger of the
    // old height and y plus the other's height. At x 11 the bytes start one byte in and shift by
    // 3: 0xFF gives 0x1F in byte 1 and carries 0xE0 into byte 2, where 0x80 shifted to 0x10 joins
    // it to make 0xF0.
    struct Case {
        const char* name;
        uint32_t width, height;
        Bytes bytes;
        uint32_t other_Width, other_Height;
        Bytes other_Bytes;
        uint32_t x, y;
        uint32_t height_After;
        Bytes bytes_After;
    } cases[] = {
        // 1011 0101 shifted right by 3: 0001 0110 and the low bits 101 open byte 1.
        {"x 3", 16, 1, {0x00, 0x00}, 8, 1, {0xB5}, 3, 0, 1, {0x16, 0xA0}},
        {"x 3 ors into ink", 16, 1, {0x81, 0x01}, 8, 1, {0xB5}, 3, 0, 1, {0x97, 0xA1}},
        {"x 0 in place", 16, 1, {0x0F, 0x10}, 16, 1, {0xF0, 0x01}, 0, 0, 1, {0xFF, 0x11}},
        {"x 8 whole byte on", 24, 1, {0, 0, 0}, 8, 1, {0xC3}, 8, 0, 1, {0x00, 0xC3, 0x00}},
        {"x 11 two rows",
         24,
         2,
         {0, 0, 0, 0, 0, 0},
         9,
         2,
         {0xFF, 0x80, 0x81, 0x00},
         11,
         0,
         2,
         {0x00, 0x1F, 0xF0, 0x00, 0x10, 0x20}},
        // The bits shifted out of the last byte have no byte to go to.
        {"carry past the row", 8, 2, {0x00, 0x00}, 5, 1, {0xFF}, 3, 0, 2, {0x1F, 0x00}},
        // Bits beyond the other's width are merged like pixels.
        {"padding bits", 16, 1, {0x00, 0x00}, 5, 1, {0xFF}, 0, 0, 1, {0xFF, 0x00}},
        {"y inside", 8, 3, {0x00, 0x00, 0x00}, 8, 1, {0x3C}, 0, 1, 3, {0x00, 0x3C, 0x00}},
        // The added row is zero, not the fill of the rows above.
        {"two rows at the last row", 8, 3, {0x11, 0x11, 0x11}, 8, 2, {0x80, 0x01}, 0, 2, 4, {0x11, 0x11, 0x91, 0x01}},
        {"three rows into one",
         16,
         1,
         {0xFF, 0xFF},
         8,
         3,
         {0x01, 0x02, 0x03},
         4,
         0,
         3,
         {0xFF, 0xFF, 0x00, 0x20, 0x00, 0x30}},
        {"into no rows", 8, 0, {}, 8, 1, {0x55}, 0, 1, 2, {0x00, 0x55}},
        {"nothing to merge", 16, 1, {0x12, 0x34}, 0, 0, {}, 16, 0, 1, {0x12, 0x34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The height may be 0 here. Into such a bitmap a merge at y 1 is accepted and makes two
        // rows, the first blank, although a y equal to the height is refused once there are rows.
        Mono_Bitmap bitmap(c.width, c.height, 0);
        put_Bytes(bitmap, c.bytes);
        Mono_Bitmap other(c.other_Width, c.other_Height, 0);
        put_Bytes(other, c.other_Bytes);

        EXPECT_EQ(bitmap.merge_Bitmap(other, c.x, c.y), 0u);
        EXPECT_EQ(bitmap.get_Width(), c.width);
        EXPECT_EQ(bitmap.get_Height(), c.height_After);
        // Comparing the whole buffer also catches ink in the wrong row. In the case "carry past
        // the row" the lost bits 0xE0 would otherwise turn up in row 1, which has to stay 0x00.
        EXPECT_EQ(all_Bytes(bitmap), c.bytes_After);
        EXPECT_EQ(all_Bytes(other), c.other_Bytes);
    }
}

TEST_F(Mono_Bitmap_Test, merge_into_itself_uses_the_rows_from_before) {
    Mono_Bitmap bitmap(8, 2, 0);
    put_Bytes(bitmap, {0x81, 0x42});
    // Row 1 becomes 0x42 | 0x81 = 0xC3 and the new row 2 gets the old row 1, 0x42. Had the merge
    // read row 1 after changing it, row 2 would be 0xC3. The source is also the bitmap that grows
    // here, so its old rows must stay readable until they have been merged.
    EXPECT_EQ(bitmap.merge_Bitmap(bitmap, 0, 1), 0u);
    EXPECT_EQ(bitmap.get_Height(), 3u);
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x81, 0xC3, 0x42}));

    // At (0, 0) each row is combined with itself, which changes no bit and needs no growth.
    EXPECT_EQ(bitmap.merge_Bitmap(bitmap, 0, 0), 0u);
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x81, 0xC3, 0x42}));
}

TEST_F(Mono_Bitmap_Test, refused_merges_change_nothing) {
    // Status 2 means the other does not fit the width, 3 that y is not an existing row. The width
    // is judged first: 17 pixels at y 5 break both rules and answer 2. For x 0xFFFFFFFF a 32-bit
    // sum with width 1 would wrap to 0 and seem to fit.
    struct Case {
        const char* name;
        uint32_t other_Width, x, y, status;
    } cases[] = {
        {"one pixel too wide", 9, 8, 0, 2},    {"full width at x 1", 16, 1, 0, 2},  {"at x = width", 1, 16, 0, 2},
        {"x wraps", 1, 0xFFFFFFFFu, 0, 2},     {"too wide and below", 17, 0, 5, 2}, {"y = height", 8, 0, 2, 3},
        {"y far below", 8, 0, 0xFFFFFFFFu, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mono_Bitmap bitmap(16, 2, 0);
        put_Bytes(bitmap, {0x12, 0x34, 0x56, 0x78});
        // Three rows would make an accepted merge grow the two-row bitmap, and the fill of 0xFF
        // would alter its bytes, so a merge that slipped through cannot go unnoticed.
        Mono_Bitmap other(c.other_Width, 3, 0xFF);
        seams::reset_Allocation_Count();
        EXPECT_EQ(bitmap.merge_Bitmap(other, c.x, c.y), c.status);
        // The refusal has to come before a larger buffer is requested, not after.
        EXPECT_EQ(seams::nothrow_Allocations(), 0);
        EXPECT_EQ(bitmap.get_Height(), 2u);
        EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x12, 0x34, 0x56, 0x78}));
    }
}

TEST_F(Mono_Bitmap_Test, find_inked_row_from_each_start) {
    // Rows 0, 1 and 4 blank; row 2 holds 0, 5, 0, 7, 0; row 3 ink in its first and last byte.
    Mono_Bitmap bitmap(40, 5, 0);
    // 40 pixels make 5 bytes per row. `first` is the index of the first byte with ink and `end` is
    // one past the last, so row 2 gives 1 and 4 in spite of the blank byte between, and row 3
    // gives 0 and 5.
    put_Bytes(bitmap, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 7, 0, 9, 0, 0, 0, 0x80, 0, 0, 0, 0, 0});
    uint8_t* row_2 = nullptr;
    uint8_t* row_3 = nullptr;
    ASSERT_EQ(bitmap.get_Row(2, &row_2), 0u);
    ASSERT_EQ(bitmap.get_Row(3, &row_3), 0u);

    // The search starts at row after + 1, so -1 means from the top and the height minus 2 is the
    // last value accepted. Finding only blank rows still answers status 0, so a caller must look
    // at `first` before using the other outputs.
    struct Case {
        int32_t after;
        uint32_t status, first, row, end;
        uint8_t* pointer;
    } cases[] = {
        {-1, 0, 1, 2, 4, row_2},
        {0, 0, 1, 2, 4, row_2},
        {1, 0, 1, 2, 4, row_2},
        {2, 0, 0, 3, 5, row_3},
        // Only blank rows below: first = all bits set, the rest untouched.
        {3, 0, 0xFFFFFFFFu, untouched, untouched, untouched_Pointer},
        // From the last row or outside: refused, nothing written.
        {4, 1, untouched, untouched, untouched, untouched_Pointer},
        {5, 1, untouched, untouched, untouched, untouched_Pointer},
        {-2, 1, untouched, untouched, untouched, untouched_Pointer},
        {INT32_MIN, 1, untouched, untouched, untouched, untouched_Pointer},
        {INT32_MAX, 1, untouched, untouched, untouched, untouched_Pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const Search s = search(bitmap, c.after);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.row, c.row);
        EXPECT_EQ(s.end, c.end);
        // The pointer is the start of the row, not its first inked byte: for row 2 it equals row_2
        // although `first` is 1.
        EXPECT_EQ(s.pointer, c.pointer);
    }
}

TEST_F(Mono_Bitmap_Test, find_inked_row_on_blank_and_short_bitmaps) {
    // With one row, -1 is still above the last row and the search runs. With no rows there is
    // nothing after -1, so the same start is refused with status 1. Rows of width 0 exist but hold
    // no ink, and count as blank.
    struct Case {
        const char* name;
        uint32_t width, height, status, first;
    } cases[] = {
        {"blank", 16, 3, 0, 0xFFFFFFFFu},
        {"one blank row", 8, 1, 0, 0xFFFFFFFFu},
        {"rows without bytes", 0, 3, 0, 0xFFFFFFFFu},
        {"no rows", 8, 0, 1, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mono_Bitmap bitmap(c.width, c.height, 0);
        const Search s = search(bitmap, -1);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.row, untouched);
        EXPECT_EQ(s.end, untouched);
        EXPECT_EQ(s.pointer, untouched_Pointer);
    }
}

TEST_F(Mono_Bitmap_Test, clear_zeroes_every_byte) {
    Mono_Bitmap bitmap(9, 2, 0xFF);
    EXPECT_EQ(bitmap.clear_Bitmap(), 0u);
    // Each row of 9 pixels has 7 padding bits that the fill had set. They must go too, because the
    // search looks at bytes and would take leftover padding for ink.
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(search(bitmap, -1).first, 0xFFFFFFFFu);
}

TEST_F(Mono_Bitmap_Test, drop_top_rows) {
    // At least one row has to remain, so n must be below the height: 3 of 4 passes, 4 answers 2.
    // The bytes left are those from n times 2 onwards, for n 3 the last two, 0x07 and 0x08.
    struct Case {
        uint32_t n, status, height;
        Bytes bytes;
    } cases[] = {
        {0, 0, 4, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {1, 0, 3, {0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {3, 0, 1, {0x07, 0x08}},                                      // height - 1: the last row stays
        {4, 2, 4, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},  // height
        {0xFFFFFFFFu, 2, 4, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Mono_Bitmap bitmap(16, 4, 0);
        put_Bytes(bitmap, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
        EXPECT_EQ(bitmap.drop_Top_Rows(c.n), c.status);
        EXPECT_EQ(bitmap.get_Height(), c.height);
        EXPECT_EQ(all_Bytes(bitmap), c.bytes);
    }

    // With a single row even 1 is too many, while 0 is still accepted.
    Mono_Bitmap one_Row(8, 1, 0x3C);
    EXPECT_EQ(one_Row.drop_Top_Rows(1), 2u);
    EXPECT_EQ(one_Row.drop_Top_Rows(0), 0u);
    EXPECT_EQ(one_Row.get_Height(), 1u);
    EXPECT_EQ(all_Bytes(one_Row), (Bytes{0x3C}));
}

// Width 0 or height 0: a real buffer of no bytes, never read or written.
TEST_F(Mono_Bitmap_Test, bitmaps_of_no_bytes) {
    Mono_Bitmap no_Width(0, 3, 0xFF);
    EXPECT_EQ(no_Width.get_Bytes_Per_Row(), 0u);
    EXPECT_EQ(no_Width.get_Byte(0), 0u);
    uint8_t pixel = 0xEE;
    EXPECT_EQ(no_Width.get_Pixel(0, 0, &pixel), 0u);
    EXPECT_EQ(pixel, 0xEE);
    uint8_t* row = nullptr;
    // Row 2 exists although it has no bytes, so the call succeeds. The pointer must not be read
    // through, and the test does not look at it.
    EXPECT_EQ(no_Width.get_Row(2, &row), 0u);
    EXPECT_EQ(no_Width.clear_Bitmap(), 0u);
    Mono_Bitmap two_Empty_Rows(0, 2, 0);
    // Rows are counted even when they take no memory: two rows placed at row 2 give 4, and
    // dropping 3 of them leaves 1.
    EXPECT_EQ(no_Width.merge_Bitmap(two_Empty_Rows, 0, 2), 0u);
    EXPECT_EQ(no_Width.get_Height(), 4u);
    EXPECT_EQ(no_Width.drop_Top_Rows(3), 0u);
    EXPECT_EQ(no_Width.get_Height(), 1u);

    Mono_Bitmap no_Rows(8, 0, 0xFF);
    EXPECT_EQ(no_Rows.get_Bytes_Per_Row(), 1u);
    EXPECT_EQ(no_Rows.get_Byte(0), 0u);
    EXPECT_EQ(no_Rows.get_Row(0, &row), 1u);
    EXPECT_EQ(no_Rows.clear_Bitmap(), 0u);
    EXPECT_EQ(no_Rows.drop_Top_Rows(1), 2u);
    EXPECT_EQ(no_Rows.drop_Top_Rows(0xFFFFFFFFu), 2u);
    // Dropping 0 rows is allowed even at height 0, where any other n is refused for not being
    // below the height. It succeeds because this bitmap does have a buffer, if one of no bytes.
    EXPECT_EQ(no_Rows.drop_Top_Rows(0), 0u);
    EXPECT_EQ(no_Rows.get_Height(), 0u);
}

TEST_F(Mono_Bitmap_Test, the_empty_bitmap) {
    // A default-made bitmap has the same sizes as one of 0 by 0 but no buffer at all, so clearing
    // it and dropping 0 rows answer 1 where a buffer of no bytes answers 0.
    Mono_Bitmap empty;
    EXPECT_EQ(empty.get_Width(), 0u);
    EXPECT_EQ(empty.get_Height(), 0u);
    EXPECT_EQ(empty.get_Bytes_Per_Row(), 0u);
    EXPECT_EQ(empty.get_Byte(0), 0u);
    EXPECT_EQ(empty.is_Outside(0, 0), 1u);
    uint8_t* row = untouched_Pointer;
    EXPECT_EQ(empty.get_Row(0, &row), 1u);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(empty.clear_Bitmap(), 1u);
    // The range of n is checked before the buffer, so dropping 1 row answers 2 and not 1.
    EXPECT_EQ(empty.drop_Top_Rows(1), 2u);
    EXPECT_EQ(empty.drop_Top_Rows(0), 1u);  // it has no buffer to replace
    EXPECT_EQ(search(empty, -1).status, 1u);

    Mono_Bitmap other(8, 1, 0xFF);
    // Here too the fit comes first: 8 pixels do not go into width 0, hence 2. The second empty
    // bitmap does fit, and only then does the missing buffer show as 1.
    EXPECT_EQ(empty.merge_Bitmap(other, 0, 0), 2u);
    Mono_Bitmap also_Empty;
    EXPECT_EQ(empty.merge_Bitmap(also_Empty, 0, 0), 1u);
    EXPECT_EQ(empty.get_Height(), 0u);

    // Merging the empty bitmap into a real one: nothing to read, nothing changes.
    EXPECT_EQ(other.merge_Bitmap(empty, 0, 0), 1u);
    EXPECT_EQ(all_Bytes(other), (Bytes{0xFF}));
}

// Without memory a bitmap keeps its size but has no bits: nothing is read,
// written, grown or dropped, and the other bitmap of a merge is left alone.
TEST_F(Mono_Bitmap_Test, a_bitmap_made_without_memory) {
    // Armed just before the constructor, so that the allocation refused is the bitmap's own
    // buffer, and stopped right after so that the bitmaps made later get theirs.
    seams::fail_Nothrow_Allocation(1);
    Mono_Bitmap bitmap(16, 3, 0xFF);
    seams::stop_Failing_Allocations();
    EXPECT_EQ(bitmap.get_Width(), 16u);
    EXPECT_EQ(bitmap.get_Height(), 3u);
    EXPECT_EQ(bitmap.get_Bytes_Per_Row(), 2u);
    EXPECT_EQ(bitmap.get_Byte(0), 0u);
    EXPECT_EQ(bitmap.is_Outside(0, 0), 0u);
    uint8_t pixel = 0xEE;
    EXPECT_EQ(bitmap.get_Pixel(0, 0, &pixel), 0u);
    EXPECT_EQ(pixel, 0xEE);
    uint8_t* row = untouched_Pointer;
    EXPECT_EQ(bitmap.get_Row(0, &row), 1u);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(bitmap.clear_Bitmap(), 1u);

    const Search s = search(bitmap, -1);
    // Status 3 sets a missing buffer apart from a refused start row, which is 1. The default-made
    // bitmap answers 1 to the same search, since its height of 0 is noticed first.
    EXPECT_EQ(s.status, 3u);
    EXPECT_EQ(s.first, untouched);
    EXPECT_EQ(s.row, untouched);
    EXPECT_EQ(s.end, untouched);
    EXPECT_EQ(s.pointer, untouched_Pointer);

    Mono_Bitmap other(8, 5, 0x0F);
    seams::reset_Allocation_Count();
    EXPECT_EQ(bitmap.merge_Bitmap(other, 0, 2), 1u);  // would grow
    EXPECT_EQ(bitmap.merge_Bitmap(other, 0, 0), 1u);  // would grow
    EXPECT_EQ(bitmap.drop_Top_Rows(1), 1u);
    // Growing and dropping both need a new buffer, yet none may be requested when there are no old
    // bits to copy into it.
    EXPECT_EQ(seams::nothrow_Allocations(), 0);
    EXPECT_EQ(bitmap.get_Height(), 3u);

    Mono_Bitmap target(16, 1, 0x00);
    // The source fits the width and its 3 rows would grow the target, so its missing buffer must
    // be noticed before the target's height changes.
    EXPECT_EQ(target.merge_Bitmap(bitmap, 0, 0), 1u);
    EXPECT_EQ(target.get_Height(), 1u);
    EXPECT_EQ(all_Bytes(target), (Bytes{0x00, 0x00}));
}

TEST_F(Mono_Bitmap_Test, byte_counts_beyond_32_bits_get_no_buffer) {
    // 0x1FFFFFFF bytes per row x 9 rows passes 32 bits.
    seams::reset_Allocation_Count();
    // The product is 0x11FFFFFF7. Cut to 32 bits it would be 0x1FFFFFF7, less than a single row,
    // and writing the rows would run far past such a buffer. So no allocation is attempted, while
    // the sizes are still reported as given.
    Mono_Bitmap huge(0xFFFFFFF8u, 9, 0);
    EXPECT_EQ(seams::nothrow_Allocations(), 0);
    EXPECT_EQ(huge.get_Bytes_Per_Row(), 0x1FFFFFFFu);
    EXPECT_EQ(huge.get_Height(), 9u);
    EXPECT_EQ(huge.clear_Bitmap(), 1u);

    // Growing 0x10000000 bytes per row to 16 rows would need 2^32 bytes;
    // growing to 2^32 rows would need more rows than 32 bits count.
    Mono_Bitmap wide(0x80000000u, 0, 0);
    Mono_Bitmap dot(1, 1, 0x80);
    seams::reset_Allocation_Count();
    // The bitmap has no rows, so neither y is refused for its position. Both calls get as far as
    // computing the new size: 15 + 1 = 16 rows, and 0xFFFFFFFF + 1, which would wrap to 0 rows in
    // 32 bits.
    EXPECT_EQ(wide.merge_Bitmap(dot, 0, 15), 1u);
    EXPECT_EQ(wide.merge_Bitmap(dot, 0, 0xFFFFFFFFu), 1u);
    EXPECT_EQ(seams::nothrow_Allocations(), 0);
    EXPECT_EQ(wide.get_Height(), 0u);
}

TEST_F(Mono_Bitmap_Test, failed_allocations_change_nothing) {
    Mono_Bitmap bitmap(8, 3, 0);
    put_Bytes(bitmap, {0x11, 0x22, 0x33});
    Mono_Bitmap other(8, 2, 0xF0);

    // Rows 2 and 3 are needed but the bitmap has 3, so this merge must allocate. Old buffer and
    // height may be replaced only once the new buffer exists.
    seams::fail_Nothrow_Allocation(1);
    EXPECT_EQ(bitmap.merge_Bitmap(other, 0, 2), 1u);
    EXPECT_EQ(bitmap.get_Height(), 3u);
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x11, 0x22, 0x33}));

    // Dropping rows also moves to a new buffer, so it can fail for lack of memory although the
    // bitmap gets smaller.
    seams::fail_Nothrow_Allocation(1);
    EXPECT_EQ(bitmap.drop_Top_Rows(1), 1u);
    EXPECT_EQ(bitmap.get_Height(), 3u);
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x11, 0x22, 0x33}));
    seams::stop_Failing_Allocations();

    // With memory again the same merge grows the bitmap by one zero row.
    EXPECT_EQ(bitmap.merge_Bitmap(other, 0, 2), 0u);
    EXPECT_EQ(bitmap.get_Height(), 4u);
    // Row 2 becomes 0x33 | 0xF0 = 0xF3 and the added row takes 0xF0 as it is. The 0x33 also shows
    // that the failed attempts left no trace.
    EXPECT_EQ(all_Bytes(bitmap), (Bytes{0x11, 0x22, 0xF3, 0xF0}));
}

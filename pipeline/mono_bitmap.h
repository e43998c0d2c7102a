// Mono_Bitmap: one bit per pixel, most significant bit leftmost, rows of
// bytes_Per_Row bytes top row first. Another bitmap can be ORed in at any
// position (the bitmap grows downwards to hold it), the next row holding ink
// can be found with its span of non-zero byte columns (first, one past the
// last), and rows can be cleared or dropped from the top.
//
// A bitmap that could not get its buffer (no memory, or a byte count beyond
// 32 bits) keeps its width and height but has no bits: reads find no pixel and
// no row, and every operation that would write, grow or cut the rows answers
// "no memory" with nothing changed. A bitmap only ever grows or cuts a buffer
// it owns. It is kept as the pipeline's bitmap of dots with the pipeline's
// spans and status codes; the page renderer itself holds one row at a time.
#ifndef PELODRUN_PIPELINE_MONO_BITMAP_H
#define PELODRUN_PIPELINE_MONO_BITMAP_H

#include <stdint.h>

class Mono_Bitmap {
public:
    enum Pixel_Status : uint32_t { pixel_Outside = 0, pixel_Read = 1 };
    enum Row_Status : uint32_t { row_Found = 0, row_Outside = 1 };
    enum Merge_Status : uint32_t {
        merge_Done = 0,
        merge_No_Memory = 1,  // growth failed, or this or the other bitmap has no bits of its own
        merge_Too_Wide = 2,   // the other's width + x passes this width
        merge_Below = 3,      // y is below the last row
    };
    enum Find_Status : uint32_t {
        find_Searched = 0,   // *first is all bits set when no row below holds ink
        find_Bad_Start = 1,  // after < -1, or after is the last row or below
        find_No_Row = 3,     // the bitmap has no bits to search
    };
    enum Clear_Status : uint32_t { clear_Done = 0, clear_No_Bits = 1 };
    enum Drop_Status : uint32_t {
        drop_Done = 0,
        drop_No_Memory = 1,  // new buffer failed, or the bitmap has no bits of its own
        drop_Too_Many = 2,   // n >= height; without rows, any n above 0
    };

    static constexpr uint32_t no_Inked_Row = 0xFFFFFFFFu;  // *first of a search that found nothing

    Mono_Bitmap();
    Mono_Bitmap(uint32_t width, uint32_t height, uint8_t fill);
    ~Mono_Bitmap();
    Mono_Bitmap(const Mono_Bitmap&) = delete;
    Mono_Bitmap& operator=(const Mono_Bitmap&) = delete;

    uint32_t get_Width() const { return width; }
    uint32_t get_Height() const { return height; }
    uint32_t get_Bytes_Per_Row() const { return bytes_Per_Row; }
    // Byte i of the rows; 0 beyond the buffer and when there are no bits.
    uint8_t get_Byte(uint32_t i) const;

    uint32_t is_Outside(uint32_t x, uint32_t y) const;
    uint32_t get_Pixel(uint32_t x, uint32_t y, uint8_t* out) const;
    // *row = row y, or null (answer 1) below the last row or without bits.
    uint32_t get_Row(uint32_t y, uint8_t** row) const;

    // ORs `other` in with its top-left pixel at (x, y), as it was before the
    // call (a bitmap may be merged into itself).
    uint32_t merge_Bitmap(const Mono_Bitmap& other, uint32_t x, uint32_t y);
    // The first row below `after` (-1: from row 0) with a non-zero byte.
    uint32_t find_Inked_Row(int32_t after, uint32_t* first, uint32_t* row, uint32_t* end, uint8_t** pointer) const;
    uint32_t clear_Bitmap();
    uint32_t drop_Top_Rows(uint32_t n);

private:
    uint32_t byte_Count() const { return bytes_Per_Row * height; }  // fits in 32 bits whenever there are bits
    bool owns_Buffer() const { return bits && owns_Bits; }

    uint8_t* bits;  // bytes_Per_Row x height bytes; owned when owns_Bits is 1
    uint32_t width;
    uint32_t height;
    uint32_t bytes_Per_Row;
    uint32_t right_Edge;  // largest x + merged width since construction or clear_Bitmap
    uint32_t owns_Bits;
};

#endif

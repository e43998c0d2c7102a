// Mono_Bitmap: the one-bit bitmap with merging, row search, clearing and
// dropping of top rows.
#include "pipeline/mono_bitmap.h"

#include <string.h>

#include <new>

namespace {

uint32_t bytes_For_Width(uint32_t width) { return width / 8 + (width % 8 ? 1 : 0); }

// A buffer of bytes_Per_Row x rows bytes, or null when the count passes 32
// bits or there is no memory. A count of 0 gets a real, empty buffer.
uint8_t* new_Rows(uint32_t bytes_Per_Row, uint64_t rows) {
    const uint64_t count = bytes_Per_Row * rows;
    if (rows > 0xFFFFFFFFu || count > 0xFFFFFFFFu) return nullptr;
    return new (std::nothrow) uint8_t[static_cast<uint32_t>(count)];
}

}  // namespace

Mono_Bitmap::Mono_Bitmap() : bits(nullptr), width(0), height(0), bytes_Per_Row(0), right_Edge(0), owns_Bits(0) {}

Mono_Bitmap::Mono_Bitmap(uint32_t width, uint32_t height, uint8_t fill)
    : bits(nullptr), width(width), height(height), bytes_Per_Row(bytes_For_Width(width)), right_Edge(0), owns_Bits(0) {
    bits = new_Rows(bytes_Per_Row, height);
    if (!bits) return;
    owns_Bits = 1;
    memset(bits, fill, byte_Count());
}

Mono_Bitmap::~Mono_Bitmap() {
    if (owns_Bits) delete[] bits;
}

uint8_t Mono_Bitmap::get_Byte(uint32_t i) const {
    if (!bits || i >= byte_Count()) return 0;
    return bits[i];
}

uint32_t Mono_Bitmap::is_Outside(uint32_t x, uint32_t y) const { return (x >= width || y >= height) ? 1 : 0; }

uint32_t Mono_Bitmap::get_Pixel(uint32_t x, uint32_t y, uint8_t* out) const {
    if (!bits || is_Outside(x, y)) return pixel_Outside;
    *out = static_cast<uint8_t>((bits[y * bytes_Per_Row + x / 8] >> (7 - x % 8)) & 1);
    return pixel_Read;
}

uint32_t Mono_Bitmap::get_Row(uint32_t y, uint8_t** row) const {
    if (!bits || y >= height) {
        *row = nullptr;
        return row_Outside;
    }
    *row = bits + y * bytes_Per_Row;
    return row_Found;
}

uint32_t Mono_Bitmap::merge_Bitmap(const Mono_Bitmap& other, uint32_t x, uint32_t y) {
    if (static_cast<uint64_t>(other.width) + x > width) return merge_Too_Wide;
    if (y > height - 1) return merge_Below;  // unsigned: a bitmap of height 0 is never below
    if (!owns_Buffer() || !other.bits) return merge_No_Memory;

    // The other's rows as they are now: merging a bitmap into itself reads
    // the old buffer, which is kept until the merge is done.
    const uint8_t* const source = other.bits;
    const uint32_t source_Rows = other.height;
    const uint32_t source_Bytes = other.bytes_Per_Row;
    uint8_t* old_Bits = nullptr;

    const uint64_t needed_Rows = static_cast<uint64_t>(source_Rows) + y;
    if (needed_Rows > height) {
        uint8_t* grown = new_Rows(bytes_Per_Row, needed_Rows);
        if (!grown) return merge_No_Memory;
        const uint32_t kept = byte_Count();
        const uint32_t total = bytes_Per_Row * static_cast<uint32_t>(needed_Rows);
        memcpy(grown, bits, kept);
        memset(grown + kept, 0, total - kept);
        old_Bits = bits;
        bits = grown;
        height = static_cast<uint32_t>(needed_Rows);
    }

    const uint32_t s = x % 8;
    const uint32_t c = x / 8;
    for (uint32_t i = 0; i < source_Rows; ++i) {
        const uint8_t* from = source + i * source_Bytes;
        uint8_t* to = bits + (y + i) * bytes_Per_Row + c;
        uint32_t carry = 0;
        for (uint32_t j = 0; j < source_Bytes; ++j) {
            const uint32_t b = from[j];
            to[j] = static_cast<uint8_t>(to[j] | carry | (b >> s));
            carry = (b << (8 - s)) & 0xFF;
        }
        // The bits shifted out of the last byte, when the row has room for them.
        if (c + source_Bytes < bytes_Per_Row) to[source_Bytes] = static_cast<uint8_t>(to[source_Bytes] | carry);
    }
    delete[] old_Bits;

    if (x + other.width > right_Edge) right_Edge = x + other.width;
    return merge_Done;
}

uint32_t Mono_Bitmap::find_Inked_Row(int32_t after, uint32_t* first, uint32_t* row, uint32_t* end,
                                     uint8_t** pointer) const {
    if (after < -1 || after >= static_cast<int64_t>(height) - 1) return find_Bad_Start;
    if (!bits) return find_No_Row;

    for (uint32_t r = static_cast<uint32_t>(after + 1); r < height; ++r) {
        const uint8_t* bytes = bits + r * bytes_Per_Row;
        uint32_t lead = 0;
        while (lead < bytes_Per_Row && bytes[lead] == 0) ++lead;
        if (lead == bytes_Per_Row) continue;
        uint32_t past = bytes_Per_Row;
        while (bytes[past - 1] == 0) --past;
        *first = lead;
        *row = r;
        *end = past;
        *pointer = bits + r * bytes_Per_Row;
        return find_Searched;
    }
    *first = no_Inked_Row;
    return find_Searched;
}

uint32_t Mono_Bitmap::clear_Bitmap() {
    if (!bits) return clear_No_Bits;
    memset(bits, 0, byte_Count());
    right_Edge = 0;
    return clear_Done;
}

uint32_t Mono_Bitmap::drop_Top_Rows(uint32_t n) {
    // n > height - 1; a bitmap without rows takes only n = 0 (no wrap below row 0).
    if (n != 0 && n >= height) return drop_Too_Many;
    if (!owns_Buffer()) return drop_No_Memory;

    const uint32_t rows = height - n;
    uint8_t* kept = new_Rows(bytes_Per_Row, rows);
    if (!kept) return drop_No_Memory;
    memcpy(kept, bits + n * bytes_Per_Row, rows * bytes_Per_Row);
    delete[] bits;
    bits = kept;
    height = rows;
    return drop_Done;
}

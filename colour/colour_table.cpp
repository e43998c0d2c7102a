// The directory look-up of the colour-table block. find_Table trusts the
// directory; locate_Section checks, when the block's size is known, that every
// word it reads, the directory's entries and the section it answers lie inside
// the block, so that a damaged or hostile data module cannot make the system
// read outside the mapped resource. Sizes are summed in 64 bits so that no
// offset or product can wrap past the checks.
#include "colour/colour_table.h"

#include "colour/builtin_table.h"

namespace {

uint32_t read_Word(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// Word w of the directory (the dimension count is word 0).
uint32_t read_Directory_Word(const uint8_t* directory, uint32_t w) { return read_Word(directory + 4u * w); }

// True when the dimension count is the number of keys. A count is never
// negative, so a negative key count matches nothing.
bool matches_Key_Count(uint32_t dimension_Count, int32_t key_Count) {
    return key_Count >= 0 && dimension_Count == static_cast<uint32_t>(key_Count);
}

bool keys_In_Range(const uint8_t* directory, const int32_t* keys, int32_t key_Count) {
    for (int32_t i = 0; i < key_Count; ++i) {
        const int32_t dim = static_cast<int32_t>(read_Directory_Word(directory, 1u + i));
        if (keys[i] < 0 || keys[i] >= dim) return false;
    }
    return true;
}

// Entry number of the keys: row-major, the last key fastest. Every key is
// below its dimension, so e stays below the product of the dimensions.
uint32_t entry_Of(const uint8_t* directory, const int32_t* keys, int32_t key_Count) {
    uint32_t e = 0;
    uint32_t stride = 1;
    for (int32_t i = key_Count - 1; i >= 0; --i) {
        e += static_cast<uint32_t>(keys[i]) * stride;
        stride *= read_Directory_Word(directory, 1u + i);
    }
    return e;
}

}  // namespace

uint8_t find_Table(const uint8_t* directory, uint32_t* offset, uint32_t* second, const int32_t* keys,
                   int32_t key_Count) {
    const uint32_t n = read_Directory_Word(directory, 0);
    if (!matches_Key_Count(n, key_Count)) return 1;
    if (!keys_In_Range(directory, keys, key_Count)) return 2;
    uint32_t p = 1;
    for (uint32_t i = 0; i < n; ++i) p *= read_Directory_Word(directory, 1u + i);
    const uint32_t e = entry_Of(directory, keys, key_Count);
    *offset = read_Directory_Word(directory, 1u + n + e);
    *second = read_Directory_Word(directory, 1u + n + p + e);
    return 0;
}

uint32_t section_Bytes(uint32_t ink_Set) {
    switch (ink_Set) {
        case 0: return 256;
        case 1: return 3u * 4913u;
        case 2: return 4u * 4913u;
        case 3: return 6u * 4913u;
        default: return 0;
    }
}

uint32_t locate_Section(const uint8_t* block, uint32_t block_Size, const int32_t* keys, int32_t key_Count,
                        uint32_t section_Needed, const uint8_t** section) {
    if (!block) return locate_Malformed;
    if (block_Size == block_Size_Unknown) {
        const uint8_t* directory = block + 4;
        uint32_t offset = 0;
        uint32_t second = 0;
        const uint8_t status = find_Table(directory, &offset, &second, keys, key_Count);
        if (status == 1) return locate_Dimension_Count;
        if (status == 2) return locate_Key_Range;
        *section = block + 4u + read_Word(block) + offset;
        return locate_Found;
    }

    // The same steps as find_Table, each read checked against the block first.
    const uint64_t size = block_Size;
    if (size < 8) return locate_Malformed;
    const uint8_t* directory = block + 4;
    const uint32_t n = read_Directory_Word(directory, 0);
    if (!matches_Key_Count(n, key_Count)) return locate_Dimension_Count;
    const uint64_t entries_Start = 8u + 4u * static_cast<uint64_t>(n);
    if (entries_Start > size) return locate_Malformed;
    if (!keys_In_Range(directory, keys, key_Count)) return locate_Key_Range;

    // Every dimension is at least 1 now; stop as soon as the entries could
    // not fit, before the product can overflow.
    uint64_t p = 1;
    if (entries_Start + 8u * p > size) return locate_Malformed;
    for (uint32_t i = 0; i < n; ++i) {
        p *= read_Directory_Word(directory, 1u + i);
        if (entries_Start + 8u * p > size) return locate_Malformed;
    }
    const uint32_t e = entry_Of(directory, keys, key_Count);
    const uint32_t offset = read_Directory_Word(directory, 1u + n + e);

    const uint64_t area_Start = 4u + static_cast<uint64_t>(read_Word(block));
    const uint64_t section_Start = area_Start + offset;
    if (area_Start > size || section_Start + section_Needed > size) return locate_Malformed;
    *section = block + section_Start;
    return locate_Found;
}

bool find_Builtin_Table(uint32_t* offset, uint32_t* length, uint32_t i2, uint32_t i1, uint32_t i3, uint32_t i0,
                        int16_t i4) {
    if (i0 > 3 || i1 > 3 || i2 > 5 || i3 > 1 || i4 < 0 || i4 > 2) return false;
    *offset = builtin_Section_Offset[i0][i1][i2][i3][i4];
    *length = builtin_Section_Length[i1];
    return true;
}

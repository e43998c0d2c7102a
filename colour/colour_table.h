// The colour-table block: a directory of sections indexed by a tuple of keys,
// followed by the section area. Every word is little-endian, read byte by byte.
#ifndef PELODRUN_COLOUR_COLOUR_TABLE_H
#define PELODRUN_COLOUR_COLOUR_TABLE_H

#include <stdint.h>

// Looks up the entry of keys in the directory (block + 4). Status: 0 found,
// 1 dimension count differs from key_Count (a negative key_Count matches no
// count), 2 a key out of range. Writes the out-parameters only on 0. Trusts
// the directory: nothing it reads is checked against a size.
uint8_t find_Table(const uint8_t* directory, uint32_t* offset, uint32_t* second, const int32_t* keys,
                   int32_t key_Count);

// The directory built into the system for the other block layout (six
// curves, then four- and six-grid sections; builtin_table.cpp): the section
// offset and length of the index tuple (i0 .. i4), false for a tuple outside
// it. Kept beside find_Table as the look-up for blocks of that layout; pages
// find their sections through the block's own directory.
bool find_Builtin_Table(uint32_t* offset, uint32_t* length, uint32_t i2, uint32_t i1, uint32_t i3, uint32_t i0,
                        int16_t i4);

// Bytes the converter reads from a section of this ink set: 256, 14739, 19652,
// 29478; 0 for an ink set outside 0..3.
uint32_t section_Bytes(uint32_t ink_Set);

// Status of locate_Section.
enum Locate_Status : uint32_t {
    locate_Found = 0,
    locate_Dimension_Count = 1,  // the directory's dimension count is not key_Count
    locate_Key_Range = 2,        // a key is negative or not below its dimension
    locate_Malformed = 3,        // a word, the directory or the section lies outside the block
};

// The size of a block that the front end supplied itself: not known. A block
// mapped from a data module always has a known size, 0 included; no mapped
// block can span the whole 32-bit address space, so the value is free.
constexpr uint32_t block_Size_Unknown = 0xFFFFFFFFu;

// Finds the section of keys in a whole block. With block_Size_Unknown the block
// is taken as given (find_Table alone). With a known size, every word read and
// the section_Needed bytes of the section must lie inside the block, or the
// answer is locate_Malformed and *section is not written; a block too small
// for its first words is refused before any byte of it is read.
uint32_t locate_Section(const uint8_t* block, uint32_t block_Size, const int32_t* keys, int32_t key_Count,
                        uint32_t section_Needed, const uint8_t** section);

#endif

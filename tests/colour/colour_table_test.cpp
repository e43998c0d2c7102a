// The colour-table directory: find_Table's entry order and statuses,
// find_Builtin_Table, and locate_Section over whole blocks, well-formed ones
// and blocks whose words, directory or section run outside them. Every block
// lives in a heap buffer of exactly its size.
#include <gtest/gtest.h>

#include <vector>

#include "colour/colour_table.h"
#include "colour_test_support.h"

namespace {

using colour_test::Heap_Block;
using colour_test::on_Heap;
using colour_test::put_Word;
using colour_test::words;

// These keys fit the dimensions 4, 6, 2, 4, 2. The last key varies fastest: (((1 * 6 + 2) * 2 + 0)
// * 4 + 3) * 2 + 1 = 135, the entry whose words the first test expects.
const int32_t five_Keys[5] = {1, 2, 0, 3, 1};
// In range for the dimensions 65536, 65536, 1, 1, 2, where the 3 in five_Keys would not be. A
// refusal of that block therefore cannot come from a key and has to come from the size of the
// directory.
const int32_t wide_Keys[5] = {1, 2, 0, 0, 1};

// A block with the given dimensions whose offset and second words each hold
// their own block offset, so that a look-up shows which words it read;
// H = 4 + 4N + 8P and then area_Bytes bytes of section area.
std::vector<uint8_t> marked_Block(const std::vector<uint32_t>& dims, uint32_t area_Bytes = 0) {
    uint32_t p = 1;
    for (uint32_t d : dims) p *= d;
    const uint32_t n = static_cast<uint32_t>(dims.size());
    std::vector<uint8_t> block;
    // H leaves out its own four bytes, so the section area starts at 4 + H and the block is 4 + H
    // + area_Bytes long.
    put_Word(block, 4 + 4 * n + 8 * p);
    put_Word(block, n);
    for (uint32_t d : dims) put_Word(block, d);
    // The size is taken before put_Word appends, so it is the offset of the word being written.
    // With N = 5 and P = 384 the offset words start at 28 and the second words at 28 + 4 * 384 =
    // 1564.
    for (uint32_t w = 0; w < 2 * p; ++w) put_Word(block, static_cast<uint32_t>(block.size()));
    block.resize(block.size() + area_Bytes, 0);
    return block;
}

TEST(Find_Table, entry_135_of_the_five_key_directory) {
    const Heap_Block block = on_Heap(marked_Block({4, 6, 2, 4, 2}));
    uint32_t offset = 0, second = 0;
    // The look-up starts at N, four bytes into the block, while the marks count from the block's
    // start. That is why the expected values begin with 8, for H and N.
    EXPECT_EQ(find_Table(block.data.get() + 4, &offset, &second, five_Keys, 5), 0);
    EXPECT_EQ(offset, 568u);   // 8 + 4 * 5 + 4 * 135
    EXPECT_EQ(second, 2104u);  // 8 + 4 * 5 + 4 * 384 + 4 * 135
}

// With P = 1 the two word arrays hold one entry each, so the second word follows the offset word
// directly: 8 + 4 * 5 = 28, then 28 + 4 * 1 = 32.
TEST(Find_Table, all_dimensions_1_give_entry_0_right_after_the_dimensions) {
    const Heap_Block block = on_Heap(marked_Block({1, 1, 1, 1, 1}));
    const int32_t zeros[5] = {0, 0, 0, 0, 0};
    uint32_t offset = 0, second = 0;
    EXPECT_EQ(find_Table(block.data.get() + 4, &offset, &second, zeros, 5), 0);
    EXPECT_EQ(offset, 28u);
    EXPECT_EQ(second, 32u);
}

// Status 1 means that N differs from the key count, status 2 that a key lies outside its
// dimension. N is judged first: six dimensions with the keys 9 and -1 still give 1.
TEST(Find_Table, refusals_leave_the_out_parameters_alone) {
    struct Case {
        const char* name;
        std::vector<uint32_t> dims;
        int32_t keys[5];
        uint8_t status;
    };
    const Case cases[] = {
        {"six dimensions, keys in range", {4, 6, 2, 4, 2, 3}, {1, 2, 0, 3, 1}, 1},
        {"dimension count before keys", {4, 6, 2, 4, 2, 3}, {9, -1, 9, 9, 9}, 1},
        {"four dimensions", {4, 6, 2, 4}, {1, 2, 0, 3, 1}, 1},
        {"key equal to its dimension", {4, 6, 2, 4, 2}, {1, 2, 0, 4, 1}, 2},
        {"key -1", {4, 6, 2, 4, 2}, {1, 2, 0, 3, -1}, 2},
        {"first key too large", {4, 6, 2, 4, 2}, {4, 0, 0, 0, 0}, 2},
        // A dimension above 2^31 is negative as a signed value: no key is below it.
        {"dimension negative as signed", {4, 6, 0x80000000u, 4, 2}, {1, 2, 0, 3, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the header and dimensions: a refusal reads no entry.
        std::vector<uint8_t> bytes = words({0, static_cast<uint32_t>(c.dims.size())});
        for (uint32_t d : c.dims) put_Word(bytes, d);
        const Heap_Block block = on_Heap(bytes);
        uint32_t offset = 0xA5A5A5A5, second = 0x5A5A5A5A;
        EXPECT_EQ(find_Table(block.data.get() + 4, &offset, &second, c.keys, 5), c.status);
        EXPECT_EQ(offset, 0xA5A5A5A5u);
        EXPECT_EQ(second, 0x5A5A5A5Au);
    }
}

// N and the key count have the same 32 bits here, so a bare equality test would accept the block.
// The buffer ends right after N, which leaves no dimension to read.
TEST(Find_Table, a_negative_key_count_matches_no_directory) {
    const Heap_Block block = on_Heap(words({0, 0xFFFFFFFFu}));
    uint32_t offset = 7, second = 7;
    EXPECT_EQ(find_Table(block.data.get() + 4, &offset, &second, five_Keys, -1), 1);
    EXPECT_EQ(offset, 7u);
}

TEST(Find_Builtin_Table, examples) {
    struct Case {
        uint32_t i0, i1, i2, i3;
        int16_t i4;
        uint32_t offset, length;
    };
    // The sections lie in runs of equal length. Six of 256 bytes end at 1536, and 36 of 19652
    // bytes end at 709008, where those of 29478 begin. So 492836 is 1536 + 19652 * 25, and 1740738
    // is 709008 + 29478 * 35.
    const Case cases[] = {
        {0, 0, 5, 1, 2, 1280, 256},
        {0, 1, 0, 0, 0, 1536, 19652},
        {0, 2, 2, 0, 1, 492836, 19652},
        {3, 3, 2, 1, 2, 1740738, 29478},
        {2, 1, 2, 0, 0, 1536 + 19652 * 28, 19652},
        {1, 3, 4, 1, 1, 709008 + 29478 * 19, 29478},
        {3, 0, 3, 0, 0, 768, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i0 << c.i1 << c.i2 << c.i3 << c.i4);
        uint32_t offset = 0, length = 0;
        // The parameters do not follow the order of the fields: i2 comes first, then i1, i3, i0
        // and i4. Swapping two of them still compiles, as the first four share a type.
        EXPECT_TRUE(find_Builtin_Table(&offset, &length, c.i2, c.i1, c.i3, c.i0, c.i4));
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(length, c.length);
    }
}

TEST(Find_Builtin_Table, a_value_out_of_range_gives_false_and_writes_nothing) {
    struct Case {
        uint32_t i0, i1, i2, i3;
        int16_t i4;
    };
    // One value at a time leaves its range while the others stay 0. The limits are i0 and i1 below
    // 4, i2 below 6, i3 below 2 and i4 from 0 to 2; i4 is signed, so it needs a case below zero as
    // well.
    const Case cases[] = {{0, 0, 0, 0, 3}, {0, 0, 0, 0, -1}, {4, 0, 0, 0, 0},
                          {0, 4, 0, 0, 0}, {0, 0, 6, 0, 0},  {0, 0, 0, 2, 0}};
    for (const Case& c : cases) {
        uint32_t offset = 11, length = 12;
        EXPECT_FALSE(find_Builtin_Table(&offset, &length, c.i2, c.i1, c.i3, c.i0, c.i4));
        EXPECT_EQ(offset, 11u);
        EXPECT_EQ(length, 12u);
    }
}

// Ink sets 1 to 3 take one grid of 4913 bytes per plane: 3 * 4913 = 14739, 4 * 4913 = 19652 and 6
// * 4913 = 29478. A set outside 0 to 3 gives 0.
TEST(Section_Bytes, per_ink_set) {
    EXPECT_EQ(section_Bytes(0), 256u);
    EXPECT_EQ(section_Bytes(1), 14739u);
    EXPECT_EQ(section_Bytes(2), 19652u);
    EXPECT_EQ(section_Bytes(3), 29478u);
    EXPECT_EQ(section_Bytes(4), 0u);
}

// A well-formed one-entry block: H = 16 (N, one dimension, offset, second),
// the entry's offset 8 and second 99, then a section area of area_Bytes.
std::vector<uint8_t> one_Entry_Block(uint32_t area_Bytes, uint32_t h = 16, uint32_t offset = 8) {
    // Five words make 20 bytes, so with the default H = 16 the section area starts at 4 + 16 = 20,
    // right behind the directory. Other values of h or offset bend the block without changing its
    // length.
    std::vector<uint8_t> block = words({h, 1, 1, offset, 99});
    block.resize(block.size() + area_Bytes, 0x33);
    return block;
}

TEST(Locate_Section, with_the_size_unknown_is_find_table_plus_the_section_address) {
    const Heap_Block block = on_Heap(marked_Block({4, 6, 2, 4, 2}));
    const uint8_t* section = nullptr;
    // The block ends with its directory, yet 29478 bytes are asked for and the answer is
    // locate_Found: with the size unknown, nothing is held against the block's end.
    EXPECT_EQ(locate_Section(block.data.get(), block_Size_Unknown, five_Keys, 5, 29478, &section), locate_Found);
    // The section area starts at 4 + H = 3100; the offset word holds 568.
    EXPECT_EQ(section, block.data.get() + 3100 + 568);

    const int32_t bad[5] = {1, 2, 0, 4, 1};
    section = nullptr;
    EXPECT_EQ(locate_Section(block.data.get(), block_Size_Unknown, bad, 5, 0, &section), locate_Key_Range);
    EXPECT_EQ(locate_Section(block.data.get(), block_Size_Unknown, five_Keys, 4, 0, &section), locate_Dimension_Count);
    EXPECT_EQ(section, nullptr);
}

TEST(Locate_Section, a_well_formed_block_is_found_up_to_its_last_byte) {
    const int32_t key[1] = {0};
    // The block is 20 + 8 + 256 = 284 bytes long and the section runs from 28 to 284, so one byte
    // less would have to be refused.
    const Heap_Block block = on_Heap(one_Entry_Block(8 + 256));
    const uint8_t* section = nullptr;
    EXPECT_EQ(locate_Section(block.data.get(), block.size, key, 1, 256, &section), locate_Found);
    EXPECT_EQ(section, block.data.get() + 20 + 8);
    EXPECT_EQ(section + 256, block.data.get() + block.size);

    // This is the same limit with five keys: 3100 + 568 + 29478 = 33146 is exactly the block's
    // size.
    const Heap_Block big = on_Heap(marked_Block({4, 6, 2, 4, 2}, 568 + 29478));
    section = nullptr;
    EXPECT_EQ(locate_Section(big.data.get(), big.size, five_Keys, 5, 29478, &section), locate_Found);
    EXPECT_EQ(section, big.data.get() + 3100 + 568);
}

TEST(Locate_Section, keeps_the_status_of_a_refused_tuple_with_a_known_size) {
    const Heap_Block block = on_Heap(marked_Block({4, 6, 2, 4, 2}, 30000));
    const int32_t bad[5] = {1, 2, 2, 3, 1};
    const uint8_t* section = nullptr;
    EXPECT_EQ(locate_Section(block.data.get(), block.size, bad, 5, 0, &section), locate_Key_Range);
    // five_Keys holds five values but six are announced, so the count has to be refused before the
    // keys are read.
    EXPECT_EQ(locate_Section(block.data.get(), block.size, five_Keys, 6, 0, &section), locate_Dimension_Count);
    EXPECT_EQ(section, nullptr);
}

TEST(Locate_Section, refuses_every_block_that_would_be_read_outside) {
    const int32_t key[1] = {0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t key_Count;
        const int32_t* keys;
        uint32_t needed;
    };
    // The last cases fail by their sums. H = 25 puts the area at 29 in a block of 28 bytes, and
    // offset 9 leads to 20 + 9 = 29. In 32 bits 20 + 0xFFFFFFF0 wraps to 4, and 4 + 16 would seem
    // to fit. With 255 section bytes the block ends at 283 where 284 are needed.
    const Case cases[] = {
        // Size 0 is a known size (an empty resource): nothing is read, not even H.
        {"empty", {}, 1, key, 0},
        {"one byte", {0x10}, 1, key, 0},
        {"no dimension count", words({16}), 1, key, 0},
        {"seven bytes", std::vector<uint8_t>(7, 0), 1, key, 0},
        {"dimension count without dimensions", words({16, 1}), 1, key, 0},
        {"five dimensions, four present", words({0, 5, 4, 6, 2, 4}), 5, five_Keys, 0},
        {"entries missing", words({16, 1, 1}), 1, key, 0},
        {"second word missing", words({16, 1, 1, 0}), 1, key, 0},
        {"second word cut short",
         [] {
             auto b = words({16, 1, 1, 0});
             // Three of the second word's four bytes remain. The offset word is whole, so a check
             // that covered it alone would let the block through.
             b.resize(19);
             return b;
         }(),
         1, key, 0},
        {"directory longer than the block", marked_Block({4, 6, 2, 4, 3}), 5, five_Keys, 0},
        // 65536 × 65536 × 1 × 1 × 2 wraps to 0 in 32 bits: the entries would
        // then seem to fit.
        {"dimension product overflows", words({0, 5, 65536, 65536, 1, 1, 2, 0, 0, 0, 0}), 5, wide_Keys, 0},
        {"dimension product overflows 64 bits",
         words({0, 5, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 2, 0, 0, 0, 0}), 5, five_Keys, 0},
        {"section area beyond the block", one_Entry_Block(0, 0xFFFFFFF0u, 0), 1, key, 0},
        {"section area just past the end", one_Entry_Block(8, 25, 0), 1, key, 0},
        {"offset beyond the block", one_Entry_Block(8, 16, 9), 1, key, 0},
        {"offset that wraps 32 bits", one_Entry_Block(8, 16, 0xFFFFFFF0u), 1, key, 16},
        {"section one byte short", one_Entry_Block(8 + 255), 1, key, 256},
        {"six grids where four fit", one_Entry_Block(8 + 19652), 1, key, 29478},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Heap_Block block = on_Heap(c.bytes);
        const uint8_t* section = nullptr;
        EXPECT_EQ(locate_Section(block.data.get(), block.size, c.keys, c.key_Count, c.needed, &section),
                  locate_Malformed);
        EXPECT_EQ(section, nullptr);
    }
}

TEST(Locate_Section, refuses_a_null_block) {
    const uint8_t* section = nullptr;
    EXPECT_EQ(locate_Section(nullptr, block_Size_Unknown, five_Keys, 5, 0, &section), locate_Malformed);
    EXPECT_EQ(locate_Section(nullptr, 0, five_Keys, 5, 0, &section), locate_Malformed);
    // With size 100 the header would seem to fit, so the null pointer has to be caught by itself
    // and not through the size.
    EXPECT_EQ(locate_Section(nullptr, 100, five_Keys, 5, 0, &section), locate_Malformed);
    EXPECT_EQ(section, nullptr);
}

}  // namespace

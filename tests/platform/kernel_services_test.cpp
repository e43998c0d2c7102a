// The Linux kernel services on data modules that the real mingw-w64 resource
// compiler and linker made: the colour-table block comes back with exactly its
// bytes and size; lookups by id, by name and by type behave as on Windows; and
// missing, foreign, truncated and corrupted files give null handles without a
// read outside the file (each file is read into a buffer of exactly its size,
// so the sanitizer build catches any overread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/data_module_support.h"
#include "platform/kernel_services.h"
#include "support/seams.h"

namespace {

using data_module::Bytes;
using data_module::Scratch_Dir;

constexpr uint32_t block_Size = 1001;  // odd: the size must come back exact, not padded

// What a lookup through the six services gave.
struct Lookup {
    // True once LoadLibraryExA gives a handle, even if the resource is then not found.
    bool loaded = false;
    // True only if finding, loading and locking all gave a non-null result.
    bool found = false;
    // A copy, which stays valid after the module is freed.
    Bytes data;
};

// Runs the calls in the order Windows callers use: load, find, load the resource, lock, take the
// size, free. Each step runs only if the one before gave something. The leading # in the default
// name asks for the numeric id 101.
Lookup look_Up(const std::string& path, const char* name = "#101", const char* type = "CTABLEBLOCK") {
    Lookup result;
    platform::Module_Handle module =
        platform::LoadLibraryExA(path.c_str(), nullptr, platform::load_Library_As_Datafile);
    // Leaves before FreeLibrary, which answers false for a null handle and would fail the check
    // below.
    if (!module) return result;
    result.loaded = true;
    platform::Resource_Handle resource = platform::FindResourceA(module, name, type);
    platform::Loaded_Resource loaded = resource ? platform::LoadResource(module, resource) : nullptr;
    const void* locked = loaded ? platform::LockResource(loaded) : nullptr;
    if (locked) {
        const uint8_t* bytes = static_cast<const uint8_t*>(locked);
        result.found = true;
        // The bytes are copied while the module is still loaded, because the locked pointer
        // belongs to it and must not be used after FreeLibrary.
        result.data.assign(bytes, bytes + platform::SizeofResource(module, resource));
    }
    // Reached for every loaded module, whether or not the resource was found, so no handle is left
    // open.
    EXPECT_TRUE(platform::FreeLibrary(module));
    return result;
}

class Data_Module_Test : public ::testing::Test {
protected:
    void SetUp() override {
        seams::reset_All();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a module
        // that was not built.
        ASSERT_FALSE(scratch.path().empty());
        block = data_module::make_Block(block_Size, 1);
        module_Path = scratch.file("table.dll");
        ASSERT_TRUE(data_module::pack_Block(scratch, block, module_Path));
        module = data_module::read_File(module_Path);
        ASSERT_GT(module.size(), 512u);
    }
    void TearDown() override { seams::reset_All(); }

    // Writes `bytes` to a file of exactly their size and looks the block up in it.
    Lookup look_Up_Bytes(const Bytes& bytes) {
        const std::string path = scratch.file("variant.dll");
        // EXPECT rather than ASSERT, since gtest's fatal checks can only be used in functions that
        // return void.
        EXPECT_TRUE(data_module::write_File(path, bytes));
        // look_Up frees the module before it returns, and the next call overwrites the same file
        // name.
        return look_Up(path);
    }

    Scratch_Dir scratch;
    Bytes block;
    std::string module_Path;
    Bytes module;
};

TEST_F(Data_Module_Test, packed_module_gives_the_block_with_its_exact_bytes_and_size) {
    platform::Module_Handle handle = platform::LoadLibraryExA(module_Path.c_str(), nullptr, 2);
    ASSERT_NE(handle, nullptr);
    platform::Resource_Handle resource = platform::FindResourceA(handle, "#101", "CTABLEBLOCK");
    ASSERT_NE(resource, nullptr);
    platform::Loaded_Resource loaded = platform::LoadResource(handle, resource);
    ASSERT_NE(loaded, nullptr);
    const void* locked = platform::LockResource(loaded);
    ASSERT_NE(locked, nullptr);
    // The size is settled before the comparison, so memcmp cannot run beyond the resource.
    ASSERT_EQ(platform::SizeofResource(handle, resource), block_Size);
    EXPECT_EQ(std::memcmp(locked, block.data(), block_Size), 0);
    // The same resource twice gives the same bytes: the handle owns one copy of the file.
    EXPECT_EQ(
        platform::LockResource(platform::LoadResource(handle, platform::FindResourceA(handle, "#101", "CTABLEBLOCK"))),
        locked);
    EXPECT_TRUE(platform::FreeLibrary(handle));
}

TEST_F(Data_Module_Test, refuses_loads_other_than_as_a_data_file) {
    // Flags of 0 would mean loading the module as code. Only the data file flag, 2, is accepted.
    EXPECT_EQ(platform::LoadLibraryExA(module_Path.c_str(), nullptr, 0), nullptr);
    int reserved = 0;
    // Here the flag is right and only the reserved handle is not null, which is enough for a
    // refusal.
    EXPECT_EQ(platform::LoadLibraryExA(module_Path.c_str(), &reserved, 2), nullptr);
}

TEST_F(Data_Module_Test, exhausted_allocator_gives_a_null_handle_and_leaks_nothing) {
    // Failing the first allocation tests a load that has nothing yet, failing the second one that
    // must give back what it already holds.
    for (int n = 1; n <= 2; ++n) {
        seams::fail_Nothrow_Allocation(n);
        EXPECT_EQ(platform::LoadLibraryExA(module_Path.c_str(), nullptr, 2), nullptr) << "allocation " << n;
        seams::stop_Failing_Allocations();
    }
    // The same file loads again afterwards, so the failures came from the allocator and left
    // nothing behind.
    EXPECT_TRUE(look_Up(module_Path).found);
}

TEST_F(Data_Module_Test, null_and_foreign_handles_give_null_results) {
    EXPECT_FALSE(platform::FreeLibrary(nullptr));
    EXPECT_EQ(platform::FindResourceA(nullptr, "#101", "CTABLEBLOCK"), nullptr);
    EXPECT_EQ(platform::LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(platform::LockResource(nullptr), nullptr);
    EXPECT_EQ(platform::SizeofResource(nullptr, nullptr), 0u);

    platform::Module_Handle first = platform::LoadLibraryExA(module_Path.c_str(), nullptr, 2);
    // Two loads of one file give two separate owners. Their contents are identical, so only
    // ownership can tell their resource handles apart.
    platform::Module_Handle second = platform::LoadLibraryExA(module_Path.c_str(), nullptr, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(platform::FindResourceA(first, nullptr, "CTABLEBLOCK"), nullptr);
    EXPECT_EQ(platform::FindResourceA(first, "#101", nullptr), nullptr);
    EXPECT_EQ(platform::LoadResource(first, nullptr), nullptr);
    EXPECT_EQ(platform::SizeofResource(first, nullptr), 0u);
    // A resource handle belongs to the module that found it.
    platform::Resource_Handle of_First = platform::FindResourceA(first, "#101", "CTABLEBLOCK");
    ASSERT_NE(of_First, nullptr);
    // The handle would describe the same place in the second module too, yet it is refused because
    // that module did not find it.
    EXPECT_EQ(platform::LoadResource(second, of_First), nullptr);
    EXPECT_EQ(platform::SizeofResource(second, of_First), 0u);
    EXPECT_TRUE(platform::FreeLibrary(first));
    EXPECT_TRUE(platform::FreeLibrary(second));
}

TEST_F(Data_Module_Test, files_that_are_not_data_modules_give_a_null_handle) {
    // The cases get further into the format one by one: no bytes, no signature, a signature with
    // nothing behind it, and a complete executable of another format, which is the running test
    // itself.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"only MZ", Bytes{'M', 'Z'}},
        {"ELF", data_module::read_File("/proc/self/exe")},
    };
    for (const auto& c : cases) {
        const std::string path = scratch.file("foreign.bin");
        ASSERT_TRUE(data_module::write_File(path, c.bytes));
        EXPECT_FALSE(look_Up(path).loaded) << c.name;
    }
    EXPECT_FALSE(look_Up(scratch.file("no-such-module.dll")).loaded);
    // Linux lets a directory be opened for reading and fails only when it is read, so a successful
    // open is not enough.
    EXPECT_FALSE(look_Up(scratch.path()).loaded) << "a directory";
    EXPECT_EQ(platform::LoadLibraryExA(nullptr, nullptr, 2), nullptr);
}

TEST_F(Data_Module_Test, every_truncation_gives_null_until_the_block_is_whole) {
    // The block's file offset, found by its bytes; the directory comes before it.
    const auto at = std::search(module.begin(), module.end(), block.begin(), block.end());
    // If the block were not in the file as one unbroken run, the limit below would mean nothing.
    ASSERT_NE(at, module.end());
    // The first length at which the block is complete. With the block at offset 1024, for example,
    // it would be 1024 + 1001 = 2025.
    const size_t block_End = static_cast<size_t>(at - module.begin()) + block_Size;
    // The full length is left out, as the test of the packed module covers it. Below block_End it
    // does not matter whether the load or the look-up fails, so only found is checked.
    for (size_t length = 0; length < module.size(); ++length) {
        const Lookup lookup = look_Up_Bytes(Bytes(module.begin(), module.begin() + length));
        if (length < block_End) {
            ASSERT_FALSE(lookup.found) << "truncated to " << length << " bytes";
        } else {
            // From here on only bytes behind the block are cut off. The section header still
            // claims them, so a section that reaches past the end of the file must not by itself
            // hide a block that is whole.
            ASSERT_TRUE(lookup.found) << "truncated to " << length << " bytes";
            ASSERT_EQ(lookup.data, block) << "truncated to " << length << " bytes";
        }
    }
}

// Positions of the module's fields, read by the test from the file layout so
// that a corruption hits exactly one field.
struct Layout {
    // Like all fields here, an offset from the start of the file, so it can be passed directly to
    // the put functions.
    uint32_t pe = 0;
    uint32_t coff = 0;
    uint32_t optional = 0;
    uint32_t resource_Section = 0;  // its section header
    uint32_t root = 0;              // file offset of the resource directory
    uint32_t type_Entry = 0;        // first entry of the type directory
    uint32_t type_Name = 0;         // the type's name string
    // The directory that the type entry leads to, one level below the root.
    uint32_t name_Directory = 0;
    uint32_t name_Entry = 0;
    uint32_t language_Entry = 0;
    // The end of the walk. It holds the data's RVA and, 4 bytes on, its size.
    uint32_t data_Entry = 0;
};

// Reads little-endian. The top byte is widened to unsigned before the shift, because 0x80 << 24
// does not fit a signed int: bytes 01 02 00 80 give 0x80000201. There is no bounds check, so the
// four bytes from `at` must exist.
uint32_t get_U32(const Bytes& b, uint32_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t get_U16(const Bytes& b, uint32_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
void put_U32(Bytes& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void put_U16(Bytes& b, uint32_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Follows the first entry at each level: type, name, language, data. That is enough for a module
// with a single resource and needs intact headers, so it is run on the packed module and never on
// a corrupted one.
Layout read_Layout(const Bytes& b) {
    Layout l;
    // The DOS header keeps the offset of the PE header at 0x3C. The signature there takes 4 bytes
    // and the COFF header after it 20.
    l.pe = get_U32(b, 0x3C);
    l.coff = l.pe + 4;
    l.optional = l.coff + 20;
    // In a PE32 optional header the data directories start at byte 96 and take 8 bytes each.
    // Resources are number 2, hence 96 + 16 = 112.
    const uint32_t resource_Rva = get_U32(b, l.optional + 96 + 16);
    // The section table follows the optional header, whose length is given in the COFF header and
    // not fixed.
    const uint32_t sections = l.optional + get_U16(b, l.coff + 16);
    for (uint32_t i = 0; i < get_U16(b, l.coff + 2); ++i) {
        const uint32_t header = sections + 40 * i;
        const uint32_t va = get_U32(b, header + 12);
        if (resource_Rva >= va && resource_Rva < va + get_U32(b, header + 16)) {
            l.resource_Section = header;
            // Turns an address in memory into a place in the file. With a section at 0x3000 whose
            // raw data starts at 0x600, RVA 0x3010 becomes 0x600 + 0x10 = 0x610.
            l.root = get_U32(b, header + 20) + (resource_Rva - va);
        }
    }
    // A resource directory has a 16-byte header, and its entries follow directly.
    l.type_Entry = l.root + 16;
    // The top bit only marks the field as a string offset and is masked off: 0x80000090 means 0x90
    // bytes from the root. In an entry's second field the same bit marks a subdirectory.
    l.type_Name = l.root + (get_U32(b, l.type_Entry) & 0x7FFFFFFF);
    l.name_Directory = l.root + (get_U32(b, l.type_Entry + 4) & 0x7FFFFFFF);
    l.name_Entry = l.name_Directory + 16;
    l.language_Entry = l.root + (get_U32(b, l.name_Entry + 4) & 0x7FFFFFFF) + 16;
    // No mask here, as a language entry leads to data and has the top bit clear.
    l.data_Entry = l.root + get_U32(b, l.language_Entry + 4);
    return l;
}

TEST_F(Data_Module_Test, corrupted_headers_and_directories_give_null_without_overread) {
    const Layout l = read_Layout(module);
    ASSERT_NE(l.root, 0u);
    // Finding the block's size at the end of the walk shows that every offset before it was read
    // correctly. Otherwise the cases would corrupt some other field than they name.
    ASSERT_EQ(get_U32(module, l.data_Entry + 4), block_Size) << "layout as the packer makes it";
    const uint32_t size = static_cast<uint32_t>(module.size());
    // Directory fields count from the root and not from the start of the file, so values written
    // into them must do the same.
    const uint32_t name_Directory_Offset = l.name_Directory - l.root;

    // Damage to the headers up to the section table stops the load, while damage behind them only
    // shows when the resource is looked up. Several values are chosen to wrap in 32 bits:
    // 0xFFFFFFFC + 4 is 0, so a check that adds first and compares afterwards would let it pass. A
    // value of 0x80000000 is a subdirectory at offset 0, the root itself, which makes a loop.
    const struct {
        const char* what;
        uint32_t at;
        // With width 2 only the low half is written, low byte first. 0x4551 thus turns the
        // signature PE into QE.
        uint32_t value;
        int width;    // 2 or 4 bytes
        bool loaded;  // LoadLibraryExA still gives a handle
        bool found;   // and the block is still found, whole
    } cases[] = {
        {"PE header offset past the end", 0x3C, size - 2, 4, false, false},
        {"PE header offset overflowing", 0x3C, 0xFFFFFFFC, 4, false, false},
        {"PE signature", l.pe, 0x4551, 2, false, false},
        {"PE32+ magic", l.optional, 0x20B, 2, false, false},
        {"optional header too large", l.coff + 16, 0xFFFF, 2, false, false},
        {"optional header too small", l.coff + 16, 64, 2, false, false},
        {"section count past the end", l.coff + 2, 0xFFFF, 2, false, false},
        {"no sections", l.coff + 2, 0, 2, true, false},
        {"no resource data directory", l.optional + 92, 2, 4, true, false},
        {"resource directory RVA 0", l.optional + 112, 0, 4, true, false},
        {"resource directory RVA overflowing", l.optional + 112, 0xFFFFFFF0, 4, true, false},
        {"section raw data past the end", l.resource_Section + 20, size - 16, 4, true, false},
        {"section raw data overflowing", l.resource_Section + 20, 0xFFFFFE00, 4, true, false},
        {"section address overflowing", l.resource_Section + 12, 0xFFFFF000, 4, true, false},
        {"section raw size too small", l.resource_Section + 16, 0x10, 4, true, false},
        {"section raw size huge, data still in the file", l.resource_Section + 16, 0xFFFFFFFF, 4, true, true},
        {"named entries past the end", l.root + 12, 0xFFFF, 2, true, false},
        {"id entries past the end", l.root + 14, 0xFFFF, 2, true, false},
        {"type name outside", l.type_Entry, 0xFFFFFFF0, 4, true, false},
        {"type name length past the end", l.type_Name, 0xFFFF, 2, true, false},
        {"type subdirectory outside", l.type_Entry + 4, 0xFFFFFFFF, 4, true, false},
        {"type is a data entry", l.type_Entry + 4, name_Directory_Offset, 4, true, false},
        {"type subdirectory loops to the root", l.type_Entry + 4, 0x80000000, 4, true, false},
        {"name subdirectory loops to itself", l.name_Entry + 4, 0x80000000 | name_Directory_Offset, 4, true, false},
        {"language entry loops to the root", l.language_Entry + 4, 0x80000000, 4, true, false},
        {"data entry outside", l.language_Entry + 4, 0x7FFFFFF8, 4, true, false},
        {"data RVA overflowing", l.data_Entry, 0xFFFFFFFF, 4, true, false},
        {"data RVA in no section", l.data_Entry, 0x10, 4, true, false},
        {"data size overflowing", l.data_Entry + 4, 0xFFFFFFFF, 4, true, false},
        {"data past the end of the file", l.data_Entry + 4, size, 4, true, false},
    };
    for (const auto& c : cases) {
        // Each case starts from an intact copy, so exactly one field is wrong at a time.
        Bytes variant = module;
        if (c.width == 2)
            put_U16(variant, c.at, static_cast<uint16_t>(c.value));
        else
            put_U32(variant, c.at, c.value);
        const Lookup lookup = look_Up_Bytes(variant);
        EXPECT_EQ(lookup.loaded, c.loaded) << c.what;
        EXPECT_EQ(lookup.found, c.found) << c.what;
        if (lookup.found) {
            EXPECT_EQ(lookup.data, block) << c.what;
        }
    }
}

// Modules with several resources, told apart by id, name and type.
TEST(Data_Module_Lookup, finds_by_id_name_and_type_as_windows_does) {
    Scratch_Dir scratch;
    ASSERT_FALSE(scratch.path().empty());
    std::vector<std::pair<std::string, Bytes>> files;
    // The blocks are 100, 137, 174, 211 and 248 bytes long and have different seeds, so a wrong
    // match differs in size as well as content.
    for (uint32_t i = 0; i < 5; ++i)
        files.push_back({"block" + std::to_string(i) + ".bin", data_module::make_Block(100 + 37 * i, 10 + i)});
    const std::string path = scratch.file("several.dll");
    ASSERT_TRUE(data_module::build_Module(
        scratch,
        {"101 CTABLEBLOCK \"block0.bin\"", "102 CTABLEBLOCK \"block1.bin\"", "101 OTHERTYPE \"block2.bin\"",
         "CTABLE CTABLEBLOCK \"block3.bin\"", "101 300 \"block4.bin\""},
        files, path));
    // A # introduces a decimal id, in which leading zeros do not count, and anything else is a
    // name compared without regard to case. So 300 without # does not find the numeric type 300.
    // Names must match in full: one letter too few or too many finds nothing.
    const struct {
        const char* name;
        const char* type;
        int block;  // -1: not found
    } cases[] = {
        {"#101", "CTABLEBLOCK", 0},   {"#102", "CTABLEBLOCK", 1},    {"#101", "OTHERTYPE", 2},
        {"CTABLE", "CTABLEBLOCK", 3}, {"#101", "#300", 4},           {"#101", "ctableblock", 0},
        {"ctable", "CTableBlock", 3}, {"#0101", "CTABLEBLOCK", 0},   {"#103", "CTABLEBLOCK", -1},
        {"101", "CTABLEBLOCK", -1},  // a name, not the id
        {"#101", "CTABLEBLOC", -1},   {"#101", "CTABLEBLOCKS", -1},  {"CTABLEX", "CTABLEBLOCK", -1},
        {"#101", "#301", -1},         {"#101", "300", -1},           {"#", "CTABLEBLOCK", -1},
        {"#10x", "CTABLEBLOCK", -1},  {"#65637", "CTABLEBLOCK", -1},  // 101 + 65536 must not wrap to 101
        {"", "CTABLEBLOCK", -1},
    };
    for (const auto& c : cases) {
        const Lookup lookup = look_Up(path, c.name, c.type);
        // The file is intact in every case, so a miss has to come from the look-up and not from
        // the load.
        ASSERT_TRUE(lookup.loaded);
        EXPECT_EQ(lookup.found, c.block >= 0) << c.name << " of " << c.type;
        // Block -1 must not be used as an index, and a miss has already been reported above.
        if (c.block >= 0 && lookup.found) {
            EXPECT_EQ(lookup.data, files[c.block].second) << c.name << " of " << c.type;
        }
    }
}

TEST(Data_Module_Lookup, modules_without_the_block_load_but_do_not_find_it) {
    // The default look-up asks for id 101 of type CTABLEBLOCK. The first two modules differ from
    // that in one part each. The third has both values in exchanged roles, so matching them
    // without regard to their level would find it.
    const char* const modules[] = {
        "102 CTABLEBLOCK \"block.bin\"",  // another id
        "101 CTABLEOTHER \"block.bin\"",  // another type
        "CTABLEBLOCK 101 \"block.bin\"",  // id and type the other way round
    };
    for (const char* line : modules) {
        // A new directory for each module keeps files of the previous build out of this one.
        Scratch_Dir scratch;
        const std::string path = scratch.file("other.dll");
        ASSERT_TRUE(data_module::build_Module(scratch, {line}, {{"block.bin", data_module::make_Block(64, 3)}}, path));
        const Lookup lookup = look_Up(path);
        EXPECT_TRUE(lookup.loaded) << line;
        EXPECT_FALSE(lookup.found) << line;
    }
}

}  // namespace

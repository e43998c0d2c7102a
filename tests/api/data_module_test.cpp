// IPCcreate_printer loading its colour-table block from a data module: a good
// module, and modules that are missing, not PE files, cut short or without the
// resource; and pages over modules whose resource is empty. Modules are built
// in a scratch directory with the packer tool or the resource compiler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_fixture.h"
#include "platform/kernel_services.h"
#include "support/data_module_support.h"

namespace {

using data_module::Bytes;
using data_module::read_File;
using data_module::write_File;

class Export_Data_Module_Test : public Api_Test {
public:
    void SetUp() override {
        Api_Test::SetUp();
        control.color_Table = nullptr;
        ASSERT_FALSE(scratch_Dir.path().empty());
        scratch = scratch_Dir.path();
        for (uint32_t i = 0; i < block_Bytes.size(); ++i) block_Bytes[i] = uint8_t(i * 7 + 3);
    }

    // Packs block_Bytes into a module as resource 101 of type CTABLEBLOCK.
    std::string pack(const std::string& name) {
        const std::string out = scratch_Dir.file(name);
        EXPECT_TRUE(data_module::pack_Block(scratch_Dir, block_Bytes, out));
        return out;
    }

    // A module whose only resource has another name.
    std::string pack_Without_Resource(const std::string& name) {
        const std::string out = scratch_Dir.file(name);
        EXPECT_TRUE(data_module::build_Module(scratch_Dir, {"102 CTABLEBLOCK \"block.bin\""},
                                              {{"block.bin", block_Bytes}}, out));
        return out;
    }

    void expect_Refused(const std::string& path) {
        control.table_Path = path.c_str();
        EXPECT_FALSE(IPCcreate_printer(&control)) << path;
        EXPECT_EQ(control.color_Table, nullptr);
        EXPECT_EQ(control.data_Module, nullptr);
        EXPECT_EQ(control.printer, nullptr);
        EXPECT_EQ(control.print_Job, nullptr);
        EXPECT_TRUE(messages().empty());
    }

    data_module::Scratch_Dir scratch_Dir;
    std::string scratch;
    Bytes block_Bytes = Bytes(3000);
};

}  // namespace

TEST_F(Export_Data_Module_Test, a_packed_block_is_mapped_with_its_size_until_destroy) {
    const std::string path = pack("colour.dll");
    control.table_Path = path.c_str();
    ASSERT_TRUE(IPCcreate_printer(&control));
    ASSERT_NE(control.data_Module, nullptr);
    ASSERT_NE(control.color_Table, nullptr);
    EXPECT_EQ(Bytes(control.color_Table, control.color_Table + block_Bytes.size()), block_Bytes);
    EXPECT_EQ(printer()->get_Color_Table(), control.color_Table);
    EXPECT_EQ(printer()->get_Color_Table_Size(), block_Bytes.size());
    ASSERT_TRUE(IPCcreate_job(&control));
    ASSERT_TRUE(IPCend_job(&control));
    IPCdestroy_printer(&control);
    EXPECT_EQ(control.color_Table, nullptr);
    EXPECT_EQ(control.printer, nullptr);
}

TEST_F(Export_Data_Module_Test, a_missing_module_is_refused) { expect_Refused(scratch + "/no-such-module.dll"); }

TEST_F(Export_Data_Module_Test, a_file_that_is_not_a_module_is_refused) {
    const std::string path = scratch + "/text.dll";
    const std::string text = "this is not a module\n";
    write_File(path, Bytes(text.begin(), text.end()));
    expect_Refused(path);
}

TEST_F(Export_Data_Module_Test, a_truncated_module_is_refused) {
    const Bytes whole = read_File(pack("whole.dll"));
    ASSERT_GT(whole.size(), block_Bytes.size());
    for (size_t keep : {size_t(64), whole.size() / 2, whole.size() - 1000}) {
        const std::string path = scratch + "/cut.dll";
        write_File(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
        expect_Refused(path);
    }
}

TEST_F(Export_Data_Module_Test, a_module_without_the_resource_is_refused_and_released) {
    expect_Refused(pack_Without_Resource("other.dll"));
    // Nothing stays loaded: the leak check of the sanitizer build would see it.
}

namespace {

// Data modules whose colour-table resource is empty, as the resource compiler
// makes it from an empty file. Its size is known to be 0, so the page's
// converter refuses the block without reading a byte of it, whatever lies
// behind the resource in the file: the end of the file, or another resource
// shaped like a colour-table block.
enum class Behind_Empty { end_Of_File, whole_Block, far_Directory };

struct Empty_Resource_Case {
    const char* name;
    Behind_Empty behind;
    uint32_t ink_Set;  // control block value; 9 leaves it to the cartridges
};

// The default block with every section offset far beyond any file.
Bytes far_Directory_Block() {
    Bytes block = test_data::default_Block();
    const uint32_t entries = 4 * 6 * 2 * 4 * 2;
    const size_t offsets = 8 + 4 * 5;
    for (uint32_t e = 0; e < entries && offsets + 4 * e + 4 <= block.size(); ++e)
        for (int i = 0; i < 4; ++i) block[offsets + 4 * e + i] = static_cast<uint8_t>(0x7FFFFF00u >> (8 * i));
    return block;
}

class Empty_Resource_Test : public Export_Data_Module_Test, public ::testing::WithParamInterface<Empty_Resource_Case> {
public:
    std::string build(Behind_Empty behind) {
        const std::string out = scratch_Dir.file("empty.dll");
        bool built = false;
        if (behind == Behind_Empty::end_Of_File) {
            built = data_module::build_Module(scratch_Dir, {"101 CTABLEBLOCK \"empty.bin\""}, {{"empty.bin", {}}}, out,
                                              "--file-alignment 16");
        } else {
            // The second resource's data starts where the empty one's ends.
            const Bytes tail = behind == Behind_Empty::whole_Block ? test_data::default_Block() : far_Directory_Block();
            built = data_module::build_Module(scratch_Dir,
                                              {"101 CTABLEBLOCK \"empty.bin\"", "102 CTABLEBLOCK \"tail.bin\""},
                                              {{"empty.bin", {}}, {"tail.bin", tail}}, out);
        }
        EXPECT_TRUE(built);
        return out;
    }
};

const Empty_Resource_Case empty_Resource_Cases[] = {
    {"end_of_file_one_ink", Behind_Empty::end_Of_File, 0},
    {"end_of_file_three_inks", Behind_Empty::end_Of_File, 1},
    {"end_of_file_four_inks", Behind_Empty::end_Of_File, 2},
    {"end_of_file_six_inks", Behind_Empty::end_Of_File, 3},
    {"end_of_file_cartridges", Behind_Empty::end_Of_File, 9},
    {"whole_block_one_ink", Behind_Empty::whole_Block, 0},
    {"whole_block_three_inks", Behind_Empty::whole_Block, 1},
    {"whole_block_four_inks", Behind_Empty::whole_Block, 2},
    {"whole_block_six_inks", Behind_Empty::whole_Block, 3},
    {"whole_block_cartridges", Behind_Empty::whole_Block, 9},
    {"far_directory_one_ink", Behind_Empty::far_Directory, 0},
    {"far_directory_three_inks", Behind_Empty::far_Directory, 1},
    {"far_directory_four_inks", Behind_Empty::far_Directory, 2},
    {"far_directory_six_inks", Behind_Empty::far_Directory, 3},
    {"far_directory_cartridges", Behind_Empty::far_Directory, 9},
};

}  // namespace

TEST_P(Empty_Resource_Test, the_page_refuses_the_empty_block_with_the_band_message) {
    const Empty_Resource_Case& c = GetParam();
    const std::string path = build(c.behind);
    std::vector<uint8_t> black(16 * 3 * 2, 0);
    control.table_Path = path.c_str();
    control.ink_Set = c.ink_Set;
    ASSERT_TRUE(IPCcreate_printer(&control));
    EXPECT_EQ(printer()->get_Color_Table_Size(), 0u);
    ASSERT_TRUE(IPCcreate_job(&control));
    ASSERT_TRUE(IPCstart_page(&control));
    garnotix_test::clear_Calls();
    control.pixels = black.data();
    control.rows = 2;
    control.width = 16;
    control.bytes_Per_Row = 16 * 3;
    EXPECT_FALSE(IPCsend_rgb_image(&control));
    EXPECT_EQ(messages(), std::vector<std::string>{"Error in Print_Job::Send_Image()."});
    EXPECT_EQ(last_Call_Of(Function::Output_Strip), nullptr);
    EXPECT_TRUE(IPCend_page(&control));
    EXPECT_TRUE(IPCend_job(&control));
}

TEST_F(Export_Data_Module_Test, the_empty_resource_shares_its_address_with_the_next_one) {
    // What the tail cases rely on: the bytes at the empty block's address are
    // the next resource's, a whole block that a trusting reader would take.
    const std::string out = scratch_Dir.file("two.dll");
    ASSERT_TRUE(data_module::build_Module(scratch_Dir,
                                          {"101 CTABLEBLOCK \"empty.bin\"", "102 CTABLEBLOCK \"tail.bin\""},
                                          {{"empty.bin", {}}, {"tail.bin", block_Bytes}}, out));
    platform::Module_Handle module = platform::LoadLibraryExA(out.c_str(), nullptr, platform::load_Library_As_Datafile);
    ASSERT_NE(module, nullptr);
    platform::Resource_Handle empty = platform::FindResourceA(module, "#101", "CTABLEBLOCK");
    platform::Resource_Handle tail = platform::FindResourceA(module, "#102", "CTABLEBLOCK");
    ASSERT_TRUE(empty && tail);
    EXPECT_EQ(platform::SizeofResource(module, empty), 0u);
    EXPECT_EQ(platform::LockResource(platform::LoadResource(module, empty)),
              platform::LockResource(platform::LoadResource(module, tail)));
    platform::FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Modules, Empty_Resource_Test, ::testing::ValuesIn(empty_Resource_Cases),
                         [](const ::testing::TestParamInfo<Empty_Resource_Case>& info) { return info.param.name; });

// IPCcreate_printer loading its colour-table block from a data module: a good
// module, and modules that are missing, not PE files, cut short or without the
// resource. Modules are built in a scratch directory with the packer tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api_fixture.h"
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

TEST_F(Export_Data_Module_Test, a_missing_module_is_refused) {
    expect_Refused(scratch + "/no-such-module.dll");
}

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

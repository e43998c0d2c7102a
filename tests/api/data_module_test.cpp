// IPCcreate_printer loading its colour-table block from a data module: a good
// module, and modules that are missing, not PE files, cut short or without the
// resource. Modules are built in a scratch directory with the packer tool.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string source_Dir() {
    std::string path = __FILE__;  // <source>/tests/api/data_module_test.cpp
    for (int level = 0; level < 3; ++level) path = path.substr(0, path.find_last_of('/'));
    return path;
}

void write_File(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Export_Data_Module_Test : public Api_Test {
public:
    void SetUp() override {
        Api_Test::SetUp();
        control.color_Table = nullptr;
        const char* build = std::getenv("PELODRUN_BUILD_DIR");
        std::string pattern = std::string(build && *build ? build : "/tmp") + "/api-module-XXXXXX";
        if (mkdtemp(&pattern[0])) scratch = pattern;
        ASSERT_FALSE(scratch.empty());
        for (uint32_t i = 0; i < block_Bytes.size(); ++i) block_Bytes[i] = uint8_t(i * 7 + 3);
    }
    void TearDown() override {
        Api_Test::TearDown();
        if (!scratch.empty()) std::system(("rm -rf '" + scratch + "'").c_str());
    }

    // Packs block_Bytes into a module as resource 101 of type CTABLEBLOCK.
    std::string pack(const std::string& name) {
        const std::string in = scratch + "/block.bin", out = scratch + "/" + name;
        write_File(in, block_Bytes);
        const std::string command =
            "'" + source_Dir() + "/tools/pack-data-module' '" + in + "' '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return out;
    }

    // A module whose only resource has another name.
    std::string pack_Without_Resource(const std::string& name) {
        write_File(scratch + "/block.bin", block_Bytes);
        const std::string rc = "102 CTABLEBLOCK \"block.bin\"\n";
        write_File(scratch + "/module.rc", Bytes(rc.begin(), rc.end()));
        const std::string out = scratch + "/" + name;
        const std::string command = "cd '" + scratch +
                                    "' && i686-w64-mingw32-windres -O coff -i module.rc -o module.res.o"
                                    " && i686-w64-mingw32-ld --dll -e 0 -s -o '" + out + "' module.res.o";
        EXPECT_EQ(std::system(command.c_str()), 0);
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

// The built libpelodrun.so: exactly the nine functions exported, the library's
// own helpers kept inside, and a short job run through the exports as a front
// end loads them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "api/pelodrun.h"
#include "api/printer_settings.h"
#include "formatter/garnotix_test.h"
#include "support/formatter_log.h"
#include "support/test_data.h"

namespace {

using Export = uint8_t(PELODRUN_CALL*)(IPC_Control*);
using Destroy = void(PELODRUN_CALL*)(IPC_Control*);

// Without the environment variable the library is looked for in the current directory. The path
// always contains a slash, so dlopen opens that very file and does not search the system's library
// directories.
std::string library_Path() {
    const char* build = std::getenv("PELODRUN_BUILD_DIR");
    return std::string(build ? build : ".") + "/libpelodrun.so";
}

// Reads the names from the output of nm, where -D picks the dynamic symbol table and
// --defined-only leaves out what the library imports. The set comes back empty when the command
// cannot be run, so callers must not take an empty set for a library without exports.
std::set<std::string> defined_Dynamic_Symbols(const std::string& path) {
    std::set<std::string> names;
    FILE* pipe = popen(("nm -D --defined-only '" + path + "'").c_str(), "r");
    if (!pipe) return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], kind[8], name[400];
        // Each width is one less than its array, which leaves room for the closing zero. A line
        // counts only if it has an address, a kind and a name.
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) names.insert(name);
    }
    pclose(pipe);
    return names;
}

}  // namespace

TEST(Shared_Library, exports_exactly_the_nine_functions) {
    const std::set<std::string> expected = {"IPCcreate_printer", "IPCdestroy_printer",    "IPCsend_rgb_image",
                                            "IPCend_job",        "IPCend_page",           "IPCcreate_job",
                                            "IPCstart_page",     "IPCstart_cart_install", "IPCend_cart_install"};
    // Comparing whole sets catches an extra export as well as a missing one, and an empty set from
    // a failed nm fails here too.
    EXPECT_EQ(defined_Dynamic_Symbols(library_Path()), expected);
}

TEST(Shared_Library, keeps_the_library_constant_inside) {
    // The constant answers 18 to code linked with the library, and a front end
    // that loads the library cannot reach it by either of its names.
    EXPECT_EQ(get_Constant(), 18u);
    const std::set<std::string> exported = defined_Dynamic_Symbols(library_Path());
    // An empty set would let the count below pass without having checked anything.
    ASSERT_FALSE(exported.empty());
    EXPECT_EQ(exported.count("_Z12get_Constantv"), 0u);
    // RTLD_NOW resolves the library's functions at once, so a missing one fails here and not in
    // the middle of a call. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* library = dlopen(library_Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // This is the C++ linker name of get_Constant(): 12 is the length of the name and v means no
    // parameters. The plain name is tried as well, in case it was exported with C linkage.
    EXPECT_EQ(dlsym(library, "_Z12get_Constantv"), nullptr);
    EXPECT_EQ(dlsym(library, "get_Constant"), nullptr);
    dlclose(library);
}

// The exports are called only through pointers from dlsym, so their plain names and calling
// convention are tested along with the job itself.
TEST(Shared_Library, runs_a_job_through_the_loaded_functions) {
    void* library = dlopen(library_Path().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto find = [library](const char* name) { return dlsym(library, name); };
    const Export create_Printer = reinterpret_cast<Export>(find("IPCcreate_printer"));
    const Destroy destroy_Printer = reinterpret_cast<Destroy>(find("IPCdestroy_printer"));
    const Export create_Job = reinterpret_cast<Export>(find("IPCcreate_job"));
    const Export start_Page = reinterpret_cast<Export>(find("IPCstart_page"));
    const Export send_Image = reinterpret_cast<Export>(find("IPCsend_rgb_image"));
    const Export end_Page = reinterpret_cast<Export>(find("IPCend_page"));
    const Export end_Job = reinterpret_cast<Export>(find("IPCend_job"));
    const Export start_Install = reinterpret_cast<Export>(find("IPCstart_cart_install"));
    const Export end_Install = reinterpret_cast<Export>(find("IPCend_cart_install"));
    // All nine pointers are checked before the first call, since calling through a null one would
    // crash the test program.
    ASSERT_TRUE(create_Printer && destroy_Printer && create_Job && start_Page && send_Image && end_Page && end_Job &&
                start_Install && end_Install);

    // The log is compared from its first entry at the end, so calls left by earlier tests in this
    // process must go.
    garnotix_test::clear_Calls();
    const uint8_t* block = test_data::default_Block().data();
    ASSERT_FALSE(test_data::default_Block().empty());
    static const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    static const uint8_t pixels[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};  // white
    const Output_Sink sink = {nullptr, 0};
    IPC_Control control;
    // Fields not set below, such as the first row, the job id and the object pointers, start at
    // zero.
    std::memset(&control, 0, sizeof control);
    control.color_Table = block;
    control.settings = settings;
    control.output_Sink = &sink;
    control.job_Mode = 1;
    control.ink_Set = 9;
    control.pixels = pixels;
    control.rows = 1;
    control.width = 4;
    // Four pixels of three bytes make 12 bytes, the full length of the array, so the one row has
    // no padding.
    control.bytes_Per_Row = 12;

    ASSERT_TRUE(create_Printer(&control));
    ASSERT_TRUE(create_Job(&control));
    EXPECT_EQ(control.job_Id, 1u);
    ASSERT_TRUE(start_Page(&control));
    ASSERT_TRUE(send_Image(&control));
    ASSERT_TRUE(end_Page(&control));
    ASSERT_TRUE(end_Job(&control));
    // The job is already closed, so a second end is refused, but the printer stays usable: the
    // cartridge change right after it succeeds.
    EXPECT_FALSE(end_Job(&control));
    ASSERT_TRUE(start_Install(&control));
    ASSERT_TRUE(end_Install(&control));
    destroy_Printer(&control);
    EXPECT_EQ(control.printer, nullptr);

    // Two documents are expected, one for the job and one for the cartridge change. The refused
    // second end of the job adds nothing between them.
    EXPECT_EQ(logged_Functions(),
              (std::vector<Function>{Function::Start_Doc, Function::Start_Page, Function::End_Page,
                                     Function::Get_Ink_Usage, Function::End_Doc, Function::Start_Doc,
                                     Function::Install_Cartridge, Function::Send_Cartridge_Home, Function::End_Doc}));
    garnotix_test::stop_Log();
    // The library may be unloaded here, after which the function pointers above are no longer
    // valid, so this has to come after the last call through them.
    dlclose(library);
}

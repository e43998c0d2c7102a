// The inked page that the Windows front end prints too: the bytes that reach
// the sink must hash as the shared table says, in both builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "support/inked_page.h"

namespace {

struct Sink_Bytes {
    std::string bytes;
};

uint32_t PELODRUN_CALL capture_Sink(uint32_t context, uint32_t chunk, uint32_t length) {
    Sink_Bytes* sink = reinterpret_cast<Sink_Bytes*>(static_cast<uintptr_t>(context));
    sink->bytes.append(reinterpret_cast<const char*>(static_cast<uintptr_t>(chunk)), length);
    return length;
}

// The counter slots of an ink set's planes: one ink counts in slot 3.
bool every_Plane_Inked(uint32_t ink_Set, const uint32_t* ink_Used) {
    if (ink_Set == 0) return ink_Used[3] > 0;
    const int planes = ink_Set == 1 ? 3 : ink_Set == 2 ? 4 : 6;
    for (int i = 0; i < planes; ++i) {
        if (ink_Used[i] == 0) return false;
    }
    return true;
}

// Prints the page of one case through the exports; the sink's bytes, or
// nothing when a call fails or a plane of the ink set got no ink.
std::string print_Inked_Page(const inked_page::Case& c, const std::vector<uint8_t>& block) {
    Sink_Bytes captured;
    const Output_Sink sink = {capture_Sink, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&captured))};
    const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    IPC_Control control = {};
    control.color_Table = block.data();
    control.output_Sink = &sink;
    control.settings = settings;
    control.job_Mode = c.job_Mode;
    control.ink_Set = c.ink_Set;
    control.page_Method = c.page_Method;
    control.media_Type = 1;
    bool ok = IPCcreate_printer(&control) && IPCcreate_job(&control) && IPCstart_page(&control) &&
              inked_page::send_Bands(&control, IPCsend_rgb_image);
    ok = ok && IPCend_page(&control);
    ok = ok && every_Plane_Inked(c.ink_Set, control.ink_Used);
    ok = ok && IPCend_job(&control);
    IPCdestroy_printer(&control);
    return ok ? captured.bytes : std::string();
}

class Inked_Page : public ::testing::TestWithParam<inked_page::Case> {};

// The case's name as a test name: every run of other characters becomes one '_'.
std::string test_Name(const ::testing::TestParamInfo<inked_page::Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        const char ch = *p;
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (word)
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    return name;
}

}  // namespace

TEST_P(Inked_Page, the_page_reaches_the_sink_with_its_hash) {
    const inked_page::Case& c = GetParam();
    const std::string bytes = print_Inked_Page(c, inked_page::make_Block(inked_page::block_Seed));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(inked_page::hash(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), c.sink_Hash);
}

INSTANTIATE_TEST_SUITE_P(Shared_Cases, Inked_Page, ::testing::ValuesIn(inked_page::cases), test_Name);

// A colour-table block of arbitrary bytes, packed as resource 101 of type
// CTABLEBLOCK of a data module (with arbitrary bytes behind it in the file),
// then, for every ink set and for the one the cartridges give: a printer from
// that module, a job, a page and a small band. The media type, colour option,
// job mode and method come from the input. The band must be accepted exactly
// when the section of the page's key tuple lies inside the block (told here
// without the system's look-up), and nothing may be read outside the block.
//
// Input: six setting bytes, the block's length (u32, little-endian), the
// band's 8 pixels (24 bytes), the block, then the bytes behind it in the file.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"
#include "fuzz_support.h"

namespace {

uint32_t word_At(const uint8_t* block, uint64_t at) {
    return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16 |
           uint32_t(block[at + 3]) << 24;
}

// Bytes the conversion of an ink set reads from its section.
uint64_t section_Size(uint32_t ink_Set) {
    static const uint64_t sizes[4] = {256, 3 * 4913, 4 * 4913, 6 * 4913};
    return sizes[ink_Set];
}

// Whether the block holds a directory of five dimensions that covers the keys,
// its entries, and the section of the keys' entry with all its bytes.
bool section_Inside(const uint8_t* block, uint64_t size, const int32_t (&keys)[5], uint32_t ink_Set) {
    if (size < 28 || word_At(block, 4) != 5) return false;
    uint64_t entries = 1;
    uint64_t entry = 0;
    for (int i = 0; i < 5; ++i) {
        const int32_t dim = int32_t(word_At(block, 8 + 4 * i));
        if (keys[i] < 0 || keys[i] >= dim) return false;
        entry = entry * uint64_t(dim) + uint64_t(keys[i]);
        entries *= uint64_t(dim);
        if (28 + 8 * entries > size) return false;  // both words of every entry
    }
    const uint64_t area = 4 + uint64_t(word_At(block, 0));
    const uint64_t section = area + word_At(block, 28 + 4 * entry);
    return area <= size && section + section_Size(ink_Set) <= size;
}

// The control block's values as internal codes.
uint32_t media_Code(uint32_t media_Type) { return media_Type >= 1 && media_Type <= 6 ? media_Type - 1 : 0; }
uint32_t job_Mode_Code(uint32_t job_Mode) { return job_Mode >= 1 && job_Mode <= 4 ? job_Mode - 1 : 1; }
int32_t option_Key(uint32_t color_Option) { return color_Option == 1 ? 1 : 0; }

// The plane count of the page the formatter was last given, and so its ink set.
uint32_t page_Ink_Set() {
    const auto& calls = garnotix_test::calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->function != garnotix_test::Function::Start_Page) continue;
        switch (it->document_Bytes[0x1D]) {
            case 1: return 0;
            case 3: return 1;
            case 4: return 2;
            case 6: return 3;
            default: return 4;
        }
    }
    return 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t header = 6 + 4 + 24;
    if (size < header) return 0;
    const uint32_t job_Mode = data[0] % 5;  // 0 to 4; 4 is refused
    const uint32_t job_Option = data[1] % 3;
    const uint32_t media_Type = data[2] % 8;
    const uint32_t color_Option = data[3] % 3;
    const uint32_t page_Method = data[4] % 6;
    const uint32_t paper_Size = data[5] % 36;
    const size_t rest = size - header;
    const size_t block_Length = word_At(data, 6) < rest ? word_At(data, 6) : rest;
    uint8_t pixels[8 * 3];
    memcpy(pixels, data + 10, sizeof pixels);
    const fuzz::Bytes block(data + header, data + header + block_Length);
    const fuzz::Bytes tail(data + header + block_Length, data + size);
    const fuzz::Bytes module = fuzz::make_Module(block, tail);
    fuzz::write_Scratch(module.data(), module.size());

    static const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    const Output_Sink sink = {nullptr, 0};
    for (uint32_t ink_Set : {0u, 1u, 2u, 3u, 9u}) {
        IPC_Control control;
        memset(&control, 0, sizeof control);
        control.table_Path = fuzz::scratch_Path().c_str();
        control.output_Sink = &sink;
        control.settings = settings;
        control.job_Mode = job_Mode;
        control.job_Option = job_Option;
        control.media_Type = media_Type;
        control.color_Option = color_Option;
        control.page_Method = page_Method;
        control.paper_Size = paper_Size;
        control.ink_Set = ink_Set;
        control.pixels = pixels;
        control.rows = 1;
        control.width = 8;
        control.bytes_Per_Row = 12;
        garnotix_test::clear_Calls();

        fuzz::check(IPCcreate_printer(&control) == 1, "a printer is created from the module");
        const bool job = IPCcreate_job(&control) == 1;
        fuzz::check(job == (job_Mode != 4), "the job opens in every job mode but 4");
        if (job) {
            fuzz::check(IPCstart_page(&control) == 1, "the page starts");
            const uint32_t page_Set = page_Ink_Set();
            fuzz::check(ink_Set > 3 || page_Set == ink_Set, "the page runs the ink set asked for");
            const uint32_t option_Code = option_Key(color_Option);
            const int32_t keys[5] = {int32_t(page_Set), int32_t(media_Code(media_Type)), int32_t(option_Code),
                                     int32_t(job_Mode_Code(job_Mode)), int32_t(option_Code)};
            const bool expected = page_Set > 3 || section_Inside(block.data(), block.size(), keys, page_Set);
            fuzz::check((IPCsend_rgb_image(&control) == 1) == expected,
                        "the band is accepted exactly when its section lies inside the block");
            // A second band reuses the page's converter, or tries anew after a refusal.
            control.image_Y = 1;
            fuzz::check((IPCsend_rgb_image(&control) == 1) == expected, "the next band is answered alike");
            fuzz::check(IPCend_page(&control) == 1, "the page ends");
            fuzz::check(IPCend_job(&control) == 1, "the job ends");
        }
        IPCdestroy_printer(&control);
    }
    fuzz::remove_Scratch();
    garnotix_test::clear_Calls();
    return 0;
}

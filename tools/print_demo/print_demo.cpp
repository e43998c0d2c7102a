// print_demo BUILD_DIR: a front end in miniature. It creates a printer from the
// data module BUILD_DIR/data/pelodrun_colour.dll when there is one, else from a
// small colour-table block of its own; runs one job with one page of one band
// and a cartridge change; and prints every formatter call it saw, with the
// document fields the call found and what reached the output sink.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"

namespace {

// The sink: counts what the formatter writes out.
struct Sink_Totals {
    uint32_t chunks = 0;
    uint32_t bytes = 0;
};

uint32_t PELODRUN_CALL count_Output(uint32_t context, uint32_t, uint32_t length) {
    Sink_Totals* totals = reinterpret_cast<Sink_Totals*>(static_cast<uintptr_t>(context));
    ++totals->chunks;
    totals->bytes += length;
    return length;
}

void put_Word(std::vector<uint8_t>& block, uint32_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A colour-table block: a directory of five keys (ink set 4, media type 6,
// colour option 2, job mode 4, colour option 2) whose entries all point at the
// one section of their ink set: a curve, then three, four and six grids.
std::vector<uint8_t> make_Block() {
    const uint32_t dims[5] = {4, 6, 2, 4, 2};
    const uint32_t entries = 4 * 6 * 2 * 4 * 2;
    const uint32_t grid = 17 * 17 * 17;
    const uint32_t section_Size[4] = {256, 3 * grid, 4 * grid, 6 * grid};
    const uint32_t directory = 4 * (1 + 5 + 2 * entries);
    uint32_t section_Offset[4];
    uint32_t total = 0;
    for (int s = 0; s < 4; ++s) {
        section_Offset[s] = total;
        total += section_Size[s];
    }
    std::vector<uint8_t> block(4 + directory + total, 0);
    put_Word(block, 0, directory);
    put_Word(block, 4, 5);
    for (int i = 0; i < 5; ++i) put_Word(block, 8 + 4 * i, dims[i]);
    const uint32_t per_Ink_Set = entries / 4;  // the first key runs slowest
    for (uint32_t e = 0; e < entries; ++e) {
        const uint32_t ink_Set = e / per_Ink_Set;
        put_Word(block, 28 + 4 * e, section_Offset[ink_Set]);
        put_Word(block, 28 + 4 * entries + 4 * e, section_Size[ink_Set]);
    }
    uint8_t* area = block.data() + 4 + directory;
    for (uint32_t d = 0; d < 256; ++d) area[d] = static_cast<uint8_t>(d);
    // Grids: node indexes count darkness; cyan, magenta, yellow follow red,
    // green, blue; black is the darkness all three share; light inks are half.
    for (int s = 1; s < 4; ++s) {
        const uint32_t planes = section_Size[s] / grid;
        for (uint32_t p = 0; p < planes; ++p) {
            uint8_t* g = area + section_Offset[s] + p * grid;
            for (uint32_t i = 0; i < 17; ++i)
                for (uint32_t j = 0; j < 17; ++j)
                    for (uint32_t k = 0; k < 17; ++k) {
                        const uint32_t index[3] = {i, j, k};
                        uint32_t shared = i < j ? i : j;
                        shared = shared < k ? shared : k;
                        const uint32_t n = p < 3 ? index[p] - (planes > 3 ? shared : 0)
                                           : p == 3 ? shared
                                                    : index[p - 4] / 2;
                        g[289 * i + 17 * j + k] = static_cast<uint8_t>(n * 255 / 16);
                    }
        }
    }
    return block;
}

void print_Call(const garnotix_test::Call& call) {
    const uint8_t* d = call.document_Bytes;
    printf("  %-20s", garnotix_test::function_Name(call.function));
    switch (call.function) {
        case garnotix_test::Function::Start_Doc:
            printf(" planes %u, job-mode code %u, option code %u, settings %u %u %u %u %u %u",
                   d[0x1D], d[0x25], d[0x1F], d[0x20], d[0x28], d[0x1A], d[0x1B], d[0x29], d[0x2A]);
            break;
        case garnotix_test::Function::Start_Page:
            printf(" planes %u, left %u, size code %u, source code %u, type code %u", d[0x1D],
                   d[0x0C] | d[0x0D] << 8, d[0x22], d[0x23], d[0x24]);
            break;
        case garnotix_test::Function::Output_Strip:
            printf(" row %d, bytes %u..%u", call.row, call.first_Byte, call.end_Byte);
            break;
        case garnotix_test::Function::Get_Ink_Usage:
            printf(" dots per plane %u %u %u %u %u %u", call.counters[0], call.counters[1],
                   call.counters[2], call.counters[3], call.counters[4], call.counters[5]);
            break;
        default:
            break;
    }
    printf(" -> %u\n", call.result);
}

bool step(const char* name, bool ok) {
    printf("%-22s %s\n", name, ok ? "true" : "FALSE");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string build = argc > 1 ? argv[1] : "build";
    const std::string module = build + "/data/pelodrun_colour.dll";
    struct stat info;
    const bool have_Module = stat(module.c_str(), &info) == 0;

    std::vector<uint8_t> block;
    IPC_Control control;
    memset(&control, 0, sizeof control);
    if (have_Module) {
        control.table_Path = module.c_str();
        printf("colour tables: data module %s\n", module.c_str());
    } else {
        block = make_Block();
        control.color_Table = block.data();
        printf("colour tables: built-in demo block of %u bytes\n", static_cast<unsigned>(block.size()));
    }

    Sink_Totals totals;
    const Output_Sink sink = {count_Output, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&totals))};
    const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    const uint16_t width = 2400, rows = 64;  // one band across a 300 dpi row
    std::vector<uint8_t> pixels(size_t(width) * 3 * rows);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* px = &pixels[(size_t(r) * width + x) * 3];
            px[0] = static_cast<uint8_t>(x * 255 / width);
            px[1] = static_cast<uint8_t>(r * 255 / rows);
            px[2] = 128;
        }
    control.output_Sink = &sink;
    control.settings = settings;
    control.job_Mode = 1;  // 300 dpi
    control.paper_Size = 0;
    control.media_Type = 1;
    control.paper_Source = 0;
    control.ink_Set = 9;  // from the cartridges
    control.color_Option = 0;
    control.page_Method = 1;
    control.pixels = pixels.data();
    control.rows = rows;
    control.width = width;
    control.bytes_Per_Row = width * 3;

    int failures = 0;
    if (!step("IPCcreate_printer", IPCcreate_printer(&control))) return 1;
    failures += !step("IPCcreate_job", IPCcreate_job(&control));
    printf("%-22s %u\n", "job id", control.job_Id);
    failures += !step("IPCstart_page", IPCstart_page(&control));
    failures += !step("IPCsend_rgb_image", IPCsend_rgb_image(&control));
    failures += !step("IPCend_page", IPCend_page(&control));
    printf("%-22s %u %u %u %u %u %u\n", "ink used", control.ink_Used[0], control.ink_Used[1],
           control.ink_Used[2], control.ink_Used[3], control.ink_Used[4], control.ink_Used[5]);
    failures += !step("IPCend_job", IPCend_job(&control));
    failures += !step("IPCstart_cart_install", IPCstart_cart_install(&control));
    failures += !step("IPCend_cart_install", IPCend_cart_install(&control));
    IPCdestroy_printer(&control);
    printf("IPCdestroy_printer     done\n\nformatter calls:\n");
    for (const garnotix_test::Call& call : garnotix_test::calls()) print_Call(call);
    printf("\noutput sink: %u chunks, %u bytes\n", totals.chunks, totals.bytes);
    garnotix_test::clear_Calls();
    return failures == 0 ? 0 : 1;
}

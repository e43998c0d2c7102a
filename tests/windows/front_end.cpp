// A Windows front end of pelodrun.dll, run under wine: it loads the DLL with
// LoadLibraryA, takes every export by its ordinal, gives a real output sink
// (a stdcall function with a context value) and drives printers end to end:
// create from a data module, a job with a page of bands, end page with its
// ink counters, end job, a cartridge change, calls out of order, destroy
// twice, pages over empty colour-table resources, and the inked pages that
// the Linux tests print too. It checks the
// results, the formatter calls (through the log of the substitute
// garnotix.dll) and the bytes that reached the sink; it prints each failed
// check, then "N passed, M failed", and exits 1 on any failure.
// Usage (in the directory of the test data modules): front_end
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"
#include "tests/support/inked_page.h"

namespace {

using Export = uint8_t(PELODRUN_CALL*)(IPC_Control*);
using Destroy = void(PELODRUN_CALL*)(IPC_Control*);
using Calls_Function = const std::vector<garnotix_test::Call>& (*)();
using Clear_Function = void (*)();

struct Checks {
    int passed = 0;
    int failed = 0;
    void check(bool ok, const char* what) {
        if (ok) {
            ++passed;
        } else {
            ++failed;
            printf("FAIL: %s\n", what);
        }
    }
};

// The library as the front end reaches it: every export by ordinal.
struct Library {
    HMODULE module = nullptr;
    Export create_Printer = nullptr;      // 1
    Destroy destroy_Printer = nullptr;    // 3
    Export send_Rgb_Image = nullptr;      // 5
    Export end_Job = nullptr;             // 6
    Export end_Page = nullptr;            // 7
    Export create_Job = nullptr;          // 8
    Export start_Page = nullptr;          // 9
    Export start_Cart_Install = nullptr;  // 10
    Export end_Cart_Install = nullptr;    // 11
    Calls_Function formatter_Calls = nullptr;
    Clear_Function clear_Formatter_Calls = nullptr;
};

FARPROC by_Ordinal(HMODULE module, WORD ordinal) { return GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); }

template <typename T>
T as(FARPROC proc) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(proc));
}

bool load_Library(Library* lib, Checks* c) {
    lib->module = LoadLibraryA("pelodrun.dll");
    c->check(lib->module != nullptr, "LoadLibraryA(pelodrun.dll) loads the DLL (DllMain answers TRUE)");
    if (!lib->module) return false;
    const struct {
        WORD ordinal;
        const char* name;
    } exports[] = {
        {1, "IPCcreate_printer"},    {3, "IPCdestroy_printer"}, {5, "IPCsend_rgb_image"}, {6, "IPCend_job"},
        {7, "IPCend_page"},          {8, "IPCcreate_job"},      {9, "IPCstart_page"},     {10, "IPCstart_cart_install"},
        {11, "IPCend_cart_install"},
    };
    bool all = true;
    for (const auto& e : exports) {
        FARPROC proc = by_Ordinal(lib->module, e.ordinal);
        std::string what = std::string("ordinal ") + std::to_string(e.ordinal) + " is " + e.name;
        c->check(proc != nullptr && proc == GetProcAddress(lib->module, e.name), what.c_str());
        all = all && proc != nullptr;
    }
    c->check(by_Ordinal(lib->module, 2) == nullptr, "ordinal 2 is empty");
    c->check(by_Ordinal(lib->module, 4) == nullptr, "ordinal 4 is empty");
    c->check(by_Ordinal(lib->module, 12) == nullptr, "no ordinal past 11");
    c->check(GetProcAddress(lib->module, "IPCcreate_printer@4") == nullptr, "no decorated names exported");
    if (!all) return false;
    lib->create_Printer = as<Export>(by_Ordinal(lib->module, 1));
    lib->destroy_Printer = as<Destroy>(by_Ordinal(lib->module, 3));
    lib->send_Rgb_Image = as<Export>(by_Ordinal(lib->module, 5));
    lib->end_Job = as<Export>(by_Ordinal(lib->module, 6));
    lib->end_Page = as<Export>(by_Ordinal(lib->module, 7));
    lib->create_Job = as<Export>(by_Ordinal(lib->module, 8));
    lib->start_Page = as<Export>(by_Ordinal(lib->module, 9));
    lib->start_Cart_Install = as<Export>(by_Ordinal(lib->module, 10));
    lib->end_Cart_Install = as<Export>(by_Ordinal(lib->module, 11));

    // pelodrun.dll brought garnotix.dll with it; its log is read through its own exports.
    HMODULE formatter = GetModuleHandleA("garnotix.dll");
    c->check(formatter != nullptr, "garnotix.dll is loaded as pelodrun.dll's import");
    if (!formatter) return false;
    lib->formatter_Calls = as<Calls_Function>(GetProcAddress(formatter, "_ZN13garnotix_test5callsEv"));
    lib->clear_Formatter_Calls = as<Clear_Function>(GetProcAddress(formatter, "_ZN13garnotix_test11clear_CallsEv"));
    c->check(lib->formatter_Calls && lib->clear_Formatter_Calls, "garnotix.dll's call log is reachable");
    return lib->formatter_Calls && lib->clear_Formatter_Calls;
}

// What reached the front end's sink; the context value is its address.
struct Sink_Capture {
    static constexpr uint32_t tag = 0x51AC0DE5;
    uint32_t magic = tag;
    std::string bytes;
    int calls = 0;
};

uint32_t PELODRUN_CALL sink_Function(uint32_t context, uint32_t chunk, uint32_t length) {
    Sink_Capture* capture = reinterpret_cast<Sink_Capture*>(static_cast<uintptr_t>(context));
    if (!capture || capture->magic != Sink_Capture::tag) return 0;
    capture->calls++;
    capture->bytes.append(reinterpret_cast<const char*>(static_cast<uintptr_t>(chunk)), length);
    return length;
}

std::vector<garnotix_test::Function> functions_Called(const Library& lib) {
    std::vector<garnotix_test::Function> functions;
    for (const auto& call : lib.formatter_Calls()) functions.push_back(call.function);
    return functions;
}

uint32_t read_U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether an address lies in the loaded image of `module`.
bool in_Module(HMODULE module, uint32_t address) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const uint32_t size_Of_Image = read_U32(base + read_U32(base + 0x3C) + 24 + 56);
    const uintptr_t start = reinterpret_cast<uintptr_t>(base);
    return address >= start && address - start < size_Of_Image;
}

std::vector<uint8_t> read_File(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path, "rb");
    if (!file) return bytes;
    uint8_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    return bytes;
}

const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};

void fill_Job(IPC_Control* control, const Output_Sink* sink) {
    control->output_Sink = sink;
    control->settings = settings;
    control->job_Mode = 2;  // 600 dots per inch
    control->job_Option = 0;
    control->ink_Set = 2;  // four inks
    control->paper_Size = 0;
    control->media_Type = 1;
    control->paper_Source = 0;
    control->page_Method = 1;
    control->color_Option = 0;
}

// A control block for a job from the data module colour.dll with the sink.
void prepare_Control(IPC_Control* control, const Output_Sink* sink) {
    memset(control, 0, sizeof *control);
    control->table_Path = "colour.dll";
    fill_Job(control, sink);
}

void run_Job(const Library& lib, Checks* c) {
    using garnotix_test::Function;
    const std::vector<uint8_t> block = read_File("colour.bin");
    c->check(!block.empty(), "the test block colour.bin is there");

    IPC_Control control;
    Sink_Capture capture;
    const Output_Sink sink = {sink_Function, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&capture))};
    prepare_Control(&control, &sink);

    c->check(lib.create_Printer(&control) == 1, "IPCcreate_printer from a data module");
    c->check(control.printer && control.print_Job && control.data_Module, "printer, job and module handle set");
    c->check(control.color_Table && !block.empty() && memcmp(control.color_Table, block.data(), block.size()) == 0,
             "the colour-table block came through kernel32 with its bytes");
    c->check(control.aux_Table == nullptr, "aux_Table stays 0");
    if (!control.print_Job) return;

    lib.clear_Formatter_Calls();
    c->check(lib.create_Job(&control) == 1, "IPCcreate_job");
    c->check(control.job_Id != 0, "a job id is written");
    const auto& log = lib.formatter_Calls();
    c->check(log.size() == 1 && log[0].function == Function::Start_Doc, "FCStartDoc, and nothing else, opens the job");
    if (!log.empty()) {
        const uint8_t* doc = log[0].document_Bytes;
        c->check(read_U32(doc + 0x04) == reinterpret_cast<uintptr_t>(&sink), "document names the front end's sink");
        c->check(in_Module(lib.module, read_U32(doc + 0x30)), "document's callback lies in pelodrun.dll");
        c->check(doc[0x25] == 2 && doc[0x1F] == 2 && doc[0x1D] == 4, "document: job mode, option and plane count");
    }

    // A page of two white bands.
    const uint32_t width = 64;
    const uint32_t rows = 8;
    std::vector<uint8_t> pixels(width * 3 * rows, 0xFF);
    c->check(lib.start_Page(&control) == 1, "IPCstart_page");
    control.pixels = pixels.data();
    control.rows = rows;
    control.width = width;
    control.bytes_Per_Row = width * 3;
    for (uint32_t band = 0; band < 2; ++band) {
        control.image_Y = band * rows;
        c->check(lib.send_Rgb_Image(&control) == 1, "IPCsend_rgb_image of a white band");
    }
    c->check(control.image != nullptr, "the page's image object is kept");
    for (uint32_t& slot : control.ink_Used) slot = 0xDEAD;
    c->check(lib.end_Page(&control) == 1, "IPCend_page");
    c->check(control.image == nullptr, "the image object goes with the page");
    bool counters = true;
    for (int i = 0; i < 4; ++i) counters = counters && control.ink_Used[i] == 0;
    counters = counters && control.ink_Used[4] == 0xDEAD && control.ink_Used[5] == 0xDEAD;
    c->check(counters, "four-ink counters: slots 0 to 3 from the formatter (no ink on white), 4 and 5 kept");

    const std::vector<Function> page_Calls = functions_Called(lib);
    const std::vector<Function> expected_Page = {Function::Start_Doc, Function::Start_Page, Function::End_Page,
                                                 Function::Get_Ink_Usage};
    c->check(page_Calls == expected_Page, "page calls: FCStartPage, no strip for white, FCEndPage, FCGetInkUsage");
    // The substitute writes each plane of a page without strips as a PBM header of height 0.
    std::string expected_Sink;
    for (int plane = 0; plane < 4; ++plane) expected_Sink += "P4\n4800 0\n";
    c->check(capture.bytes == expected_Sink, "the sink got four blank 4800-dot PBM planes");
    c->check(capture.calls == 4, "the sink was called once a plane, with its context value");

    lib.clear_Formatter_Calls();
    c->check(lib.end_Job(&control) == 1, "IPCend_job");
    c->check(functions_Called(lib) == std::vector<Function>{Function::End_Doc}, "FCEndDoc ends the job");

    // A cartridge change is a job of its own.
    lib.clear_Formatter_Calls();
    const uint32_t job_Before = control.job_Id;
    c->check(lib.start_Cart_Install(&control) == 1, "IPCstart_cart_install");
    c->check(control.job_Id != 0 && control.job_Id != job_Before, "the cartridge change takes a new job id");
    c->check(lib.end_Cart_Install(&control) == 1, "IPCend_cart_install");
    const std::vector<Function> expected_Install = {Function::Start_Doc, Function::Install_Cartridge,
                                                    Function::Send_Cartridge_Home, Function::End_Doc};
    c->check(functions_Called(lib) == expected_Install,
             "cartridge change: FCStartDoc, FCInstallCartridge, FCSendCartridgeHome, FCEndDoc");

    // Calls out of order fail and make no formatter call.
    lib.clear_Formatter_Calls();
    c->check(lib.start_Page(&control) == 0, "IPCstart_page with no job open fails");
    c->check(lib.send_Rgb_Image(&control) == 0, "IPCsend_rgb_image with no page open fails");
    c->check(lib.end_Page(&control) == 0, "IPCend_page with no page open fails");
    c->check(lib.end_Job(&control) == 0, "IPCend_job of an ended job fails");
    c->check(lib.formatter_Calls().empty(), "refused calls reach no formatter function");
    c->check(lib.create_Job(&control) == 1, "a new job opens");
    c->check(lib.create_Job(&control) == 0 && control.job_Id == 0, "a second IPCcreate_job fails and clears job_Id");
    c->check(lib.end_Job(&control) == 0, "job_Id 0 is not the open job's id");

    lib.destroy_Printer(&control);
    c->check(!control.printer && !control.print_Job && !control.color_Table && !control.image,
             "IPCdestroy_printer clears the objects and the block");
    lib.destroy_Printer(&control);
    c->check(!control.printer && !control.print_Job, "a second IPCdestroy_printer does nothing");
    c->check(lib.create_Job(&control) == 0, "no job without a printer");
}

// Data modules that give no colour-table block: the printer is not created.
void run_Unusable_Modules(const Library& lib, Checks* c) {
    const struct {
        const char* path;
        const char* what;
    } cases[] = {
        {"missing.dll", "a missing data module: IPCcreate_printer fails"},
        {"notpe.dll", "a file that is no PE: IPCcreate_printer fails"},
        {"other.dll", "a module without #101 of CTABLEBLOCK: IPCcreate_printer fails"},
    };
    for (const auto& m : cases) {
        IPC_Control control;
        memset(&control, 0, sizeof control);
        control.table_Path = m.path;
        c->check(lib.create_Printer(&control) == 0 && control.color_Table == nullptr, m.what);
        lib.destroy_Printer(&control);
        c->check(!control.printer && !control.print_Job, "IPCdestroy_printer after a failed create");
    }
}

// Data modules whose colour-table resource is empty: at the end of the file,
// or followed by a resource shaped like a block. Where kernel32 gives the
// block (with size 0), the page must refuse it without reading it, on every
// ink set; wine's kernel32 finds no resource at the very end of a file, and
// then the printer is refused instead.
void run_Empty_Resources(const Library& lib, Checks* c) {
    const struct {
        const char* path;
        bool block_Given;
    } modules[] = {{"empty-end.dll", false}, {"empty-whole.dll", true}, {"empty-far.dll", true}};
    const uint32_t ink_Sets[] = {0, 1, 2, 3, 9};
    std::vector<uint8_t> black(16 * 3 * 2, 0);
    for (const auto& m : modules) {
        const char* module = m.path;
        for (uint32_t ink_Set : ink_Sets) {
            IPC_Control control;
            Sink_Capture capture;
            const Output_Sink sink = {sink_Function, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&capture))};
            prepare_Control(&control, &sink);
            control.table_Path = module;
            control.ink_Set = ink_Set;
            const std::string what = std::string(module) + ", ink set " + std::to_string(ink_Set);
            const bool created = lib.create_Printer(&control) != 0;
            if (!m.block_Given && !created) {
                c->check(control.color_Table == nullptr, (what + ": no block, no printer").c_str());
                lib.destroy_Printer(&control);
                continue;
            }
            const bool opened = created && lib.create_Job(&control) && lib.start_Page(&control);
            c->check(opened, (what + ": the printer, job and page open").c_str());
            if (opened) {
                control.pixels = black.data();
                control.rows = 2;
                control.width = 16;
                control.bytes_Per_Row = 16 * 3;
                c->check(lib.send_Rgb_Image(&control) == 0, (what + ": the band is refused").c_str());
                c->check(lib.end_Page(&control) == 1 && lib.end_Job(&control) == 1,
                         (what + ": the page and the job end").c_str());
            }
            lib.destroy_Printer(&control);
        }
    }
}

// The inked page of every shared case, from the data module colour.dll: the
// sink's bytes must hash as on Linux.
void run_Inked_Pages(const Library& lib, Checks* c) {
    c->check(read_File("colour.bin") == inked_page::make_Block(inked_page::block_Seed),
             "colour.bin is the inked page's block");
    for (const inked_page::Case& page : inked_page::cases) {
        IPC_Control control;
        Sink_Capture capture;
        const Output_Sink sink = {sink_Function, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&capture))};
        prepare_Control(&control, &sink);
        control.job_Mode = page.job_Mode;
        control.ink_Set = page.ink_Set;
        control.page_Method = page.page_Method;
        bool ok = lib.create_Printer(&control) && lib.create_Job(&control) && lib.start_Page(&control) &&
                  inked_page::send_Bands(&control, lib.send_Rgb_Image);
        ok = ok && lib.end_Page(&control) && lib.end_Job(&control);
        lib.destroy_Printer(&control);
        const uint32_t hash =
            inked_page::hash(reinterpret_cast<const uint8_t*>(capture.bytes.data()), capture.bytes.size());
        if (ok && hash != page.sink_Hash) printf("%s: sink hash %u\n", page.name, hash);
        c->check(ok && hash == page.sink_Hash, page.name);
    }
}

}  // namespace

int main() {
    Checks checks;
    Library lib;
    if (load_Library(&lib, &checks)) {
        run_Job(lib, &checks);
        run_Unusable_Modules(lib, &checks);
        run_Empty_Resources(lib, &checks);
        run_Inked_Pages(lib, &checks);
        checks.check(FreeLibrary(lib.module) != 0, "FreeLibrary(pelodrun.dll)");
    }
    printf("%d passed, %d failed\n", checks.passed, checks.failed);
    return checks.failed == 0 ? 0 : 1;
}

// Random sequences of the nine exports on one control block, with random but
// contract-valid values in it: widths and rows from 0 to 65535, positions,
// resolutions, ink sets, methods, media, ids that are wrong on purpose,
// cartridge changes and calls out of order. A small model of the job state
// predicts every answer, and after each page the ink counters in the control
// block; a mismatch aborts. The block is one the front end supplies itself.
//
// What the model takes from the system rather than from its own rules, each
// learnt once at start-up: the ink set the default cartridges give and the
// one they give after the cartridge change; and, per page, the ink-usage
// counters the formatter reported (the model checks how they are copied).
#include <fuzzer/FuzzedDataProvider.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>

#include <vector>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"
#include "fuzz_support.h"
#include "tests/support/inked_page.h"

using garnotix_test::Function;

namespace {

enum class State { New, Job_Open, Page_Open, Image_Sent, Page_Ended, Job_Ended, Cartridge_Install };

constexpr uint32_t default_Top = 80;  // the built-in paper records' top bound, in rows
constexpr uint32_t no_Ink_Set = 4;
// Dot columns x planes per input, to bound its time: some ten rows of a page
// at 600 dots per inch. Taller bands are cut to what is left; the export and
// page tests send bands of up to 65535 rows.
constexpr uint64_t work_Budget = 200000;

const std::vector<uint8_t>& block() {
    static const std::vector<uint8_t> b = inked_page::make_Block(inked_page::block_Seed);
    return b;
}

// Pseudo-random pixels; a band starts anywhere in them and stays inside.
// Mapped outside the heap, so that the leak checker does not scan 4 MB of
// bytes that look like pointers after every input.
struct Pixel_Pool {
    static constexpr size_t bytes = 4u << 20;
    uint8_t* pixels;
    const uint8_t* data() const { return pixels; }
    size_t size() const { return bytes; }
};

const Pixel_Pool& pixel_Pool() {
    static const Pixel_Pool pool = [] {
        void* map = mmap(nullptr, Pixel_Pool::bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        fuzz::check(map != MAP_FAILED, "the pixel pool is mapped");
        uint8_t* p = static_cast<uint8_t*>(map);
        uint32_t state = 0x2545F491u;
        for (size_t i = 0; i < Pixel_Pool::bytes; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            p[i] = uint8_t(state >> 8);
        }
        // Long runs of one colour too: white and black stretches.
        for (size_t i = 0; i < Pixel_Pool::bytes / 4; ++i) p[i] = (i / 3000) % 2 ? 0 : 255;
        return Pixel_Pool{p};
    }();
    return pool;
}

// FUZZ_TRACE=1 prints the calls the model checks, to read a saved input.
bool trace() {
    static const bool on = getenv("FUZZ_TRACE") != nullptr;
    return on;
}

const garnotix_test::Call* last_Call(Function function) {
    const auto& calls = garnotix_test::calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->function == function) return &*it;
    return nullptr;
}

int count_Calls(Function function) {
    int n = 0;
    for (const auto& call : garnotix_test::calls()) n += call.function == function;
    return n;
}

uint32_t ink_Set_Of_Planes(uint8_t planes) {
    switch (planes) {
        case 1: return 0;
        case 3: return 1;
        case 4: return 2;
        case 6: return 3;
        default: return no_Ink_Set;
    }
}

uint32_t planes_Of(uint32_t ink_Set) {
    static const uint32_t planes[5] = {1, 3, 4, 6, 0};
    return planes[ink_Set < 5 ? ink_Set : 4];
}

struct Model {
    bool printer = false;
    State state = State::New;
    State saved = State::New;
    uint32_t job_Id = 0;               // the job object's id
    uint32_t resolution = 600;         // of the open job
    uint32_t override = no_Ink_Set;    // the front end's ink set, 4 when left to the cartridges
    bool changed = false;              // a cartridge change was made
    uint32_t media_Top = default_Top;  // the media's top bound, for the next page
    uint32_t page_Top = default_Top;   // the open page's
    uint32_t current_Row = 0;
    uint32_t page_Ink_Set = no_Ink_Set;  // the open page's, fixed when it starts
    uint32_t counters[6] = {};           // the printer's counters by ink position

    static uint32_t cartridges_Ink_Set[2];  // learnt: before and after the cartridge change

    uint32_t ink_Set() const { return override <= 3 ? override : cartridges_Ink_Set[changed ? 1 : 0]; }
};
uint32_t Model::cartridges_Ink_Set[2] = {no_Ink_Set, no_Ink_Set};

class Runner {
public:
    Runner() {
        static const uint8_t settings_Bytes[6] = {7, 7, 7, 7, 0, 0};
        memcpy(settings, settings_Bytes, sizeof settings);
        memset(&control, 0, sizeof control);
        control.settings = settings;
        control.output_Sink = &sink;
    }
    // Ends what is open first, so that the formatter lets go of its document
    // and the leak checker finds as many frees as allocations.
    ~Runner() {
        if (model.printer) {
            control.job_Id = model.job_Id;
            if (model.state == State::Cartridge_Install) IPCend_cart_install(&control);
            if (model.state == State::Page_Open || model.state == State::Image_Sent) IPCend_page(&control);
            IPCend_job(&control);
        }
        IPCdestroy_printer(&control);
        garnotix_test::clear_Calls();
    }

    void create_Printer() {
        if (model.printer) return;  // a second create would only leak the first objects
        control.color_Table = block().data();
        fuzz::check(IPCcreate_printer(&control) == 1, "IPCcreate_printer with a block of the front end's");
        model = Model();
        model.printer = true;
    }

    void destroy_Printer() {
        IPCdestroy_printer(&control);
        fuzz::check(!control.printer && !control.print_Job && !control.image && !control.color_Table,
                    "IPCdestroy_printer clears the objects");
        model.printer = false;
    }

    // The job call itself, shared by IPCcreate_job and IPCstart_cart_install.
    bool expect_Create_Job(uint32_t id_Before) {
        if (!model.printer) {
            fuzz::check(control.job_Id == id_Before, "no printer: the job id is left alone");
            return false;
        }
        model.override = control.ink_Set <= 3 ? control.ink_Set : no_Ink_Set;
        const uint32_t mode = control.job_Mode;
        const bool opens = (model.state == State::New || model.state == State::Job_Ended) && mode != 4;
        if (!opens) {
            fuzz::check(control.job_Id == 0, "a refused job writes id 0");
            return false;
        }
        model.job_Id = model.job_Id >= 10000 ? 1 : model.job_Id + 1;
        fuzz::check(control.job_Id == model.job_Id, "the new job's id is written");
        model.state = State::Job_Open;
        model.resolution = mode == 1 ? 300 : mode == 3 ? 1200 : 600;
        return true;
    }

    void create_Job() {
        const uint32_t before = control.job_Id;
        const bool answer = IPCcreate_job(&control) == 1;
        fuzz::check(answer == expect_Create_Job(before), "IPCcreate_job answers as the model");
    }

    void start_Page() {
        garnotix_test::clear_Calls();
        const bool answer = IPCstart_page(&control) == 1;
        bool expected = false;
        if (model.printer) {
            model.override = control.ink_Set <= 3 ? control.ink_Set : no_Ink_Set;
            if (control.min_Top) model.media_Top = control.min_Top;
            expected =
                control.job_Id == model.job_Id && (model.state == State::Job_Open || model.state == State::Page_Ended);
        }
        if (trace()) fprintf(stderr, "start page: min_Top %u -> %d\n", control.min_Top, int(answer));
        fuzz::check(answer == expected, "IPCstart_page answers as the model");
        if (!expected) return;
        model.state = State::Page_Open;
        model.page_Top = model.media_Top;
        model.page_Ink_Set = model.ink_Set();
        model.current_Row = model.page_Top;
        const garnotix_test::Call* page = last_Call(Function::Start_Page);
        fuzz::check(page != nullptr, "the page reaches the formatter");
        fuzz::check(page->document_Bytes[0x1D] == planes_Of(model.ink_Set()), "the page has the model's planes");
    }

    void send_Band(uint32_t rows) {
        garnotix_test::clear_Calls();
        const bool answer = IPCsend_rgb_image(&control) == 1;
        bool expected = false;
        const uint32_t position = control.image_Y + model.page_Top;
        if (model.printer && control.job_Id == model.job_Id &&
            (model.state == State::Page_Open || model.state == State::Image_Sent))
            expected = position >= model.current_Row;
        if (trace())
            fprintf(stderr, "send: y %u x %u rows %u width %u top %u current %u state %d id %u/%u -> %d\n",
                    control.image_Y, control.image_X, control.rows, control.width, model.page_Top, model.current_Row,
                    int(model.state), control.job_Id, model.job_Id, int(answer));
        fuzz::check(answer == expected, "IPCsend_rgb_image answers as the model");
        fuzz::check((control.image != nullptr) == model.printer, "the page's image object is kept");
        if (expected) {
            model.state = State::Image_Sent;
            if (rows) model.current_Row = position + rows - 1;
        }
        for (const auto& call : garnotix_test::calls()) {
            if (call.function != Function::Output_Strip) continue;
            fuzz::check(call.first_Byte < call.end_Byte && call.end_Byte <= model.resolution,
                        "a strip's span lies inside its row");
        }
        garnotix_test::clear_Calls();
    }

    void end_Page() {
        garnotix_test::clear_Calls();
        uint32_t before[6];
        memcpy(before, control.ink_Used, sizeof before);
        const bool answer = IPCend_page(&control) == 1;
        fuzz::check(control.image == nullptr, "IPCend_page deletes the image object");
        const bool expected = model.printer && control.job_Id == model.job_Id &&
                              (model.state == State::Page_Open || model.state == State::Image_Sent);
        fuzz::check(answer == expected, "IPCend_page answers as the model");
        if (!expected) {
            fuzz::check(memcmp(before, control.ink_Used, sizeof before) == 0, "a refused end of page keeps ink_Used");
            return;
        }
        model.state = State::Page_Ended;
        fuzz::check(count_Calls(Function::Get_Ink_Usage) == 1, "one ink-usage report per page");
        const uint32_t* u = last_Call(Function::Get_Ink_Usage)->counters;
        uint32_t* c = model.counters;
        // clang-format off
        switch (model.ink_Set()) {
            case 0:
                for (int k = 0; k < 6; ++k) c[k] = 0;
                c[3] = u[0];
                break;
            case 1: for (int k = 0; k < 6; ++k) c[k] = k < 3 ? u[k] : 0; break;
            case 2: for (int k = 0; k < 6; ++k) c[k] = k < 4 ? u[k] : 0; break;
            case 3: for (int k = 0; k < 6; ++k) c[k] = u[k]; break;
            default: break;  // no ink set: the counters of the page before stay
        }
        // clang-format on
        uint32_t expected_Used[6];
        memcpy(expected_Used, before, sizeof before);
        const uint32_t by = control.ink_Set <= 3 ? control.ink_Set : model.ink_Set();
        // clang-format off
        switch (by) {
            case 0: expected_Used[3] = c[3]; break;
            case 1: for (int k = 0; k < 3; ++k) expected_Used[k] = c[k]; break;
            case 2: for (int k = 0; k < 4; ++k) expected_Used[k] = c[k]; break;
            case 3:
                for (int k = 0; k < 4; ++k) expected_Used[k] = c[k];
                expected_Used[4] = c[5];
                expected_Used[5] = c[4];
                break;
            default: for (uint32_t& slot : expected_Used) slot = 0; break;
        }
        // clang-format on
        fuzz::check(memcmp(expected_Used, control.ink_Used, sizeof before) == 0, "ink_Used as the model copies it");
    }

    bool expect_End_Job() {
        if (!model.printer || control.job_Id != model.job_Id) return false;
        if (model.state != State::Job_Open && model.state != State::Page_Ended) return false;
        model.state = State::Job_Ended;
        return true;
    }

    void end_Job() {
        const bool answer = IPCend_job(&control) == 1;
        fuzz::check(answer == expect_End_Job(), "IPCend_job answers as the model");
    }

    void start_Cartridge_Install() {
        garnotix_test::clear_Calls();
        const uint32_t before = control.job_Id;
        const bool answer = IPCstart_cart_install(&control) == 1;
        const bool opened = expect_Create_Job(before);
        fuzz::check(answer == opened, "IPCstart_cart_install answers as its job");
        if (!opened) return;
        // A new cartridge of type 1 in holder 1 is always taken.
        fuzz::check(count_Calls(Function::Install_Cartridge) == 1, "the new cartridge is installed");
        model.saved = model.state;
        model.state = State::Cartridge_Install;
        model.changed = true;
    }

    void end_Cartridge_Install() {
        if (model.printer && control.job_Id == model.job_Id && model.state == State::Cartridge_Install)
            model.state = model.saved;
        const bool answer = IPCend_cart_install(&control) == 1;
        fuzz::check(answer == expect_End_Job(), "IPCend_cart_install answers as IPCend_job");
    }

    IPC_Control control;
    Model model;
    uint8_t settings[6];
    Output_Sink sink = {nullptr, 0};
};

// Learns the ink set the default cartridges give, before and after the change.
void learn_Cartridges() {
    Runner r;
    r.create_Printer();
    r.control.ink_Set = 9;
    r.control.job_Mode = 2;
    for (int round = 0; round < 2; ++round) {
        garnotix_test::clear_Calls();
        fuzz::check(IPCcreate_job(&r.control) && IPCstart_page(&r.control), "the learning page opens");
        Model::cartridges_Ink_Set[round] = ink_Set_Of_Planes(last_Call(Function::Start_Page)->document_Bytes[0x1D]);
        fuzz::check(IPCend_page(&r.control) && IPCend_job(&r.control), "the learning page ends");
        fuzz::check(IPCstart_cart_install(&r.control) && IPCend_cart_install(&r.control), "the cartridge change");
    }
}

uint32_t pick_Size(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: return in.ConsumeIntegral<uint16_t>();
        case 1: return in.PickValueInArray({32767u, 32768u, 33000u, 40000u, 65535u, 65534u});
        case 2:
        case 3: return in.ConsumeIntegralInRange<uint32_t>(0, 5000);
        default: return in.ConsumeIntegralInRange<uint32_t>(0, 64);
    }
}

// Sets the fields the next call reads to new values, or leaves them.
void vary_Control(FuzzedDataProvider& in, Runner& r) {
    IPC_Control& c = r.control;
    const uint8_t which = in.ConsumeIntegral<uint8_t>();
    if (which & 1) c.job_Mode = in.ConsumeIntegralInRange<uint32_t>(0, 5);
    if (which & 1) c.job_Option = in.ConsumeIntegralInRange<uint32_t>(0, 3);
    if (which & 2) c.ink_Set = in.PickValueInArray({0u, 1u, 2u, 3u, 4u, 5u, 9u, 0xFFFFFFFFu});
    if (which & 4) {
        c.paper_Size = in.ConsumeIntegralInRange<uint32_t>(0, 40);
        c.media_Type = in.ConsumeIntegralInRange<uint32_t>(0, 7);
        c.paper_Source = in.ConsumeIntegralInRange<uint32_t>(0, 5);
        c.color_Option = in.ConsumeIntegralInRange<uint32_t>(0, 3);
        c.page_Method = in.ConsumeIntegralInRange<uint32_t>(0, 6);
    }
    if (which & 8) {
        c.min_Top = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<uint32_t>(1, 65535);
        c.min_Left = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange<uint32_t>(1, 65535);
    }
    if (which & 16) {
        // clang-format off
        switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: c.job_Id = 0; break;
            case 1: c.job_Id = r.model.job_Id + 1; break;
            case 2: c.job_Id = in.ConsumeIntegral<uint32_t>(); break;
            default: c.job_Id = r.model.job_Id; break;
        }
        // clang-format on
    }
    if (which & 32) {
        c.image_X = in.ConsumeBool() ? 0 : in.ConsumeIntegral<uint16_t>();
        c.image_Y = in.ConsumeBool() ? in.ConsumeIntegralInRange<uint32_t>(0, 300) : in.ConsumeIntegral<uint32_t>();
    }
}

// A band that fits the pixel pool and the input's work budget; answers its rows.
uint32_t choose_Band(FuzzedDataProvider& in, Runner& r, uint64_t* budget) {
    IPC_Control& c = r.control;
    uint32_t width = pick_Size(in);
    uint32_t rows = pick_Size(in);
    uint32_t spacing =
        in.PickValueInArray({0u, 1u, 2u}) == 0 ? 0 : width * 3 + in.ConsumeIntegralInRange<uint32_t>(0, 8);
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) spacing = in.ConsumeIntegral<uint16_t>();
    spacing &= 0xFFFF;  // the low 16 bits are what the system takes
    // Every row halftones and scans the whole line, a page without planes too.
    const uint64_t planes = planes_Of(r.model.page_Ink_Set);
    const uint64_t per_Row = (uint64_t(r.model.resolution) * 8 + (width < 32768 ? width : 0u)) * (planes ? planes : 1);
    if (uint64_t(rows) * per_Row > *budget) rows = uint32_t(*budget / per_Row);
    const uint64_t pool = pixel_Pool().size();
    if (rows > 1 && uint64_t(rows - 1) * spacing + width * 3ull > pool) spacing = 0;
    *budget -= uint64_t(rows) * per_Row;
    const uint64_t span = (rows > 1 ? uint64_t(rows - 1) * spacing : 0) + width * 3ull;
    const uint64_t start = in.ConsumeIntegralInRange<uint64_t>(0, pool - span);
    c.pixels = pixel_Pool().data() + start;
    c.rows = rows;
    c.width = width;
    c.bytes_Per_Row = spacing;
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    learn_Cartridges();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Runner r;
    r.create_Printer();
    uint64_t budget = work_Budget;
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        vary_Control(in, r);
        // clang-format off
        switch (in.ConsumeIntegralInRange<int>(0, 10)) {
            case 0: r.create_Printer(); break;
            case 1: if (in.ConsumeIntegralInRange<int>(0, 3) == 0) r.destroy_Printer(); break;
            case 2: case 3: r.create_Job(); break;
            case 4: r.start_Page(); break;
            case 5: case 6: r.send_Band(choose_Band(in, r, &budget)); break;
            case 7: r.end_Page(); break;
            case 8: r.end_Job(); break;
            case 9: r.start_Cartridge_Install(); break;
            default: r.end_Cartridge_Install(); break;
        }
        // clang-format on
    }
    return 0;
}

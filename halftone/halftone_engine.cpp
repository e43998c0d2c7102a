// The halftone engine: its settings by variant and resolution code, its error
// rows, the row dispatch and the three free functions of its users.
#include "halftone/halftone_engine.h"

#include <string.h>

#include <new>

#include "halftone/halftone_tables.h"

namespace {

// Dot columns per pixel and the second pass, by res_Code 0..8. Codes above 8
// get one dot column and one pass.
struct Resolution_Settings {
    int16_t rep;
    int16_t both_Passes;
};
const Resolution_Settings by_Res_Code[9] = {
    //  0       1       2       3       4       5       6       7       8
    {1, 0}, {1, 0}, {2, 0}, {2, 0}, {4, 1}, {1, 0}, {2, 1}, {4, 1}, {1, 1},
};

// Table set and input shifts by res_Code 0..8, one line per variant (variant 2
// split by the six-ink set). {0, 0, 0}: no table set; the kernels leave such
// rows blank.
struct Set_Settings {
    int16_t table_Set;
    int16_t shift_Color;
    int16_t shift_Other;
};
constexpr Set_Settings none = {0, 0, 0};
const Set_Settings by_Variant[4][9] = {
    //  0          1     2     3          4          5          6          7          8
    {{2, 4, 4}, none, none, {5, 2, 2}, {7, 0, 0}, {5, 2, 2}, {7, 0, 0}, none, {5, 2, 2}},  // variant 0
    {{1, 5, 4}, none, none, {4, 3, 2}, {6, 1, 0}, {4, 3, 2}, {6, 1, 0}, {6, 1, 0}, none},  // variant 1
    {{1, 5, 5}, none, none, {3, 3, 3}, none, {3, 3, 3}, none, none, none},                 // variant 2, six inks
    {{1, 5, 4}, none, none, {4, 3, 2}, none, {4, 3, 2}, none, none, none},                 // variant 2, other sets
};

// Whether this processor runs the SSE2 road of the diffusion.
bool cpu_Has_Sse2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

// The noise of every position in lanes 0 to 3, where the SSE2 road holds the
// noise multiples of its lane tables, behind the lane tables in the engine's
// lane space. Lanes 4 to 7, where those tables hold threshold bases, stay 0.
void fill_Noise_Lanes(Halftone_Engine& engine) {
    const uintptr_t start = (uintptr_t(engine.lane_Space) + 15) & ~uintptr_t(15);
    uint8_t* noise = engine.lane_Space + (start - uintptr_t(engine.lane_Space)) +
                     Halftone_Engine::lane_Groups * Halftone_Engine::lane_Table_Bytes;
    for (int pos = 0; pos < 1024 + Halftone_Engine::noise_Lane_Spare; ++pos) {
        const int16_t n = int16_t(Threshold_Noise[0][pos & 1023]);
        const int16_t lanes[8] = {n, n, n, n, 0, 0, 0, 0};
        memcpy(noise + pos * sizeof(lanes), lanes, sizeof(lanes));
    }
}

bool is_Ordered_Dither(uint32_t method) { return method != 0 && method != 1; }

// Allocates one cleared error row into *row; false when memory is exhausted.
bool allocate_Row(int16_t** row, int32_t entries) {
    *row = new (std::nothrow) int16_t[entries];
    if (!*row) return false;
    memset(*row, 0, sizeof(int16_t) * entries);
    return true;
}

}  // namespace

Halftone_Engine::Halftone_Engine(uint32_t ink_Set, uint32_t method, uint16_t width, uint32_t variant, uint32_t res_Code,
                                 const void* /*ignored*/)
    : ink_Set(ink_Set),
      method(method),
      width(int16_t(width)),
      variant(variant),
      res_Code(res_Code),
      dither(Dither_Matrices),
      noise_Pos(0),
      err_Row(),
      err_Right(),
      table_Set(0),
      both_Passes(0),
      shift_Color(0),
      shift_Other(0),
      rep(1),
      dot_Count(),
      road_Passes(),
      one_Plane_Passes(0),
      white_Columns(0),
      use_Vector(cpu_Has_Sse2()),
      lane_Space(),
      lane_Set(),
      one_Plane_Levels(),
      one_Plane_Set(nullptr),
      one_Plane_Shift(-1) {
    for (auto& group : lane_Shift) {
        for (int16_t& shift : group) shift = -1;
    }
    fill_Noise_Lanes(*this);
    if (res_Code < 9) {
        rep = by_Res_Code[res_Code].rep;
        both_Passes = by_Res_Code[res_Code].both_Passes;
    }
    if (variant <= 2 && res_Code < 9) {
        const int line = variant < 2 ? int(variant) : (ink_Set == 3 ? 2 : 3);
        const Set_Settings& s = by_Variant[line][res_Code];
        table_Set = s.table_Set;
        shift_Color = s.shift_Color;
        shift_Other = s.shift_Other;
    }
}

Halftone_Engine::~Halftone_Engine() {
    for (int16_t* row : err_Row) delete[] row;
}

bool Halftone_Engine::init_Buffers() {
    if (width < 0) return false;  // a width above 32767 pixels
    if (res_Code == 1 || res_Code == 2) return false;
    const bool dither_Refused = res_Code == 3 || res_Code == 4 || res_Code == 5 || res_Code == 6 || res_Code == 8;
    if (dither_Refused && is_Ordered_Dither(method)) return false;
    if (ink_Set == 3 && is_Ordered_Dither(method)) return false;
    if (is_Ordered_Dither(method)) return true;

    const int32_t entries = err_Row_Entries();
    if (ink_Set == 0 || ink_Set == 2 || ink_Set == 3) {
        if (!allocate_Row(&err_Row[3], entries)) return false;
    }
    if (ink_Set == 1 || ink_Set == 2 || ink_Set == 3) {
        for (int slot = 0; slot < 3; ++slot) {
            if (!allocate_Row(&err_Row[slot], entries)) return false;
        }
    }
    if (ink_Set == 3) {
        for (int slot = 4; slot < 6; ++slot) {
            if (!allocate_Row(&err_Row[slot], entries)) return false;
        }
    }
    return true;
}

Halftone_Kernel Halftone_Engine::choose_Kernel() const {
    if ((variant == 1 || variant == 2) && res_Code == 0) {
        switch (ink_Set) {
            case 0: return kernel_One_Ink;
            case 2: return kernel_Four_Inks_Two_Drop;
            case 3: return variant == 1 ? kernel_Six_Inks_Two_Drop : kernel_Six_Inks_All_Two_Drop;
            default: return kernel_None;
        }
    }
    switch (ink_Set) {
        case 0: return kernel_One_Ink;
        case 1: return kernel_Three_Inks;
        case 2: return kernel_Four_Inks;
        case 3: return kernel_Six_Inks;
        default: return kernel_None;
    }
}

bool Halftone_Engine::dispatch_Row(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    // The row's noise start; y & 1023 is y mod 1024 for every row the line
    // buffer passes (0 to 4095) and stays inside the table for any other.
    noise_Pos = uint32_t(Threshold_Noise[0][y & 1023]) & 1023;
    switch (choose_Kernel()) {
        case kernel_One_Ink: return halftone_One_Ink(in, out, y, x0, count);
        case kernel_Three_Inks: return halftone_Three_Inks(in, out, y, x0, count);
        case kernel_Four_Inks: return halftone_Four_Inks(in, out, y, x0, count);
        case kernel_Six_Inks: return halftone_Six_Inks(in, out, y, x0, count);
        case kernel_Four_Inks_Two_Drop: return halftone_Four_Inks_Two_Drop(in, out, y, x0, count);
        case kernel_Six_Inks_Two_Drop: return halftone_Six_Inks_Two_Drop(in, out, y, x0, count);
        case kernel_Six_Inks_All_Two_Drop: return halftone_Six_Inks_All_Two_Drop(in, out, y, x0, count);
        default: return true;  // no kernel: the row stays as it is
    }
}

void Halftone_Engine::clear_Output(uint8_t* out, int planes) const { memset(out, 0, size_t(plane_Bytes()) * planes); }

Halftone_Engine* create_Halftone_Engine(uint32_t ink_Set, uint32_t method, uint16_t width, uint32_t variant,
                                        uint32_t res_Code, const void* aux_Table) {
    Halftone_Engine* engine = new (std::nothrow) Halftone_Engine(ink_Set, method, width, variant, res_Code, aux_Table);
    if (!engine) return nullptr;
    if (!engine->init_Buffers()) {
        delete engine;
        return nullptr;
    }
    return engine;
}

bool run_Halftone_Engine(Halftone_Engine* engine, const uint8_t* in, uint8_t* out, uint16_t row, uint16_t first_Pixel,
                         uint16_t pixel_Count) {
    if (!engine || !in || !out) return false;
    if (int32_t(first_Pixel) + pixel_Count > engine->width) return false;
    return engine->dispatch_Row(in, out, int16_t(row), int16_t(first_Pixel), int16_t(pixel_Count));
}

void destroy_Halftone_Engine(Halftone_Engine* engine) { delete engine; }

// The three-ink kernel: input planes 0 to 2 in slots 0 to 2 with the input
// shift shift_Color, one table set for all three, halftoned into output planes
// 0 to 2. Planes 0 and 1 share one dot decision while both their levels are
// below 48; plane 2 always decides alone.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

const Plane_Map three_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};

// Method 0's set: table_Set 1 and 2 S1, 4 S4, 5 S5, 6 S6, 7 S7; null for none.
const Table_Set* three_Ink_Set(int16_t table_Set) {
    switch (table_Set) {
    case 1: case 2: return &S1;
    case 4: return &S4;
    case 5: return &S5;
    case 6: return &S6;
    case 7: return &S7;
    default: return nullptr;
    }
}

}  // namespace

bool Halftone_Engine::halftone_Three_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 3);
    const Table_Set* set = three_Ink_Set(table_Set);
    halftone_By_Method<true, 1, 0>(*this, set, set, three_Ink_Map, in, out, y, x0, count);
    return true;
}

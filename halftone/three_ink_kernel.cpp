// The three-ink kernel: input planes 0 to 2 in slots 0 to 2 with the input
// shift shift_Color, one table set for all three, halftoned into output planes
// 0 to 2. Planes 0 and 1 share one dot decision while both their levels are
// below 48; plane 2 always decides alone.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

const Plane_Map three_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};

}  // namespace

bool Halftone_Engine::halftone_Three_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 3);
    const Table_Set* set = set_Of(Three_Ink_Sets, table_Set);
    halftone_By_Method<true, 1, 0>(*this, set, set, three_Ink_Map, in, out, y, x0, count);
    return true;
}

// The one-ink kernel: the single input plane, in plane slot 3 with the input
// shift shift_Other, halftoned into output plane 0 by threshold-modulated
// error diffusion (method 0), plain error diffusion (method 1) or ordered
// dither with matrix 0 or 1 (methods 2 and 3).
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

const Plane_Map one_Ink_Map[] = {{3, 0, 0}};

}  // namespace

bool Halftone_Engine::halftone_One_Ink(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 1);
    const Table_Set* set = set_Of(One_Ink_Sets, table_Set);
    halftone_By_Method<false, 0, 1>(*this, set, set, one_Ink_Map, in, out, y, x0, count);
    return true;
}

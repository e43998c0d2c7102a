// The one-ink kernel: the single input plane, in plane slot 3 with the input
// shift shift_Other, halftoned into output plane 0 by threshold-modulated
// error diffusion (method 0), plain error diffusion (method 1) or ordered
// dither with matrix 0 or 1 (methods 2 and 3). The diffused rows run on the
// one-plane pass (one_plane_diffusion.h).
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"
#include "halftone/one_plane_diffusion.h"

namespace {

const Plane_Map one_Ink_Map[] = {{3, 0, 0}};

}  // namespace

bool Halftone_Engine::halftone_One_Ink(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 1);
    const Table_Set* set = set_Of(One_Ink_Sets, table_Set);
    if ((method == 0 && set) || method == 1)
        diffuse_One_Plane_Row(*this, method == 0 ? set : nullptr, one_Ink_Map[0], in, out, y, x0, count);
    else
        halftone_By_Method<false, 0, 1>(*this, set, set, one_Ink_Map, in, out, y, x0, count);
    return true;
}

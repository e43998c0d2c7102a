// The six-ink kernel: input planes 0 to 5 in slots 0 to 5, each deciding its
// dots alone by threshold-modulated diffusion (methods 0 and 1 alike). Planes
// 0 to 2 take shift_Color and one table set, planes 3 to 5 shift_Other and a
// second one. Output planes hold input planes 0, 1, 2, 4, 5, 3 in that order.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

// Input plane p (slot p) goes to output plane 0, 1, 2, 5, 3, 4.
const Plane_Map six_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 5}, {4, 4, 3}, {5, 5, 4}};

}  // namespace

bool Halftone_Engine::halftone_Six_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 6);
    if (method != 0 && method != 1) return true;  // refused at creation; the row stays blank
    const Plane_Sets sets = sets_Of(Six_Ink_Sets, table_Set);
    diffuse_Modulated_Row<false, 3, 3>(*this, sets.colour, sets.other, six_Ink_Map, in, out, y, x0, count);
    return true;
}

// The four-ink kernel: input planes 0 to 3 in slots 0 to 3, halftoned into
// output planes 0 to 3. Planes 0 to 2 take shift_Color and one table set, with
// the joint dot decision of planes 0 and 1 while both levels are below 48;
// plane 3 takes shift_Other and a table set of its own, and decides alone.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

const Plane_Map four_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};

}  // namespace

bool Halftone_Engine::halftone_Four_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 4);
    const Plane_Sets sets = sets_Of(Four_Ink_Sets, table_Set);
    halftone_By_Method<true, 1, 1>(*this, sets.colour, sets.other, four_Ink_Map, in, out, y, x0, count);
    return true;
}

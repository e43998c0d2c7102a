// The four-ink two-drop kernel: input planes 0 to 3 in slots 0 to 3. Planes 0
// to 2 are two-drop planes with shift_Color and the two-drop set, each writing
// a one-drop and a two-drop output plane; plane 3 takes shift_Other and S1 and
// one bit per dot. Every plane decides alone; no joint rule.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

// Input plane p (slot p) goes to output planes 2p (one drop) and 2p + 1 (two
// drops) for p = 0 to 2; plane 3 to output plane 6.
const Plane_Map four_Ink_Two_Drop_Map[] = {{0, 0, 0, 1}, {1, 1, 2, 3}, {2, 2, 4, 5}, {3, 3, 6}};

}  // namespace

bool Halftone_Engine::halftone_Four_Inks_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                                                  int16_t count) {
    clear_Output(out, 7);
    // Method 0 works only at table_Set 1: the two-drop set and S1.
    const bool has_Sets = table_Set == 1;
    halftone_Two_Drop_By_Method<3, 1>(*this, has_Sets ? &Two_Drop_Set : nullptr, has_Sets ? &S1 : nullptr,
                                      four_Ink_Two_Drop_Map, in, out, y, x0, count);
    return true;
}

// The six-ink two-drop kernels: input planes 0 to 5 in slots 0 to 5, each
// deciding alone by threshold-modulated diffusion (methods 0 and 1 alike),
// only at table_Set 1. Planes 0 to 2 are two-drop planes with shift_Color and
// the two-drop set; planes 3 to 5 take shift_Other and either one bit per dot
// with S1 (nine output planes) or the two-drop set too (twelve). Output planes
// keep the six-ink order of input planes 0, 1, 2, 4, 5, 3, a two-drop plane
// writing its one-drop plane and then its two-drop plane.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

// Nine planes: input planes 0 to 2 in output planes 0 to 5 in pairs, input
// plane 4 in output plane 6, 5 in 7, 3 in 8.
const Plane_Map six_Ink_Two_Drop_Map[] = {{0, 0, 0, 1}, {1, 1, 2, 3}, {2, 2, 4, 5}, {3, 3, 8}, {4, 4, 6}, {5, 5, 7}};

// Twelve planes: input planes 0, 1, 2, 4, 5, 3 in the pairs 0-1, 2-3, 4-5, 6-7, 8-9, 10-11.
const Plane_Map six_Ink_All_Two_Drop_Map[] = {{0, 0, 0, 1},   {1, 1, 2, 3}, {2, 2, 4, 5},
                                              {3, 3, 10, 11}, {4, 4, 6, 7}, {5, 5, 8, 9}};

}  // namespace

bool Halftone_Engine::halftone_Six_Inks_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                                                 int16_t count) {
    clear_Output(out, 9);
    if (method != 0 && method != 1) return true;  // refused at creation; the row stays blank
    const bool has_Sets = table_Set == 1;
    diffuse_Two_Drop_Row<false, 3, 3>(*this, has_Sets ? &Two_Drop_Set : nullptr, &S1, six_Ink_Two_Drop_Map, in, out, y,
                                      x0, count);
    return true;
}

bool Halftone_Engine::halftone_Six_Inks_All_Two_Drop(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                                                     int16_t count) {
    clear_Output(out, 12);
    if (method != 0 && method != 1) return true;  // refused at creation; the row stays blank
    const bool has_Sets = table_Set == 1;
    diffuse_Two_Drop_Row<true, 3, 3>(*this, has_Sets ? &Two_Drop_Set : nullptr, &Two_Drop_Set, six_Ink_All_Two_Drop_Map,
                                     in, out, y, x0, count);
    return true;
}

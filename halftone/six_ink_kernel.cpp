// The six-ink kernel: input planes 0 to 5 in slots 0 to 5, each deciding its
// dots alone by threshold-modulated diffusion (methods 0 and 1 alike). Planes
// 0 to 2 take shift_Color and one table set, planes 3 to 5 shift_Other and a
// second one. Output planes hold input planes 0, 1, 2, 4, 5, 3 in that order.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

// Input plane p (slot p) goes to output plane 0, 1, 2, 5, 3, 4.
const Plane_Map six_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 5}, {4, 4, 3}, {5, 5, 4}};

// The sets of planes 0 to 2 and of planes 3 to 5 by table_Set: 2 S1 and S1,
// 3 S4 and S4, 4 S4 and S5, 5 S5 and S5, 6 S6 and S7; left null for none (7
// and the values outside 2 to 6).
void six_Ink_Sets(int16_t table_Set, const Table_Set*& colour, const Table_Set*& other) {
    switch (table_Set) {
    case 2: colour = &S1; other = &S1; break;
    case 3: colour = &S4; other = &S4; break;
    case 4: colour = &S4; other = &S5; break;
    case 5: colour = &S5; other = &S5; break;
    case 6: colour = &S6; other = &S7; break;
    default: break;
    }
}

}  // namespace

bool Halftone_Engine::halftone_Six_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 6);
    if (method != 0 && method != 1) return true;  // refused at creation; the row stays blank
    const Table_Set *colour = nullptr, *other = nullptr;
    six_Ink_Sets(table_Set, colour, other);
    diffuse_Modulated_Row<false, 3, 3>(*this, colour, other, six_Ink_Map, in, out, y, x0, count);
    return true;
}

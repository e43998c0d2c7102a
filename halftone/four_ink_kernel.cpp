// The four-ink kernel: input planes 0 to 3 in slots 0 to 3, halftoned into
// output planes 0 to 3. Planes 0 to 2 take shift_Color and one table set, with
// the joint dot decision of planes 0 and 1 while both levels are below 48;
// plane 3 takes shift_Other and a table set of its own, and decides alone.
#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"

namespace {

const Plane_Map four_Ink_Map[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};

// Method 0's sets of planes 0 to 2 and of plane 3 by table_Set: 2 S1 and S1,
// 4 S4 and S5, 5 S5 and S5, 6 S6 and S7, 7 S7 and S7; left null for none.
void four_Ink_Sets(int16_t table_Set, const Table_Set*& colour, const Table_Set*& other) {
    switch (table_Set) {
    case 2: colour = &S1; other = &S1; break;
    case 4: colour = &S4; other = &S5; break;
    case 5: colour = &S5; other = &S5; break;
    case 6: colour = &S6; other = &S7; break;
    case 7: colour = &S7; other = &S7; break;
    default: break;
    }
}

}  // namespace

bool Halftone_Engine::halftone_Four_Inks(const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    clear_Output(out, 4);
    const Table_Set *colour = nullptr, *other = nullptr;
    four_Ink_Sets(table_Set, colour, other);
    halftone_By_Method<true, 1, 1>(*this, colour, other, four_Ink_Map, in, out, y, x0, count);
    return true;
}

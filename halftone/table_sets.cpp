// The table sets: for each, its threshold bases, noise-row selectors and level
// map. S6 and S7 have no selectors and read noise row 0 for every level. Then
// the sets each kernel reads in method 0, one entry per table_Set 0 to 7.
#include <iterator>

#include "halftone/halftone_tables.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

const Table_Set S1 = {Base_S1, Noise_Row_S1, W1};
const Table_Set S4 = {Base_S4, Noise_Row_S4, W4};
const Table_Set S5 = {Base_S5, Noise_Row_S5, W5};
const Table_Set S6 = {Base_S6, nullptr, W6};
const Table_Set S7 = {Base_S7, nullptr, W7};
const Table_Set Two_Drop_Set = {Base_Two_Drop, Noise_Row_Two_Drop, W_Two_Drop};

// The one plane of the one-ink kernel.
const Table_Set* const One_Ink_Sets[] = {
    //    0     1    2      3     4    5    6    7
    nullptr, &S1, &S1, nullptr, &S5, &S5, &S7, &S7,
};
static_assert(std::size(One_Ink_Sets) == table_Set_Count, "one entry per table_Set 0 to 7");

// The three planes and the joint rule of the three-ink kernel.
const Table_Set* const Three_Ink_Sets[] = {
    //    0     1    2      3     4    5    6    7
    nullptr, &S1, &S1, nullptr, &S4, &S5, &S6, &S7,
};
static_assert(std::size(Three_Ink_Sets) == table_Set_Count, "one entry per table_Set 0 to 7");

const Plane_Sets Four_Ink_Sets[] = {
    // planes 0 to 2, plane 3
    {nullptr, nullptr},  // 0
    {nullptr, nullptr},  // 1
    {&S1, &S1},          // 2
    {nullptr, nullptr},  // 3
    {&S4, &S5},          // 4
    {&S5, &S5},          // 5
    {&S6, &S7},          // 6
    {&S7, &S7},          // 7
};
static_assert(std::size(Four_Ink_Sets) == table_Set_Count, "one entry per table_Set 0 to 7");

const Plane_Sets Six_Ink_Sets[] = {
    // planes 0 to 2, planes 3 to 5
    {nullptr, nullptr},  // 0
    {nullptr, nullptr},  // 1: the six-ink two-drop kernels serve it
    {&S1, &S1},          // 2
    {&S4, &S4},          // 3
    {&S4, &S5},          // 4
    {&S5, &S5},          // 5
    {&S6, &S7},          // 6
    {nullptr, nullptr},  // 7
};
static_assert(std::size(Six_Ink_Sets) == table_Set_Count, "one entry per table_Set 0 to 7");

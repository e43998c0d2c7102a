// The built-in cartridge tables. Holder 0 takes type 2 only, holder 1 types 1
// and 3. The printer starts with type 1 in holder 0 and type 2 in holder 1,
// which the allowed flags would not accept; they derive the four-ink set.
#include "pipeline/cartridge_tables.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

// types:                            0  1  2  3
const uint32_t builtin_Allowed_Types[] = {
    /* holder 0 */                   0, 0, 1, 0,
    /* holder 1 */                   0, 1, 0, 1,
};
static_assert(sizeof(builtin_Allowed_Types) / sizeof(builtin_Allowed_Types[0]) ==
                  builtin_Holder_Count * cartridge_Type_Count,
              "four flags per holder");

// type: inks, capacity, per-ink values by position 0..5
const Cartridge_Type builtin_Cartridge_Types[] = {
    /* 0 */ {0,    0, { 0,  0,  0,   0, 0, 0}},
    /* 1 */ {1, 5000, { 0,  0,  0, 128, 0, 0}},
    /* 2 */ {3, 4000, {64, 64, 64,   0, 0, 0}},
    /* 3 */ {3,    0, { 0,  0,  0,   0, 0, 0}},
};
static_assert(sizeof(builtin_Cartridge_Types) / sizeof(builtin_Cartridge_Types[0]) ==
                  cartridge_Type_Count,
              "one record per cartridge type");

const uint32_t builtin_Initial_Types[] = {1, 2};
static_assert(sizeof(builtin_Initial_Types) / sizeof(builtin_Initial_Types[0]) ==
                  builtin_Holder_Count,
              "one initial type per holder");

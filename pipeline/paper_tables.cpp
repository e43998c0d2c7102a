// The built-in paper tables. Every size, type and source may be selected; the
// records give the smallest top and left bounds in rows and dots (the largest
// bottom and right bounds are 0 throughout).
#include "pipeline/paper_tables.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

const uint32_t builtin_Size_Flags[] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1,
};

static_assert(sizeof(builtin_Size_Flags) / sizeof(builtin_Size_Flags[0]) == paper_Size_Count,
              "one flag per paper size");

const uint32_t builtin_Type_Flags[] = {1, 1, 1, 1, 1, 1};

static_assert(sizeof(builtin_Type_Flags) / sizeof(builtin_Type_Flags[0]) == media_Type_Count,
              "one flag per media type");

const uint32_t builtin_Source_Flags[] = {1, 1};
static_assert(sizeof(builtin_Source_Flags) / sizeof(builtin_Source_Flags[0]) == paper_Source_Count,
              "one flag per paper source");

// paper size:          min top, min left, max bottom, max right
const Size_Record builtin_Size_Records[] = {
    /*  0 */ {  80, 301, 0, 0},
    /*  1 */ {  80, 160, 0, 0},
    /*  2 */ {  80, 160, 0, 0},
    /*  3 */ {  80, 301, 0, 0},
    /*  4 */ {  80, 160, 0, 0},
    /*  5 */ {  80, 160, 0, 0},
    /*  6 */ {  80, 160, 0, 0},
    /*  7 */ {  80, 160, 0, 0},
    /*  8 */ {  80, 160, 0, 0},
    /*  9 */ {  80, 301, 0, 0},
    /* 10 */ {  80, 161, 0, 0},
    /* 11 */ {  80, 160, 0, 0},
    /* 12 */ {  80, 160, 0, 0},
    /* 13 */ {  80, 160, 0, 0},
    /* 14 */ {  80, 160, 0, 0},
    /* 15 */ {  80, 160, 0, 0},
    /* 16 */ {  80, 160, 0, 0},
    /* 17 */ {  80, 160, 0, 0},
    /* 18 */ {  80, 160, 0, 0},
    /* 19 */ {  80, 160, 0, 0},
    /* 20 */ {  80, 160, 0, 0},
    /* 21 */ {  80, 160, 0, 0},
    /* 22 */ {  80, 160, 0, 0},
    /* 23 */ {  80, 160, 0, 0},
    /* 24 */ {  80, 160, 0, 0},
    /* 25 */ {  80, 160, 0, 0},
    /* 26 */ {  80, 160, 0, 0},
    /* 27 */ {  80, 160, 0, 0},
    /* 28 */ {  80, 160, 0, 0},
    /* 29 */ {  80, 301, 0, 0},
    /* 30 */ { 188, 128, 0, 0},
    /* 31 */ {1376, 548, 0, 0},
    /* 32 */ {   0,   0, 0, 0},
    /* 33 */ {   0,   0, 0, 0},
};
static_assert(sizeof(builtin_Size_Records) / sizeof(builtin_Size_Records[0]) == paper_Size_Count,
              "one record per paper size");

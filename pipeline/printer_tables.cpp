// The printer's built-in tables. Job modes 0, 1, 2 print at 300, 600 and 1200
// dots per inch, input and output alike; mode 3 has no resolution and is not
// allowed, nor is mode 4.
#include "pipeline/printer_tables.h"

#include "pipeline/media.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

// job mode:                          0  1  2  3  4
const uint32_t builtin_Mode_Flags[] = {1, 1, 1, 0, 0};
static_assert(sizeof(builtin_Mode_Flags) / sizeof(builtin_Mode_Flags[0]) == job_Mode_Flag_Count,
              "one flag per job mode 0..4");

// job mode: input x, input y, output x, output y
const Resolution_Row builtin_Resolutions[] = {
    /* 0 */ { 300,  300,  300,  300},
    /* 1 */ { 600,  600,  600,  600},
    /* 2 */ {1200, 1200, 1200, 1200},
    /* 3 */ {   0,    0,    0,    0},
};
static_assert(sizeof(builtin_Resolutions) / sizeof(builtin_Resolutions[0]) ==
                  resolution_Mode_Count,
              "one row per job mode 0..3");

// Media-size code by paper size.
const uint8_t builtin_Media_Size_Codes[] = {
    /*  0 ..  6 */   0,  6, 16,  1,  2,  3,  4,
    /*  7 .. 13 */   9, 18, 21, 20, 19,  8,  0,
    /* 14 .. 20 */  10, 11, 12, 13, 15, 14, 17,
    /* 21 .. 28 */   0,  0,  0,  0,  0,  0,  0,  0,
    /* 29 .. 33 */ 255,  0,  0, 253, 254,
};
static_assert(sizeof(builtin_Media_Size_Codes) == paper_Size_Count,
              "one media-size code per paper size");

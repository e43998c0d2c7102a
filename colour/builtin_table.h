// The constant tables behind find_Builtin_Table: the section offset of every
// index tuple [i0][i1][i2][i3][i4] of the built-in directory, and the section
// length for each i1.
#ifndef PELODRUN_COLOUR_BUILTIN_TABLE_H
#define PELODRUN_COLOUR_BUILTIN_TABLE_H

#include <stdint.h>

extern const uint32_t builtin_Section_Offset[4][4][6][2][3];
extern const uint32_t builtin_Section_Length[4];

#endif

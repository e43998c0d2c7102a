// The table sets: for each, its threshold bases, noise-row selectors and level
// map. S6 and S7 have no selectors and read noise row 0 for every level.
#include "halftone/halftone_tables.h"

const Table_Set S1 = {Base_S1, Noise_Row_S1, W1};
const Table_Set S4 = {Base_S4, Noise_Row_S4, W4};
const Table_Set S5 = {Base_S5, Noise_Row_S5, W5};
const Table_Set S6 = {Base_S6, nullptr, W6};
const Table_Set S7 = {Base_S7, nullptr, W7};
const Table_Set Two_Drop_Set = {Base_Two_Drop, Noise_Row_Two_Drop, W_Two_Drop};

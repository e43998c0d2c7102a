// The constant tables of the halftone kernels, shared by every engine: the
// threshold noise, the table sets (threshold base, noise-row selector and level
// map per level) and which of them each kernel reads by table_Set, the weight
// classes that split an error into its shares, and the two ordered-dither
// matrices. Every per-level table has 256 entries
// indexed by the contone level L (0 no ink, 255 full ink).
#ifndef PELODRUN_HALFTONE_HALFTONE_TABLES_H
#define PELODRUN_HALFTONE_HALFTONE_TABLES_H

#include <stdint.h>

// Three rows of 1024 positions: row 0 holds 1 to 256 (each four times), row 1
// is row 0 times 2, row 2 row 0 times 4.
extern const int32_t Threshold_Noise[3][1024];

// Threshold bases per level; entry 0 is 0, every other entry odd.
extern const int32_t Base_S1[256];
extern const int32_t Base_S4[256];
extern const int32_t Base_S5[256];
extern const int32_t Base_S6[256];
extern const int32_t Base_S7[256];
extern const int32_t Base_Two_Drop[256];

// Noise-row selectors per level (0, 1 or 2). S6 and S7 read row 0 only.
extern const uint32_t Noise_Row_S1[256];
extern const uint32_t Noise_Row_S4[256];
extern const uint32_t Noise_Row_S5[256];
extern const uint32_t Noise_Row_Two_Drop[256];

// The twelve ways of splitting an error into down, side and right shares.
enum Weight_Class : uint8_t { k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12 };

// The terms of one class's shares, as masks: -1 takes the term, 0 leaves it.
// A term e/2^n is e shifted right by n with the sign kept (rounded toward
// minus infinity), each term rounded on its own before the terms are added.
// The side share 2 x (e/16) of k1 is e/8 with its lowest bit cleared (mask
// -2 on the e/8 term): e/8 is 2 x (e/16) plus that bit.
// The record is 32 bytes so that a class indexes it by a shift.
struct alignas(32) Weight_Terms {
    int32_t down_Quarter, down_Eighth, down_Sixteenth;
    int32_t side_Quarter, side_Eighth, side_Sixteenth;
};
extern const Weight_Terms Weight_Classes[12];

// Level maps: the class of each level in a set.
extern const Weight_Class W1[256];
extern const Weight_Class W4[256];
extern const Weight_Class W5[256];
extern const Weight_Class W6[256];
extern const Weight_Class W7[256];
extern const Weight_Class W_Two_Drop[256];  // W1 at 2 x (L mod 128)

// One table set: what a level reads for its threshold and its weights.
struct Table_Set {
    const int32_t* base;          // threshold base per level
    const uint32_t* noise_Row;    // noise-row selector per level; null: row 0 for every level
    const Weight_Class* weights;  // level map
};
extern const Table_Set S1;            // input shift 4
extern const Table_Set S4;            // input shift 3
extern const Table_Set S5;            // input shift 2
extern const Table_Set S6;            // input shift 1
extern const Table_Set S7;            // input shift 0
extern const Table_Set Two_Drop_Set;  // input shift 5, indexed by the full level

// Which sets a kernel's planes read in method 0, by table_Set 0 to 7; null
// where the kernel has none, and then the passes do no pixel work. Any
// table_Set outside 0 to 7 has none either.
constexpr int table_Set_Count = 8;
// The one-ink and three-ink kernels: one set for every plane.
extern const Table_Set* const One_Ink_Sets[table_Set_Count];
extern const Table_Set* const Three_Ink_Sets[table_Set_Count];
// The four-ink and six-ink kernels: the set of planes 0 to 2 (with the joint
// rule of four inks), and that of plane 3 (planes 3 to 5 with six inks).
struct Plane_Sets {
    const Table_Set* colour;
    const Table_Set* other;
};
extern const Plane_Sets Four_Ink_Sets[table_Set_Count];
extern const Plane_Sets Six_Ink_Sets[table_Set_Count];

inline bool is_Listed_Table_Set(int16_t table_Set) { return table_Set >= 0 && table_Set < table_Set_Count; }
inline const Table_Set* set_Of(const Table_Set* const (&sets)[table_Set_Count], int16_t table_Set) {
    return is_Listed_Table_Set(table_Set) ? sets[table_Set] : nullptr;
}
inline Plane_Sets sets_Of(const Plane_Sets (&sets)[table_Set_Count], int16_t table_Set) {
    return is_Listed_Table_Set(table_Set) ? sets[table_Set] : Plane_Sets{nullptr, nullptr};
}

// Matrix 0 (dispersed dot) and matrix 1 (clustered dot), [y mod 16][x mod 16].
extern const uint8_t Dither_Matrices[2][16][16];

#endif

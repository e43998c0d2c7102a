// Level maps: the Weight_Class of every level 0 to 255 in each table set, 16
// levels per line. W1 is symmetric (W1[L] == W1[255 - L]). The two-drop map is
// W1 read at 2 x (L mod 128), so L and L + 128 share a class.
#include <iterator>

#include "halftone/halftone_tables.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

const Weight_Class W1[] = {
    /*   0 to  15 */  k2,  k2,  k3,  k4,  k4,  k4,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k9,
    /*  16 to  31 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  32 to  47 */  k9, k10, k12, k12, k12, k12, k12, k12, k12,  k8,  k8,  k8,  k8,  k8,  k8,  k8,
    /*  48 to  63 */  k8,  k8, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,  k9,
    /*  64 to  79 */  k9,  k9,  k9, k12, k12, k12,  k6,  k6,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k7,
    /*  80 to  95 */  k7,  k7,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  96 to 111 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 112 to 127 */  k9,  k9,  k9,  k9,  k9,  k9, k12, k12, k12, k12, k12, k12, k12, k11, k11, k11,
    /* 128 to 143 */ k11, k11, k11, k12, k12, k12, k12, k12, k12, k12,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 144 to 159 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 160 to 175 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k5,  k5,  k7,  k7,
    /* 176 to 191 */  k7,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k6,  k6, k12, k12, k12,  k9,  k9,  k9,
    /* 192 to 207 */  k9, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,  k8,  k8,
    /* 208 to 223 */  k8,  k8,  k8,  k8,  k8,  k8,  k8, k12, k12, k12, k12, k12, k12, k12, k10,  k9,
    /* 224 to 239 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 240 to 255 */  k9,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k4,  k4,  k4,  k3,  k2,  k2,
};
// Position is the level, so an entry added or dropped in the middle moves each later level onto a
// neighbour's class. A change to one level of W1 reaches beyond its own entry: the mirror level
// must follow, and an even level L also stands in W_Two_Drop at L/2 and L/2 + 128. Level 70, for
// example, has its mirror at 185 and its copies at 35 and 163, all k6; the odd 185 has no copies.
static_assert(std::size(W1) == 256, "one class per level");

// Unlike W1 this map is not symmetric: it opens with k1 and closes with k11, the class W1 has at
// its middle. From level 80 to 248 it equals W1[L / 2], so the runs there are twice as long: the
// k8 run of W1 at 41 to 49 lies here at 82 to 99, and W4[160] is W1[80], k7. Outside that range
// the halved index can miss (W4[3] is k3 but W1[1] is k2), so a lookup in W1 cannot replace the
// entries.
const Weight_Class W4[] = {
    /*   0 to  15 */  k1,  k1,  k2,  k3,  k3,  k4,  k4,  k4,  k4,  k4,  k4,  k5,  k5,  k5,  k5,  k5,
    /*  16 to  31 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k9,  k9,  k9,
    /*  32 to  47 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  48 to  63 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  64 to  79 */  k9, k10, k10, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /*  80 to  95 */ k12, k12,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,
    /*  96 to 111 */  k8,  k8,  k8,  k8, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 112 to 127 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,  k9,  k9,
    /* 128 to 143 */  k9,  k9,  k9,  k9,  k9,  k9, k12, k12, k12, k12, k12, k12,  k6,  k6,  k6,  k6,
    /* 144 to 159 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k7,  k7,
    /* 160 to 175 */  k7,  k7,  k7,  k7,  k5,  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 176 to 191 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 192 to 207 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 208 to 223 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 224 to 239 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9, k12, k12, k12, k12,
    /* 240 to 255 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k11, k11, k11, k11, k11, k11, k11,
};
// lay_Out_One_Plane_Levels walks levels 0 to 255 and copies the masks of each level's class into
// that level's record, and the pass then picks a record directly by the input byte. Every byte
// value therefore needs an entry, including levels an image rarely holds.
static_assert(std::size(W4) == 256, "one class per level");

// Entry 0 matters although level 0 never dots: one_Plane_White_Step still spreads the running
// error by the class of level 0, here k1, so changing it alters how error fades across white
// columns and what reaches the next row. Classes k6, k7 and k11 do not occur in this map, and k9
// occurs twice, at 58 to 127 and again at 251 to 255 after the long k12 run.
const Weight_Class W5[] = {
    /*   0 to  15 */  k1,  k1,  k1,  k2,  k2,  k3,  k3,  k3,  k3,  k3,  k4,  k4,  k4,  k4,  k4,  k4,
    /*  16 to  31 */  k4,  k4,  k4,  k4,  k4,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  32 to  47 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  48 to  63 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  64 to  79 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  80 to  95 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  96 to 111 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 112 to 127 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 128 to 143 */ k10, k10, k10, k10, k10, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 144 to 159 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 160 to 175 */ k12, k12, k12,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,
    /* 176 to 191 */  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,
    /* 192 to 207 */  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 208 to 223 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 224 to 239 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,
    /* 240 to 255 */ k12, k12, k12, k12, k12, k12, k12, k12, k12, k12, k12,  k9,  k9,  k9,  k9,  k9,
};
// The entries are enum values from 0 (k1) to 11 (k12), which is exactly the index range of
// Weight_Classes. A new class needs its record there at the same position before a map may name
// it.
static_assert(std::size(W5) == 256, "one class per level");

// Levels 115 to 208 and 218 to 255 are k9, with nine k8 levels, 209 to 217, between them. k9 is
// the split plain diffusion uses at every level: an error of 101 gives 25 down and 25 to the side,
// and acc keeps 51. Negative errors round down, so -5 gives -2 and -2 and acc keeps -1; the
// remainder is taken by subtraction, so rounding loses nothing.
const Weight_Class W6[] = {
    /*   0 to  15 */  k1,  k1,  k1,  k1,  k1,  k2,  k2,  k2,  k2,  k2,  k2,  k2,  k3,  k3,  k3,  k3,
    /*  16 to  31 */  k3,  k3,  k3,  k3,  k3,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,
    /*  32 to  47 */  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k5,  k5,  k5,  k5,  k5,
    /*  48 to  63 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  64 to  79 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  80 to  95 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  96 to 111 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 112 to 127 */  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 128 to 143 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 144 to 159 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 160 to 175 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 176 to 191 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 192 to 207 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 208 to 223 */  k9,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k8,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 224 to 239 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 240 to 255 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
};
// diffuse_One_Plane_Row lays out its level records again only when the set pointer or the input
// shift changes. Entries altered in place at run time would go unnoticed, so the maps have to stay
// constant.
static_assert(std::size(W6) == 256, "one class per level");

// k1 lasts to level 8 here, the longest k1 run of the maps. Its side share is even by
// construction: an error of 40 has e/8 = 5, and clearing the low bit gives 4, the same as 2 x
// (40/16). The k5 run from 85 to 228 is broken by single levels, k4 at 103 and 121 and k9 at 163
// and 171, so a rewrite as run boundaries must carry these four as well.
const Weight_Class W7[] = {
    /*   0 to  15 */  k1,  k1,  k1,  k1,  k1,  k1,  k1,  k1,  k1,  k2,  k2,  k2,  k2,  k2,  k2,  k2,
    /*  16 to  31 */  k2,  k2,  k2,  k2,  k2,  k2,  k2,  k3,  k3,  k3,  k3,  k3,  k3,  k3,  k3,  k3,
    /*  32 to  47 */  k3,  k3,  k3,  k3,  k3,  k3,  k3,  k3,  k3,  k4,  k4,  k4,  k4,  k4,  k4,  k4,
    /*  48 to  63 */  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,
    /*  64 to  79 */  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,  k4,
    /*  80 to  95 */  k4,  k4,  k4,  k4,  k4,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /*  96 to 111 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k4,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 112 to 127 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k4,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 128 to 143 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 144 to 159 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 160 to 175 */  k5,  k5,  k5,  k9,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k9,  k5,  k5,  k5,  k5,
    /* 176 to 191 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 192 to 207 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 208 to 223 */  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,  k5,
    /* 224 to 239 */  k5,  k5,  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 240 to 255 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
};
static_assert(std::size(W7) == 256, "one class per level");

// Level 163 shows the rule: 163 mod 128 is 35, doubled 70, and W1[70] is k6. Only even levels of
// W1 are reached, so its symmetry does not carry over: entry 1 is k3 from W1[2], while entry 126
// is k4 from W1[252], and the k3 at W1[253] is skipped.
const Weight_Class W_Two_Drop[] = {
    /*   0 to  15 */  k2,  k3,  k4,  k5,  k5,  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  16 to  31 */  k9, k12, k12, k12, k12,  k8,  k8,  k8,  k8, k12, k12, k12, k12, k12, k12, k12,
    /*  32 to  47 */  k9,  k9, k12,  k6,  k9,  k9,  k9,  k9,  k7,  k5,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  48 to  63 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9, k12, k12, k12, k12, k11,
    /*  64 to  79 */ k11, k11, k12, k12, k12,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /*  80 to  95 */  k9,  k9,  k9,  k9,  k9,  k9,  k5,  k7,  k7,  k9,  k9,  k9,  k6, k12, k12,  k9,
    /*  96 to 111 */  k9, k12, k12, k12, k12, k12, k12,  k8,  k8,  k8,  k8,  k8, k12, k12, k12, k10,
    /* 112 to 127 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k5,  k5,  k5,  k5,  k4,  k4,  k2,
    /* 128 to 143 */  k2,  k3,  k4,  k5,  k5,  k5,  k5,  k5,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 144 to 159 */  k9, k12, k12, k12, k12,  k8,  k8,  k8,  k8, k12, k12, k12, k12, k12, k12, k12,
    /* 160 to 175 */  k9,  k9, k12,  k6,  k9,  k9,  k9,  k9,  k7,  k5,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 176 to 191 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9, k12, k12, k12, k12, k11,
    /* 192 to 207 */ k11, k11, k12, k12, k12,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,
    /* 208 to 223 */  k9,  k9,  k9,  k9,  k9,  k9,  k5,  k7,  k7,  k9,  k9,  k9,  k6, k12, k12,  k9,
    /* 224 to 239 */  k9, k12, k12, k12, k12, k12, k12,  k8,  k8,  k8,  k8,  k8, k12, k12, k12, k10,
    /* 240 to 255 */  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k9,  k5,  k5,  k5,  k5,  k4,  k4,  k2,
};
static_assert(std::size(W_Two_Drop) == 256, "one class per level");

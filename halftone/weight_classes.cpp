// The twelve weight classes k1 to k12, one line each: which of the terms e/4,
// e/8 and e/16 make the down share and the side share of an error e. Each term
// is rounded down on its own and the terms are added afterwards; keep them
// apart (e/8 + e/16 is not 3e/16 rounded once, and 2 x (e/16) is not e/8). The
// right share is the exact remainder e - down - side.
#include <iterator>

#include "halftone/halftone_tables.h"

// The tables keep their hand-made layout, line by line.
// clang-format off

namespace {
constexpr int32_t X = -1;  // the term is part of the share
constexpr int32_t o = 0;   // it is not
constexpr int32_t E = -2;  // e/8 without its lowest bit: 2 x (e/16)
}  // namespace

const Weight_Terms Weight_Classes[] = {
    //        down share         side share
    //        e/4 e/8 e/16       e/4 e/8 e/16
    /* k1  */ { o,  o,  X,         o,  E,  o },  // e/16          2 x (e/16)
    /* k2  */ { o,  X,  o,         o,  X,  o },  // e/8           e/8
    /* k3  */ { o,  X,  o,         o,  X,  X },  // e/8           e/8 + e/16
    /* k4  */ { o,  X,  o,         X,  o,  o },  // e/8           e/4
    /* k5  */ { o,  X,  o,         X,  o,  X },  // e/8           e/4 + e/16
    /* k6  */ { o,  X,  o,         X,  X,  o },  // e/8           e/4 + e/8
    /* k7  */ { o,  X,  X,         X,  o,  X },  // e/8 + e/16    e/4 + e/16
    /* k8  */ { o,  X,  X,         X,  X,  o },  // e/8 + e/16    e/4 + e/8
    /* k9  */ { X,  o,  o,         X,  o,  o },  // e/4           e/4
    /* k10 */ { X,  o,  o,         X,  o,  X },  // e/4           e/4 + e/16
    /* k11 */ { X,  o,  o,         X,  X,  o },  // e/4           e/4 + e/8
    /* k12 */ { X,  o,  X,         X,  o,  X },  // e/4 + e/16    e/4 + e/16
};
static_assert(std::size(Weight_Classes) == 12, "k1 to k12");

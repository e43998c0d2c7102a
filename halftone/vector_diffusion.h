// The SSE2 road of the diffused planes: up to four planes of a row in one
// pass, one plane per 16-bit lane, bit for bit what step_Alone gives each
// plane on its own (and step_Joint the joint pair, see below). The engine
// takes it when the processor has SSE2 (Halftone_Engine::use_Vector); only
// the functions with the target attribute "sse2" are compiled for SSE2, so
// the library still runs on any x86.
//
// Lanes: plane i of a group sits in lane i and again in lane i + 4, and both
// hold its running error. After the dot decision the low half forms the down
// shares and the high half the side shares with the same instructions.
//
// Lane tables: per level and plane, vectors that are 0 outside the plane's
// two lanes, laid out per row from the plane's rule. A dot column gathers its
// planes' entries with one OR of a 16-byte load per plane.
//
// Output bytes: a whole byte of dot columns works out once, with a few vector
// instructions for its eight columns, where each column's entries are (one
// pointer per plane), the values its levels add to the error entries and the
// joint pair's picks; its eight columns then run unrolled, each storing its
// hits, which the byte packs into its planes' output bytes at the end. The
// partial bytes at the ends of a pass lay out the same slots one column at a
// time.
//
// Exactness: acc, error entries and shares wrap in 16 bits as in the scalar
// code. The threshold noise + base is formed as row-0 noise x the level's row
// multiple (1, 2 or 4; 0 for none), saturated-added to the base clamped to
// 32767: a threshold at or above 32767 (the no-dot base of level 0 among them)
// then reads 32767, which no 16-bit acc exceeds, as none exceeds the true
// one; below that nothing saturates. A share term e >> n (n = 2, 3, 4) is the
// high half of e x 2^(16 - n) (pmulhw), exact for every 16-bit e, and every
// class's share has at most two terms (k1's 2 x (e/16) is two). A rule with a
// base that would let a dot take acc below -32768, a noise row that is not a
// row of Threshold_Noise, or masks of another form goes to the scalar code.
//
// The joint pair: a kernel with a joint pair runs it in lanes 0 and 1 of one
// group with its alone planes after it. Per dot column the pair gathers its
// base, noise multiple and share factors from the entry of its own level
// (deciding alone) or, while both levels are below joint_Limit, from the
// joint entry of the summed level, chosen per byte; the values added to acc
// come apart, from each plane's own level. Both the alone and the joint
// decision are formed and the byte's joint flag picks per lane. The joint
// sum is compared saturated: for a 16-bit threshold t, sat16(acc_0 + acc_1)
// > t exactly when acc_0 + acc_1 > t. That needs every summed level's
// threshold below 32767 unclamped (the sum 0, whose no-dot threshold clamps,
// gives no plane a dot anyway); a rule whose thresholds reach it runs the
// pair on the scalar code. Plane 0 takes a joint dot only with acc_0 > t / 2
// >= -14345, so its subtraction stays in 16 bits; plane 1's wraps as in the
// scalar code. The pair's column forms its shares and next acc both without
// and with a dot while it decides, and the decision picks.
#ifndef PELODRUN_HALFTONE_VECTOR_DIFFUSION_H
#define PELODRUN_HALFTONE_VECTOR_DIFFUSION_H

#include <emmintrin.h>
#include <stdint.h>

#include "halftone/diffusion.h"

#define VECTOR_STEP inline __attribute__((always_inline, target("sse2")))

// Planes in one vector group, and the fewest that the vector road takes: one
// plane alone is faster on the scalar code, which needs no gathering and
// overlaps two dependency chains less than the lanes' longer one.
constexpr int vector_Lanes = 4;
constexpr int vector_Min_Planes = 2;

// What one level gives one plane of a group, in the plane's lanes i and i + 4.
// The level's value L << shift is not here: the pass works it out per output
// byte with the error entries (see Column_Block).
struct alignas(16) Lane_Entry {
    int16_t scale_Base[8];  // lane i: the noise row as a multiple of row 0; lane i + 4: threshold base, at most 32767
    int16_t first[8];       // lanes i and i + 4: pmulhw factor of the down and side share's first term
    int16_t second[8];      // the same for the second term; 0 for none
    int16_t unused[8];      // an entry takes 64 bytes, indexed by a shift
};
static_assert(sizeof(Lane_Entry) == 64, "an entry indexes by a shift");
static_assert(Halftone_Engine::lane_Table_Bytes == 256 * vector_Lanes * sizeof(Lane_Entry), "room per engine");

// The lane tables of group `group`: entry level x vector_Lanes + lane.
inline Lane_Entry* lane_Tables(Halftone_Engine& engine, int group) {
    const uintptr_t p = (uintptr_t(engine.lane_Space) + 15) & ~uintptr_t(15);
    return reinterpret_cast<Lane_Entry*>(p) + group * 256 * vector_Lanes;
}

// The row-0 noise of each of the 1024 positions in all eight lanes, after the
// lane tables, and again positions 0 .. noise_Lane_Spare - 1 after position
// 1023, so that the eight columns of a byte read on from any position without
// wrapping; the engine fills it when it is made.
inline const int16_t* noise_Lanes(Halftone_Engine& engine) {
    return reinterpret_cast<const int16_t*>(lane_Tables(engine, Halftone_Engine::lane_Groups));
}
static_assert(Halftone_Engine::noise_Lane_Spare >= 7, "a byte's columns read on past position 1023");

// One level of a rule as the lanes read it; the passes form the value per
// output byte, as the level times 1 << shift.
struct Lane_Level {
    int16_t base, noise_Scale;
    int16_t down_First, down_Second, side_First, side_Second;
};

// The pmulhw factors of a share's terms: e/4 1 << 14, e/8 1 << 13, e/16
// 1 << 12, and an e/8 mask of -2 (2 x (e/16)) two e/16 terms. False for masks
// of another form or more than two terms.
inline bool share_Factors(int32_t quarter, int32_t eighth, int32_t sixteenth, int16_t& first, int16_t& second) {
    int16_t terms[4] = {};
    int n = 0;
    if (quarter == -1)
        terms[n++] = 1 << 14;
    else if (quarter != 0)
        return false;
    if (eighth == -1) {
        terms[n++] = 1 << 13;
    } else if (eighth == -2) {
        terms[n++] = 1 << 12;
        terms[n++] = 1 << 12;
    } else if (eighth != 0) {
        return false;
    }
    if (sixteenth == -1)
        terms[n++] = 1 << 12;
    else if (sixteenth != 0)
        return false;
    first = terms[0];
    second = terms[1];
    return n <= 2;
}

// The multiple of row 0 that a noise row is (0 for none), or -1 for a row
// that is not one of Threshold_Noise's.
inline int noise_Scale_Of(const int32_t* row) {
    if (!row) return 0;
    for (int r = 0; r < 3; ++r) {
        if (row == Threshold_Noise[r]) return 1 << r;
    }
    return -1;
}

// The 256 levels of a rule for the lanes; false when the vector code cannot
// follow the rule exactly (see the opening comment).
template <class Rule>
bool lay_Out_Lane_Levels(Lane_Level* levels, const Rule& rule) {
    for (int level = 0; level < 256; ++level) {
        Lane_Level& l = levels[level];
        const int32_t base = rule.base(level);
        const int scale = noise_Scale_Of(rule.noise_Row(level));
        // A dot needs acc > base (the noise is not negative): acc - dot_Value stays in 16 bits.
        if (base < dot_Value - 32769 || scale < 0) return false;
        const Weight_Terms& k = rule.weights(level);
        if (!share_Factors(k.down_Quarter, k.down_Eighth, k.down_Sixteenth, l.down_First, l.down_Second) ||
            !share_Factors(k.side_Quarter, k.side_Eighth, k.side_Sixteenth, l.side_First, l.side_Second)) {
            return false;
        }
        l.base = int16_t(base < 32767 ? base : 32767);
        l.noise_Scale = int16_t(scale);
    }
    return true;
}

// Writes a rule's levels into the lanes of plane `lane`.
inline void spread_Lane(Lane_Entry* tables, int lane, const Lane_Level* levels) {
    for (int level = 0; level < 256; ++level) {
        Lane_Entry& e = tables[level * vector_Lanes + lane];
        const Lane_Level& l = levels[level];
        e.scale_Base[lane] = l.noise_Scale;
        e.scale_Base[lane + 4] = l.base;
        e.first[lane] = l.down_First;
        e.first[lane + 4] = l.side_First;
        e.second[lane] = l.down_Second;
        e.second[lane + 4] = l.side_Second;
    }
}

// The summed levels of the joint pair, 0 .. 2 x (joint_Limit - 1).
constexpr int joint_Sums = 2 * joint_Limit - 1;

// The joint pair's own tables take the room of the group after its group:
// entry s x vector_Lanes + i (i = 0, 1) is plane i's joint entry of the summed
// level s.
constexpr int joint_First_Level = Halftone_Engine::lane_Table_Bytes / (vector_Lanes * int(sizeof(Lane_Entry)));

// The joint pair's tables of a rule laid out for the lanes; false when the
// lanes cannot follow its joint decision exactly (see the opening comment).
inline bool lay_Out_Joint_Tables(Lane_Entry* joint, const Lane_Level* levels) {
    int32_t max_Noise = 0;
    for (int32_t n : Threshold_Noise[0]) max_Noise = n > max_Noise ? n : max_Noise;
    for (int sum = 1; sum < joint_Sums; ++sum) {
        if (int32_t(levels[sum].base) + max_Noise * levels[sum].noise_Scale >= 32767) return false;
    }
    for (int sum = 0; sum < joint_Sums; ++sum) {
        const Lane_Level& l = levels[sum];
        for (int i = 0; i < 2; ++i) {
            Lane_Entry& e = joint[sum * vector_Lanes + i];
            e = Lane_Entry{};
            e.scale_Base[i] = l.noise_Scale;
            e.scale_Base[i + 4] = l.base;
            e.first[i] = l.down_First;
            e.first[i + 4] = l.side_First;
            e.second[i] = l.down_Second;
            e.second[i + 4] = l.side_Second;
        }
    }
    return true;
}

// The planes of one group while a vector pass runs.
template <int Planes>
struct Vector_Planes {
    const uint8_t* in[Planes];
    uint8_t* out[Planes];
    int16_t* err[Planes];
    uint32_t dots[Planes];
    int16_t value_Factor[4][8];  // plane i's 1 << shift in every lane
};

// The group's running state, each plane in its lanes.
struct Vector_State {
    __m128i acc;      // running error, lanes i and i + 4
    __m128i pending;  // lane i: next-row value of the entry just behind, not yet stored
};

// What the dot columns of one output byte read, worked out once per byte:
// slot k belongs to dot column d with d & 7 = k.
struct alignas(16) Column_Block {
    const Lane_Entry* entry[4][8];  // [i][k]: plane i's entry; for the joint pair the joint one or its own
    int16_t value[4][8];            // [i][k]: plane i's L << shift
    // The joint pair, lanes 0 and 1 as the low and high half, all 0 while the
    // pair decides alone. With the joint flag f and the ink masks n0, n1
    // (level not 0): lane 0 dots when acc_0 > acc_1 and n0, lane 1 when n1
    // and not (acc_0 > acc_1 and n0); so by_Order = f & (n0, n0 & n1) and
    // to_1 = f & (0, n1), and lane i dots when to_1 ^ (acc_0 > acc_1 &
    // by_Order). joint holds f in both lanes.
    uint32_t by_Order[8], to_1[8], joint[8];
};

// The sums of the planes' entries of one dot column; with the joint pair also
// what picks its plane, 0 in lanes 2 to 7 and while the pair decides alone:
// by_Order gives lane i the dot when acc_0 > acc_1 says plane i, to_1 gives
// lane 1 the dot otherwise.
struct Lane_Sum {
    __m128i scale_Base, first, second;
    __m128i by_Order, to_1, joint;
};

VECTOR_STEP __m128i load_Lanes(const void* v) { return _mm_load_si128(static_cast<const __m128i*>(v)); }

// The entries of slot k's planes ORed into s: with Threshold what forms the
// threshold (and the joint pair's picks), else the share factors. A column
// gathers the share factors only once it has decided, which keeps them out of
// the registers meanwhile.
template <bool Threshold, bool Pair, int Planes>
VECTOR_STEP void gather_Slot(Lane_Sum& s, const Column_Block& b, int k) {
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i) {
        const Lane_Entry* e = b.entry[i][k];
        if constexpr (Threshold) {
            s.scale_Base = i == 0 ? load_Lanes(e->scale_Base) : _mm_or_si128(s.scale_Base, load_Lanes(e->scale_Base));
        } else {
            s.first = i == 0 ? load_Lanes(e->first) : _mm_or_si128(s.first, load_Lanes(e->first));
            s.second = i == 0 ? load_Lanes(e->second) : _mm_or_si128(s.second, load_Lanes(e->second));
        }
    }
    if constexpr (Pair && Threshold) {
        s.by_Order = _mm_cvtsi32_si128(int(b.by_Order[k]));
        s.to_1 = _mm_cvtsi32_si128(int(b.to_1[k]));
        s.joint = _mm_cvtsi32_si128(int(b.joint[k]));
    }
}

// Slot k from the levels of pixel x, for the columns of a partial byte.
template <bool Pair, int Planes>
VECTOR_STEP void fill_Slot(Column_Block& b, int k, const Vector_Planes<Planes>& g, const Lane_Entry* tables, int x) {
    int level[Planes];
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i) {
        level[i] = g.in[i][x];
        b.entry[i][k] = tables + level[i] * vector_Lanes + i;
        b.value[i][k] = int16_t(level[i] * g.value_Factor[i][0]);
    }
    if constexpr (Pair) {
        const bool joint = level[0] < joint_Limit && level[1] < joint_Limit;
        const uint32_t n0 = level[0] != 0 ? 0xFFFFu : 0, n1 = level[1] != 0 ? 0xFFFFu : 0;
        b.by_Order[k] = joint ? n0 | (n0 & n1) << 16 : 0;
        b.to_1[k] = joint ? n1 << 16 : 0;
        b.joint[k] = joint ? ~0u : 0;
        if (joint) {
            const int sum = joint_First_Level + level[0] + level[1];
            b.entry[0][k] = tables + sum * vector_Lanes;
            b.entry[1][k] = tables + sum * vector_Lanes + 1;
        }
    }
}

// The levels of dot columns lowest .. lowest + 7 of one plane, 16 bits each,
// rep (1, 2 or 4) columns per pixel: column d shows pixel d / rep.
VECTOR_STEP __m128i column_Levels(const uint8_t* in, int lowest, int rep) {
    const __m128i zero = _mm_setzero_si128();
    if (rep == 1) return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + lowest)), zero);
    if (rep == 2) {
        uint32_t four;
        memcpy(&four, in + lowest / 2, sizeof four);
        const __m128i pixels = _mm_cvtsi32_si128(int(four));
        return _mm_unpacklo_epi8(_mm_unpacklo_epi8(pixels, pixels), zero);
    }
    uint16_t two;
    memcpy(&two, in + lowest / 4, sizeof two);
    const __m128i pixels = _mm_cvtsi32_si128(two);
    const __m128i doubled = _mm_unpacklo_epi8(pixels, pixels);
    return _mm_unpacklo_epi8(_mm_unpacklo_epi16(doubled, doubled), zero);
}

// The eight slots of a whole byte, dot columns lowest .. lowest + 7 with rep
// columns per pixel: fill_Slot for the eight columns at once.
template <bool Pair, int Planes>
VECTOR_STEP void fill_Byte(Column_Block& b, const Vector_Planes<Planes>& g, const Lane_Entry* tables, int lowest,
                           int rep) {
    const __m128i zero = _mm_setzero_si128();
    __m128i level[4], index[4];  // eight columns of a plane, 16 bits each
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        level[i] = i < Planes ? column_Levels(g.in[i], lowest, rep) : zero;
        index[i] = level[i];
    }
    if constexpr (Pair) {
        const __m128i limit = _mm_set1_epi16(joint_Limit);
        const __m128i joint = _mm_and_si128(_mm_cmpgt_epi16(limit, level[0]), _mm_cmpgt_epi16(limit, level[1]));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(level[0], level[1]), _mm_set1_epi16(joint_First_Level));
#pragma GCC unroll 4
        for (int i = 0; i < 2; ++i)
            index[i] = _mm_xor_si128(level[i], _mm_and_si128(_mm_xor_si128(level[i], sum), joint));
        const __m128i none_0 = _mm_cmpeq_epi16(level[0], zero), none_1 = _mm_cmpeq_epi16(level[1], zero);
        const __m128i by_0 = _mm_andnot_si128(none_0, joint), by_1 = _mm_andnot_si128(none_1, by_0);
        const __m128i to_1 = _mm_andnot_si128(none_1, joint);
        __m128i* by_Order = reinterpret_cast<__m128i*>(b.by_Order);
        __m128i* to = reinterpret_cast<__m128i*>(b.to_1);
        _mm_store_si128(by_Order, _mm_unpacklo_epi16(by_0, by_1));
        _mm_store_si128(by_Order + 1, _mm_unpackhi_epi16(by_0, by_1));
        _mm_store_si128(to, _mm_unpacklo_epi16(zero, to_1));
        _mm_store_si128(to + 1, _mm_unpackhi_epi16(zero, to_1));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.joint), _mm_unpacklo_epi16(joint, joint));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.joint) + 1, _mm_unpackhi_epi16(joint, joint));
    }
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i) {
        const __m128i factor = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.value_Factor[i]));
        _mm_store_si128(reinterpret_cast<__m128i*>(b.value[i]), _mm_mullo_epi16(level[i], factor));
        // An index I in 32 bits as I x 256, the bytes of its level's entries.
        const __m128i first_Entry = _mm_set1_epi32(int32_t(reinterpret_cast<uintptr_t>(tables + i)));
        const __m128i low = _mm_slli_epi16(index[i], 8), high = _mm_srli_epi16(index[i], 8);
        __m128i* entry = reinterpret_cast<__m128i*>(b.entry[i]);
        _mm_store_si128(entry, _mm_add_epi32(_mm_unpacklo_epi16(low, high), first_Entry));
        _mm_store_si128(entry + 1, _mm_add_epi32(_mm_unpackhi_epi16(low, high), first_Entry));
    }
}
static_assert(vector_Lanes * sizeof(Lane_Entry) == 1 << 8, "a level's entries take 256 bytes");

// Error entries read and written in place, one lane at a time: entry e of
// plane i's row is lane i. A load adds the slot's values.
template <int Planes>
struct Row_Entries {
    int16_t* const* err;
    const Column_Block* block;

    // Lane I and up: entry `entry` of plane I plus its value in slot k.
    template <int I = 0>
    VECTOR_STEP __m128i load_Entry(int entry, int k, __m128i v) const {
        if constexpr (I < Planes)
            return load_Entry<I + 1>(entry, k, _mm_insert_epi16(v, int16_t(err[I][entry] + block->value[I][k]), I));
        else
            return v;
    }
    template <int I = 0>
    VECTOR_STEP void store_Entry(int entry, __m128i v) const {
        if constexpr (I < Planes) {
            err[I][entry] = int16_t(_mm_extract_epi16(v, I));
            store_Entry<I + 1>(entry, v);
        }
    }
    // Lanes i and i + 4: plane i's value of slot k and entry d + 1 of dot column d.
    VECTOR_STEP __m128i load(int d, int k) const {
        const __m128i v = load_Entry(d + 1, k, _mm_setzero_si128());
        return _mm_unpacklo_epi64(v, v);
    }
    // What dot column d (slot k) sends to entry d + 1 - Dir.
    template <int Dir>
    VECTOR_STEP void store(int d, int, __m128i v) const {
        store_Entry(d + 1 - Dir, v);
    }
};

// The error entries of the eight dot columns of one output byte, moved
// between the planes' rows and a column-major block once per byte. Column d
// reads entry d + 1 and writes entry d + 1 - Dir, which only columns before it
// in scan order read, so all reads of the byte may come first and all writes
// last. Slot k belongs to dot column lowest + k.
struct Block_Entries {
    int16_t (*in)[8];   // slot k: lanes i and i + 4 entry lowest + 1 + k of plane i plus its value
    int16_t (*out)[4];  // slot k: entry lowest + 1 - Dir + k of each plane

    VECTOR_STEP __m128i load(int, int k) const { return load_Lanes(in[k]); }
    template <int Dir>
    VECTOR_STEP void store(int, int k, __m128i v) const {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out[k]), v);
    }
};

// Eight entries from `first` of each plane's row, with Values plus the
// slots' values, into the block's in slots.
template <bool Values, int Planes>
VECTOR_STEP void load_Block(const Vector_Planes<Planes>& g, int first, const Column_Block& block, int16_t (*in)[8]) {
    __m128i row[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        row[i] = i < Planes ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.err[i] + first)) : _mm_setzero_si128();
        if (Values && i < Planes) row[i] = _mm_add_epi16(row[i], load_Lanes(block.value[i]));
    }
    const __m128i a = _mm_unpacklo_epi16(row[0], row[1]), b = _mm_unpackhi_epi16(row[0], row[1]);
    const __m128i c = _mm_unpacklo_epi16(row[2], row[3]), e = _mm_unpackhi_epi16(row[2], row[3]);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(a, c), _mm_unpackhi_epi32(a, c), _mm_unpacklo_epi32(b, e),
                              _mm_unpackhi_epi32(b, e)};  // slots 2k and 2k + 1
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        _mm_store_si128(reinterpret_cast<__m128i*>(in[2 * k]), _mm_unpacklo_epi64(pairs[k], pairs[k]));
        _mm_store_si128(reinterpret_cast<__m128i*>(in[2 * k + 1]), _mm_unpackhi_epi64(pairs[k], pairs[k]));
    }
}

// Slots 0-7 of a [8][4] block as four rows: lane k of row i is lane i of slot k.
// The slots are read one by one, as the columns wrote them, so that each load
// takes its data straight from one store.
VECTOR_STEP __m128i load_Slots(const int16_t (*slots)[4], int k) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(slots[k])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(slots[k + 1])));
}
VECTOR_STEP void slots_To_Rows(const int16_t (*slots)[4], __m128i* row) {
    const __m128i s01 = load_Slots(slots, 0), s23 = load_Slots(slots, 2);
    const __m128i s45 = load_Slots(slots, 4), s67 = load_Slots(slots, 6);
    const __m128i a = _mm_unpacklo_epi16(s01, s23), b = _mm_unpackhi_epi16(s01, s23);  // slots 0 2, 1 3
    const __m128i c = _mm_unpacklo_epi16(s45, s67), e = _mm_unpackhi_epi16(s45, s67);  // slots 4 6, 5 7
    // Slots 0-3 (low) and 4-7 (high) of lanes 0 and 1, and of lanes 2 and 3.
    const __m128i low_01 = _mm_unpacklo_epi16(a, b), low_23 = _mm_unpackhi_epi16(a, b);
    const __m128i high_01 = _mm_unpacklo_epi16(c, e), high_23 = _mm_unpackhi_epi16(c, e);
    row[0] = _mm_unpacklo_epi64(low_01, high_01);
    row[1] = _mm_unpackhi_epi64(low_01, high_01);
    row[2] = _mm_unpacklo_epi64(low_23, high_23);
    row[3] = _mm_unpackhi_epi64(low_23, high_23);
}

// The block's out slots into eight entries from `first` of each plane's row.
template <int Planes>
VECTOR_STEP void store_Block(const Vector_Planes<Planes>& g, int first, const int16_t (*out)[4]) {
    __m128i row[4];
    slots_To_Rows(out, row);
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(g.err[i] + first), row[i]);
}

// The hits of one output byte, each dot column's planes (0 or -1 in lane i)
// in slot 7 - (d & 7): lane k of a plane's row is then the byte's bit k.
// Stores each plane's hits into byte `byte` of its output and counts them.
template <int Planes>
VECTOR_STEP void store_Hits(Vector_Planes<Planes>& g, const int16_t (*hits)[4], int byte) {
    __m128i row[4];
    slots_To_Rows(hits, row);
    const uint32_t bits[2] = {uint32_t(_mm_movemask_epi8(_mm_packs_epi16(row[0], row[1]))),
                              uint32_t(_mm_movemask_epi8(_mm_packs_epi16(row[2], row[3])))};
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i) {
        const uint32_t v = (bits[i >> 1] >> ((i & 1) * 8)) & 0xFF;
        g.out[i][byte] = uint8_t(g.out[i][byte] | v);
        g.dots[i] += byte_Tables.ones[v];
    }
}

// Dot column d (slot k) for every plane of the group: step_Alone in lanes,
// and with Pair step_Joint in lanes 0 and 1 where their entries flag it.
// noise holds the column's noise; the hits go to hits[7 - k].
template <int Dir, bool Pair, int Planes, class Entries>
VECTOR_STEP void vector_Step(Vector_State& s, const Column_Block& b, const __m128i* noise, const Entries& entries,
                             int16_t (*hits)[4], int d, int k) {
    Lane_Sum l;
    gather_Slot<true, Pair, Planes>(l, b, k);
    // The threshold in lanes 4-7 (0 in lanes 0-3), then in both halves; acc takes the level's value and entry d + 1.
    const __m128i noise_Part = _mm_shuffle_epi32(_mm_mullo_epi16(l.scale_Base, _mm_load_si128(noise)), 0x4E);
    const __m128i sum = _mm_adds_epi16(noise_Part, l.scale_Base);
    const __m128i acc = _mm_add_epi16(s.acc, entries.load(d, k));
    const __m128i threshold = _mm_shuffle_epi32(sum, 0xEE);
    __m128i hit = _mm_cmpgt_epi16(acc, threshold);
    if constexpr (Pair) {
        // Lanes 0 and 1: over when acc_0 + acc_1 passes the threshold (saturated,
        // which is exact here); the plane as fill_Slot lays out. The joint
        // flags drop the alone decisions; the low half then goes to both halves.
        const __m128i acc_0 = _mm_shufflelo_epi16(acc, 0xE0), acc_1 = _mm_shufflelo_epi16(acc, 0xE5);
        const __m128i over = _mm_cmpgt_epi16(_mm_adds_epi16(acc_0, acc_1), threshold);
        const __m128i order = _mm_and_si128(_mm_cmpgt_epi16(acc_0, acc_1), l.by_Order);
        const __m128i joint = _mm_and_si128(over, _mm_xor_si128(order, l.to_1));
        hit = _mm_shuffle_epi32(_mm_or_si128(_mm_andnot_si128(l.joint, hit), joint), 0x44);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(hits[7 - k]), hit);
    gather_Slot<false, Pair, Planes>(l, b, k);
    if constexpr (Pair) {
        // The shares and the next acc both without and with a dot, worked
        // out while the joint decision forms, then picked by it: the chain
        // from column to column runs through the decision and the pick only.
        // (The alone planes decide at once; there the pick costs more than it saves.)
        const __m128i dotted = _mm_sub_epi16(acc, _mm_set1_epi16(int16_t(dot_Value)));
        // Lanes 0-3: the down shares; lanes 4-7: the side shares.
        const __m128i shares_0 = _mm_add_epi16(_mm_mulhi_epi16(acc, l.first), _mm_mulhi_epi16(acc, l.second));
        const __m128i shares_1 = _mm_add_epi16(_mm_mulhi_epi16(dotted, l.first), _mm_mulhi_epi16(dotted, l.second));
        const __m128i next_0 = _mm_sub_epi16(_mm_sub_epi16(acc, shares_0), _mm_shuffle_epi32(shares_0, 0x4E));
        const __m128i next_1 = _mm_sub_epi16(_mm_sub_epi16(dotted, shares_1), _mm_shuffle_epi32(shares_1, 0x4E));
        const __m128i shares = _mm_xor_si128(shares_0, _mm_and_si128(_mm_xor_si128(shares_0, shares_1), hit));
        entries.template store<Dir>(d, k, _mm_add_epi16(s.pending, _mm_shuffle_epi32(shares, 0x4E)));
        s.pending = shares;
        s.acc = _mm_xor_si128(next_0, _mm_and_si128(_mm_xor_si128(next_0, next_1), hit));
    } else {
        const __m128i e = _mm_sub_epi16(acc, _mm_and_si128(hit, _mm_set1_epi16(int16_t(dot_Value))));
        // Lanes 0-3: the down shares; lanes 4-7: the side shares.
        const __m128i shares = _mm_add_epi16(_mm_mulhi_epi16(e, l.first), _mm_mulhi_epi16(e, l.second));
        const __m128i side = _mm_shuffle_epi32(shares, 0x4E);
        entries.template store<Dir>(d, k, _mm_add_epi16(s.pending, side));
        s.pending = shares;
        s.acc = _mm_sub_epi16(_mm_sub_epi16(e, shares), side);
    }
}

// Whether pixels lowest .. lowest + 7 have level 0 on every plane of the group.
template <int Planes>
VECTOR_STEP bool block_Is_White(const Vector_Planes<Planes>& g, int lowest) {
    __m128i any = _mm_setzero_si128();
#pragma GCC unroll 4
    for (int i = 0; i < Planes; ++i)
        any = _mm_or_si128(any, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g.in[i] + lowest)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// Dot column d of a white output byte (see white columns in diffusion.h):
// vector_Step at level 0 on every plane, whose value is 0 and whose lanes
// never dot, so it needs neither the noise nor a decision; `white` holds the
// share factors that a white column gathers. No hit is marked.
template <int Dir, class Entries>
VECTOR_STEP void white_Step(Vector_State& s, const Lane_Sum& white, const Entries& entries, int d, int k) {
    const __m128i acc = _mm_add_epi16(s.acc, entries.load(d, k));
    const __m128i shares = _mm_add_epi16(_mm_mulhi_epi16(acc, white.first), _mm_mulhi_epi16(acc, white.second));
    const __m128i side = _mm_shuffle_epi32(shares, 0x4E);
    entries.template store<Dir>(d, k, _mm_add_epi16(s.pending, side));
    s.pending = shares;
    s.acc = _mm_sub_epi16(_mm_sub_epi16(acc, shares), side);
}

// Makes the compiler read the byte blocks from memory after this point rather
// than pick the values it stored out of vectors (more instructions, and
// spills): every slot is written by one store and read by one load.
inline __attribute__((always_inline)) void keep_In_Memory() { __asm__ volatile("" : : : "memory"); }

// run_Pass for a vector group: count pixels from pixel x (dot column d) in
// direction Dir. Whole output bytes lay out their slots and move their error
// entries in blocks and run unrolled; the partial bytes at the ends of a pass
// lay out slot by slot and move their entries one by one. Called from scalar
// code, so it aligns its own stack.
template <int Dir, bool Pair, int Planes>
__attribute__((target("sse2"), force_align_arg_pointer, noinline)) void run_Vector_Pass(Halftone_Engine& engine,
                                                                                        Vector_Planes<Planes> g,
                                                                                        const Lane_Entry* lanes,
                                                                                        const Plane_Map* map, int x,
                                                                                        int d, int count) {
    alignas(16) int16_t acc[8] = {}, pending[8] = {};
    // The blocks of one output byte, reached through a pointer the compiler
    // cannot see through: it then keeps them in memory rather than each slot
    // in a vector of its own, which it spills twice over.
    struct alignas(16) Byte_Blocks {
        Column_Block block;
        int16_t in[8][8], out[8][4], hits[8][4];
    } blocks;
    Byte_Blocks* b = &blocks;
    __asm__("" : "+r"(b));
    Column_Block& block = b->block;
    int16_t(*const block_In)[8] = b->in;
    int16_t(*const block_Out)[4] = b->out;
    int16_t(*const hits)[4] = b->hits;
    const __m128i* noise = reinterpret_cast<const __m128i*>(noise_Lanes(engine));
    for (int i = 0; i < Planes; ++i) {
        g.err[i] = engine.err_Row[map[i].slot];
        acc[i] = acc[i + 4] = engine.err_Right[map[i].slot];
        pending[i] = g.err[i][d + 1 - Dir];
        g.dots[i] = 0;
    }
    Vector_State s = {load_Lanes(acc), load_Lanes(pending)};
    const int rep = engine.rep;
    int r = rep;
    uint32_t noise_Pos = engine.noise_Pos;
    int left = count * rep;
    uint32_t white_Count = 0;
    Lane_Sum white;  // the share factors of a white column: level 0 everywhere (the joint entry of the sum 0)
    for (int i = 0; i < Planes; ++i) block.entry[i][0] = lanes + i;
    if constexpr (Pair) {
        block.entry[0][0] = lanes + joint_First_Level * vector_Lanes;
        block.entry[1][0] = lanes + joint_First_Level * vector_Lanes + 1;
    }
    gather_Slot<false, Pair, Planes>(white, block, 0);
    while (left > 0) {
        const int n = columns_In_Byte<Dir>(d, left);
        const int lowest = d & ~7;
        left -= n;
        if (n == 8) {
            const Block_Entries entries = {block_In, block_Out};
            if (rep == 1 && block_Is_White(g, lowest)) {
                load_Block<false>(g, lowest + 1, block, block_In);  // level 0: no values
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j) white_Step<Dir>(s, white, entries, 0, Dir > 0 ? j : 7 - j);
                white_Count += 8;
            } else {
                fill_Byte<Pair, Planes>(block, g, lanes, lowest, rep);
                load_Block<true>(g, lowest + 1, block, block_In);
                keep_In_Memory();
                const __m128i* column_Noise = noise + noise_Pos;
                __asm__("" : "+r"(column_Noise));  // one register for the eight columns' noise
#pragma GCC unroll 8
                for (int j = 0; j < 8; ++j) {
                    vector_Step<Dir, Pair, Planes>(s, block, column_Noise + j, entries, hits, 0, Dir > 0 ? j : 7 - j);
                }
                keep_In_Memory();
                store_Hits(g, hits, lowest >> 3);
            }
            store_Block(g, lowest + 1 - Dir, block_Out);
            x += 8 / rep * Dir;  // a whole byte starts and ends with a pixel
            d += 8 * Dir;
            noise_Pos = (noise_Pos + 8) & 1023;
            continue;
        }
        memset(hits, 0, sizeof b->hits);
        const __m128i* column_Noise = noise + noise_Pos;
        const int d_First = d;
        for (int j = 0; j < n; ++j, d += Dir) {
            fill_Slot<Pair, Planes>(block, d & 7, g, lanes, x);
            if (--r == 0) {
                r = rep;
                x += Dir;
            }
        }
        d = d_First;
        const Row_Entries<Planes> entries = {g.err, &block};
        for (int j = 0; j < n; ++j, d += Dir)
            vector_Step<Dir, Pair, Planes>(s, block, column_Noise + j, entries, hits, d, d & 7);
        store_Hits(g, hits, lowest >> 3);
        noise_Pos = (noise_Pos + n) & 1023;
    }
    engine.noise_Pos = noise_Pos;
    engine.road_Passes[1] += Planes;
    engine.white_Columns += white_Count;
    Row_Entries<Planes>{g.err, &block}.store_Entry(d + 1 - Dir, s.pending);  // the last column's entry
    _mm_store_si128(reinterpret_cast<__m128i*>(acc), s.acc);
    for (int i = 0; i < Planes; ++i) {
        engine.err_Right[map[i].slot] = acc[i];
        engine.dot_Count[map[i].slot] += g.dots[i];
    }
}

// Makes lanes 0 .. planes - 1 of group `group`'s tables hold their rules (the
// colour rule for the first c lanes, the other rule after them), laying out
// only lanes whose rule changed. With pair, lanes 0 and 1 hold the joint pair
// (colour rule) and the next group's room its joint tables; their shifts are
// marked with pair_Mark. False when a rule is one the lanes cannot follow
// exactly.
constexpr int16_t pair_Mark = 0x100;

template <class Rule>
bool ready_Lane_Tables(Halftone_Engine& engine, int group, const Rule& colour, const Rule& other, int c, int planes,
                       bool pair = false) {
    Lane_Level levels[2][256];
    bool laid_Out[2] = {false, false};
    Lane_Entry* tables = lane_Tables(engine, group);
    for (int i = 0; i < planes; ++i) {
        const int which = i < c ? 0 : 1;
        const Rule& rule = which == 0 ? colour : other;
        const bool in_Pair = pair && i < 2;
        const int16_t shift = int16_t(rule.shift | (in_Pair ? pair_Mark : 0));
        if (engine.lane_Set[group][i] == rule.set && engine.lane_Shift[group][i] == shift) continue;
        if (!laid_Out[which]) {
            if (!lay_Out_Lane_Levels(levels[which], Set_Levels{rule.set, rule.shift})) return false;
            laid_Out[which] = true;
        }
        if (in_Pair && i == 0) {  // lane 1 follows in this call: the same rule and cache state
            if (!lay_Out_Joint_Tables(lane_Tables(engine, group + 1), levels[which])) return false;
        }
        spread_Lane(tables, i, levels[which]);
        engine.lane_Set[group][i] = rule.set;
        engine.lane_Shift[group][i] = shift;
    }
    return true;
}

// The passes of a row for the planes of a group whose tables are ready.
template <bool Pair, int Planes>
void run_Vector_Group(Halftone_Engine& engine, int group, const Plane_Map* map, const uint8_t* in, uint8_t* out,
                      Row_Passes passes, int x0, int count, uint32_t noise_Start) {
    const Lane_Entry* lanes = lane_Tables(engine, group);
    Vector_Planes<Planes> g = {};
    for (int i = 0; i < Planes; ++i) {
        g.in[i] = in + int32_t(map[i].in_Plane) * engine.width;
        g.out[i] = out + int32_t(map[i].out_Plane) * engine.plane_Bytes();
        for (int16_t& f : g.value_Factor[i]) f = int16_t(1 << (engine.lane_Shift[group][i] & ~pair_Mark));
    }
    engine.noise_Pos = noise_Start;
    run_Passes(engine, map, Planes, passes, x0, count, [&](auto direction, int x, int d) {
        run_Vector_Pass<decltype(direction)::value, Pair, Planes>(engine, g, lanes, map, x, d, count);
    });
}

// The planes that decide alone, in groups of up to vector_Lanes planes, one
// after the other, each from the row's noise start; Group numbers the group's
// lane tables. A group of fewer than vector_Min_Planes planes, or whose rules
// the lanes cannot follow exactly, runs on the scalar code.
template <class Rule, int Colour_Alone, int Other_Alone, int Group>
void diffuse_Vector_Groups(Halftone_Engine& engine, Row_Rules<Rule>& rules, const Plane_Map* map, const uint8_t* in,
                           uint8_t* out, Row_Passes passes, int x0, int count, uint32_t noise_Start) {
    if constexpr (Colour_Alone + Other_Alone > 0) {
        static_assert(Group < Halftone_Engine::lane_Groups, "room for the group's lane tables");
        constexpr int planes = Colour_Alone + Other_Alone < vector_Lanes ? Colour_Alone + Other_Alone : vector_Lanes;
        constexpr int c = Colour_Alone < planes ? Colour_Alone : planes;
        constexpr int o = planes - c;
        bool on_Lanes = false;
        if constexpr (planes >= vector_Min_Planes) {
            on_Lanes = ready_Lane_Tables(engine, Group, rules.colour, rules.other, c, planes);
            if (on_Lanes) run_Vector_Group<false, planes>(engine, Group, map, in, out, passes, x0, count, noise_Start);
        }
        if (!on_Lanes) {
            rules.ready_For_Scalar(c > 0, o > 0);
            diffuse_Alone_Groups<c, o>(engine, rules.colour, rules.other, map, in, out, passes, x0, count, noise_Start);
        }
        diffuse_Vector_Groups<Rule, Colour_Alone - c, Other_Alone - o, Group + 1>(engine, rules, map + planes, in, out,
                                                                                  passes, x0, count, noise_Start);
    }
}

template <class Rule, int Colour_Alone, int Other_Alone>
void diffuse_Alone_Vector(Halftone_Engine& engine, Row_Rules<Rule>& rules, const Plane_Map* map, const uint8_t* in,
                          uint8_t* out, Row_Passes passes, int x0, int count, uint32_t noise_Start) {
    static_assert(!is_Two_Drop<Rule>, "the lanes hold one-bit planes only");
    diffuse_Vector_Groups<Rule, Colour_Alone, Other_Alone, 0>(engine, rules, map, in, out, passes, x0, count,
                                                              noise_Start);
}

// The joint pair and a kernel's alone planes as one group (group 0, its joint
// tables in group 1's room); false, with nothing done, when the lanes cannot
// follow the rules exactly.
template <class Rule, int Colour_Alone, int Other_Alone>
bool diffuse_Joint_Vector(Halftone_Engine& engine, const Rule& colour, const Rule& other, const Plane_Map* map,
                          const uint8_t* in, uint8_t* out, Row_Passes passes, int x0, int count, uint32_t noise_Start) {
    constexpr int planes = 2 + Colour_Alone + Other_Alone;
    static_assert(!is_Two_Drop<Rule>, "the lanes hold one-bit planes only");
    static_assert(planes <= vector_Lanes, "the pair and its alone planes fit one group");
    static_assert(Halftone_Engine::lane_Groups >= 2, "room for the joint tables");
    if (!ready_Lane_Tables(engine, 0, colour, other, 2 + Colour_Alone, planes, true)) return false;
    run_Vector_Group<true, planes>(engine, 0, map, in, out, passes, x0, count, noise_Start);
    return true;
}

#undef VECTOR_STEP

#endif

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
// Lane tables: per level and plane, four vectors that are 0 outside the
// plane's two lanes, laid out per row from the plane's rule. A dot column
// gathers its planes' entries with one OR of a 16-byte load per plane.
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
// joint entry of the summed level, chosen by a branch-free select of the
// offset; the joint entries flag their lanes in lanes 0 and 1 of the noise
// multiple (the noise is 0 there). The values added to acc come apart, from
// each plane's own level. Both the alone and the joint decision are formed
// and the flag picks per lane. The joint sum is compared saturated: for a
// 16-bit threshold t, sat16(acc_0 + acc_1) > t exactly when acc_0 + acc_1 > t.
// That needs every summed level's threshold below 32767 unclamped (the sum 0,
// whose no-dot threshold clamps, gives no plane a dot anyway); a rule whose
// thresholds reach it runs the pair on the scalar code. Plane 0 takes a
// joint dot only with acc_0 > t / 2 >= -14345, so its subtraction stays in
// 16 bits; plane 1's wraps as in the scalar code.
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
struct alignas(16) Lane_Entry {
    int16_t value_Base[8];   // lane i: L << shift; lane i + 4: threshold base, at most 32767
    int16_t noise_Scale[8];  // lane i + 4: the level's noise row as a multiple of row 0
    int16_t first[8];        // lanes i and i + 4: pmulhw factor of the down and side share's first term
    int16_t second[8];       // the same for the second term; 0 for none
};
static_assert(sizeof(Lane_Entry) == 64, "an entry indexes by a shift");
static_assert(Halftone_Engine::lane_Table_Bytes == 256 * vector_Lanes * sizeof(Lane_Entry), "room per engine");

// The lane tables of group `group`: entry level x vector_Lanes + lane.
inline Lane_Entry* lane_Tables(Halftone_Engine& engine, int group) {
    const uintptr_t p = (uintptr_t(engine.lane_Space) + 15) & ~uintptr_t(15);
    return reinterpret_cast<Lane_Entry*>(p) + group * 256 * vector_Lanes;
}

// The row-0 noise of each of the 1024 positions in all eight lanes, after the
// lane tables; the engine fills it when it is made.
inline const int16_t* noise_Lanes(Halftone_Engine& engine) {
    return reinterpret_cast<const int16_t*>(lane_Tables(engine, Halftone_Engine::lane_Groups));
}

// One level of a rule as the lanes read it.
struct Lane_Level {
    int16_t value, base, noise_Scale;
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
        l.value = int16_t(rule.value(level));  // acc wraps: the value counts modulo 2^16
        l.base = int16_t(base < 32767 ? base : 32767);
        l.noise_Scale = int16_t(scale);
    }
    return true;
}

// Writes a rule's levels into the lanes of plane `lane`; a plane of the joint
// pair (value_Apart) reads its value elsewhere and gets 0 there.
inline void spread_Lane(Lane_Entry* tables, int lane, const Lane_Level* levels, bool value_Apart = false) {
    for (int level = 0; level < 256; ++level) {
        Lane_Entry& e = tables[level * vector_Lanes + lane];
        const Lane_Level& l = levels[level];
        e.value_Base[lane] = value_Apart ? 0 : l.value;
        e.value_Base[lane + 4] = l.base;
        e.noise_Scale[lane + 4] = l.noise_Scale;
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
// level s, and entry L x vector_Lanes + 2 + i holds plane i's value of level L
// in lane i of its value_Base, 0 elsewhere, and the masks of its level's ink
// (-1 when L is not 0) that pick the plane of a joint dot: plane 0's in lanes
// 0 and 1 of noise_Scale; plane 1's in lane 1 of noise_Scale (lane 0 -1) and
// in lane 1 of first.
constexpr uint32_t joint_Offset = Halftone_Engine::lane_Table_Bytes;

// The joint pair's tables of a rule laid out for the lanes; false when the
// lanes cannot follow its joint decision exactly (see the opening comment).
inline bool lay_Out_Joint_Tables(Lane_Entry* joint, const Lane_Level* levels) {
    int32_t max_Noise = 0;
    for (int32_t n : Threshold_Noise[0]) max_Noise = n > max_Noise ? n : max_Noise;
    for (int sum = 1; sum < joint_Sums; ++sum) {
        if (int32_t(levels[sum].base) + max_Noise * levels[sum].noise_Scale >= 32767) return false;
    }
    for (int level = 0; level < 256; ++level) {
        const int16_t ink = level != 0 ? -1 : 0;
        Lane_Entry& v0 = joint[level * vector_Lanes + 2];
        Lane_Entry& v1 = joint[level * vector_Lanes + 3];
        v0 = Lane_Entry{};
        v1 = Lane_Entry{};
        v0.value_Base[0] = levels[level].value;
        v0.noise_Scale[0] = v0.noise_Scale[1] = ink;
        v1.value_Base[1] = levels[level].value;
        v1.noise_Scale[0] = -1;
        v1.noise_Scale[1] = v1.first[1] = ink;
    }
    for (int sum = 0; sum < joint_Sums; ++sum) {
        const Lane_Level& l = levels[sum];
        for (int i = 0; i < 2; ++i) {
            Lane_Entry& e = joint[sum * vector_Lanes + i];
            e = Lane_Entry{};
            e.value_Base[i + 4] = l.base;
            e.noise_Scale[i] = -1;
            e.noise_Scale[i + 4] = l.noise_Scale;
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
};

// The group's running state, each plane in its lanes.
struct Vector_State {
    __m128i acc;      // running error, lanes i and i + 4
    __m128i pending;  // lane i: next-row value of the entry just behind, not yet stored
    __m128i bits;     // lane i: hits of the current output byte, the latest lowest
};

// The sums of the planes' entries of one dot column; with the joint pair also
// what picks its plane, 0 in lanes 2 to 7 and while the pair decides alone:
// by_Order gives lane i the dot when acc_0 > acc_1 says plane i, to_1 gives
// lane 1 the dot otherwise (see gather_Pair).
struct Lane_Sum {
    __m128i value_Base, noise_Scale, first, second;
    __m128i by_Order, to_1;
};

VECTOR_STEP __m128i load_Lanes(const void* v) { return _mm_load_si128(static_cast<const __m128i*>(v)); }

// Where each plane's entry of a pixel's level starts in the lane tables, read
// from the planes' rows: level x vector_Lanes x sizeof(Lane_Entry) bytes.
template <int Planes>
struct Row_Levels {
    const uint8_t* const* in;

    VECTOR_STEP uint32_t offset(int plane, int x) const { return uint32_t(in[plane][x]) << 8; }
};
static_assert(vector_Lanes * sizeof(Lane_Entry) == 1 << 8, "a level's entries take 256 bytes");

// The same for the eight pixels of one output byte at one dot column per
// pixel, worked out once per byte: slot k holds pixel first + k.
struct Block_Levels {
    const uint16_t (*offsets)[4];
    int first;

    VECTOR_STEP uint32_t offset(int plane, int x) const { return offsets[x - first][plane]; }
};

// Eight levels from pixel `first` of each plane into the block's offsets.
template <int Planes>
VECTOR_STEP void load_Level_Block(const Vector_Planes<Planes>& g, int first, uint16_t (*offsets)[4]) {
    __m128i row[4];
    for (int i = 0; i < 4; ++i) {
        row[i] = i < Planes ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g.in[i] + first)) : _mm_setzero_si128();
    }
    const __m128i a = _mm_unpacklo_epi8(row[0], row[1]), c = _mm_unpacklo_epi8(row[2], row[3]);
    const __m128i low = _mm_unpacklo_epi16(a, c), high = _mm_unpackhi_epi16(a, c);  // pixels 0-3, 4-7
    const __m128i zero = _mm_setzero_si128();
    __m128i* out = reinterpret_cast<__m128i*>(offsets);
    // A level L in the high byte of its 16-bit slot is L << 8.
    _mm_store_si128(out, _mm_unpacklo_epi8(zero, low));
    _mm_store_si128(out + 1, _mm_unpackhi_epi8(zero, low));
    _mm_store_si128(out + 2, _mm_unpacklo_epi8(zero, high));
    _mm_store_si128(out + 3, _mm_unpackhi_epi8(zero, high));
}

// Plane I's entry for its level at pixel x, ORed into s.
template <int Planes, class Levels, int I = 0>
VECTOR_STEP void gather_Plane(Lane_Sum& s, const Lane_Entry* tables, const Levels& levels, int x) {
    if constexpr (I < Planes) {
        const Lane_Entry* e =
            reinterpret_cast<const Lane_Entry*>(reinterpret_cast<const char*>(tables) + levels.offset(I, x)) + I;
        if constexpr (I == 0) {
            s.value_Base = load_Lanes(e->value_Base);
            s.noise_Scale = load_Lanes(e->noise_Scale);
            s.first = load_Lanes(e->first);
            s.second = load_Lanes(e->second);
        } else {
            s.value_Base = _mm_or_si128(s.value_Base, load_Lanes(e->value_Base));
            s.noise_Scale = _mm_or_si128(s.noise_Scale, load_Lanes(e->noise_Scale));
            s.first = _mm_or_si128(s.first, load_Lanes(e->first));
            s.second = _mm_or_si128(s.second, load_Lanes(e->second));
        }
        gather_Plane<Planes, Levels, I + 1>(s, tables, levels, x);
    }
}

// The joint pair's entries at pixel x into s, then those of the alone planes:
// each pair plane reads the joint entry of the summed level while both levels
// are below joint_Limit, else the entry of its own level, and its value from
// the value entries. With the joint flags f (lanes 0 and 1) and the levels'
// ink masks n0, n1: lane 0 dots when acc_0 > acc_1 and n0, lane 1 when n1 and
// not (acc_0 > acc_1 and n0); so by_Order = f & (n0, n0 & n1) and
// to_1 = f & (0, n1), and lane i dots when to_1 ^ (acc_0 > acc_1 & by_Order).
template <int Planes, class Levels>
VECTOR_STEP void gather_Pair(Lane_Sum& s, const Lane_Entry* tables, const Levels& levels, int x) {
    constexpr uint32_t limit = uint32_t(joint_Limit) << 8;
    const uint32_t o0 = levels.offset(0, x), o1 = levels.offset(1, x);
    const uint32_t joint = -(uint32_t(o0 < limit) & uint32_t(o1 < limit));
    const uint32_t sum = joint_Offset + o0 + o1;
    const char* t = reinterpret_cast<const char*>(tables);
    const Lane_Entry* e0 = reinterpret_cast<const Lane_Entry*>(t + (o0 ^ ((o0 ^ sum) & joint)));
    const Lane_Entry* e1 = reinterpret_cast<const Lane_Entry*>(t + (o1 ^ ((o1 ^ sum) & joint))) + 1;
    const Lane_Entry* v0 = reinterpret_cast<const Lane_Entry*>(t + joint_Offset + o0) + 2;
    const Lane_Entry* v1 = reinterpret_cast<const Lane_Entry*>(t + joint_Offset + o1) + 3;
    s.value_Base = _mm_or_si128(_mm_or_si128(load_Lanes(e0->value_Base), load_Lanes(e1->value_Base)),
                                _mm_or_si128(load_Lanes(v0->value_Base), load_Lanes(v1->value_Base)));
    s.noise_Scale = _mm_or_si128(load_Lanes(e0->noise_Scale), load_Lanes(e1->noise_Scale));
    s.by_Order = _mm_and_si128(_mm_and_si128(s.noise_Scale, load_Lanes(v0->noise_Scale)), load_Lanes(v1->noise_Scale));
    s.to_1 = _mm_and_si128(s.noise_Scale, load_Lanes(v1->first));
    s.first = _mm_or_si128(load_Lanes(e0->first), load_Lanes(e1->first));
    s.second = _mm_or_si128(load_Lanes(e0->second), load_Lanes(e1->second));
    gather_Plane<Planes, Levels, 2>(s, tables, levels, x);
}

// Error entries read and written in place, one lane at a time: entry e of
// plane i's row is lane i.
template <int Planes>
struct Row_Entries {
    int16_t* const* err;

    template <int I = 0>
    VECTOR_STEP __m128i load(int entry, __m128i v = _mm_setzero_si128()) const {
        if constexpr (I < Planes)
            return load<I + 1>(entry, _mm_insert_epi16(v, err[I][entry], I));
        else
            return v;
    }
    template <int I = 0>
    VECTOR_STEP void store(int entry, __m128i v) const {
        if constexpr (I < Planes) {
            err[I][entry] = int16_t(_mm_extract_epi16(v, I));
            store<I + 1>(entry, v);
        }
    }
};

// The error entries of the eight dot columns of one output byte, moved
// between the planes' rows and a column-major block once per byte. Column d
// reads entry d + 1 and writes entry d + 1 - Dir, which only columns before it
// in scan order read, so all reads of the byte may come first and all writes
// last. Slot k belongs to dot column lowest + k.
struct Block_Entries {
    int16_t (*in)[8];   // slot k: lanes 0-3 entry lowest + 1 + k of each plane, lanes 4-7 zero
    int16_t (*out)[4];  // slot k: entry lowest + 1 - Dir + k of each plane
    int in_First, out_First;

    VECTOR_STEP __m128i load(int entry) const { return load_Lanes(in[entry - in_First]); }
    VECTOR_STEP void store(int entry, __m128i v) const {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out[entry - out_First]), v);
    }
};

// Eight entries from `first` of each plane's row into the block's in slots.
template <int Planes>
VECTOR_STEP void load_Block(const Vector_Planes<Planes>& g, int first, int16_t (*in)[8]) {
    __m128i row[4];
    for (int i = 0; i < 4; ++i) {
        row[i] = i < Planes ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.err[i] + first)) : _mm_setzero_si128();
    }
    const __m128i a = _mm_unpacklo_epi16(row[0], row[1]), b = _mm_unpackhi_epi16(row[0], row[1]);
    const __m128i c = _mm_unpacklo_epi16(row[2], row[3]), e = _mm_unpackhi_epi16(row[2], row[3]);
    const __m128i pairs[4] = {_mm_unpacklo_epi32(a, c), _mm_unpackhi_epi32(a, c), _mm_unpacklo_epi32(b, e),
                              _mm_unpackhi_epi32(b, e)};  // slots 2k and 2k + 1
    for (int k = 0; k < 4; ++k) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(in[2 * k]), pairs[k]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(in[2 * k + 1]), _mm_unpackhi_epi64(pairs[k], pairs[k]));
    }
}

// The block's out slots into eight entries from `first` of each plane's row.
template <int Planes>
VECTOR_STEP void store_Block(const Vector_Planes<Planes>& g, int first, int16_t (*out)[4]) {
    const __m128i s01 = load_Lanes(out[0]), s23 = load_Lanes(out[2]);
    const __m128i s45 = load_Lanes(out[4]), s67 = load_Lanes(out[6]);
    const __m128i a = _mm_unpacklo_epi16(s01, s23), b = _mm_unpackhi_epi16(s01, s23);  // slots 0 2, 1 3
    const __m128i c = _mm_unpacklo_epi16(s45, s67), e = _mm_unpackhi_epi16(s45, s67);  // slots 4 6, 5 7
    // Slots 0-3 (low) and 4-7 (high) of planes 0 and 1, and of planes 2 and 3.
    const __m128i low_01 = _mm_unpacklo_epi16(a, b), low_23 = _mm_unpackhi_epi16(a, b);
    const __m128i high_01 = _mm_unpacklo_epi16(c, e), high_23 = _mm_unpackhi_epi16(c, e);
    const __m128i row[4] = {_mm_unpacklo_epi64(low_01, high_01), _mm_unpackhi_epi64(low_01, high_01),
                            _mm_unpacklo_epi64(low_23, high_23), _mm_unpackhi_epi64(low_23, high_23)};
    for (int i = 0; i < Planes; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(g.err[i] + first), row[i]);
}

// The tables a pass reads: the group's lane tables and the row-0 noise of each
// position in all lanes.
struct Vector_Tables {
    const Lane_Entry* lanes;
    const __m128i* noise;
};

// Dot column d of pixel x for every plane of the group: step_Alone in lanes,
// and with Pair step_Joint in lanes 0 and 1 where their entries flag it.
template <int Dir, bool Pair, int Planes, class Levels, class Entries>
VECTOR_STEP void vector_Step(Vector_State& s, const Vector_Tables& tables, const Levels& levels, const Entries& entries,
                             int x, int d, uint32_t noise_Pos) {
    Lane_Sum l;
    if constexpr (Pair)
        gather_Pair<Planes>(l, tables.lanes, levels, x);
    else
        gather_Plane<Planes>(l, tables.lanes, levels, x);
    const __m128i noise = _mm_load_si128(tables.noise + noise_Pos);
    // Lanes 0-3: what the column adds to acc (the level's value and entry d + 1); lanes 4-7: the threshold.
    const __m128i sum = _mm_adds_epi16(_mm_mullo_epi16(l.noise_Scale, noise), l.value_Base);
    const __m128i added = _mm_add_epi16(sum, entries.load(d + 1));
    const __m128i acc = _mm_add_epi16(s.acc, _mm_shuffle_epi32(added, 0x44));
    const __m128i threshold = _mm_shuffle_epi32(added, 0xEE);
    __m128i hit = _mm_cmpgt_epi16(acc, threshold);
    if constexpr (Pair) {
        // Lanes 0 and 1: over when acc_0 + acc_1 passes the threshold (saturated,
        // which is exact here); the plane as gather_Pair lays out. The joint
        // flags (lanes 0 and 1 of the noise multiples) drop the alone
        // decisions; the low half then goes to both halves.
        const __m128i acc_0 = _mm_shufflelo_epi16(acc, 0xE0), acc_1 = _mm_shufflelo_epi16(acc, 0xE5);
        const __m128i over = _mm_cmpgt_epi16(_mm_adds_epi16(acc_0, acc_1), threshold);
        const __m128i order = _mm_and_si128(_mm_cmpgt_epi16(acc_0, acc_1), l.by_Order);
        const __m128i joint = _mm_and_si128(over, _mm_xor_si128(order, l.to_1));
        hit = _mm_shuffle_epi32(_mm_or_si128(_mm_andnot_si128(l.noise_Scale, hit), joint), 0x44);
    }
    s.bits = _mm_sub_epi16(_mm_add_epi16(s.bits, s.bits), hit);
    const __m128i e = _mm_sub_epi16(acc, _mm_and_si128(hit, _mm_set1_epi16(int16_t(dot_Value))));
    // Lanes 0-3: the down shares; lanes 4-7: the side shares.
    const __m128i shares = _mm_add_epi16(_mm_mulhi_epi16(e, l.first), _mm_mulhi_epi16(e, l.second));
    const __m128i side = _mm_shuffle_epi32(shares, 0x4E);
    entries.store(d + 1 - Dir, _mm_add_epi16(s.pending, side));
    s.pending = shares;
    s.acc = _mm_sub_epi16(_mm_sub_epi16(e, shares), side);
}

// Where a pass stands: pixel x, dot column d, the columns left of pixel x
// (rep > 1) and the noise position.
struct Vector_Position {
    int x, d, r;
    uint32_t noise_Pos;
};

// n dot columns from the current one, all in one output byte. Rows of one
// dot column per pixel take the levels of pixel d at column d.
template <int Dir, bool Pair, int Planes, class Levels, class Entries>
VECTOR_STEP void run_Columns(Vector_State& s, const Vector_Tables& tables, const Levels& levels, const Entries& entries,
                             int rep, int n, Vector_Position& at) {
    int d = at.d;
    uint32_t noise_Pos = at.noise_Pos;
    if (rep == 1) {
        const int d_End = d + Dir * n;
        for (; d != d_End; d += Dir) {
            vector_Step<Dir, Pair, Planes>(s, tables, levels, entries, d, d, noise_Pos);
            noise_Pos = (noise_Pos + 1) & 1023;
        }
        at.x = d;
    } else {
        int x = at.x, r = at.r;
        for (int k = n; k > 0; --k, d += Dir) {
            vector_Step<Dir, Pair, Planes>(s, tables, levels, entries, x, d, noise_Pos);
            noise_Pos = (noise_Pos + 1) & 1023;
            if (--r == 0) {
                r = rep;
                x += Dir;
            }
        }
        at.x = x;
        at.r = r;
    }
    at.d = d;
    at.noise_Pos = noise_Pos;
}

// Whether pixels lowest .. lowest + 7 have level 0 on every plane of the group.
template <int Planes>
VECTOR_STEP bool block_Is_White(const Vector_Planes<Planes>& g, int lowest) {
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < Planes; ++i)
        any = _mm_or_si128(any, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(g.in[i] + lowest)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

// Levels that read level 0 on every plane: what a white column gathers (for
// the joint pair the joint entry of the sum 0).
struct White_Levels {
    VECTOR_STEP uint32_t offset(int, int) const { return 0; }
};

// Dot column d of a white output byte (see white columns in diffusion.h):
// vector_Step at level 0 on every plane, whose value is 0 and whose lanes
// never dot, so it needs neither the noise nor a decision; `white` holds the
// share factors that a white column gathers. No hit is marked.
template <int Dir, class Entries>
VECTOR_STEP void white_Step(Vector_State& s, const Lane_Sum& white, const Entries& entries, int d) {
    const __m128i acc = _mm_add_epi16(s.acc, _mm_shuffle_epi32(entries.load(d + 1), 0x44));
    const __m128i shares = _mm_add_epi16(_mm_mulhi_epi16(acc, white.first), _mm_mulhi_epi16(acc, white.second));
    const __m128i side = _mm_shuffle_epi32(shares, 0x4E);
    entries.store(d + 1 - Dir, _mm_add_epi16(s.pending, side));
    s.pending = shares;
    s.acc = _mm_sub_epi16(_mm_sub_epi16(acc, shares), side);
}

// Stores each plane's hits of the current output byte and clears them.
template <int Dir, int Planes>
VECTOR_STEP void store_Lane_Bits(Vector_State& s, Vector_Planes<Planes>& g, int d_First, int n) {
    alignas(16) uint16_t bits[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(bits), s.bits);
    for (int i = 0; i < Planes; ++i) put_Bits<Dir>(g.out[i], g.dots[i], bits[i], d_First, n);
    s.bits = _mm_setzero_si128();
}

// run_Pass for a vector group: count pixels from pixel x (dot column d) in
// direction Dir. Whole output bytes move their error entries in blocks, the
// partial bytes at the ends of a pass one entry at a time. Called from scalar
// code, so it aligns its own stack.
template <int Dir, bool Pair, int Planes>
__attribute__((target("sse2"), force_align_arg_pointer, noinline)) void run_Vector_Pass(Halftone_Engine& engine,
                                                                                        Vector_Planes<Planes> g,
                                                                                        const Lane_Entry* lanes,
                                                                                        const Plane_Map* map, int x,
                                                                                        int d, int count) {
    alignas(16) int16_t acc[8] = {}, pending[8] = {};
    alignas(16) int16_t block_In[8][8] = {}, block_Out[8][4];
    alignas(16) uint16_t level_Block[8][4];
    const Vector_Tables tables = {lanes, reinterpret_cast<const __m128i*>(noise_Lanes(engine))};
    const Row_Levels<Planes> row_Levels = {g.in};
    for (int i = 0; i < Planes; ++i) {
        g.err[i] = engine.err_Row[map[i].slot];
        acc[i] = acc[i + 4] = engine.err_Right[map[i].slot];
        pending[i] = g.err[i][d + 1 - Dir];
        g.dots[i] = 0;
    }
    Vector_State s = {load_Lanes(acc), load_Lanes(pending), _mm_setzero_si128()};
    const int rep = engine.rep;
    Vector_Position at = {x, d, rep, engine.noise_Pos};
    int left = count * rep;
    uint32_t white_Count = 0;
    Lane_Sum white;  // the share factors of a white column
    if constexpr (Pair)
        gather_Pair<Planes>(white, lanes, White_Levels{}, 0);
    else
        gather_Plane<Planes>(white, lanes, White_Levels{}, 0);
    while (left > 0) {
        const int room = Dir > 0 ? 8 - (at.d & 7) : (at.d & 7) + 1;
        const int n = left < room ? left : room;
        const int d_First = at.d;
        left -= n;
        if (n == 8) {
            const int lowest = Dir > 0 ? d_First : d_First - 7;
            const Block_Entries entries = {block_In, block_Out, lowest + 1, lowest + 1 - Dir};
            load_Block(g, lowest + 1, block_In);
            if (rep == 1 && block_Is_White(g, lowest)) {
                int column = d_First;
                for (int k = 0; k < 8; ++k, column += Dir) white_Step<Dir>(s, white, entries, column);
                store_Block(g, lowest + 1 - Dir, block_Out);
                at.d = at.x = column;
                at.noise_Pos = (at.noise_Pos + 8) & 1023;
                white_Count += 8;
                continue;  // no dot: nothing to store
            }
            if (rep == 1) {
                load_Level_Block(g, lowest, level_Block);
                run_Columns<Dir, Pair, Planes>(s, tables, Block_Levels{level_Block, lowest}, entries, 1, n, at);
            } else {
                run_Columns<Dir, Pair, Planes>(s, tables, row_Levels, entries, rep, n, at);
            }
            store_Block(g, lowest + 1 - Dir, block_Out);
        } else {
            run_Columns<Dir, Pair, Planes>(s, tables, row_Levels, Row_Entries<Planes>{g.err}, rep, n, at);
        }
        store_Lane_Bits<Dir>(s, g, d_First, n);
    }
    engine.noise_Pos = at.noise_Pos;
    engine.road_Passes[1] += Planes;
    engine.white_Columns += white_Count;
    Row_Entries<Planes>{g.err}.store(at.d + 1 - Dir, s.pending);  // the last column's entry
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
        spread_Lane(tables, i, levels[which], in_Pair);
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

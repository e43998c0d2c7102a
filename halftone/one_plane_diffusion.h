// The one-plane pass of the one-ink kernel: the same bits and the same state
// as the shared pass of diffusion.h over one plane. A single plane has no
// other plane to overlap with, so its pace is that of the chain that carries
// acc from dot column to dot column; this pass keeps that chain short and its
// level records laid out across rows.
//
// High form: every 16-bit value v (acc, the shares, a level's value) is held
// as v << 16 in 32 bits, so a sum wraps as a 16-bit value with no extra step
// on the chain. An arithmetic shift right by n keeps v >> n in the high half,
// and a term's mask m << 16 clears the bits below it: each term is
// ((v >> n) & m) << 16, and the shares come out high as they are.
#ifndef PELODRUN_HALFTONE_ONE_PLANE_DIFFUSION_H
#define PELODRUN_HALFTONE_ONE_PLANE_DIFFUSION_H

#include <stdint.h>
#include <string.h>

#include "halftone/diffusion.h"
#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"

#define HALFTONE_STEP inline __attribute__((always_inline))

// A 16-bit value in the high form, and back.
HALFTONE_STEP uint32_t high(int32_t v) { return uint32_t(v) << 16; }
HALFTONE_STEP int32_t low(uint32_t h) { return int32_t(h) >> 16; }
// A value in the high form shifted right by n, the sign kept.
HALFTONE_STEP uint32_t shifted(uint32_t h, int n) { return uint32_t(int32_t(h) >> n); }

static_assert(sizeof(One_Plane_Level) == 64, "a level indexes its record by a shift");

// Lays out the 256 levels of a table set (null: plain diffusion) at an input
// shift, as lay_Out_Levels does for the shared pass.
inline void lay_Out_One_Plane_Levels(One_Plane_Level* levels, const Table_Set* set, int shift) {
    const Set_Levels rule{set, shift};
    for (int level = 0; level < 256; ++level) {
        One_Plane_Level& l = levels[level];
        const Weight_Terms& k = rule.weights(level);
        l.value = high(rule.value(level));
        l.base = rule.base(level);
        l.noise = rule.noise_Row(level);
        l.down_Terms[0] = high(k.down_Quarter);
        l.down_Terms[1] = high(k.down_Eighth);
        l.down_Terms[2] = high(k.down_Sixteenth);
        l.side_Terms[0] = high(k.side_Quarter);
        l.side_Terms[1] = high(k.side_Eighth);
        l.side_Terms[2] = high(k.side_Sixteenth);
    }
}

// The plane while the pass runs, in the high form.
struct One_Plane_State {
    uint32_t acc;      // running error
    uint32_t pending;  // next-row value of the entry just behind, not yet stored
    uint32_t bits;     // hits of the current output byte so far, the latest lowest
};

// The down and side shares of e (high) by the class of level l; plain
// diffusion has class k9 (down and side e/4) for every level. Each term is
// rounded down on its own; keep the terms apart.
template <bool Plain>
HALFTONE_STEP void shares(uint32_t e, const One_Plane_Level& l, uint32_t& down, uint32_t& side) {
    uint32_t t = shifted(e, 2);
    if constexpr (Plain) {
        down = side = t & high(-1);
    } else {
        down = t & l.down_Terms[0];
        side = t & l.side_Terms[0];
        t = shifted(t, 1);
        down += t & l.down_Terms[1];
        side += t & l.side_Terms[1];
        t = shifted(t, 1);
        down += t & l.down_Terms[2];
        side += t & l.side_Terms[2];
    }
}

// Dot column d of a level l at noise position noise_Pos: accumulate, a dot
// when acc exceeds the threshold (never at level 0; plain diffusion: 0), the
// shares. Taking a dot's value away wraps as a 16-bit value; a dot's acc is
// above a threshold of at least 0, so it stays in range anyway.
template <int Dir, bool Plain>
HALFTONE_STEP void one_Plane_Step(One_Plane_State& s, const One_Plane_Level& l, int16_t* err, int d,
                                  uint32_t noise_Pos) {
    const uint32_t e = s.acc + (l.value + high(err[d + 1]));  // acc last: one add on the chain
    const int32_t threshold = Plain ? l.base : l.noise[noise_Pos] + l.base;
    const uint32_t hit = low(e) > threshold;
    const uint32_t a = hit ? e - high(dot_Value) : e;
    uint32_t down, side;
    shares<Plain>(a, l, down, side);
    err[d + 1 - Dir] = int16_t(low(s.pending + side));  // the side target: its down share plus this side share
    s.pending = down;                                    // this column's entry, completed by the next column
    s.bits = s.bits + s.bits + hit;
    s.acc = a - (down + side);
}

// Dot column d of a white column (level 0, which never dots): the entry's
// error into acc and acc's shares by the class of level 0; no hit is marked.
template <int Dir, bool Plain>
HALFTONE_STEP void one_Plane_White_Step(One_Plane_State& s, const One_Plane_Level& l, int16_t* err, int d) {
    const uint32_t e = s.acc + high(err[d + 1]);
    uint32_t down, side;
    shares<Plain>(e, l, down, side);
    err[d + 1 - Dir] = int16_t(low(s.pending + side));
    s.pending = down;
    s.acc = e - (down + side);
}

// Whether pixels lowest .. lowest + 7 have level 0.
HALFTONE_STEP bool is_White_Byte(const uint8_t* in, int lowest) {
    uint32_t levels[2];
    memcpy(levels, in + lowest, sizeof levels);
    return (levels[0] | levels[1]) == 0;
}

// One pass of the plane over count pixels from pixel x (dot column d) in
// direction Dir, as run_Pass in diffusion.h does it for a column of one plane.
template <int Dir, bool Plain>
void run_One_Plane_Pass(Halftone_Engine& engine, const One_Plane_Level* levels, const Plane_Map& map,
                        const uint8_t* in, uint8_t* out, int x, int d, int count) {
    int16_t* const err = engine.err_Row[map.slot];
    One_Plane_State s{high(engine.err_Right[map.slot]), high(err[d + 1 - Dir]), 0};
    const int rep = engine.rep;
    uint32_t noise_Pos = engine.noise_Pos;
    uint32_t dots = 0, white = 0;
    // The columns go in runs that end with their output byte, whose bits are
    // kept in a register and stored once.
    int left = count * rep;
    int r = rep;
    while (left > 0) {
        const int n = columns_In_Byte<Dir>(d, left);
        const int d_First = d;
        left -= n;
        if (rep == 1) {  // one dot column per pixel, the road of every page: pixel x is dot column d
            if (n == 8 && is_White_Byte(in, Dir > 0 ? d : d - 7)) {
#pragma GCC unroll 8
                for (int k = 0; k < 8; ++k) one_Plane_White_Step<Dir, Plain>(s, levels[0], err, d + Dir * k);
                d += 8 * Dir;
                noise_Pos = (noise_Pos + 8) & 1023;
                white += 8;
                continue;  // no dot: nothing to store
            }
            if (n == 8 && noise_Pos <= 1024 - 8) {  // the byte's noise positions run without wrapping
#pragma GCC unroll 8
                for (int k = 0; k < 8; ++k) {
                    const int c = d + Dir * k;
                    one_Plane_Step<Dir, Plain>(s, levels[in[c]], err, c, noise_Pos + uint32_t(k));
                }
                d += 8 * Dir;
                noise_Pos = (noise_Pos + 8) & 1023;
            } else {
                for (const int d_End = d + Dir * n; d != d_End; d += Dir) {
                    one_Plane_Step<Dir, Plain>(s, levels[in[d]], err, d, noise_Pos);
                    noise_Pos = (noise_Pos + 1) & 1023;
                }
            }
        } else {
            for (int k = n; k > 0; --k, d += Dir) {
                one_Plane_Step<Dir, Plain>(s, levels[in[x]], err, d, noise_Pos);
                noise_Pos = (noise_Pos + 1) & 1023;
                if (--r == 0) {
                    r = rep;
                    x += Dir;
                }
            }
        }
        put_Bits<Dir>(out, dots, s.bits, d_First, n);
        s.bits = 0;
    }
    err[d + 1 - Dir] = int16_t(low(s.pending));  // the last column's entry
    engine.err_Right[map.slot] = int16_t(low(s.acc));
    engine.dot_Count[map.slot] += dots;
    engine.noise_Pos = noise_Pos;
    engine.one_Plane_Passes += 1;
    engine.white_Columns += white;
}

// A row of one plane on the one-plane pass from the engine's noise position:
// method 0 with a table set, or plain diffusion (set null). The engine's level
// records are laid out again only when the set or the input shift changed.
inline void diffuse_One_Plane_Row(Halftone_Engine& engine, const Table_Set* set, const Plane_Map& map,
                                  const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    const bool plain = set == nullptr;
    const int16_t shift = engine.shift_Other;
    if (engine.one_Plane_Shift != shift || engine.one_Plane_Set != set) {
        lay_Out_One_Plane_Levels(engine.one_Plane_Levels, set, shift);
        engine.one_Plane_Set = set;
        engine.one_Plane_Shift = shift;
    }
    const One_Plane_Level* levels = engine.one_Plane_Levels;
    const uint8_t* plane_In = in + int32_t(map.in_Plane) * engine.width;
    uint8_t* plane_Out = out + int32_t(map.out_Plane) * engine.plane_Bytes();
    const Row_Passes passes = passes_For(y, !plain && engine.both_Passes != 0);
    run_Passes(engine, &map, 1, passes, x0, count, [&](auto direction, int x, int d) {
        constexpr int dir = decltype(direction)::value;
        if (plain)
            run_One_Plane_Pass<dir, true>(engine, levels, map, plane_In, plane_Out, x, d, count);
        else
            run_One_Plane_Pass<dir, false>(engine, levels, map, plane_In, plane_Out, x, d, count);
    });
}

#undef HALFTONE_STEP

#endif

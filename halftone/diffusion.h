// Error diffusion shared by the kernels of every ink set: one plane's
// dot-column step, the rules that decide a dot, and the pass over a row, which
// the kernels instantiate for their planes.
//
// Error unit: a level L enters its plane as L << shift (4080 for full ink at
// shift 4) and a dot takes 4080 = 255 << 4 away, whatever the shift. The
// running error acc, the error entries and every share are signed 16-bit
// values: each sum is formed in 32 bits and wraps when it is stored.
//
// Shares: after its dot decision a dot column splits e = acc by the weight
// class of its level into a down share (the same column of the next row), a
// side share (the column just behind in scan order, next row) and the right
// share e - down - side, which acc carries to the next column in scan order,
// across pixels and rows. Each share is a sum of separately rounded shifts.
//
// Direction per row: the forward pass runs left to right, the backward pass
// right to left. Odd rows run forward and even rows backward, so each row
// starts at the edge where the row above ended; with both passes (method 0
// only) every row runs forward and then backward.
//
// Margins: the error row of a plane has width x rep + 2 entries; entry d + 1
// belongs to dot column d. The first column of a pass sends its side share
// into the entry just before it in scan order (entry 0 or width x rep + 1 for a
// full row); the pass's end fix-up folds that entry into the first column's
// entry and empties it.
#ifndef PELODRUN_HALFTONE_DIFFUSION_H
#define PELODRUN_HALFTONE_DIFFUSION_H

#include <stdint.h>

#include <type_traits>

#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"

// What a dot takes from its plane's accumulation.
constexpr int32_t dot_Value = 255 << 4;

// Levels below this, on both planes 0 and 1, share one dot decision.
constexpr int joint_Limit = 48;

// The store of a signed 16-bit value (two's-complement wrap).
inline int32_t wrap_16(int32_t v) { return int16_t(v); }

// Which planes of a kernel sit in which engine slot, input plane and output plane.
struct Plane_Map {
    int8_t slot;
    int8_t in_Plane;
    int8_t out_Plane;
};

// One plane while a pass runs, held in locals rather than in the engine.
struct Plane_Pass {
    const uint8_t* in;  // the plane's levels
    uint8_t* out;       // the plane's output bits
    int16_t* cell;      // error entry of the current dot column
    int32_t pending;    // next-row value of the entry just behind, not yet stored
    int32_t acc;        // running error
    uint32_t dots;      // dots set in this pass
};

// A threshold base that no accumulation reaches: a level 0 never gets a dot.
constexpr int32_t no_Dot_Base = 1 << 20;

// What one level reads for a dot column, looked up once per pixel.
struct Level_Terms {
    int32_t value;                // L << shift
    int32_t inked;                // 1 when L is not 0
    int32_t base;                 // threshold base; no_Dot_Base for a plane alone at level 0
    const int32_t* noise;         // noise row
    const Weight_Terms* weights;  // weight class
};

// Threshold-modulated diffusion: the threshold of a level is its noise at the
// current position plus its base, and it diffuses with its class. Selects_Row
// is false for the sets that read noise row 0 for every level.
template <bool Selects_Row>
struct Modulated_Rule {
    const Table_Set* set;
    int shift;

    void look_Up(int level, Level_Terms& t) const {
        t.base = set->base[level];
        t.noise = Threshold_Noise[Selects_Row ? set->noise_Row[level] : 0];
        t.weights = &Weight_Classes[set->weights[level]];
    }
    static int32_t threshold(const Level_Terms& t, uint32_t noise_Pos) { return t.noise[noise_Pos] + t.base; }
};

// Plain diffusion: threshold 0 and class k9 for every level.
struct Plain_Rule {
    int shift;

    void look_Up(int, Level_Terms& t) const {
        t.base = 0;
        t.weights = &Weight_Classes[k9];
    }
    static int32_t threshold(const Level_Terms& t, uint32_t) { return t.base; }
};

// Step 1 of a dot column: its level and what the rows above left for it.
inline void accumulate(Plane_Pass& p, int32_t value) { p.acc = wrap_16(p.acc + value + *p.cell); }

// Sets the bit of a dot (hit 1) or none (hit 0), without a branch.
inline void mark_Bit(Plane_Pass& p, int32_t hit, int32_t byte, int32_t bit) {
    p.out[byte] = uint8_t(p.out[byte] | (bit & -hit));
    p.dots += uint32_t(hit);
}

// The last step of a dot column: the shares of acc under class k. Each term
// is rounded down on its own (an arithmetic shift); keep the terms apart. The
// right share needs no wrap: the shares are fractions of e rounded down, so
// e - down - side lies between e and a few units above e x 3/8.
template <int Dir>
inline void diffuse(Plane_Pass& p, const Weight_Terms& k) {
    const int32_t e = p.acc;
    const int32_t quarter = e >> 2, eighth = e >> 3, sixteenth = e >> 4;
    const int32_t down = (quarter & k.down_Quarter) + (eighth & k.down_Eighth) + (sixteenth & k.down_Sixteenth);
    const int32_t side = (quarter & k.side_Quarter) + (eighth & k.side_Eighth) + (sixteenth & k.side_Sixteenth) +
                         (sixteenth & k.side_Sixteenth_Again);
    p.cell[-Dir] = int16_t(p.pending + side);  // the side target: its down share plus this side share
    p.pending = down;                          // this column's entry, completed by the next column
    p.acc = e - (down + side);
    p.cell += Dir;
}

// A plane that decides its dots alone: a dot when acc exceeds the threshold.
// A dot's acc is above the threshold (at least 0), so taking the dot's value
// away cannot leave 16 bits.
template <int Dir, class Rule>
inline void step_Alone(Plane_Pass& p, const Level_Terms& t, uint32_t noise_Pos, int32_t byte, int32_t bit) {
    const int32_t acc = p.acc;
    const bool hit = acc > Rule::threshold(t, noise_Pos);
    p.acc = hit ? acc - dot_Value : acc;
    mark_Bit(p, hit, byte, bit);
    diffuse<Dir>(p, *t.weights);
}

// The joint rule of planes 0 and 1 while both levels are below joint_Limit:
// one decision on the summed accumulations against the threshold of the summed
// level; the dot goes to plane 0 when its accumulation is strictly the larger,
// else to plane 1, never to a plane of level 0. Both diffuse with the class of
// the summed level. Plane 1 may take a dot with a negative acc, so its
// subtraction wraps.
template <int Dir, class Rule>
inline void step_Joint(Plane_Pass& p0, Plane_Pass& p1, const Level_Terms& sum, int32_t inked_0, int32_t inked_1,
                       uint32_t noise_Pos, int32_t byte, int32_t bit) {
    const int32_t over = int32_t(p0.acc + p1.acc > Rule::threshold(sum, noise_Pos));
    const int32_t to_0 = over & int32_t(p0.acc > p1.acc) & inked_0;
    const int32_t to_1 = over & (to_0 ^ 1) & inked_1;
    p0.acc -= dot_Value & -to_0;  // above 0 when it takes the dot
    p1.acc = wrap_16(p1.acc - (dot_Value & -to_1));
    mark_Bit(p0, to_0, byte, bit);
    mark_Bit(p1, to_1, byte, bit);
    diffuse<Dir>(p0, *sum.weights);
    diffuse<Dir>(p1, *sum.weights);
}

// The planes of one kernel at one dot column: an optional joint pair (planes 0
// and 1), then planes that decide alone with the colour rule (shift_Color and
// the set of planes 0 to 2), then planes with the other rule (shift_Other and
// the set of planes 3 to 5). plane[] follows that order.
template <class Colour_Rule, class Other_Rule, bool Joint, int Colour_Alone, int Other_Alone>
struct Diffusion_Column {
    static constexpr int pair = Joint ? 2 : 0;
    static constexpr int colour_Planes = pair + Colour_Alone;
    static constexpr int planes = colour_Planes + Other_Alone;

    Diffusion_Column(const Colour_Rule& colour, const Other_Rule& other)
        : colour(colour), other(other), plane(), terms(), sum(), joint_Now(false) {}

    Colour_Rule colour;
    Other_Rule other;
    Plane_Pass plane[planes];
    Level_Terms terms[planes];
    Level_Terms sum;  // the summed level of the joint pair
    bool joint_Now;   // the pixel's planes 0 and 1 are both below joint_Limit

    void load_Pixel(int x) {
#pragma GCC unroll 6
        for (int i = 0; i < planes; ++i) {
            const int level = plane[i].in[x];
            terms[i].value = level << (i < colour_Planes ? colour.shift : other.shift);
            terms[i].inked = level != 0;
            if (i < pair) continue;
            if (i < colour_Planes) colour.look_Up(level, terms[i]);
            else other.look_Up(level, terms[i]);
            if (level == 0) terms[i].base = no_Dot_Base;
        }
        if (Joint) {
            const int l0 = plane[0].in[x], l1 = plane[1].in[x];
            joint_Now = l0 < joint_Limit && l1 < joint_Limit;
            if (joint_Now) {
                colour.look_Up(l0 + l1, sum);
            } else {
                colour.look_Up(l0, terms[0]);
                colour.look_Up(l1, terms[1]);
                if (l0 == 0) terms[0].base = no_Dot_Base;
                if (l1 == 0) terms[1].base = no_Dot_Base;
            }
        }
    }

    template <int Dir>
    void step(uint32_t noise_Pos, int32_t byte, int32_t bit) {
#pragma GCC unroll 6
        for (int i = 0; i < planes; ++i) accumulate(plane[i], terms[i].value);
        if (Joint) {
            if (joint_Now) {
                step_Joint<Dir, Colour_Rule>(plane[0], plane[1], sum, terms[0].inked, terms[1].inked, noise_Pos, byte,
                                             bit);
            } else {
                step_Alone<Dir, Colour_Rule>(plane[0], terms[0], noise_Pos, byte, bit);
                step_Alone<Dir, Colour_Rule>(plane[1], terms[1], noise_Pos, byte, bit);
            }
        }
#pragma GCC unroll 6
        for (int i = pair; i < planes; ++i) {
            if (i < colour_Planes) step_Alone<Dir, Colour_Rule>(plane[i], terms[i], noise_Pos, byte, bit);
            else step_Alone<Dir, Other_Rule>(plane[i], terms[i], noise_Pos, byte, bit);
        }
    }
};

template <int Dir>
using Direction = std::integral_constant<int, Dir>;

// One pass of the column's planes over pixels count pixels from pixel x (dot
// column d) in direction Dir. The planes' state lives in a local copy of the
// column for the pass and goes back to the engine after it.
template <int Dir, class Column>
void run_Pass(Halftone_Engine& engine, Column column, const Plane_Map* map, int x, int d, int count) {
    for (int i = 0; i < Column::planes; ++i) {
        Plane_Pass& p = column.plane[i];
        p.cell = engine.err_Row[map[i].slot] + d + 1;
        p.pending = p.cell[-Dir];
        p.acc = engine.err_Right[map[i].slot];
        p.dots = 0;
    }
    const int rep = engine.rep;
    uint32_t noise_Pos = engine.noise_Pos;
    if (rep == 1) {  // one dot column per pixel, the road of every page
        for (int n = count; n > 0; --n, x += Dir, d += Dir) {
            column.load_Pixel(x);
            column.template step<Dir>(noise_Pos, d >> 3, 0x80 >> (d & 7));
            noise_Pos = (noise_Pos + 1) & 1023;
        }
    } else {
        for (int n = count; n > 0; --n, x += Dir) {
            column.load_Pixel(x);
            for (int r = rep; r > 0; --r, d += Dir) {
                column.template step<Dir>(noise_Pos, d >> 3, 0x80 >> (d & 7));
                noise_Pos = (noise_Pos + 1) & 1023;
            }
        }
    }
    engine.noise_Pos = noise_Pos;
    for (int i = 0; i < Column::planes; ++i) {
        const Plane_Pass& p = column.plane[i];
        p.cell[-Dir] = int16_t(p.pending);
        engine.err_Right[map[i].slot] = int16_t(p.acc);
        engine.dot_Count[map[i].slot] += p.dots;
    }
}

// Folds the margin entry that a pass's first column wrote into that column's
// entry, and empties the margin.
inline void fix_Up(Halftone_Engine& engine, const Plane_Map* map, int planes, int first_Entry, int margin) {
    for (int i = 0; i < planes; ++i) {
        int16_t* row = engine.err_Row[map[i].slot];
        row[first_Entry] = int16_t(row[first_Entry] + row[margin]);
        row[margin] = 0;
    }
}

// Which passes a row runs: method 0 may run both, plain diffusion one by parity.
struct Row_Passes {
    bool forward;
    bool backward;
};
inline Row_Passes passes_For(int16_t y, bool both) {
    const bool odd = (y & 1) != 0;
    return {odd || both, !odd || both};
}

// The passes of one row over pixels x0 .. x0 + count - 1, each followed by
// its end fix-up. pass(Direction<Dir>, first pixel, first dot column) does the
// pixel work, or nothing when the row has no table set.
template <class Pass>
void run_Passes(Halftone_Engine& engine, const Plane_Map* map, int planes, Row_Passes passes, int x0, int count,
                Pass&& pass) {
    const int rep = engine.rep;
    if (passes.forward) {
        pass(Direction<+1>{}, x0, x0 * rep);
        fix_Up(engine, map, planes, x0 * rep + 1, x0 * rep);
    }
    if (passes.backward) {
        const int end = (x0 + count) * rep;
        pass(Direction<-1>{}, x0 + count - 1, end - 1);
        fix_Up(engine, map, planes, end, end + 1);
    }
}

// Sets the input and output plane of each of the column's planes.
template <class Column>
void attach_Planes(Column& column, const Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in,
                   uint8_t* out) {
    for (int i = 0; i < Column::planes; ++i) {
        column.plane[i].in = in + int32_t(map[i].in_Plane) * engine.width;
        column.plane[i].out = out + int32_t(map[i].out_Plane) * engine.plane_Bytes();
    }
}

// A whole row of diffusion for a column whose rules are set: attaches the
// planes and runs the passes.
template <class Column>
void diffuse_Row(Halftone_Engine& engine, Column column, const Plane_Map* map, const uint8_t* in, uint8_t* out,
                 Row_Passes passes, int x0, int count) {
    attach_Planes(column, engine, map, in, out);
    run_Passes(engine, map, Column::planes, passes, x0, count, [&](auto direction, int x, int d) {
        run_Pass<decltype(direction)::value>(engine, column, map, x, d, count);
    });
}

// A row without a table set: no pixel work, only the end fix-ups.
inline void fix_Up_Row(Halftone_Engine& engine, const Plane_Map* map, int planes, Row_Passes passes, int x0,
                       int count) {
    run_Passes(engine, map, planes, passes, x0, count, [](auto, int, int) {});
}

// Runs f(rule) with the modulated rule of the set, its noise-row choice made
// once here.
template <class F>
void with_Modulated_Rule(const Table_Set& set, int shift, F&& f) {
    if (set.noise_Row) f(Modulated_Rule<true>{&set, shift});
    else f(Modulated_Rule<false>{&set, shift});
}

// The same for a kernel with two sets: f(colour_Rule, other_Rule).
template <class F>
void with_Modulated_Rules(const Table_Set& colour, int colour_Shift, const Table_Set& other, int other_Shift, F&& f) {
    with_Modulated_Rule(colour, colour_Shift, [&](auto colour_Rule) {
        with_Modulated_Rule(other, other_Shift, [&](auto other_Rule) { f(colour_Rule, other_Rule); });
    });
}

// Ordered dither of a kernel's planes: left to right, one dot column per
// pixel, a dot where the level exceeds the matrix entry. Output planes are
// (width + 7) / 8 bytes apart; no error row, running error or noise position
// is touched.
template <int Planes>
void dither_Row(Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y,
                int16_t x0, int16_t count) {
    const uint8_t* matrix_Row = engine.dither[engine.method == 2 ? 0 : 1][y & 15];
    const int32_t plane_Bytes = (int32_t(engine.width) + 7) / 8;
    const uint8_t* level[Planes];
    uint8_t* bits[Planes];
    uint32_t dots[Planes] = {};
    for (int i = 0; i < Planes; ++i) {
        level[i] = in + int32_t(map[i].in_Plane) * engine.width;
        bits[i] = out + int32_t(map[i].out_Plane) * plane_Bytes;
    }
    int column = x0 & 15;
    for (int x = x0; x < x0 + count; ++x) {
        const int entry = matrix_Row[column];
        column = (column + 1) & 15;
        const int32_t bit = 0x80 >> (x & 7);
#pragma GCC unroll 4
        for (int i = 0; i < Planes; ++i) {
            const int32_t hit = level[i][x] > entry;
            bits[i][x >> 3] = uint8_t(bits[i][x >> 3] | (bit & -hit));
            dots[i] += uint32_t(hit);
        }
    }
    for (int i = 0; i < Planes; ++i) engine.dot_Count[map[i].slot] += dots[i];
}

#endif

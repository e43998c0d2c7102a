// Error diffusion shared by the kernels of every ink set: one plane's
// dot-column step, the rules that decide a dot, and the pass over a row, which
// the kernels instantiate for their planes.
//
// Error unit: a level L enters its plane as L << shift (4080 for full ink at
// shift 4) and a dot takes 4080 = 255 << 4 away, whatever the shift. The
// running error acc, the error entries and every share are signed 16-bit
// values: each sum is formed in 32 bits and wraps when it is stored.
//
// Two-drop planes print 0, 1 or 2 drops per dot into a pair of output planes
// (one-drop and two-drop). Only the low seven bits of a level enter the
// accumulation, (L & 127) << shift, and one drop takes 4064 = 127 << 5 away.
// Levels 0 to 127 ask for 0 or 1 drop; 128 to 255 for 1 or 2, the low seven
// bits giving the share of dots with a second drop. Their thresholds and
// classes are read at the full level.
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
#include <string.h>

#include <type_traits>

#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"

// The per-dot-column helpers are always inlined into the pass loop: a call per
// column would move every plane's state through memory.
#define HALFTONE_STEP inline __attribute__((always_inline))

// What a dot takes from its plane's accumulation.
constexpr int32_t dot_Value = 255 << 4;

// What one drop takes from a two-drop plane's accumulation, and the bits of a
// level that such a plane accumulates.
constexpr int32_t drop_Value = 127 << 5;
constexpr int two_Drop_Level_Bits = 127;

// A threshold base that no 16-bit accumulation passes: a level 0 never gets a dot.
constexpr int32_t no_Dot_Threshold = 1 << 20;

// Levels below this, on both planes 0 and 1, share one dot decision.
constexpr int joint_Limit = 48;

// White columns: a dot column where every plane of a pass has level 0 gets
// no dot (level 0 never dots, alone or jointly) and diffuses acc with the
// class of level 0 (the joint class of the sum 0 is the same), whatever the
// noise. The passes run whole output bytes of white columns on that short
// step, which gives the same bits and the same state as the full one.

// The store of a signed 16-bit value (two's-complement wrap).
inline int32_t wrap_16(int32_t v) { return int16_t(v); }

// Which planes of a kernel sit in which engine slot, input plane and output
// plane; a two-drop plane writes its one drop to out_Plane and its two drops
// to two_Drop_Plane (-1 for a one-bit plane).
struct Plane_Map {
    int8_t slot;
    int8_t in_Plane;
    int8_t out_Plane;
    int8_t two_Drop_Plane = -1;
};

// One plane while a pass runs, held in locals rather than in the engine. The
// pointers stay fixed for the pass; the pass's column index moves.
struct Plane_Pass {
    const uint8_t* in;       // the plane's levels
    uint8_t* out;            // the plane's output bits
    int16_t* err;            // the plane's error row; entry d + 1 belongs to dot column d
    int32_t pending;         // next-row value of the entry just behind, not yet stored
    int32_t acc;             // running error
    uint32_t dots;           // dots set in this pass (drops on a two-drop plane)
    uint32_t bits;           // hits of the columns of the current output byte so far, the latest lowest
    uint8_t* two_Drop_Out;   // a two-drop plane's two-drop bits; unused on a one-bit plane
    uint32_t two_Drop_Bits;  // its marks of the current output byte, as bits
};

// Bit i reversed into bit 7 - i, and the number of bits set, per byte value.
struct Byte_Tables {
    uint8_t reversed[256];
    uint8_t ones[256];
};
constexpr Byte_Tables make_Byte_Tables() {
    Byte_Tables t{};
    for (int v = 0; v < 256; ++v) {
        int r = 0, n = 0;
        for (int i = 0; i < 8; ++i) {
            r |= ((v >> i) & 1) << (7 - i);
            n += (v >> i) & 1;
        }
        t.reversed[v] = uint8_t(r);
        t.ones[v] = uint8_t(n);
    }
    return t;
}
inline constexpr Byte_Tables byte_Tables = make_Byte_Tables();

// What one level reads in one plane group, laid out per row from the group's
// table set and input shift so that a dot column makes one look-up per plane.
// The class's terms are copied in: one pointer less to follow per dot column.
struct Level_Entry {
    int32_t value;         // L << shift
    int32_t base;          // threshold base; for L = 0 one that no accumulation passes
    const int32_t* noise;  // the level's noise row
    Weight_Terms weights;  // the level's weight class
};

// Lays out the 256 entries of a table set at an input shift; the bits of a
// level in level_Bits enter the accumulation.
inline void lay_Out_Levels(Level_Entry* entries, const Table_Set& set, int shift, int level_Bits = 255) {
    for (int level = 0; level < 256; ++level) {
        Level_Entry& e = entries[level];
        e.value = (level & level_Bits) << shift;
        e.base = level != 0 ? set.base[level] : no_Dot_Threshold;
        e.noise = Threshold_Noise[set.noise_Row ? set.noise_Row[level] : 0];
        e.weights = Weight_Classes[set.weights[level]];
    }
}

// Threshold-modulated diffusion: the threshold of a level is its noise at the
// current position plus its base, and it diffuses with its class.
struct Modulated_Rule {
    const Level_Entry* levels;  // not owned: the row's laid-out entries
    const Table_Set* set;       // what they are laid out from, and at which input shift
    int shift;

    int32_t value(int level) const { return levels[level].value; }
    int32_t threshold(int level, uint32_t noise_Pos) const {
        const Level_Entry& e = levels[level];
        return e.noise[noise_Pos] + e.base;
    }
    const Weight_Terms& weights(int level) const { return levels[level].weights; }
    void lay_Out(Level_Entry* entries) const { lay_Out_Levels(entries, *set, shift); }
};

// Plain diffusion: threshold 0 (none that a level 0 passes) and class k9 for
// every level. Its entries carry only the shifted level and that threshold.
struct Plain_Rule {
    const Level_Entry* levels;  // not owned: the row's laid-out entries
    const Table_Set* set;       // null: plain diffusion has none; the entries' input shift
    int shift;

    int32_t value(int level) const { return levels[level].value; }
    int32_t threshold(int level, uint32_t) const { return levels[level].base; }
    const Weight_Terms& weights(int) const { return Weight_Classes[k9]; }
    void lay_Out(Level_Entry* entries) const;
};

// Lays out the 256 entries of plain diffusion at an input shift, as lay_Out_Levels.
inline void lay_Out_Plain_Levels(Level_Entry* entries, int shift, int level_Bits = 255) {
    for (int level = 0; level < 256; ++level) {
        entries[level] = {(level & level_Bits) << shift, level != 0 ? 0 : no_Dot_Threshold, nullptr,
                          Weight_Classes[k9]};
    }
}
inline void Plain_Rule::lay_Out(Level_Entry* entries) const { lay_Out_Plain_Levels(entries, shift); }

// A one-bit rule read level by level straight from its table set (null:
// plain diffusion) and input shift, as its entries would be laid out: what
// the SSE2 road lays its own tables out from.
struct Set_Levels {
    const Table_Set* set;
    int shift;

    int32_t value(int level) const { return level << shift; }
    int32_t base(int level) const { return level == 0 ? no_Dot_Threshold : set ? set->base[level] : 0; }
    // The level's noise row; none for plain diffusion.
    const int32_t* noise_Row(int level) const {
        if (!set) return nullptr;
        return Threshold_Noise[set->noise_Row ? set->noise_Row[level] : 0];
    }
    const Weight_Terms& weights(int level) const { return Weight_Classes[set ? set->weights[level] : k9]; }
};

// The colour and the other rule of a row, and the entries they read on the
// scalar code, laid out when the scalar code first needs them: a row that
// runs wholly on the SSE2 road, which keeps tables of its own, lays none out.
template <class Rule>
struct Row_Rules {
    Row_Rules(const Table_Set* colour_Set, int colour_Shift, const Table_Set* other_Set, int other_Shift)
        : colour{entries[0], colour_Set, colour_Shift}, other{entries[1], other_Set, other_Shift} {}
    Row_Rules(const Row_Rules&) = delete;
    Row_Rules& operator=(const Row_Rules&) = delete;

    // Lays out the entries of the colour rule (colour_Planes) and of the other
    // rule (other_Planes), each once.
    void ready_For_Scalar(bool colour_Planes, bool other_Planes) {
        if (colour_Planes && !laid_Out[0]) colour.lay_Out(entries[0]);
        if (other_Planes && !laid_Out[1]) other.lay_Out(entries[1]);
        laid_Out[0] = laid_Out[0] || colour_Planes;
        laid_Out[1] = laid_Out[1] || other_Planes;
    }

    Rule colour, other;

private:
    bool laid_Out[2] = {false, false};
    Level_Entry entries[2][256];
};

// A rule of two-drop planes: Rule's threshold and class at the full level, on
// entries laid out with two_Drop_Level_Bits.
template <class Rule>
struct Two_Drop : Rule {};

template <class Rule>
constexpr bool is_Two_Drop = false;
template <class Rule>
constexpr bool is_Two_Drop<Two_Drop<Rule>> = true;

// Step 1 of dot column d: the level and what the rows above left for it.
HALFTONE_STEP void accumulate(Plane_Pass& p, int32_t value, int d) {
    p.acc = wrap_16(p.acc + (value + p.err[d + 1]));  // acc last: one add on the chain from column to column
}

// Records a dot (hit 1) or none (hit 0) of the current output byte; the pass
// stores the byte once its columns are done.
HALFTONE_STEP void mark_Bit(Plane_Pass& p, int32_t hit) { p.bits = p.bits + p.bits + uint32_t(hit); }

// Stores the hits of n dot columns that the pass took from dot column d_First
// in direction Dir, all in output byte d_First / 8, and counts them: put_Bits
// for any plane's bits, store_Bits for a Plane_Pass, which it then clears.
template <int Dir>
HALFTONE_STEP void put_Bits(uint8_t* out, uint32_t& dots, uint32_t bits, int d_First, int n) {
    const int s = d_First & 7;
    const uint32_t v = Dir > 0 ? bits << (8 - s - n) : uint32_t(byte_Tables.reversed[bits]) >> (s + 1 - n);
    out[d_First >> 3] = uint8_t(out[d_First >> 3] | v);
    dots += byte_Tables.ones[v];
}
template <int Dir>
HALFTONE_STEP void store_Bits(Plane_Pass& p, int d_First, int n) {
    put_Bits<Dir>(p.out, p.dots, p.bits, d_First, n);
    p.bits = 0;
}
// The same for a two-drop plane: a two-drop dot counts two drops.
template <int Dir>
HALFTONE_STEP void store_Two_Drop_Bits(Plane_Pass& p, int d_First, int n) {
    uint32_t two_Drop_Dots = 0;
    put_Bits<Dir>(p.two_Drop_Out, two_Drop_Dots, p.two_Drop_Bits, d_First, n);
    p.dots += 2 * two_Drop_Dots;
    p.two_Drop_Bits = 0;
    store_Bits<Dir>(p, d_First, n);
}

// The last step of dot column d: the shares of acc under class k. Each term
// is rounded down on its own (an arithmetic shift); keep the terms apart. The
// right share needs no wrap: the shares are fractions of e rounded down, so
// e - down - side lies between e and a few units above e x 3/8.
template <int Dir>
HALFTONE_STEP void diffuse(Plane_Pass& p, const Weight_Terms& k, int d) {
    const int32_t e = p.acc;
    const int32_t quarter = e >> 2, eighth = e >> 3, sixteenth = e >> 4;
    const int32_t down = ((quarter & k.down_Quarter) + (eighth & k.down_Eighth)) + (sixteenth & k.down_Sixteenth);
    const int32_t side = ((quarter & k.side_Quarter) + (eighth & k.side_Eighth)) + (sixteenth & k.side_Sixteenth);
    p.err[d + 1 - Dir] = int16_t(p.pending + side);  // the side target: its down share plus this side share
    p.pending = down;                                // this column's entry, completed by the next column
    p.acc = e - (down + side);
}

// A plane that decides its dots alone: a dot when acc exceeds the threshold
// (never at level 0). A dot's acc is above the threshold (at least 0), so
// taking the dot's value away cannot leave 16 bits.
template <int Dir, class Rule>
HALFTONE_STEP void step_Alone(Plane_Pass& p, const Rule& rule, int level, uint32_t noise_Pos, int d) {
    const int32_t acc = p.acc;
    const bool hit = acc > rule.threshold(level, noise_Pos);
    p.acc = hit ? acc - dot_Value : acc;
    mark_Bit(p, hit);
    diffuse<Dir>(p, rule.weights(level), d);
}

// The drops of a two-drop dot from its level and whether it passed its
// threshold (hit 1): passing gives a level of 128 or more two drops and a
// lower level one; not passing gives the higher levels one and the lower none.
struct Drops {
    int32_t one, two;
};
HALFTONE_STEP Drops drops_Of(int level, int32_t hit) {
    const int32_t high = level >> 7;
    return {hit ^ high, hit & high};
}

// A two-drop plane: passing the threshold (never at level 0) adds a drop and
// takes a drop's value away. A passing acc is above the threshold (at least
// 0), so the subtraction stays in 16 bits.
template <int Dir, class Rule>
HALFTONE_STEP void step_Two_Drop(Plane_Pass& p, const Rule& rule, int level, uint32_t noise_Pos, int d) {
    const int32_t acc = p.acc;
    const int32_t hit = acc > rule.threshold(level, noise_Pos);
    const Drops drops = drops_Of(level, hit);
    p.acc = hit ? acc - drop_Value : acc;
    mark_Bit(p, drops.one);
    p.two_Drop_Bits = p.two_Drop_Bits + p.two_Drop_Bits + uint32_t(drops.two);
    diffuse<Dir>(p, rule.weights(level), d);
}

// The joint rule of planes 0 and 1 while both levels are below joint_Limit:
// one decision on the summed accumulations against the threshold of the summed
// level; the dot goes to plane 0 when its accumulation is strictly the larger,
// else to plane 1, never to a plane of level 0. Both diffuse with the class of
// the summed level. Plane 1 may take a dot with a negative acc, so its
// subtraction wraps. (At the sum 0 the threshold is the no-dot one, which
// changes nothing: a plane of level 0 never takes the dot.)
template <int Dir, class Rule>
HALFTONE_STEP void step_Joint(Plane_Pass& p0, Plane_Pass& p1, const Rule& rule, int level_0, int level_1,
                              uint32_t noise_Pos, int d) {
    const int sum = level_0 + level_1;
    const int32_t over = int32_t(p0.acc + p1.acc > rule.threshold(sum, noise_Pos));
    const int32_t to_0 = over & int32_t(p0.acc > p1.acc) & int32_t(level_0 != 0);
    const int32_t to_1 = over & (to_0 ^ 1) & int32_t(level_1 != 0);
    p0.acc -= dot_Value & -to_0;  // above 0 when it takes the dot
    p1.acc = wrap_16(p1.acc - (dot_Value & -to_1));
    mark_Bit(p0, to_0);
    mark_Bit(p1, to_1);
    const Weight_Terms& k = rule.weights(sum);
    diffuse<Dir>(p0, k, d);
    diffuse<Dir>(p1, k, d);
}

// The planes of one kernel at one dot column: an optional joint pair (planes 0
// and 1), then planes that decide alone with the colour rule (shift_Color and
// the set of planes 0 to 2), then planes with the other rule (shift_Other and
// the set of planes 3 to 5). plane[] follows that order. A plane whose rule is
// a Two_Drop rule is a two-drop plane.
template <class Colour_Rule, class Other_Rule, bool Joint, int Colour_Alone, int Other_Alone>
struct Diffusion_Column {
    static constexpr int pair = Joint ? 2 : 0;
    static constexpr int colour_Planes = pair + Colour_Alone;
    static constexpr int planes = colour_Planes + Other_Alone;

    Diffusion_Column(const Colour_Rule& colour, const Other_Rule& other) : colour(colour), other(other), plane() {}

    Colour_Rule colour;
    Other_Rule other;
    Plane_Pass plane[planes];

    // Dot column d of pixel x: every plane accumulates, then each decides and diffuses.
    template <int Dir>
    HALFTONE_STEP void step(int x, int d, uint32_t noise_Pos) {
        int level[planes];
        accumulate_From<0>(level, x, d);
        if constexpr (Joint) {
            if (level[0] < joint_Limit && level[1] < joint_Limit) {
                step_Joint<Dir>(plane[0], plane[1], colour, level[0], level[1], noise_Pos, d);
            } else {
                step_Alone<Dir>(plane[0], colour, level[0], noise_Pos, d);
                step_Alone<Dir>(plane[1], colour, level[1], noise_Pos, d);
            }
        }
        decide_From<Dir, pair>(level, noise_Pos, d);
    }

    // Stores every plane's hits of the current output byte.
    template <int Dir>
    HALFTONE_STEP void store(int d_First, int n) {
        store_From<Dir, 0>(d_First, n);
    }

    // Whether pixels lowest .. lowest + 7 have level 0 on every plane.
    HALFTONE_STEP bool is_White(int lowest) const {
        uint32_t any = 0;
        for (int i = 0; i < planes; ++i) {
            uint32_t levels[2];
            memcpy(levels, plane[i].in + lowest, sizeof levels);
            any |= levels[0] | levels[1];
        }
        return any == 0;
    }
    // Dot column d of a white column on every plane: the entry's error into
    // acc and acc's shares by the class of level 0; the column's hits (none)
    // are not marked, so it serves whole white output bytes only.
    template <int Dir>
    HALFTONE_STEP void white_Step(int d) {
        white_From<Dir, 0>(d);
    }

private:
    // The rule of plane I: the colour rule for the colour planes, else the other.
    template <int I>
    const auto& rule() const {
        if constexpr (I < colour_Planes)
            return colour;
        else
            return other;
    }
    template <int I>
    static constexpr bool two_Drop_Plane = I < colour_Planes ? is_Two_Drop<Colour_Rule> : is_Two_Drop<Other_Rule>;

    // Planes I and up, one after the other, each laid out on its own.
    template <int I>
    HALFTONE_STEP void accumulate_From(int* level, int x, int d) {
        if constexpr (I < planes) {
            level[I] = plane[I].in[x];
            accumulate(plane[I], rule<I>().value(level[I]), d);
            accumulate_From<I + 1>(level, x, d);
        }
    }
    template <int Dir, int I>
    HALFTONE_STEP void decide_From(const int* level, uint32_t noise_Pos, int d) {
        if constexpr (I < planes) {
            if constexpr (two_Drop_Plane<I>)
                step_Two_Drop<Dir>(plane[I], rule<I>(), level[I], noise_Pos, d);
            else
                step_Alone<Dir>(plane[I], rule<I>(), level[I], noise_Pos, d);
            decide_From<Dir, I + 1>(level, noise_Pos, d);
        }
    }
    template <int Dir, int I>
    HALFTONE_STEP void white_From(int d) {
        if constexpr (I < planes) {
            accumulate(plane[I], 0, d);
            diffuse<Dir>(plane[I], rule<I>().weights(0), d);
            white_From<Dir, I + 1>(d);
        }
    }
    template <int Dir, int I>
    HALFTONE_STEP void store_From(int d_First, int n) {
        if constexpr (I < planes) {
            if constexpr (two_Drop_Plane<I>)
                store_Two_Drop_Bits<Dir>(plane[I], d_First, n);
            else
                store_Bits<Dir>(plane[I], d_First, n);
            store_From<Dir, I + 1>(d_First, n);
        }
    }
};

template <int Dir>
using Direction = std::integral_constant<int, Dir>;

// How many of the `left` dot columns from dot column d, in direction Dir, lie
// in d's output byte: a pass runs its columns in such runs.
template <int Dir>
HALFTONE_STEP int columns_In_Byte(int d, int left) {
    const int room = Dir > 0 ? 8 - (d & 7) : (d & 7) + 1;
    return left < room ? left : room;
}

// One pass of the column's planes over count pixels from pixel x (dot column
// d) in direction Dir. The planes' state lives in a local copy of the column
// for the pass and goes back to the engine after it.
template <int Dir, class Column>
void run_Pass(Halftone_Engine& engine, Column column, const Plane_Map* map, int x, int d, int count) {
    for (int i = 0; i < Column::planes; ++i) {
        Plane_Pass& p = column.plane[i];
        p.err = engine.err_Row[map[i].slot];
        p.pending = p.err[d + 1 - Dir];
        p.acc = engine.err_Right[map[i].slot];
        p.dots = 0;
        p.bits = 0;
        p.two_Drop_Bits = 0;
    }
    const int rep = engine.rep;
    uint32_t noise_Pos = engine.noise_Pos;
    // The columns go in runs that end with their output byte, whose bits are
    // kept in registers and stored once.
    int left = count * rep;
    int r = rep;
    uint32_t white = 0;
    while (left > 0) {
        const int n = columns_In_Byte<Dir>(d, left);
        const int d_First = d;
        left -= n;
        if (rep == 1) {  // one dot column per pixel, the road of every page: pixel x is dot column d
            if (n == 8 && column.is_White(Dir > 0 ? d : d - 7)) {
                for (const int d_End = d + 8 * Dir; d != d_End; d += Dir) column.template white_Step<Dir>(d);
                x = d;
                noise_Pos = (noise_Pos + 8) & 1023;
                white += 8;
                continue;  // no dot: nothing to store
            }
            const int d_End = d + Dir * n;
            for (; d != d_End; d += Dir) {
                column.template step<Dir>(d, d, noise_Pos);
                noise_Pos = (noise_Pos + 1) & 1023;
            }
            x = d;
        } else {
            for (int k = n; k > 0; --k, d += Dir) {
                column.template step<Dir>(x, d, noise_Pos);
                noise_Pos = (noise_Pos + 1) & 1023;
                if (--r == 0) {
                    r = rep;
                    x += Dir;
                }
            }
        }
        column.template store<Dir>(d_First, n);
    }
    engine.noise_Pos = noise_Pos;
    engine.road_Passes[0] += Column::planes;
    engine.white_Columns += white;
    for (int i = 0; i < Column::planes; ++i) {
        const Plane_Pass& p = column.plane[i];
        p.err[d + 1 - Dir] = int16_t(p.pending);  // the last column's entry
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

// Sets the input and output planes of each of the column's planes.
template <class Column>
void attach_Planes(Column& column, const Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in,
                   uint8_t* out) {
    for (int i = 0; i < Column::planes; ++i) {
        column.plane[i].in = in + int32_t(map[i].in_Plane) * engine.width;
        column.plane[i].out = out + int32_t(map[i].out_Plane) * engine.plane_Bytes();
        column.plane[i].two_Drop_Out =
            map[i].two_Drop_Plane < 0 ? nullptr : out + int32_t(map[i].two_Drop_Plane) * engine.plane_Bytes();
    }
}

// A whole row of diffusion for a column whose rules are set: attaches the
// planes and runs the passes from the noise position noise_Start.
template <class Column>
void diffuse_Row(Halftone_Engine& engine, Column column, const Plane_Map* map, const uint8_t* in, uint8_t* out,
                 Row_Passes passes, int x0, int count, uint32_t noise_Start) {
    engine.noise_Pos = noise_Start;
    attach_Planes(column, engine, map, in, out);
    run_Passes(engine, map, Column::planes, passes, x0, count, [&](auto direction, int x, int d) {
        run_Pass<decltype(direction)::value>(engine, column, map, x, d, count);
    });
}

// Planes that decide alone share nothing but the noise position, which moves
// the same way for each: they run the row in groups of at most alone_Group
// planes, one group after the other, each from the row's noise start. (On
// 32-bit x86 four planes at once spill their state to the stack; small groups
// keep it in registers and still overlap the planes' dependency chains.)
constexpr int alone_Group = 2;

template <int Colour_Alone, int Other_Alone, class Colour_Rule, class Other_Rule>
void diffuse_Alone_Groups(Halftone_Engine& engine, const Colour_Rule& colour, const Other_Rule& other,
                          const Plane_Map* map, const uint8_t* in, uint8_t* out, Row_Passes passes, int x0, int count,
                          uint32_t noise_Start) {
    if constexpr (Colour_Alone + Other_Alone > 0) {
        constexpr int c = Colour_Alone < alone_Group ? Colour_Alone : alone_Group;
        constexpr int o = Other_Alone < alone_Group - c ? Other_Alone : alone_Group - c;
        diffuse_Row(engine, Diffusion_Column<Colour_Rule, Other_Rule, false, c, o>{colour, other}, map, in, out, passes,
                    x0, count, noise_Start);
        diffuse_Alone_Groups<Colour_Alone - c, Other_Alone - o>(engine, colour, other, map + c + o, in, out, passes, x0,
                                                                count, noise_Start);
    }
}

// The planes that decide alone on the SSE2 road (vector_diffusion.h): the same
// rows as diffuse_Alone_Groups, bit for bit, several planes at once.
template <class Rule, int Colour_Alone, int Other_Alone>
void diffuse_Alone_Vector(Halftone_Engine& engine, Row_Rules<Rule>& rules, const Plane_Map* map, const uint8_t* in,
                          uint8_t* out, Row_Passes passes, int x0, int count, uint32_t noise_Start);

// The joint pair with the alone planes after it in one group on the SSE2 road;
// false, with nothing done, when the lanes cannot follow the rules exactly.
template <class Rule, int Colour_Alone, int Other_Alone>
bool diffuse_Joint_Vector(Halftone_Engine& engine, const Rule& colour, const Rule& other, const Plane_Map* map,
                          const uint8_t* in, uint8_t* out, Row_Passes passes, int x0, int count, uint32_t noise_Start);

// A row of a kernel's planes: the joint pair first, when there is one, then
// the planes that decide alone, on the engine's road. The SSE2 road runs the
// pair and the alone planes as one group when it can.
template <class Rule, bool Joint, int Colour_Alone, int Other_Alone>
void diffuse_Row_In_Groups(Halftone_Engine& engine, Row_Rules<Rule>& rules, const Plane_Map* map, const uint8_t* in,
                           uint8_t* out, Row_Passes passes, int x0, int count) {
    constexpr bool colour_Planes = Joint || Colour_Alone > 0, other_Planes = Other_Alone > 0;
    const uint32_t noise_Start = engine.noise_Pos;
    if constexpr (Joint) {
        if (engine.use_Vector && diffuse_Joint_Vector<Rule, Colour_Alone, Other_Alone>(
                                     engine, rules.colour, rules.other, map, in, out, passes, x0, count, noise_Start)) {
            return;
        }
        rules.ready_For_Scalar(colour_Planes, other_Planes);
        diffuse_Row(engine, Diffusion_Column<Rule, Rule, true, 0, 0>{rules.colour, rules.other}, map, in, out, passes,
                    x0, count, noise_Start);
        map += 2;
    }
    if (engine.use_Vector) {
        diffuse_Alone_Vector<Rule, Colour_Alone, Other_Alone>(engine, rules, map, in, out, passes, x0, count,
                                                              noise_Start);
    } else {
        rules.ready_For_Scalar(colour_Planes, other_Planes);
        diffuse_Alone_Groups<Colour_Alone, Other_Alone>(engine, rules.colour, rules.other, map, in, out, passes, x0,
                                                        count, noise_Start);
    }
}

// A row without a table set: no pixel work, only the end fix-ups.
inline void fix_Up_Row(Halftone_Engine& engine, const Plane_Map* map, int planes, Row_Passes passes, int x0,
                       int count) {
    run_Passes(engine, map, planes, passes, x0, count, [](auto, int, int) {});
}

// Method 0 for a kernel's planes: each plane group's rule from its set and
// shift, and the row diffused; with no set (colour_Set null) the row gets its
// end fix-ups only.
template <bool Joint, int Colour_Alone, int Other_Alone>
void diffuse_Modulated_Row(Halftone_Engine& engine, const Table_Set* colour_Set, const Table_Set* other_Set,
                           const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                           int16_t count) {
    using Column = Diffusion_Column<Modulated_Rule, Modulated_Rule, Joint, Colour_Alone, Other_Alone>;
    const Row_Passes passes = passes_For(y, engine.both_Passes != 0);
    if (!colour_Set) {
        fix_Up_Row(engine, map, Column::planes, passes, x0, count);
        return;
    }
    Row_Rules<Modulated_Rule> rules(colour_Set, engine.shift_Color, other_Set, engine.shift_Other);
    diffuse_Row_In_Groups<Modulated_Rule, Joint, Colour_Alone, Other_Alone>(engine, rules, map, in, out, passes, x0,
                                                                            count);
}

// Method 1 for a kernel's planes: plain diffusion, every plane alone, one pass
// by the parity of the row.
template <int Colour_Alone, int Other_Alone>
void diffuse_Plain_Row(Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y,
                       int16_t x0, int16_t count) {
    Row_Rules<Plain_Rule> rules(nullptr, engine.shift_Color, nullptr, engine.shift_Other);
    diffuse_Row_In_Groups<Plain_Rule, false, Colour_Alone, Other_Alone>(engine, rules, map, in, out,
                                                                        passes_For(y, false), x0, count);
}

// Ordered dither of a kernel's planes: left to right, one dot column per
// pixel, a dot where the level exceeds the matrix entry. The first
// Two_Drop_Planes planes of the map are two-drop planes: their doubled low
// seven bits (2L - 256 from 128 up, else 2L) meet the entry, and the drops
// follow drops_Of. Pixel x0 + i goes to dot column first_Column + i of planes
// plane_Spacing bytes apart. No error row, running error or noise position is
// touched.
template <int Planes, int Two_Drop_Planes = 0>
void dither_Row(Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                int16_t count, int32_t plane_Spacing, int first_Column) {
    const uint8_t* matrix_Row = engine.dither[engine.method == 2 ? 0 : 1][y & 15];
    const uint8_t* level[Planes];
    uint8_t* bits[Planes];
    uint8_t* two_Drop_Bits[Two_Drop_Planes > 0 ? Two_Drop_Planes : 1];
    uint32_t dots[Planes] = {};
    for (int i = 0; i < Planes; ++i) {
        level[i] = in + int32_t(map[i].in_Plane) * engine.width;
        bits[i] = out + int32_t(map[i].out_Plane) * plane_Spacing;
        if (i < Two_Drop_Planes) two_Drop_Bits[i] = out + int32_t(map[i].two_Drop_Plane) * plane_Spacing;
    }
    int column = x0 & 15;
    for (int x = x0, d = first_Column; x < x0 + count; ++x, ++d) {
        const int entry = matrix_Row[column];
        column = (column + 1) & 15;
        const int32_t bit = 0x80 >> (d & 7);
#pragma GCC unroll 4
        for (int i = 0; i < Two_Drop_Planes; ++i) {
            const int l = level[i][x];
            const Drops drops = drops_Of(l, int32_t(((l & two_Drop_Level_Bits) << 1) > entry));
            bits[i][d >> 3] = uint8_t(bits[i][d >> 3] | (bit & -drops.one));
            two_Drop_Bits[i][d >> 3] = uint8_t(two_Drop_Bits[i][d >> 3] | (bit & -drops.two));
            dots[i] += uint32_t(drops.one + 2 * drops.two);
        }
#pragma GCC unroll 4
        for (int i = Two_Drop_Planes; i < Planes; ++i) {
            const int32_t hit = level[i][x] > entry;
            bits[i][d >> 3] = uint8_t(bits[i][d >> 3] | (bit & -hit));
            dots[i] += uint32_t(hit);
        }
    }
    for (int i = 0; i < Planes; ++i) engine.dot_Count[map[i].slot] += dots[i];
}

// A kernel with the four methods (one, three and four inks): method 0 with the
// given sets (colour_Set null: none), plain diffusion, the ordered dithers;
// any other method leaves the cleared row.
template <bool Joint, int Colour_Alone, int Other_Alone>
void halftone_By_Method(Halftone_Engine& engine, const Table_Set* colour_Set, const Table_Set* other_Set,
                        const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    constexpr int colour_Planes = (Joint ? 2 : 0) + Colour_Alone;
    // clang-format off
    switch (engine.method) {
    case 0:
        diffuse_Modulated_Row<Joint, Colour_Alone, Other_Alone>(engine, colour_Set, other_Set, map, in, out, y, x0,
                                                                count);
        break;
    case 1: diffuse_Plain_Row<colour_Planes, Other_Alone>(engine, map, in, out, y, x0, count); break;
    case 2:
    case 3:  // planes (width + 7) / 8 bytes apart, pixel x in dot column x, whatever rep is
        dither_Row<colour_Planes + Other_Alone>(engine, map, in, out, y, x0, count,
                                                (int32_t(engine.width) + 7) / 8, x0);
        break;
    default: break;
    }
    // clang-format on
}

// Method 0 of a two-drop kernel, on the scalar road (the SSE2 road has no
// two-drop lanes): the colour planes are two-drop planes of colour_Set; the
// other planes are one-bit planes of other_Set or, with Other_Two_Drop,
// two-drop planes of it. One pass by the parity of the row, whatever
// both_Passes holds; with no set (colour_Set null) only the end fix-ups.
template <bool Other_Two_Drop, int Colour_Alone, int Other_Alone>
void diffuse_Two_Drop_Row(Halftone_Engine& engine, const Table_Set* colour_Set, const Table_Set* other_Set,
                          const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y, int16_t x0, int16_t count) {
    const Row_Passes passes = passes_For(y, false);
    if (!colour_Set) {
        fix_Up_Row(engine, map, Colour_Alone + Other_Alone, passes, x0, count);
        return;
    }
    using Other_Rule = std::conditional_t<Other_Two_Drop, Two_Drop<Modulated_Rule>, Modulated_Rule>;
    Level_Entry colour_Levels[256], other_Levels[256];
    lay_Out_Levels(colour_Levels, *colour_Set, engine.shift_Color, two_Drop_Level_Bits);
    if constexpr (Other_Alone > 0)
        lay_Out_Levels(other_Levels, *other_Set, engine.shift_Other, Other_Two_Drop ? two_Drop_Level_Bits : 255);
    const Modulated_Rule colour{colour_Levels, colour_Set, engine.shift_Color};
    const Modulated_Rule other{other_Levels, other_Set, engine.shift_Other};
    diffuse_Alone_Groups<Colour_Alone, Other_Alone>(engine, Two_Drop<Modulated_Rule>{colour}, Other_Rule{other}, map,
                                                    in, out, passes, x0, count, engine.noise_Pos);
}

// Method 1 of a two-drop kernel: plain diffusion, the colour planes two-drop
// planes and the other planes one-bit planes, one pass by the parity of the row.
template <int Colour_Alone, int Other_Alone>
void diffuse_Plain_Two_Drop_Row(Halftone_Engine& engine, const Plane_Map* map, const uint8_t* in, uint8_t* out,
                                int16_t y, int16_t x0, int16_t count) {
    Level_Entry colour_Levels[256], other_Levels[256];
    lay_Out_Plain_Levels(colour_Levels, engine.shift_Color, two_Drop_Level_Bits);
    if constexpr (Other_Alone > 0) lay_Out_Plain_Levels(other_Levels, engine.shift_Other);
    const Plain_Rule colour{colour_Levels, nullptr, engine.shift_Color};
    const Plain_Rule other{other_Levels, nullptr, engine.shift_Other};
    diffuse_Alone_Groups<Colour_Alone, Other_Alone>(engine, Two_Drop<Plain_Rule>{colour}, other, map, in, out,
                                                    passes_For(y, false), x0, count, engine.noise_Pos);
}

// A two-drop kernel with the four methods (four inks): method 0 with the
// given sets (colour_Set null: none), plain diffusion, the ordered dithers,
// the colour planes two-drop planes; any other method leaves the cleared row.
// The dithers write pixel x0 + i to dot column x0 x rep + i, planes
// plane_Bytes() apart as in the other methods.
template <int Colour_Alone, int Other_Alone>
void halftone_Two_Drop_By_Method(Halftone_Engine& engine, const Table_Set* colour_Set, const Table_Set* other_Set,
                                 const Plane_Map* map, const uint8_t* in, uint8_t* out, int16_t y, int16_t x0,
                                 int16_t count) {
    // clang-format off
    switch (engine.method) {
    case 0:
        diffuse_Two_Drop_Row<false, Colour_Alone, Other_Alone>(engine, colour_Set, other_Set, map, in, out, y, x0,
                                                               count);
        break;
    case 1: diffuse_Plain_Two_Drop_Row<Colour_Alone, Other_Alone>(engine, map, in, out, y, x0, count); break;
    case 2:
    case 3:
        dither_Row<Colour_Alone + Other_Alone, Colour_Alone>(engine, map, in, out, y, x0, count, engine.plane_Bytes(),
                                                             x0 * engine.rep);
        break;
    default: break;
    }
    // clang-format on
}

#undef HALFTONE_STEP

#include "halftone/vector_diffusion.h"

#endif

// A slow, literal model of the halftone kernels for the tests to compare the
// engine against: every entry read and written where the algorithm says, every
// share by floor division, no shared code with the kernels. It reads only the
// constant tables, which tables_test.cpp checks on their own.
#ifndef PELODRUN_TESTS_HALFTONE_REFERENCE_MODEL_H
#define PELODRUN_TESTS_HALFTONE_REFERENCE_MODEL_H

#include <stdint.h>

#include <vector>

#include "halftone/halftone_tables.h"

namespace model {

// Keeps the low 16 bits, so 40000 comes back as -25536. Sums run in 32 bits and pass through here
// on their way into err or acc, so they wrap at the store.
inline int16_t s16(int32_t v) { return int16_t(v); }

// e divided by 2^n, rounded toward minus infinity.
inline int32_t floor_Div(int32_t e, int n) {
    const int32_t d = 1 << n;
    // Division truncates toward zero, so a negative e is rounded up in magnitude and negated: -17
    // with n = 4 gives (17 + 15) / 16 = 2, hence -2, where -17 / 16 would be -1.
    return e >= 0 ? e / d : -((-e + d - 1) / d);
}

// The shares of e under class k, term by term.
inline void split(int32_t e, Weight_Class k, int32_t& down, int32_t& side) {
    // Each quotient is rounded before any are added. For e = 17 under k3, q8 is 2 and q16 is 1, so
    // down is 2, side is 3, and 12 stays with the caller.
    const int32_t q4 = floor_Div(e, 2), q8 = floor_Div(e, 3), q16 = floor_Div(e, 4);
    down = side = 0;
    // clang-format off
    switch (k) {
    case k1: down = q16; side = 2 * q16; break;
    case k2: down = q8; side = q8; break;
    case k3: down = q8; side = q8 + q16; break;
    case k4: down = q8; side = q4; break;
    case k5: down = q8; side = q4 + q16; break;
    case k6: down = q8; side = q4 + q8; break;
    case k7: down = q8 + q16; side = q4 + q16; break;
    case k8: down = q8 + q16; side = q4 + q8; break;
    case k9: down = q4; side = q4; break;
    case k10: down = q4; side = q4 + q16; break;
    case k11: down = q4; side = q4 + q8; break;
    case k12: down = q4 + q16; side = q4 + q16; break;
    }
    // clang-format on
}

// One table set as the model reads it.
struct Set {
    const int32_t* base;
    const uint32_t* rows;  // null: noise row 0
    const Weight_Class* map;
};
// Numbers without a set yield null pointers that must not be read through; sets returns false for
// them, and passes then skips the columns.
inline Set set_S(int n) {
    switch (n) {
        case 1: return {Base_S1, Noise_Row_S1, W1};
        case 4: return {Base_S4, Noise_Row_S4, W4};
        case 5: return {Base_S5, Noise_Row_S5, W5};
        case 6: return {Base_S6, nullptr, W6};
        case 7: return {Base_S7, nullptr, W7};
        default: return {nullptr, nullptr, nullptr};
    }
}

// One dot column of a plane as the model computed it.
struct Trace {
    int d, level;
    int32_t acc;  // after accumulating
    int32_t threshold;
    int dot;
    int32_t down, side;
    int32_t right;  // acc after the column
    bool operator==(const Trace& o) const {
        return d == o.d && level == o.level && acc == o.acc && threshold == o.threshold && dot == o.dot &&
               down == o.down && side == o.side && right == o.right;
    }
};

// err, acc and dots outlive a call to row, so rows must come in order of y: in diffusion, what one
// row leaves in acc starts the next. A single pass runs forward on odd rows and backward on even
// ones, so the next row begins at the end where the last one stopped.
struct Engine {
    std::vector<Trace>* trace = nullptr;  // when set, the single-plane columns are recorded
    int ink_Set = 0;
    int method = 0;
    int width = 0;
    int rep = 1;
    int table_Set = 2;
    int both_Passes = 0;
    int shift_Color = 4;
    int shift_Other = 4;
    int variant = 0;  // with res_Code 0, variants 1 and 2 choose the two-drop kernels
    int res_Code = 0;
    uint32_t noise_Pos = 0;
    // Errors handed to the next row. Entry d + 1 belongs to dot column d; the spare entries at
    // both ends catch a side share that falls off the edge, until the pass folds it back.
    std::vector<int16_t> err[6];
    int16_t acc[6] = {};
    uint32_t dots[6] = {};

    Engine(int ink, int method, int width, int rep, int table_Set, int both, int shift_Color, int shift_Other)
        : ink_Set(ink),
          method(method),
          width(width),
          rep(rep),
          table_Set(table_Set),
          both_Passes(both),
          shift_Color(shift_Color),
          shift_Other(shift_Other) {
        for (auto& e : err) e.assign(width * rep + 2, 0);
    }

    int planes() const { return ink_Set == 0 ? 1 : ink_Set == 1 ? 3 : ink_Set == 2 ? 4 : 6; }
    // A lone plane keeps its state in slot 3, in line with its use of the "other" set and
    // shift_Other.
    int slot(int p) const { return ink_Set == 0 ? 3 : p; }
    int out_Plane(int p) const {
        if (ink_Set == 3) {
            static const int order[6] = {0, 1, 2, 5, 3, 4};  // input plane -> output plane
            return order[p];
        }
        return p;
    }
    int bytes() const { return (width * rep + 7) / 8; }

    // The kernel: the two-drop kernels serve four and six inks at variant 1
    // or 2 with res_Code 0, where three inks have none.
    bool two_Drop_Kernel() const { return (variant == 1 || variant == 2) && res_Code == 0 && ink_Set >= 2; }
    bool no_Kernel() const { return ink_Set > 3 || ((variant == 1 || variant == 2) && res_Code == 0 && ink_Set == 1); }
    int out_Planes() const {
        if (!two_Drop_Kernel()) return planes();
        return ink_Set == 2 ? 7 : variant == 1 ? 9 : 12;
    }
    // Output planes of input plane p in a two-drop kernel: its one-drop plane
    // (or its only plane), and its two-drop plane, -1 for a one-bit plane.
    int one_Drop_Out(int p) const {
        static const int four[4] = {0, 2, 4, 6}, nine[6] = {0, 2, 4, 8, 6, 7}, twelve[6] = {0, 2, 4, 10, 6, 8};
        return ink_Set == 2 ? four[p] : variant == 1 ? nine[p] : twelve[p];
    }
    int two_Drop_Out(int p) const {
        // Where a plane has two outputs, the two-drop one directly follows the one-drop one. A -1
        // must not reach set_Out, so callers test two_Drop_Plane first.
        static const int four[4] = {1, 3, 5, -1}, nine[6] = {1, 3, 5, -1, -1, -1}, twelve[6] = {1, 3, 5, 11, 7, 9};
        return ink_Set == 2 ? four[p] : variant == 1 ? nine[p] : twelve[p];
    }

    // The sets of planes 0 to 2 and of plane 3 (4, 5) by kernel and table_Set.
    bool sets(Set& colour, Set& other) const {
        int c = 0, o = 0;
        switch (ink_Set) {
            case 0:  // the single plane uses "other"
                o = (table_Set == 1 || table_Set == 2)   ? 1
                    : (table_Set == 4 || table_Set == 5) ? 5
                    : (table_Set == 6 || table_Set == 7) ? 7
                                                         : 0;
                c = o;
                break;
            case 1:
                c = table_Set == 1 || table_Set == 2 ? 1 : table_Set >= 4 && table_Set <= 7 ? table_Set : 0;
                o = c;
                break;
            case 2: {
                static const int colour_By[8] = {0, 0, 1, 0, 4, 5, 6, 7};
                static const int other_By[8] = {0, 0, 1, 0, 5, 5, 7, 7};
                if (table_Set >= 0 && table_Set < 8) {
                    c = colour_By[table_Set];
                    o = other_By[table_Set];
                }
                break;
            }
            case 3: {
                static const int colour_By[8] = {0, 0, 1, 4, 4, 5, 6, 0};
                static const int other_By[8] = {0, 0, 1, 4, 5, 5, 7, 0};
                if (table_Set >= 0 && table_Set < 8) {
                    c = colour_By[table_Set];
                    o = other_By[table_Set];
                }
                break;
            }
        }
        colour = set_S(c);
        other = set_S(o);
        // A zero c comes with a zero o in every case above, so this one test tells whether both
        // sets are present.
        return c != 0;
    }

    static int32_t threshold(const Set& s, int level, uint32_t pos) {
        // In S1 at level 127 the selector picks row 2 and the base is 1569; at position 0 that row
        // holds 712, so the threshold is 2281.
        return Threshold_Noise[s.rows ? s.rows[level] : 0][pos] + s.base[level];
    }

    void set_Bit(uint8_t* out, int plane, int d) const {
        out[out_Plane(plane) * bytes() + d / 8] |= uint8_t(0x80 >> (d % 8));
    }

    void diffuse(int p, Weight_Class k, int d, int dir) {
        std::vector<int16_t>& e_Row = err[slot(p)];
        int32_t e = acc[slot(p)], down, side;
        split(e, k, down, side);
        if (trace && ink_Set == 0) {
            trace->back().down = down;
            trace->back().side = side;
            trace->back().right = s16(e - down - side);
        }
        // The entry is replaced, not added to, as its old content is already in acc. This has to
        // happen before the next column adds its side share to the same entry.
        e_Row[d + 1] = s16(down);
        // The side share goes to the column just passed, whichever side that is, since its entry
        // already holds the new down share. An entry ahead still holds error waiting to be read in
        // this pass.
        const int target = dir > 0 ? d : d + 2;
        e_Row[target] = s16(e_Row[target] + side);
        acc[slot(p)] = s16(e - down - side);
    }

    void dot(uint8_t* out, int p, int d) {
        set_Bit(out, p, d);
        dots[slot(p)] += 1;
        // 4080 is 255 << 4, so at a shift of 4 a level of 255 adds just what one dot takes away.
        acc[slot(p)] = s16(acc[slot(p)] - 4080);
    }

    // One dot column of every plane.
    void column(const int* L, uint8_t* out, int d, int dir, bool plain, const Set& colour, const Set& other) {
        const int n = planes();
        // Every plane takes in its level and incoming error before any decision, because the
        // shared case below needs the sums of planes 0 and 1 together.
        for (int p = 0; p < n; ++p) {
            const int shift = (ink_Set == 0 || p >= 3) ? shift_Other : shift_Color;
            acc[slot(p)] = s16(acc[slot(p)] + (L[p] << shift) + err[slot(p)][d + 1]);
        }
        int first_Alone = 0;
        // Two light planes share one decision, so at most one of them prints. Levels 30 and 40 are
        // looked up together as 70, which in W1 is class k6 for both planes; s cannot exceed 94.
        if (!plain && (ink_Set == 1 || ink_Set == 2) && L[0] < 48 && L[1] < 48) {
            const int s = L[0] + L[1];
            const int32_t sum = int32_t(acc[0]) + acc[1];
            if (sum > threshold(colour, s, noise_Pos)) {
                // Ties go to plane 1. If plane 0 leads but its level is 0, plane 1 may print
                // instead; if plane 1 leads or ties with level 0, neither prints.
                if (acc[0] > acc[1] && L[0] != 0)
                    dot(out, 0, d);
                else if (L[1] != 0)
                    dot(out, 1, d);
            }
            diffuse(0, colour.map[s], d, dir);
            diffuse(1, colour.map[s], d, dir);
            first_Alone = 2;
        }
        for (int p = first_Alone; p < n; ++p) {
            const Set& s = (ink_Set == 0 || p >= 3) ? other : colour;
            // Plain diffusion reads neither bases nor noise, so colour and other may be unset when
            // plain is true.
            const int32_t t = plain ? 0 : threshold(s, L[p], noise_Pos);
            // Recorded before the dot, so that acc is the value compared with the threshold; the
            // dot flag and the shares are filled into this last entry afterwards.
            if (trace && ink_Set == 0) trace->push_back({d, L[p], acc[slot(p)], t, 0, 0, 0, 0});
            // A level of 0 prints nothing however much error has piled up, but that error is still
            // spread.
            if (acc[slot(p)] > t && L[p] != 0) {
                dot(out, p, d);
                if (trace && ink_Set == 0) trace->back().dot = 1;
            }
            diffuse(p, plain ? k9 : s.map[L[p]], d, dir);
        }
        noise_Pos = (noise_Pos + 1) % 1024;
    }

    void row(const uint8_t* in, uint8_t* out, int y, int x0, int count) {
        if (no_Kernel()) return;  // the output row keeps what it held
        if (two_Drop_Kernel()) {
            two_Drop_Row(in, out, y, x0, count);
            return;
        }
        const int n = planes();
        for (int i = 0; i < bytes() * n; ++i) out[i] = 0;
        // The noise also supplies the starting offset: y = 0 starts at position 178. A second pass
        // over the row carries on from where the first stopped.
        noise_Pos = uint32_t(Threshold_Noise[0][y % 1024]) % 1024;
        if (method == 2 || method == 3) {
            if (ink_Set == 3) return;
            // Dithering prints one dot per pixel whatever rep is, and packs its planes to match.
            // With width 10 and rep 2, plane 1 starts at byte 2, not at byte 3 as bytes() would
            // give.
            const int dither_Bytes = (width + 7) / 8;
            for (int x = x0; x < x0 + count; ++x) {
                for (int p = 0; p < n; ++p) {
                    // The comparison is strict: level 0 cannot print, and level 255 prints
                    // everywhere, as the matrices stop at 254.
                    if (in[p * width + x] > Dither_Matrices[method - 2][y % 16][x % 16]) {
                        out[p * dither_Bytes + x / 8] |= uint8_t(0x80 >> (x % 8));
                        dots[slot(p)] += 1;
                    }
                }
            }
            return;
        }
        if (method != 0 && method != 1) return;
        const bool plain = method == 1 && ink_Set != 3;
        // With both_Passes a diffused row that is not plain runs forward and then backward: each
        // pass adds the levels again, the bits are or-ed together, and dots counts both passes.
        passes(in, out, x0, count, y % 2 == 1 || (both_Passes && !plain), y % 2 == 0 || (both_Passes && !plain));
    }

    // The diffusion passes of a row into out (not cleared), from noise_Pos.
    void passes(const uint8_t* in, uint8_t* out, int x0, int count, bool forward, bool backward) {
        const int n = planes();
        const bool plain = method == 1 && ink_Set != 3;
        Set colour, other;
        const bool has_Set = plain || sets(colour, other);
        int L[6];
        if (forward) {
            for (int x = x0; has_Set && x < x0 + count; ++x) {
                for (int p = 0; p < n; ++p) L[p] = in[p * width + x];
                for (int r = 0; r < rep; ++r) column(L, out, x * rep + r, +1, plain, colour, other);
            }
            // The share that fell before the first column is added to that column's entry, and the
            // spare entry is cleared for later rows. This runs even when no set exists.
            for (int p = 0; p < n; ++p) {
                std::vector<int16_t>& e = err[slot(p)];
                e[x0 * rep + 1] = s16(e[x0 * rep + 1] + e[x0 * rep]);
                e[x0 * rep] = 0;
            }
        }
        if (backward) {
            for (int x = x0 + count - 1; has_Set && x >= x0; --x) {
                for (int p = 0; p < n; ++p) L[p] = in[p * width + x];
                for (int r = rep - 1; r >= 0; --r) column(L, out, x * rep + r, -1, plain, colour, other);
            }
            // Entry E belongs to the last column of the range, and E + 1 caught the share that
            // fell beyond it.
            const int E = (x0 + count) * rep;
            for (int p = 0; p < n; ++p) {
                std::vector<int16_t>& e = err[slot(p)];
                e[E] = s16(e[E] + e[E + 1]);
                e[E + 1] = 0;
            }
        }
    }

    // The two-drop kernels. Planes 0 to 2, and with six inks at variant 2 all
    // six, print 0, 1 or 2 drops per dot.
    bool two_Drop_Plane(int p) const { return p < 3 || (ink_Set == 3 && variant == 2); }

    void set_Out(uint8_t* out, int k, int d) const { out[k * bytes() + d / 8] |= uint8_t(0x80 >> (d % 8)); }

    void two_Drop_Row(const uint8_t* in, uint8_t* out, int y, int x0, int count) {
        const int n = planes();
        for (int i = 0; i < bytes() * out_Planes(); ++i) out[i] = 0;
        noise_Pos = uint32_t(Threshold_Noise[0][y % 1024]) % 1024;
        if (ink_Set == 2 && (method == 2 || method == 3)) {
            // One dot column per pixel: pixel x0 + i in dot column x0 x rep + i.
            for (int x = x0; x < x0 + count; ++x) {
                const int M = Dither_Matrices[method - 2][y % 16][x % 16];
                const int d = x0 * rep + (x - x0);
                for (int p = 0; p < n; ++p) {
                    const int L = in[p * width + x];
                    if (!two_Drop_Plane(p)) {
                        if (L > M) {
                            set_Out(out, one_Drop_Out(p), d);
                            dots[p] += 1;
                        }
                    } else if (L >= 128) {
                        // From level 128 on one drop is certain and the matrix decides on the
                        // second. Against M = 100, level 178 gives 100 and prints one drop, level
                        // 179 gives 102 and prints two.
                        if (2 * L - 256 > M) {
                            set_Out(out, two_Drop_Out(p), d);
                            dots[p] += 2;
                        } else {
                            set_Out(out, one_Drop_Out(p), d);
                            dots[p] += 1;
                        }
                    } else if (2 * L > M) {
                        set_Out(out, one_Drop_Out(p), d);
                        dots[p] += 1;
                    }
                }
            }
            return;
        }
        if (method != 0 && method != 1) return;
        // Four inks run plain diffusion for method 1, whatever table_Set holds;
        // otherwise only table_Set 1 has sets. One pass by the row's parity.
        const bool plain = ink_Set == 2 && method == 1;
        // Without work the columns are skipped, but the edge entries are still folded below.
        // both_Passes has no effect here.
        const bool work = plain || table_Set == 1;
        const bool forward = y % 2 == 1;
        int L[6];
        if (forward) {
            for (int x = x0; work && x < x0 + count; ++x) {
                for (int p = 0; p < n; ++p) L[p] = in[p * width + x];
                for (int r = 0; r < rep; ++r) two_Drop_Column(L, out, x * rep + r, +1, plain);
            }
            for (int p = 0; p < n; ++p) {
                err[p][x0 * rep + 1] = s16(err[p][x0 * rep + 1] + err[p][x0 * rep]);
                err[p][x0 * rep] = 0;
            }
        } else {
            for (int x = x0 + count - 1; work && x >= x0; --x) {
                for (int p = 0; p < n; ++p) L[p] = in[p * width + x];
                for (int r = rep - 1; r >= 0; --r) two_Drop_Column(L, out, x * rep + r, -1, plain);
            }
            const int E = (x0 + count) * rep;
            for (int p = 0; p < n; ++p) {
                err[p][E] = s16(err[p][E] + err[p][E + 1]);
                err[p][E + 1] = 0;
            }
        }
    }

    void two_Drop_Column(const int* L, uint8_t* out, int d, int dir, bool plain) {
        const int n = planes();
        for (int p = 0; p < n; ++p) {
            const int shift = p < 3 ? shift_Color : shift_Other;
            // A two-drop plane accumulates the low seven bits of its level; bit 7 stands for the
            // drop that is printed in any case. Level 200 adds 72 << shift and level 128 adds
            // nothing.
            const int value = two_Drop_Plane(p) ? (L[p] & 127) << shift : L[p] << shift;
            acc[p] = s16(acc[p] + value + err[p][d + 1]);
        }
        for (int p = 0; p < n; ++p) {
            const int l = L[p];
            if (two_Drop_Plane(p)) {
                const int32_t t = plain ? 0 : Threshold_Noise[Noise_Row_Two_Drop[l]][noise_Pos] + Base_Two_Drop[l];
                if (l >= 128) {
                    if (acc[p] > t) {
                        set_Out(out, two_Drop_Out(p), d);
                        dots[p] += 2;
                        acc[p] = s16(acc[p] - 4064);
                    } else {
                        // This drop costs acc nothing, because the 128 it stands for was left out
                        // when the level was added.
                        set_Out(out, one_Drop_Out(p), d);
                        dots[p] += 1;
                    }
                } else if (acc[p] > t && l != 0) {
                    set_Out(out, one_Drop_Out(p), d);
                    dots[p] += 1;
                    acc[p] = s16(acc[p] - 4064);
                }
                // The class follows the doubled low bits: level 200 gives 2 * 72 = 144, which is
                // k9 in W1.
                diffuse(p, plain ? k9 : W1[2 * (l & 127)], d, dir);
            } else {
                const int32_t t = plain ? 0 : threshold(set_S(1), l, noise_Pos);
                if (acc[p] > t && l != 0) {
                    set_Out(out, one_Drop_Out(p), d);
                    dots[p] += 1;
                    acc[p] = s16(acc[p] - 4080);
                }
                diffuse(p, plain ? k9 : W1[l], d, dir);
            }
        }
        noise_Pos = (noise_Pos + 1) % 1024;
    }
};

}  // namespace model

#endif

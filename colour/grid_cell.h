// The cell of a 17 × 17 × 17 grid that surrounds one RGB colour: the eight
// corner nodes and their trilinear weights in 16.16, and the interpolation of
// one grid over them. Corner and weight k name the steps (R, G, B) = the bits
// (4, 2, 1) of k: 0 is node (g0, g1, g2), 7 the node one step further on every
// axis. The weights sum to at most 0x10000 (a few units short when truncation
// bites), so an interpolated level never exceeds 255.
#ifndef PELODRUN_COLOUR_GRID_CELL_H
#define PELODRUN_COLOUR_GRID_CELL_H

#include <stdint.h>

#include "colour/fixed_point.h"

// Byte distances of one node step along each axis, and the size of one grid.
constexpr uint32_t grid_Step_R = 289;
constexpr uint32_t grid_Step_G = 17;
constexpr uint32_t grid_Step_B = 1;
constexpr uint32_t grid_Bytes = 17 * 17 * 17;
constexpr uint32_t grid_Last_Index = 16;

struct Grid_Cell {
    uint32_t weight[8];  // 16.16, order 000, 001, 010, 011, 100, 101, 110, 111
    uint32_t corner[8];  // byte offset of each corner node within a grid
};

// Fills cell from the fractions of the three components, the offset of the
// cell's first node and the step along each axis (0 on node 16). grey: the
// colour lies on the grey axis (R = G = B).
inline void fill_Cell(uint32_t f0, uint32_t f1, uint32_t f2, bool grey, uint32_t base, uint32_t step_R, uint32_t step_G,
                      uint32_t step_B, Grid_Cell& cell) {
    const uint32_t c0 = fixed::complement(f0);
    const uint32_t c1 = fixed::complement(f1);
    const uint32_t c2 = fixed::complement(f2);
    if (grey) {
        // A grey runs along the grid's diagonal only, between (g, g, g) and
        // (g + 1, g + 1, g + 1).
        cell.weight[0] = c2;
        cell.weight[1] = cell.weight[2] = cell.weight[3] = 0;
        cell.weight[4] = cell.weight[5] = cell.weight[6] = 0;
        cell.weight[7] = f2;
    } else {
        // Weights along R and G first, then each split along B.
        const uint32_t w00 = fixed::multiply_Shares(c0, c1);
        const uint32_t w01 = fixed::multiply_Shift(c0, f1);
        const uint32_t w10 = fixed::multiply_Shift(f0, c1);
        const uint32_t w11 = fixed::multiply_Shift(f0, f1);
        cell.weight[0] = fixed::multiply_Shares(w00, c2);
        cell.weight[1] = fixed::multiply_Shift(w00, f2);
        cell.weight[2] = fixed::multiply_Shift(w01, c2);
        cell.weight[3] = fixed::multiply_Shift(w01, f2);
        cell.weight[4] = fixed::multiply_Shift(w10, c2);
        cell.weight[5] = fixed::multiply_Shift(w10, f2);
        cell.weight[6] = fixed::multiply_Shift(w11, c2);
        cell.weight[7] = fixed::multiply_Shift(w11, f2);
    }
    cell.corner[0] = base;
    cell.corner[1] = base + step_B;
    cell.corner[2] = base + step_G;
    cell.corner[3] = base + step_G + step_B;
    cell.corner[4] = base + step_R;
    cell.corner[5] = base + step_R + step_B;
    cell.corner[6] = base + step_R + step_G;
    cell.corner[7] = base + step_R + step_G + step_B;
}

// The step from a node to the next along an axis of the given node distance;
// at index 16 (component 0) a step would leave the grid, so the corner stays
// on node 16, where the step's fraction, and so its weight, is 0 anyway.
inline uint32_t grid_Step(uint32_t index, uint32_t distance) { return index != grid_Last_Index ? distance : 0; }

// Fills cell for the colour (r, g, b).
inline void locate_Cell(uint32_t r, uint32_t g, uint32_t b, Grid_Cell& cell) {
    const uint32_t t0 = fixed::grid_Position(r);
    const uint32_t t1 = fixed::grid_Position(g);
    const uint32_t t2 = fixed::grid_Position(b);
    const uint32_t g0 = fixed::grid_Index(t0), g1 = fixed::grid_Index(t1), g2 = fixed::grid_Index(t2);
    const uint32_t base = grid_Step_R * g0 + grid_Step_G * g1 + grid_Step_B * g2;
    fill_Cell(fixed::grid_Fraction(t0), fixed::grid_Fraction(t1), fixed::grid_Fraction(t2), r == g && g == b, base,
              grid_Step(g0, grid_Step_R), grid_Step(g1, grid_Step_G), grid_Step(g2, grid_Step_B), cell);
}

// The place of every component value on the three axes, worked out once so
// that locating a cell takes no division: per value the byte offset of its
// node and of the step to the next node along each axis, and its fraction.
struct Grid_Axes {
    struct Place {
        uint16_t node;
        uint16_t step;
    };
    Place axis[3][256];  // R, G, B
    uint16_t fraction[256];
    // Per value the shares of the lower and the upper node as 16-bit halves:
    // complement (low half) and fraction (high half). The complement 0x10000
    // of fraction 0 (values 0 and 255) does not fit and reads 0.
    uint32_t shares[256];

    void fill() {
        const uint32_t distance[3] = {grid_Step_R, grid_Step_G, grid_Step_B};
        for (uint32_t v = 0; v < 256; ++v) {
            const uint32_t position = fixed::grid_Position(v);
            const uint32_t index = fixed::grid_Index(position);
            for (uint32_t a = 0; a < 3; ++a) {
                axis[a][v].node = static_cast<uint16_t>(distance[a] * index);
                axis[a][v].step = static_cast<uint16_t>(grid_Step(index, distance[a]));
            }
            const uint32_t f = fixed::grid_Fraction(position);
            fraction[v] = static_cast<uint16_t>(f);
            shares[v] = (fixed::complement(f) & 0xFFFFu) | (f << 16);
        }
    }
};

// Fills cell for the colour (r, g, b) from the axes' tables: the same cell as
// locate_Cell(r, g, b, cell).
inline void locate_Cell(const Grid_Axes& axes, uint32_t r, uint32_t g, uint32_t b, Grid_Cell& cell) {
    const Grid_Axes::Place pr = axes.axis[0][r], pg = axes.axis[1][g], pb = axes.axis[2][b];
    fill_Cell(axes.fraction[r], axes.fraction[g], axes.fraction[b], r == g && g == b,
              uint32_t(pr.node) + pg.node + pb.node, pr.step, pg.step, pb.step, cell);
}

// The level of one grid at the cell: the weighted sum of its eight corner
// bytes, back from 16.16. The sum fits 32 bits (at most 0x10000 × 255).
inline uint8_t interpolate_Grid(const uint8_t* grid, const Grid_Cell& cell) {
    const uint32_t sum = cell.weight[0] * grid[cell.corner[0]] + cell.weight[1] * grid[cell.corner[1]] +
                         cell.weight[2] * grid[cell.corner[2]] + cell.weight[3] * grid[cell.corner[3]] +
                         cell.weight[4] * grid[cell.corner[4]] + cell.weight[5] * grid[cell.corner[5]] +
                         cell.weight[6] * grid[cell.corner[6]] + cell.weight[7] * grid[cell.corner[7]];
    return static_cast<uint8_t>(sum >> 16);
}

#endif

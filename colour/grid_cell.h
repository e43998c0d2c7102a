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

// Fills cell for the colour (r, g, b).
inline void locate_Cell(uint32_t r, uint32_t g, uint32_t b, Grid_Cell& cell) {
    const uint32_t t0 = fixed::grid_Position(r);
    const uint32_t t1 = fixed::grid_Position(g);
    const uint32_t t2 = fixed::grid_Position(b);
    const uint32_t g0 = fixed::grid_Index(t0), f0 = fixed::grid_Fraction(t0), c0 = fixed::complement(f0);
    const uint32_t g1 = fixed::grid_Index(t1), f1 = fixed::grid_Fraction(t1), c1 = fixed::complement(f1);
    const uint32_t g2 = fixed::grid_Index(t2), f2 = fixed::grid_Fraction(t2), c2 = fixed::complement(f2);

    // Weights along R and G first, then each split along B.
    const uint32_t w00 = fixed::multiply_Shares(c0, c1);
    const uint32_t w01 = fixed::multiply_Shift(c0, f1);
    const uint32_t w10 = fixed::multiply_Shift(f0, c1);
    const uint32_t w11 = fixed::multiply_Shift(f0, f1);
    if (r == g && g == b) {
        // A grey runs along the grid's diagonal only, between (g, g, g) and
        // (g + 1, g + 1, g + 1).
        cell.weight[0] = fixed::complement(f2);
        cell.weight[1] = cell.weight[2] = cell.weight[3] = 0;
        cell.weight[4] = cell.weight[5] = cell.weight[6] = 0;
        cell.weight[7] = f2;
    } else {
        cell.weight[0] = fixed::multiply_Shares(w00, c2);
        cell.weight[1] = fixed::multiply_Shift(w00, f2);
        cell.weight[2] = fixed::multiply_Shift(w01, c2);
        cell.weight[3] = fixed::multiply_Shift(w01, f2);
        cell.weight[4] = fixed::multiply_Shift(w10, c2);
        cell.weight[5] = fixed::multiply_Shift(w10, f2);
        cell.weight[6] = fixed::multiply_Shift(w11, c2);
        cell.weight[7] = fixed::multiply_Shift(w11, f2);
    }

    // At index 16 (component 0) a step would leave the grid: the corner stays
    // on node 16, where the step's fraction, and so its weight, is 0 anyway.
    const uint32_t base = grid_Step_R * g0 + grid_Step_G * g1 + grid_Step_B * g2;
    const uint32_t step_R = g0 != grid_Last_Index ? grid_Step_R : 0;
    const uint32_t step_G = g1 != grid_Last_Index ? grid_Step_G : 0;
    const uint32_t step_B = g2 != grid_Last_Index ? grid_Step_B : 0;
    cell.corner[0] = base;
    cell.corner[1] = base + step_B;
    cell.corner[2] = base + step_G;
    cell.corner[3] = base + step_G + step_B;
    cell.corner[4] = base + step_R;
    cell.corner[5] = base + step_R + step_B;
    cell.corner[6] = base + step_R + step_G;
    cell.corner[7] = base + step_R + step_G + step_B;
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

// A tight serpentine Floyd-Steinberg over one 8-bit plane, the yardstick of
// the benchmarks: what a user would write to halftone a plane quickly.
//
// Error unit: a level L enters as L x 16, a dot takes 4080 = 255 x 16 away at
// a threshold of 2040. The error e of a pixel goes 7/16 to the next pixel in
// scan order, 3/16, 5/16 and 1/16 to the pixels behind, below and ahead in the
// next row, each share rounded down on its own. The next row's errors live in
// one 16-bit row buffer with a spare entry at each end (entry x + 1 belongs to
// pixel x): a pixel reads its entry, then completes the entry of the pixel
// behind it, which nothing reads again in this row. The output byte stays in a
// register and is stored once per 8 pixels; rows are whole bytes wide.
#ifndef PELODRUN_TOOLS_BENCH_PAGE_TIGHT_FLOYD_STEINBERG_H
#define PELODRUN_TOOLS_BENCH_PAGE_TIGHT_FLOYD_STEINBERG_H

#include <stdint.h>

// One row of one plane, left to right when forward, else right to left;
// width a multiple of 8, err width + 2 entries, out width / 8 bytes.
inline void tight_Floyd_Steinberg_Row(const uint8_t* in, uint8_t* out, int16_t* err, int width, bool forward) {
    int right = 0;         // 7/16 of the last error, for the next pixel
    int below = 0;         // 1/16 of the last error, for the entry ahead of it
    int below_Behind = 0;  // the entry of the last pixel so far: 1/16 + 5/16
    int16_t* e = err + 1;  // e[x]: the entry of pixel x
    if (forward) {
        for (int x = 0; x < width; x += 8) {
            uint32_t byte = 0;
#pragma GCC unroll 8
            for (int k = x; k < x + 8; ++k) {
                int v = in[k] * 16 + e[k] + right;  // right last: the chain from pixel to pixel is short
                const bool hit = v > 2040;
                const int taken = v - 4080;
                v = hit ? taken : v;
                byte = byte + byte + uint32_t(hit);
                right = (v * 7) >> 4;
                e[k - 1] = int16_t(below_Behind + ((v * 3) >> 4));
                below_Behind = below + ((v * 5) >> 4);
                below = v >> 4;
            }
            out[x >> 3] = uint8_t(byte);
        }
        e[width - 1] = int16_t(below_Behind);
    } else {
        for (int x = width - 8; x >= 0; x -= 8) {
            uint32_t byte = 0;
#pragma GCC unroll 8
            for (int k = x + 7; k >= x; --k) {
                int v = in[k] * 16 + e[k] + right;
                const bool hit = v > 2040;
                const int taken = v - 4080;
                v = hit ? taken : v;
                byte = (byte >> 1) | (uint32_t(hit) << 7);
                right = (v * 7) >> 4;
                e[k + 1] = int16_t(below_Behind + ((v * 3) >> 4));
                below_Behind = below + ((v * 5) >> 4);
                below = v >> 4;
            }
            out[x >> 3] = uint8_t(byte);
        }
        e[0] = int16_t(below_Behind);
    }
}

#endif

// The 16.16 fixed-point vocabulary of the colour converter: a component's
// position along a 17-node grid axis, split into grid index and fraction, the
// complement of a fraction, and the unsigned product of two 16.16 values
// shifted back to 16.16. Every 16.16 operation of the converter goes through
// these helpers; all values are unsigned 32-bit and one unit is 0x10000.
#ifndef PELODRUN_COLOUR_FIXED_POINT_H
#define PELODRUN_COLOUR_FIXED_POINT_H

#include <stdint.h>

namespace fixed {

// One unit, 1.0 in 16.16.
constexpr uint32_t one = 0x10000;

// Position of component value v (0..255) along a grid axis that counts in
// complement space: 0 for v = 255, 16.0 (0x100000) for v = 0. Truncates.
inline uint32_t grid_Position(uint32_t v) { return ((255u - v) << 20) / 255u; }

// The whole node index of a position (0..16).
inline uint32_t grid_Index(uint32_t position) { return position >> 16; }

// The fraction of a position beyond its node (0..0xFFFF).
inline uint32_t grid_Fraction(uint32_t position) { return position & 0xFFFFu; }

// one − f: the share of the lower node (1..0x10000 for a fraction 0..0xFFFF).
inline uint32_t complement(uint32_t fraction) { return one - fraction; }

// a × b >> 16 with the product taken as unsigned 32-bit: exact while the
// product fits, which holds unless both factors are one.
inline uint32_t multiply_Shift(uint32_t a, uint32_t b) { return (a * b) >> 16; }

// The product of two shares that may both be one. one × one wraps to 0 in
// 32 bits, so that case is answered as one; the bitwise AND of two values of
// at most one is one only when both are one.
inline uint32_t multiply_Shares(uint32_t a, uint32_t b) { return (a & b) == one ? one : multiply_Shift(a, b); }

}  // namespace fixed

#endif

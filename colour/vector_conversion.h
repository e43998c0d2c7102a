// The SSE2 road of the colour converter, taken when the processor has SSE2
// (Color_Converter::use_Vector): the refill of a cache slot for a colour
// inside the grid off the grey axis (every component in 1 .. 254, not all
// three equal; the others, and the grey weights, stay on the plain code), and
// the transposition of a chunk's levels into the planes. Only the functions
// with the target attribute "sse2" are compiled for SSE2, so the library
// still runs on any x86.
//
// Exactness of a refill: inside the grid every fraction is 1 .. 0xFFFF, so
// every share (0x10000 - f included) and every weight fits 16 bits, and each
// product a × b >> 16 of the weights is the high half of a 16-bit product
// (pmulhuw), with no 1.0 × 1.0 case. A weight w is split into w >> 8 and
// w & 0xFF, so that the signed multiply-add (pmaddwd) of the corner bytes
// takes both halves exactly; the sum 256 × high + low is the 32-bit sum of
// interpolate_Grid.
//
// Lanes: a plane's eight corners, corner k in lane k; the corners 2j and
// 2j + 1 lie one byte apart along B, so each pair is one 16-bit load.
#ifndef PELODRUN_COLOUR_VECTOR_CONVERSION_H
#define PELODRUN_COLOUR_VECTOR_CONVERSION_H

#include <emmintrin.h>
#include <stdint.h>
#include <string.h>

#include "colour/grid_cell.h"

// Whether the colour takes the SSE2 road: every component inside the grid
// (1 .. 254, a fraction on every axis and a step along it) and off the grey axis.
inline bool vector_Cell_Takes(uint32_t r, uint32_t g, uint32_t b) {
    return r - 1u < 254u && g - 1u < 254u && b - 1u < 254u && !(r == g && g == b);
}

#define VECTOR_CONVERSION_STEP inline __attribute__((always_inline, target("sse2")))

// The two corner bytes at node, lower address first, as one 16-bit value.
inline int pair_At(const uint8_t* node) {
    uint16_t pair;
    memcpy(&pair, node, 2);
    return pair;
}

// The eight corner bytes of two planes as 16-bit lanes: plane p in lanes 0 to
// 3 of the result's first half, plane p + 1 in the second half.
VECTOR_CONVERSION_STEP __m128i load_Corner_Pairs(const uint8_t* node) {
    constexpr uint32_t g = grid_Step_G, r = grid_Step_R, next = grid_Bytes;
    __m128i v = _mm_cvtsi32_si128(pair_At(node));
    v = _mm_insert_epi16(v, pair_At(node + g), 1);
    v = _mm_insert_epi16(v, pair_At(node + r), 2);
    v = _mm_insert_epi16(v, pair_At(node + r + g), 3);
    v = _mm_insert_epi16(v, pair_At(node + next), 4);
    v = _mm_insert_epi16(v, pair_At(node + next + g), 5);
    v = _mm_insert_epi16(v, pair_At(node + next + r), 6);
    return _mm_insert_epi16(v, pair_At(node + next + r + g), 7);
}

// The weighted sum of one plane's corners (16-bit lanes) in four 32-bit partial sums.
VECTOR_CONVERSION_STEP __m128i weigh_Corners(__m128i corners, __m128i weight_Low, __m128i weight_High) {
    return _mm_add_epi32(_mm_madd_epi16(corners, weight_Low), _mm_slli_epi32(_mm_madd_epi16(corners, weight_High), 8));
}

// Four planes' partial sums to their four whole sums, plane i in lane i.
VECTOR_CONVERSION_STEP __m128i add_Across(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(a, b), _mm_unpackhi_epi32(a, b));
    const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(c, d), _mm_unpackhi_epi32(c, d));
    return _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
}

// Up to four levels from their sums (16.16): the low byte of each of the
// result's first four bytes.
VECTOR_CONVERSION_STEP uint32_t levels_Of(__m128i sums) {
    const __m128i levels = _mm_srli_epi32(sums, 16);  // at most 255
    const __m128i words = _mm_packs_epi32(levels, levels);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// The levels of the colour (r, g, b) on Planes grids (3, 4 or 6, grid_Bytes
// apart from grids) into levels[0 .. Planes - 1]. The colour must take the
// road (vector_Cell_Takes).
template <uint32_t Planes>
VECTOR_CONVERSION_STEP void interpolate_Vector_Cell(const Grid_Axes& axes, const uint8_t* grids, uint32_t r, uint32_t g,
                                                    uint32_t b, uint8_t* levels) {
    // The shares (complement, fraction) of each axis: w00, w01, w10, w11 from
    // those of R and G, then each split by those of B.
    const __m128i red = _mm_cvtsi32_si128(int(axes.shares[r]));
    const __m128i green = _mm_shuffle_epi32(_mm_cvtsi32_si128(int(axes.shares[g])), 0);
    const __m128i blue = _mm_shuffle_epi32(_mm_cvtsi32_si128(int(axes.shares[b])), 0);
    const __m128i first = _mm_mulhi_epu16(_mm_unpacklo_epi16(red, red), green);
    const __m128i weight = _mm_mulhi_epu16(_mm_unpacklo_epi16(first, first), blue);
    const __m128i weight_Low = _mm_and_si128(weight, _mm_set1_epi16(0xFF));
    const __m128i weight_High = _mm_srli_epi16(weight, 8);

    const uint8_t* node = grids + axes.axis[0][r].node + axes.axis[1][g].node + axes.axis[2][b].node;
    const __m128i zero = _mm_setzero_si128();
    const __m128i pair01 = load_Corner_Pairs(node);
    const __m128i sum0 = weigh_Corners(_mm_unpacklo_epi8(pair01, zero), weight_Low, weight_High);
    const __m128i sum1 = weigh_Corners(_mm_unpackhi_epi8(pair01, zero), weight_Low, weight_High);
    __m128i sum2 = zero, sum3 = zero;
    if (Planes == 3) {
        // The third plane alone: the second half of planes 1 and 2.
        const __m128i pair2 = load_Corner_Pairs(node + grid_Bytes);
        sum2 = weigh_Corners(_mm_unpackhi_epi8(pair2, zero), weight_Low, weight_High);
    } else {
        const __m128i pair23 = load_Corner_Pairs(node + 2 * grid_Bytes);
        sum2 = weigh_Corners(_mm_unpacklo_epi8(pair23, zero), weight_Low, weight_High);
        sum3 = weigh_Corners(_mm_unpackhi_epi8(pair23, zero), weight_Low, weight_High);
    }
    const uint32_t low = levels_Of(add_Across(sum0, sum1, sum2, sum3));
    memcpy(levels, &low, Planes == 3 ? 3 : 4);
    if (Planes > 4) {
        const __m128i pair45 = load_Corner_Pairs(node + 4 * grid_Bytes);
        const __m128i sum4 = weigh_Corners(_mm_unpacklo_epi8(pair45, zero), weight_Low, weight_High);
        const __m128i sum5 = weigh_Corners(_mm_unpackhi_epi8(pair45, zero), weight_Low, weight_High);
        const uint32_t high = levels_Of(add_Across(sum4, sum5, zero, zero));
        memcpy(levels + 4, &high, 2);
    }
}

// Levels of pixels 0 .. n - 1 from their words to the planes (stride bytes
// apart from out), pixels first .. n - 1: low holds planes 0 to 3 of a pixel
// in its bytes, high planes 4 and 5.
template <uint32_t Planes>
inline void scatter_Levels(const uint32_t* low, const uint16_t* high, uint32_t first, uint32_t n, uint8_t* out,
                           uint32_t stride) {
    for (uint32_t i = first; i < n; ++i) {
        const uint32_t l = low[i];
        out[i] = static_cast<uint8_t>(l);
        out[stride + i] = static_cast<uint8_t>(l >> 8);
        out[2 * stride + i] = static_cast<uint8_t>(l >> 16);
        if (Planes > 3) out[3 * stride + i] = static_cast<uint8_t>(l >> 24);
        if (Planes > 4) {
            out[4 * stride + i] = static_cast<uint8_t>(high[i]);
            out[5 * stride + i] = static_cast<uint8_t>(high[i] >> 8);
        }
    }
}

// scatter_Levels(low, high, 0, n, out, stride) sixteen pixels at a time:
// the words of sixteen pixels transposed into sixteen bytes per plane.
template <uint32_t Planes>
__attribute__((target("sse2"), force_align_arg_pointer, noinline)) void scatter_Vector_Levels(const uint32_t* low,
                                                                                              const uint16_t* high,
                                                                                              uint32_t n, uint8_t* out,
                                                                                              uint32_t stride) {
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i* words = reinterpret_cast<const __m128i*>(low + i);
        const __m128i a0 = _mm_loadu_si128(words), a1 = _mm_loadu_si128(words + 1);
        const __m128i a2 = _mm_loadu_si128(words + 2), a3 = _mm_loadu_si128(words + 3);
        // Pixels 0 to 7, then 8 to 15: after three rounds of interleaving,
        // planes 0 and 1 in the halves of the first, 2 and 3 of the second.
        const __m128i b0 = _mm_unpacklo_epi8(a0, a1), b1 = _mm_unpackhi_epi8(a0, a1);
        const __m128i b2 = _mm_unpacklo_epi8(a2, a3), b3 = _mm_unpackhi_epi8(a2, a3);
        const __m128i c0 = _mm_unpacklo_epi8(b0, b1), c1 = _mm_unpackhi_epi8(b0, b1);
        const __m128i c2 = _mm_unpacklo_epi8(b2, b3), c3 = _mm_unpackhi_epi8(b2, b3);
        const __m128i d0 = _mm_unpacklo_epi8(c0, c1), d1 = _mm_unpackhi_epi8(c0, c1);
        const __m128i e0 = _mm_unpacklo_epi8(c2, c3), e1 = _mm_unpackhi_epi8(c2, c3);
        uint8_t* at = out + i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi64(d0, e0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + stride), _mm_unpackhi_epi64(d0, e0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * stride), _mm_unpacklo_epi64(d1, e1));
        if (Planes > 3) _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3 * stride), _mm_unpackhi_epi64(d1, e1));
        if (Planes > 4) {
            const __m128i* pairs = reinterpret_cast<const __m128i*>(high + i);
            const __m128i h0 = _mm_loadu_si128(pairs), h1 = _mm_loadu_si128(pairs + 1);
            const __m128i byte = _mm_set1_epi16(0xFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4 * stride),
                             _mm_packus_epi16(_mm_and_si128(h0, byte), _mm_and_si128(h1, byte)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 5 * stride),
                             _mm_packus_epi16(_mm_srli_epi16(h0, 8), _mm_srli_epi16(h1, 8)));
        }
    }
    scatter_Levels<Planes>(low, high, i, n, out, stride);
}

#undef VECTOR_CONVERSION_STEP

#endif

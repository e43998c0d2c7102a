// The colour converter's conversions: the grey curve, and one grid conversion
// for three, four and six inks. Each takes the run's end as first + count in
// signed 16 bits. The grid conversion looks a new colour up in the cache
// first; a miss locates the grid cell, interpolates every plane's grid and
// refills the slot. It gathers the levels of a chunk of the run before it
// writes them to the planes.
#include "colour/color_converter.h"

#include <string.h>

#include <new>

#include "colour/grid_cell.h"
#include "colour/vector_conversion.h"

namespace {

// Whether this processor runs the SSE2 road of the refills.
bool cpu_Has_Sse2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
}

}  // namespace

Color_Converter::Color_Converter(uint32_t mode, const uint8_t* const* section_Table, const uint8_t* six_Bytes,
                                 uint16_t plane_Stride) {
    for (Cache_Slot& slot : cache) {
        slot.tag = tag_Empty;
        for (uint8_t& level : slot.levels) level = 0;
    }
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t high = v >> 4, low = v & 15u;
        slot_Share[0][v] = (high << 24) | (low << 8) * sizeof(Cache_Slot);
        slot_Share[1][v] = (high << 20) | (low << 4) * sizeof(Cache_Slot);
        slot_Share[2][v] = (high << 16) | low * sizeof(Cache_Slot);
    }
    this->mode = mode;
    this->section_Table = section_Table;
    for (uint32_t i = 0; i < 6; ++i) this->six_Bytes[i] = six_Bytes ? six_Bytes[i] : 0;
    this->plane_Stride = plane_Stride;
    grid_Axes.fill();
    use_Vector = cpu_Has_Sse2();
}

Color_Converter::~Color_Converter() {}

uint32_t Color_Converter::get_Cache_Key(uint32_t slot) const {
    const uint32_t tag = cache[slot].tag;
    if (tag == tag_Empty) return cache_Empty;
    return ((tag & 0xF00u) << 12) | ((slot & 0xF00u) << 8) | ((tag & 0xF0u) << 8) | ((slot & 0xF0u) << 4) |
           ((tag & 0xFu) << 4) | (slot & 0xFu);
}

int16_t Color_Converter::convert_Run(const uint8_t* pixels, uint32_t, uint32_t, uint32_t, uint8_t* planes,
                                     int16_t first, int16_t count) {
    switch (mode) {
        case 0: return convert_Gray(pixels, planes, first, count);
        case 1: return convert_Grids<3>(pixels, planes, first, count);
        case 2: return convert_Grids<4>(pixels, planes, first, count);
        case 3: return convert_Grids<6>(pixels, planes, first, count);
        default: return 1;
    }
}

int16_t Color_Converter::convert_Gray(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count) {
    const uint8_t* curve = section_Table[0];
    const int16_t end = static_cast<int16_t>(first + count);
    const uint8_t* pixel = pixels + 3 * first;
    uint8_t* plane0 = planes + first;
    for (int16_t x = first; x < end; ++x, pixel += 3) {
        const uint32_t grey = (3u * pixel[0] + 4u * pixel[1] + pixel[2]) / 8u;
        *plane0++ = curve[255u - grey];
    }
    return 1;
}

namespace {

// The levels of one colour as the conversion holds them: planes 0 to 3 in the
// bytes of one word, lowest first, and planes 4 and 5 in a second word.
// Loaded from a cache slot with memcpy (the host is little-endian x86).
template <uint32_t Planes>
struct Held_Levels {
    uint32_t low;
    uint32_t high;

    void load(const uint8_t* levels) {
        memcpy(&low, levels, 4);  // plane 3 of a three-ink slot: 0, never stored
        if (Planes > 4) {
            uint16_t rest;
            memcpy(&rest, levels + 4, 2);
            high = rest;
        }
    }
};

}  // namespace

// A miss: the pixel's colour takes the slot of its look-up word, and its
// levels, located through the axis tables and interpolated in every plane's
// grid (the grids lie grid_Bytes apart), go into the slot's levels. Kept out
// of line, and given only the pixel and its word, so that the pixel loop
// keeps its state in registers.
template <uint32_t Planes>
__attribute__((noinline)) void Color_Converter::refill_Slot(const uint8_t* pixel, uint32_t word) {
    const uint32_t r = pixel[0], g = pixel[1], b = pixel[2];
    Cache_Slot& slot = cache[(word & 0xFFFFu) / sizeof(Cache_Slot)];
    slot.tag = static_cast<uint16_t>(word >> 16);
    ++road_Refills[0];
    Grid_Cell cell;
    locate_Cell(grid_Axes, r, g, b, cell);
    const uint8_t* const grids = section_Table[0];
    // Corner by corner across the planes, so each weight and corner is read
    // once; the unsigned sums are those of interpolate_Grid.
    uint32_t sum[Planes] = {};
#pragma GCC unroll 8
    for (uint32_t k = 0; k < 8; ++k) {
        const uint32_t weight = cell.weight[k];
        const uint8_t* const node = grids + cell.corner[k];
#pragma GCC unroll 6
        for (uint32_t p = 0; p < Planes; ++p) sum[p] += weight * node[p * grid_Bytes];
    }
#pragma GCC unroll 6
    for (uint32_t p = 0; p < Planes; ++p) slot.levels[p] = static_cast<uint8_t>(sum[p] >> 16);
}

// refill_Slot on the SSE2 road, for the colours that take it.
template <uint32_t Planes>
__attribute__((target("sse2"), force_align_arg_pointer, noinline)) void Color_Converter::refill_Vector_Slot(
    const uint8_t* pixel, uint32_t word) {
    const uint32_t r = pixel[0], g = pixel[1], b = pixel[2];
    if (!vector_Cell_Takes(r, g, b)) return refill_Slot<Planes>(pixel, word);
    Cache_Slot& slot = cache[(word & 0xFFFFu) / sizeof(Cache_Slot)];
    slot.tag = static_cast<uint16_t>(word >> 16);
    ++road_Refills[1];
    interpolate_Vector_Cell<Planes>(grid_Axes, section_Table[0], r, g, b, slot.levels);
}

// The grid conversion of 3, 4 or 6 planes, chunk by chunk of the run. With
// the plane count fixed at compile time, the steps over the planes unroll
// into the straight-line steps of its ink set. Each pixel's colour adds up
// from its three shares to its slot and tag; the levels of the previous
// pixel stay held, so a pixel of the same colour looks nothing up. The held
// levels of a chunk go to its words, and from there to the planes, which lie
// plane_Stride apart from one output pointer.
template <uint32_t Planes>
int16_t Color_Converter::convert_Grids(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count) {
    const uint32_t stride = plane_Stride;
    const int16_t end = static_cast<int16_t>(first + count);
    const uint32_t total = end > first ? static_cast<uint32_t>(end - first) : 0;
    const uint8_t* pixel = pixels + 3 * first;
    uint8_t* out = planes + first;
    const uint8_t* const slots = reinterpret_cast<const uint8_t*>(cache);
    uint32_t last_Key = cache_Empty;  // the previous pixel's colour; no colour's key
    Held_Levels<Planes> held = {0, 0};
    // One pixel: its colour's key, compared with the previous pixel's, and
    // for a new colour its slot and tag, added up from the three shares.
    auto convert = [&](uint32_t key, const uint8_t* at, uint32_t i) __attribute__((always_inline)) {
        if (key != last_Key) {
            last_Key = key;
            const uint32_t word = slot_Share[0][at[0]] + slot_Share[1][at[1]] + slot_Share[2][at[2]];
            const Cache_Slot* slot = reinterpret_cast<const Cache_Slot*>(slots + (word & 0xFFFFu));
            if (__builtin_expect(slot->tag != (word >> 16), 0)) {
                if (use_Vector)
                    refill_Vector_Slot<Planes>(at, word);
                else
                    refill_Slot<Planes>(at, word);
            }
            held.load(slot->levels);
        }
        chunk_Low[i] = held.low;
        if (Planes > 4) chunk_High[i] = static_cast<uint16_t>(held.high);
    };
    for (uint32_t done = 0; done < total;) {
        const uint32_t n = total - done < chunk_Pixels ? total - done : chunk_Pixels;
        // The key of a pixel is its three bytes, read as one word with the
        // next pixel's first byte masked off; the run's last pixel, which
        // has no next byte to read, is read byte by byte.
        const uint32_t whole = done + n == total ? n - 1 : n;
        uint32_t i = 0;
        for (; i < whole; ++i, pixel += 3) {
            uint32_t word;
            memcpy(&word, pixel, 4);
            convert(word & 0xFFFFFFu, pixel, i);
        }
        if (i < n) {
            convert(pixel[0] | (uint32_t(pixel[1]) << 8) | (uint32_t(pixel[2]) << 16), pixel, i);
            pixel += 3;
        }
        if (use_Vector)
            scatter_Vector_Levels<Planes>(chunk_Low, chunk_High, n, out, stride);
        else
            scatter_Levels<Planes>(chunk_Low, chunk_High, 0, n, out, stride);
        out += n;
        done += n;
    }
    return 1;
}

Color_Converter* create_Color_Converter(uint32_t mode, const uint8_t* const* section_Table, const uint8_t* six_Bytes,
                                        uint16_t plane_Stride) {
    return new (std::nothrow) Color_Converter(mode, section_Table, six_Bytes, plane_Stride);
}

int16_t convert_Pixels(Color_Converter* converter, const uint8_t* pixels, uint32_t a, uint32_t b, uint32_t c,
                       uint8_t* planes, int16_t first, int16_t count) {
    if (!converter) return 1;
    return converter->convert_Run(pixels, a, b, c, planes, first, count);
}

void destroy_Color_Converter(Color_Converter* converter) { delete converter; }

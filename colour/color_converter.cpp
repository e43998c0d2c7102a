// The colour converter's conversions: the grey curve, and one grid conversion
// for three, four and six inks. Each walks the run with a signed 16-bit
// counter (the end first + count taken as 16 bits) and one pointer per plane.
// The grid conversion looks the pixel up in the cache first; a miss locates
// the grid cell, interpolates every plane's grid and refills the slot.
#include "colour/color_converter.h"

#include <string.h>

#include <new>

#include "colour/grid_cell.h"

Color_Converter::Color_Converter(uint32_t mode, const uint8_t* const* section_Table, const uint8_t* six_Bytes,
                                 uint16_t plane_Stride) {
    for (uint32_t s = 0; s < cache_Slots; ++s) {
        cache_Key[s] = cache_Empty;
        for (uint32_t p = 0; p < 6; ++p) cache_Levels[s][p] = 0;
    }
    this->mode = mode;
    this->section_Table = section_Table;
    for (uint32_t i = 0; i < 6; ++i) this->six_Bytes[i] = six_Bytes ? six_Bytes[i] : 0;
    this->plane_Stride = plane_Stride;
    grid_Axes.fill();
}

Color_Converter::~Color_Converter() {}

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

// The slot of a pixel key: the low nibbles of R, G and B.
inline uint32_t slot_Of_Key(uint32_t key) { return ((key >> 8) & 0xF00u) | ((key >> 4) & 0xF0u) | (key & 0xFu); }

// The levels of one colour as the conversion holds them from pixel to pixel:
// planes 0 to 3 in the bytes of one word, lowest first, and planes 4 and 5 in
// a second word. Loaded from a cache slot with memcpy (slots are six bytes,
// so most are unaligned; the host is little-endian x86), stored byte by byte.
template <uint32_t Planes>
struct Held_Levels {
    uint32_t low;
    uint32_t high;

    void load(const uint8_t* levels) {
        memcpy(&low, levels, 4);  // planes 3 of a three-ink slot: 0, never stored
        if (Planes > 4) {
            uint16_t rest;
            memcpy(&rest, levels + 4, 2);
            high = rest;
        }
    }
    void store(uint8_t* out, uint32_t stride) const {
        out[0] = static_cast<uint8_t>(low);
        out[stride] = static_cast<uint8_t>(low >> 8);
        out[2 * stride] = static_cast<uint8_t>(low >> 16);
        if (Planes > 3) out[3 * stride] = static_cast<uint8_t>(low >> 24);
        if (Planes > 4) {
            out[4 * stride] = static_cast<uint8_t>(high);
            out[5 * stride] = static_cast<uint8_t>(high >> 8);
        }
    }
};

}  // namespace

// A miss: the key goes into slot s, and the levels of its colour, located
// through the axis tables and interpolated in every plane's grid (the grids
// lie grid_Bytes apart), into the slot's levels. Kept out of line so that
// the pixel loop keeps its state in registers.
template <uint32_t Planes>
__attribute__((noinline)) void Color_Converter::refill_Slot(uint32_t key, uint32_t s) {
    cache_Key[s] = key;
    Grid_Cell cell;
    locate_Cell(grid_Axes, key >> 16, (key >> 8) & 0xFFu, key & 0xFFu, cell);
    const uint8_t* const grids = section_Table[0];
    uint8_t* const slot_Levels = cache_Levels[s];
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
    for (uint32_t p = 0; p < Planes; ++p) slot_Levels[p] = static_cast<uint8_t>(sum[p] >> 16);
}

// The grid conversion of 3, 4 or 6 planes. With the plane count fixed at
// compile time, the steps over the planes unroll into the straight-line steps
// of its ink set. The planes lie plane_Stride apart from one output pointer;
// the levels of the previous pixel stay held, so a pixel of the same colour
// only stores them.
template <uint32_t Planes>
int16_t Color_Converter::convert_Grids(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count) {
    const uint32_t stride = plane_Stride;
    const int16_t end = static_cast<int16_t>(first + count);
    const uint8_t* pixel = pixels + 3 * first;
    uint8_t* out = planes + first;
    uint32_t last_Key = cache_Empty;  // the previous pixel's colour
    Held_Levels<Planes> held = {0, 0};
    for (int16_t x = first; x < end; ++x, pixel += 3, ++out) {
        const uint32_t key = key_Of(pixel[0], pixel[1], pixel[2]);
        if (key != last_Key) {
            last_Key = key;
            const uint32_t s = slot_Of_Key(key);
            if (cache_Key[s] != key) refill_Slot<Planes>(key, s);
            held.load(cache_Levels[s]);
        }
        held.store(out, stride);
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

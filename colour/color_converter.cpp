// The colour converter's conversions: the grey curve, and one grid conversion
// for three, four and six inks. Each walks the run with a signed 16-bit
// counter (the end first + count taken as 16 bits) and one pointer per plane.
// The grid conversion looks the pixel up in the cache first; a miss locates
// the grid cell, interpolates every plane's grid and refills the slot.
#include "colour/color_converter.h"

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

// The grid conversion of 3, 4 or 6 planes. With the plane count fixed at
// compile time, each loop over the planes unrolls (up to 6, the most planes)
// into the straight-line steps of its ink set, as fast as a body written out
// per ink set.
template <uint32_t Planes>
int16_t Color_Converter::convert_Grids(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count) {
    const uint8_t* grid[Planes];
    uint8_t* plane[Planes];
#pragma GCC unroll 6
    for (uint32_t p = 0; p < Planes; ++p) {
        grid[p] = section_Table[0] + p * grid_Bytes;
        plane[p] = planes + p * plane_Stride + first;
    }
    const int16_t end = static_cast<int16_t>(first + count);
    const uint8_t* pixel = pixels + 3 * first;
    uint32_t last_Key = cache_Empty;  // the previous pixel's colour: its levels are still in its slot
    const uint8_t* levels = cache_Levels[0];
    for (int16_t x = first; x < end; ++x, pixel += 3) {
        const uint32_t r = pixel[0], g = pixel[1], b = pixel[2];
        const uint32_t key = key_Of(r, g, b);
        if (key != last_Key) {
            last_Key = key;
            const uint32_t s = slot_Of(r, g, b);
            uint8_t* slot_Levels = cache_Levels[s];
            levels = slot_Levels;
            if (cache_Key[s] != key) {
                cache_Key[s] = key;
                Grid_Cell cell;
                locate_Cell(r, g, b, cell);
#pragma GCC unroll 6
                for (uint32_t p = 0; p < Planes; ++p) slot_Levels[p] = interpolate_Grid(grid[p], cell);
            }
        }
#pragma GCC unroll 6
        for (uint32_t p = 0; p < Planes; ++p) *plane[p]++ = levels[p];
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

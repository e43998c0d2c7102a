// The colour converter: a run of RGB pixels to 1, 3, 4 or 6 contone ink planes
// through the page's colour-table section. Made, run and unmade through free
// functions; the row converter owns one per page.
#ifndef PELODRUN_COLOUR_COLOR_CONVERTER_H
#define PELODRUN_COLOUR_COLOR_CONVERTER_H

#include <stdint.h>

class Color_Converter;

// mode: the ink set (0 curve, 1 three grids, 2 four grids, 3 six grids; other
// values convert nothing). section_Table: 256 section pointers, referred to and
// not copied. six_Bytes: six stored bytes that no conversion reads.
// plane_Stride: bytes between the starts of two output planes.
// Null when memory is exhausted.
Color_Converter* create_Color_Converter(uint32_t mode, const uint8_t* const* section_Table,
                                        const uint8_t* six_Bytes, uint16_t plane_Stride);

// Converts pixels first .. first + count - 1 (three bytes each) into the planes.
// a, b and c are not read. Always answers 1.
int16_t convert_Pixels(Color_Converter* converter, const uint8_t* pixels, uint32_t a, uint32_t b,
                       uint32_t c, uint8_t* planes, int16_t first, int16_t count);

// Accepts null.
void destroy_Color_Converter(Color_Converter* converter);

#endif

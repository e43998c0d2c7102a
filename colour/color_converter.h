// The colour converter: a run of RGB pixels to 1, 3, 4 or 6 contone ink planes
// through the page's colour-table section. One ink maps a grey value through a
// 256-byte curve; three, four and six inks interpolate trilinearly in one
// 17 × 17 × 17 grid per plane (16.16 fixed point) and keep the levels of
// recent colours in a 4096-slot direct-mapped cache. Made, run and unmade
// through free functions; the row converter owns one per page. Integer only;
// a run allocates nothing and tests no argument: the caller provides pixels
// for the whole run, planes of plane_Stride bytes for the mode's plane count
// and a section of the mode's kind.
#ifndef PELODRUN_COLOUR_COLOR_CONVERTER_H
#define PELODRUN_COLOUR_COLOR_CONVERTER_H

#include <stdint.h>

#include "colour/grid_cell.h"

class Color_Converter {
public:
    static constexpr uint32_t cache_Slots = 4096;
    static constexpr uint32_t cache_Empty = 0xFF000000u;  // no pixel key has a top byte

    Color_Converter(uint32_t mode, const uint8_t* const* section_Table, const uint8_t* six_Bytes,
                    uint16_t plane_Stride);
    ~Color_Converter();
    Color_Converter(const Color_Converter&) = delete;
    Color_Converter& operator=(const Color_Converter&) = delete;

    // By mode: the conversion of its ink set, or nothing. Always 1.
    int16_t convert_Run(const uint8_t* pixels, uint32_t a, uint32_t b, uint32_t c, uint8_t* planes, int16_t first,
                        int16_t count);

    // For tests and benchmarks: the cache refills that each road made since
    // construction ([0] the plain code, [1] the SSE2 road of vector_conversion.h).
    uint32_t road_Refills[2] = {0, 0};
    // Refills of colours inside the grid take the SSE2 road: set when the
    // processor has SSE2; false keeps every refill on the plain code.
    bool use_Vector;

    // Cache inspection. A colour R, G, B lives in slot
    // (R & 15) << 8 | (G & 15) << 4 | (B & 15), and its key reads
    // R << 16 | G << 8 | B (cache_Empty for an empty slot).
    uint32_t get_Cache_Key(uint32_t slot) const;
    const uint8_t* get_Cache_Levels(uint32_t slot) const { return cache[slot].levels; }

private:
    int16_t convert_Gray(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count);
    // Three, four and six inks: Planes grids, the cache in front of them.
    template <uint32_t Planes>
    int16_t convert_Grids(const uint8_t* pixels, uint8_t* planes, int16_t first, int16_t count);
    // A miss of the pixel's colour, whose look-up word is word: on the plain
    // code, or on the SSE2 road when the colour takes it.
    template <uint32_t Planes>
    void refill_Slot(const uint8_t* pixel, uint32_t word);
    template <uint32_t Planes>
    void refill_Vector_Slot(const uint8_t* pixel, uint32_t word);

    // A cache slot: the high nibbles of R, G and B (the low ones are the
    // slot's number; tag_Empty for none) and the levels, eight bytes so that
    // a look-up reads one aligned block of them.
    struct alignas(8) Cache_Slot {
        uint16_t tag;
        uint8_t levels[6];
    };
    static constexpr uint16_t tag_Empty = 0xFFFF;

    uint32_t mode;
    const uint8_t* const* section_Table;  // not owned: the row converter's 256 section pointers
    // The six setting bytes the converter is made with (0 from the row
    // converter), kept with its other settings; the levels come from mode
    // and the section alone.
    uint8_t six_Bytes[6];
    // Unsigned: the planes of a band up to 65535 pixels wide lie that many
    // bytes apart, and a distance must never turn negative.
    uint16_t plane_Stride;
    Cache_Slot cache[cache_Slots];
    // The levels of a chunk of the run, pixel by pixel, on their way to the
    // planes: planes 0 to 3 in the bytes of one word, 4 and 5 in a second.
    static constexpr uint32_t chunk_Pixels = 256;
    uint32_t chunk_Low[chunk_Pixels];
    uint16_t chunk_High[chunk_Pixels];
    // Per component value, its share of a colour's look-up word: the byte
    // offset of its slot in the low half, its tag in the high half; the
    // three shares of a colour add up (their bits never overlap).
    uint32_t slot_Share[3][256];
    Grid_Axes grid_Axes;  // the place of every component value on the grid axes
};

// mode: the ink set (0 curve, 1 three grids, 2 four grids, 3 six grids; other
// values convert nothing). section_Table: 256 section pointers, referred to and
// not copied; every pixel takes tag 0, so entry 0 is the section. six_Bytes:
// six setting bytes kept with the converter (null keeps six zeros).
// plane_Stride: bytes between the starts of two output planes. Null when
// memory is exhausted.
Color_Converter* create_Color_Converter(uint32_t mode, const uint8_t* const* section_Table, const uint8_t* six_Bytes,
                                        uint16_t plane_Stride);

// Converts pixels first .. first + count - 1 (three bytes each) into the planes:
// plane p of pixel x is planes[p * plane_Stride + x]. a, b and c are three
// words reserved in the call (the row converter passes 0); the levels do not
// depend on them. Always answers 1.
int16_t convert_Pixels(Color_Converter* converter, const uint8_t* pixels, uint32_t a, uint32_t b, uint32_t c,
                       uint8_t* planes, int16_t first, int16_t count);

// Accepts null.
void destroy_Color_Converter(Color_Converter* converter);

#endif

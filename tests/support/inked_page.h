// An inked test page that the Linux and the Windows builds must print to the
// same bytes: a seeded colour-table block, a band pattern that touches every
// plane, the job settings of each case and a hash of what reaches the output
// sink. The Linux export tests and the Windows front end both check each
// case's hash, so the DLL and the shared library give the same dots, whatever
// road their halftoning takes on the processor at hand.
//
// The hashes change whenever conversion or halftoning changes on purpose;
// the page model tests say whether such a change is right.
#ifndef PELODRUN_TESTS_SUPPORT_INKED_PAGE_H
#define PELODRUN_TESTS_SUPPORT_INKED_PAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "api/pelodrun.h"

namespace inked_page {

inline void put_U32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A colour-table block of five dimensions (4, 6, 2, 4, 2) whose entries of ink
// set k all point at section k (a curve, three, four and six grids of 17^3
// nodes), the nodes seeded pseudo-random levels but white, which takes no ink.
inline std::vector<uint8_t> make_Block(uint32_t seed) {
    const uint32_t dims[5] = {4, 6, 2, 4, 2};
    const uint32_t grid = 17 * 17 * 17;
    const uint32_t section_Size[4] = {256, 3 * grid, 4 * grid, 6 * grid};
    uint32_t section_Offset[4];
    uint32_t total = 0;
    for (int k = 0; k < 4; ++k) {
        section_Offset[k] = total;
        total += section_Size[k];
    }
    uint32_t entries = 1;
    for (uint32_t d : dims) entries *= d;
    const uint32_t per_Ink_Set = entries / dims[0];

    std::vector<uint8_t> block;
    put_U32(block, 4 + 4 * 5 + 8 * entries);  // directory length: from offset 4 to the sections
    put_U32(block, 5);
    for (uint32_t d : dims) put_U32(block, d);
    for (uint32_t e = 0; e < entries; ++e) put_U32(block, section_Offset[e / per_Ink_Set]);
    for (uint32_t e = 0; e < entries; ++e) put_U32(block, section_Size[e / per_Ink_Set]);
    const size_t sections = block.size();
    uint32_t state = seed ? seed : 1;
    for (uint32_t i = 0; i < total; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        block.push_back(static_cast<uint8_t>(state));
    }
    // White takes no ink: curve byte 0 (no darkness) and node (0, 0, 0) of every grid.
    block[sections] = 0;
    for (int k = 1; k < 4; ++k)
        for (uint32_t g = 0; g < section_Size[k] / grid; ++g) block[sections + section_Offset[k] + g * grid] = 0;
    return block;
}

// The seed of the block that both builds print with (the Windows tests pack
// it into their data module colour.dll).
constexpr uint32_t block_Seed = 20240601;

// The page: bands of band_Rows rows of width pixels.
constexpr uint32_t width = 613;  // not a multiple of 8: the planes end in a partial byte
constexpr uint32_t band_Rows = 16;
constexpr uint32_t bands = 3;

// One band's RGB bytes: ramps, a coarse checker and pale areas, so that the
// rows hold low levels (the joint rule), full ink and white runs.
inline std::vector<uint8_t> band(uint32_t index) {
    std::vector<uint8_t> pixels(size_t(width) * 3 * band_Rows);
    for (uint32_t r = 0; r < band_Rows; ++r) {
        const uint32_t y = index * band_Rows + r;
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(r) * width + x) * 3];
            if (x < 40) {  // white margin
                p[0] = p[1] = p[2] = 255;
            } else if (((x / 32) ^ (y / 8)) & 1) {  // pale and saturated patches
                p[0] = uint8_t(200 + (x % 56));
                p[1] = uint8_t(y * 5);
                p[2] = uint8_t(255 - x % 200);
            } else {
                p[0] = uint8_t(x * 255 / width);
                p[1] = uint8_t((x + 3 * y) & 255);
                p[2] = uint8_t(((x ^ y) * 7) & 255);
            }
        }
    }
    return pixels;
}

// One job of the page: its settings and the FNV-1a hash of the sink's bytes
// (every plane as the formatter writes it at the end of the page).
// Values as the front end sets them: job_Mode 1, 2, 3 for 300, 600, 1200 dpi;
// page_Method 1 threshold-modulated diffusion, 2 plain diffusion, 3 and 4
// ordered dither with matrix 0 and 1 (ordered dither prints only below 1200
// dpi, and six inks always diffuse).
struct Case {
    const char* name;  // printed by the tests on a mismatch
    uint32_t job_Mode;
    uint32_t ink_Set;
    uint32_t page_Method;
    uint32_t sink_Hash;
};
constexpr Case cases[] = {
    {"four inks, 600 dpi, threshold-modulated diffusion", 2, 2, 1, 3993181257u},
    {"four inks, 600 dpi, plain diffusion", 2, 2, 2, 2286309745u},
    {"six inks, 600 dpi", 2, 3, 1, 2441287175u},
    {"three inks, 600 dpi", 2, 1, 1, 428816540u},
    {"one ink, 600 dpi", 2, 0, 1, 3871175376u},
    {"four inks, 300 dpi", 1, 2, 1, 2841821869u},
    {"four inks, 1200 dpi", 3, 2, 1, 599131673u},
    {"six inks, 1200 dpi", 3, 3, 1, 391281614u},
    {"four inks, 600 dpi, ordered dither, matrix 0", 2, 2, 3, 105450925u},
    {"four inks, 600 dpi, ordered dither, matrix 1", 2, 2, 4, 1186159525u},
    {"four inks, 300 dpi, ordered dither, matrix 0", 1, 2, 3, 3539344773u},
    {"four inks, 300 dpi, ordered dither, matrix 1", 1, 2, 4, 190150249u},
    {"three inks, 600 dpi, ordered dither, matrix 0", 2, 1, 3, 242802418u},
    {"three inks, 600 dpi, ordered dither, matrix 1", 2, 1, 4, 628052447u},
    {"one ink, 600 dpi, ordered dither, matrix 0", 2, 0, 3, 1739432329u},
    {"one ink, 600 dpi, ordered dither, matrix 1", 2, 0, 4, 4190107879u},
    {"one ink, 300 dpi, ordered dither, matrix 0", 1, 0, 3, 2793672103u},
    {"one ink, 300 dpi, ordered dither, matrix 1", 1, 0, 4, 595881041u},
};

// Sends the page's bands through `send` (IPCsend_rgb_image as the front end
// reaches it); false as soon as one is refused.
template <class Send>
bool send_Bands(IPC_Control* control, Send send) {
    for (uint32_t b = 0; b < bands; ++b) {
        const std::vector<uint8_t> pixels = band(b);
        control->pixels = pixels.data();
        control->rows = band_Rows;
        control->width = width;
        control->bytes_Per_Row = width * 3;
        control->image_Y = b * band_Rows;
        if (!send(control)) return false;
    }
    control->pixels = nullptr;
    return true;
}

inline uint32_t hash(const uint8_t* bytes, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

}  // namespace inked_page

#endif

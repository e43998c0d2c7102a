// make_colour_table: writes a colour-table block, the project's own default
// colour data for the demo and the tests.
//
// Usage: make_colour_table [--random SEED] OUT.bin
//
// Block: directory length H, then the directory with the five dimensions
// (4, 6, 2, 4, 2) of the row converter's key tuple (ink set, media type,
// colour option, job mode, colour option), 384 offset words and 384 second
// words (the section's length), then four sections: one curve, one section of
// three grids, one of four and one of six. Every entry of ink set k points at
// section k, whatever the media type, option or mode. Words are little-endian.
//
// Colour model (floating point, each level rounded to 0..255). Grid node n of
// an axis stands for the component value 255 - n * 255 / 16; with R, G, B in
// 0..1 the raw inks are c = 1 - R, m = 1 - G, y = 1 - B.
// - One ink: curve byte d (darkness 0..255) is d, ink proportional to darkness.
// - Three inks, planes cyan, magenta, yellow: c, m, y.
// - Four inks, planes cyan, magenta, yellow, black: grey-component
//   replacement K = g * g with g = min(c, m, y), so light greys stay composite
//   and dark ones turn black; c, m and y each lose K. Ink limit 200 %: when
//   the four inks sum above 2, the three colour inks are scaled down to fit.
// - Six inks, planes cyan, magenta, yellow, black, light cyan, light magenta:
//   the four-ink result, with cyan and magenta each split into a dark and a
//   light ink of one third the strength: for a strength v, the dark ink is
//   max(0, (v - 1/4) / (3/4)) and the light ink 3 * (v - dark), so dark plus a
//   third of light is v; highlights print in light ink only.
// --random SEED fills every curve and grid byte with seeded pseudo-random
// bytes (xorshift32) instead, so that tests reach every node.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t dims[5] = {4, 6, 2, 4, 2};
constexpr uint32_t entry_Count = 4 * 6 * 2 * 4 * 2;
constexpr uint32_t grid_Bytes = 17 * 17 * 17;
constexpr uint32_t section_Length[4] = {256, 3 * grid_Bytes, 4 * grid_Bytes, 6 * grid_Bytes};

struct Inks {
    double level[6];
};

uint8_t to_Level(double v) {
    const double clamped = std::min(1.0, std::max(0.0, v));
    return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

// The inks of a colour for 3, 4 or 6 planes; R, G, B in 0..1.
Inks model_Inks(double r, double g, double b, int planes) {
    Inks inks = {};
    double c = 1.0 - r, m = 1.0 - g, y = 1.0 - b;
    if (planes == 3) {
        inks.level[0] = c, inks.level[1] = m, inks.level[2] = y;
        return inks;
    }
    const double grey = std::min(c, std::min(m, y));
    const double k = grey * grey;
    c -= k, m -= k, y -= k;
    const double limit = 2.0;
    if (c + m + y + k > limit) {
        const double scale = (limit - k) / (c + m + y);
        c *= scale, m *= scale, y *= scale;
    }
    inks.level[2] = y, inks.level[3] = k;
    if (planes == 4) {
        inks.level[0] = c, inks.level[1] = m;
        return inks;
    }
    auto dark_Of = [](double v) { return std::max(0.0, (v - 0.25) / 0.75); };
    const double dark_C = dark_Of(c), dark_M = dark_Of(m);
    inks.level[0] = dark_C, inks.level[1] = dark_M;
    inks.level[4] = 3.0 * (c - dark_C), inks.level[5] = 3.0 * (m - dark_M);
    return inks;
}

void fill_Model_Grids(uint8_t* section, int planes) {
    for (uint32_t i = 0; i < 17; ++i)
        for (uint32_t j = 0; j < 17; ++j)
            for (uint32_t k = 0; k < 17; ++k) {
                const Inks inks = model_Inks(1.0 - i / 16.0, 1.0 - j / 16.0, 1.0 - k / 16.0, planes);
                for (int p = 0; p < planes; ++p)
                    section[grid_Bytes * p + 289 * i + 17 * j + k] = to_Level(inks.level[p]);
            }
}

void put_Word(std::vector<uint8_t>& block, uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

int usage() {
    fprintf(stderr, "usage: make_colour_table [--random SEED] OUT.bin\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool random = false;
    uint32_t seed = 0;
    const char* out_Path = nullptr;
    for (int a = 1; a < argc; ++a) {
        if (strcmp(argv[a], "--random") == 0 && a + 1 < argc) {
            random = true;
            char* end = nullptr;
            seed = static_cast<uint32_t>(strtoul(argv[++a], &end, 0));
            if (*end != '\0') return usage();
        } else if (!out_Path && argv[a][0] != '-') {
            out_Path = argv[a];
        } else {
            return usage();
        }
    }
    if (!out_Path) return usage();

    const uint32_t directory_Length = 4 + 4 * 5 + 8 * entry_Count;  // H
    const uint32_t area_Start = 4 + directory_Length;
    uint32_t section_Offset[4];
    uint32_t area_Length = 0;
    for (int s = 0; s < 4; ++s) {
        section_Offset[s] = area_Length;
        area_Length += section_Length[s];
    }
    std::vector<uint8_t> block(area_Start + area_Length, 0);

    put_Word(block, 0, directory_Length);
    put_Word(block, 4, 5);
    for (int i = 0; i < 5; ++i) put_Word(block, 8 + 4 * i, dims[i]);
    const uint32_t offsets_At = 8 + 4 * 5;
    const uint32_t entries_Per_Ink_Set = entry_Count / dims[0];
    for (uint32_t e = 0; e < entry_Count; ++e) {
        const uint32_t ink_Set = e / entries_Per_Ink_Set;  // the first key runs slowest
        put_Word(block, offsets_At + 4 * e, section_Offset[ink_Set]);
        put_Word(block, offsets_At + 4 * entry_Count + 4 * e, section_Length[ink_Set]);
    }

    uint8_t* area = block.data() + area_Start;
    if (random) {
        uint32_t state = seed ? seed : 0x9E3779B9u;  // xorshift32 never leaves 0
        for (uint32_t i = 0; i < area_Length; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            area[i] = static_cast<uint8_t>(state >> 24);
        }
    } else {
        for (uint32_t d = 0; d < 256; ++d) area[section_Offset[0] + d] = static_cast<uint8_t>(d);
        fill_Model_Grids(area + section_Offset[1], 3);
        fill_Model_Grids(area + section_Offset[2], 4);
        fill_Model_Grids(area + section_Offset[3], 6);
    }

    FILE* out = fopen(out_Path, "wb");
    if (!out) {
        fprintf(stderr, "make_colour_table: cannot write %s\n", out_Path);
        return 1;
    }
    const bool written = fwrite(block.data(), 1, block.size(), out) == block.size();
    if (fclose(out) != 0 || !written) {
        fprintf(stderr, "make_colour_table: cannot write %s\n", out_Path);
        return 1;
    }
    return 0;
}

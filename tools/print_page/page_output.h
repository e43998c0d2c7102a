// What the front end does with the formatter's output: the stream of PBM
// planes that reaches the output sink is split into pages and planes, written
// out, counted, and drawn as a colour preview of the printed dots.
#ifndef PELODRUN_TOOLS_PAGE_OUTPUT_H
#define PELODRUN_TOOLS_PAGE_OUTPUT_H

#include <stdint.h>

#include <string>
#include <vector>

struct Plane_Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, most significant bit leftmost
};

// Splits a byte stream of binary PBM images; false when it is not one.
bool split_Pbm_Stream(const std::vector<uint8_t>& stream, std::vector<Plane_Image>& planes);

bool write_Pbm(const std::string& path, const Plane_Image& plane);
uint64_t count_Dots(const Plane_Image& plane);
// Rows in which any plane has a dot.
uint32_t count_Inked_Rows(const std::vector<Plane_Image>& planes);

// Ink colours of the output planes for a plane count of 1, 3, 4 or 6.
struct Ink_Colour {
    uint8_t r, g, b;
    const char* name;
};
std::vector<Ink_Colour> ink_Colours(size_t plane_Count);

// Draws every plane in its ink's colour on white, reduced by `scale` in both
// directions (averaging), and writes a binary PPM.
bool write_Preview(const std::string& path, const std::vector<Plane_Image>& planes, uint32_t scale);

#endif

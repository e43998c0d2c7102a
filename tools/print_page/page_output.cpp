// Splitting, counting and previewing the formatter's PBM planes.
#include "tools/print_page/page_output.h"

#include <stdio.h>

#include <algorithm>

namespace {

// Walks the formatter's byte stream image by image, turns it into bitmaps, and derives files,
// counts and a colour picture from them. Splitting comes first: split_Pbm_Stream moves one index
// through the stream, and read_Number advances that same index past the header fields. The other
// functions only read the finished planes and rely on each row being padded to whole bytes. The
// position of a plane in the vector selects its ink, so the order of arrival must be kept.
bool read_Number(const std::vector<uint8_t>& s, size_t& i, uint32_t& value) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t' || s[i] == '#')) {
        // The newline ending a comment is left in place and consumed as white space on the next
        // turn.
        if (s[i] == '#')
            while (i < s.size() && s[i] != '\n') ++i;
        else
            ++i;
    }
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    uint64_t v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        // Checked after every digit, so v stays at or below 10,000,009 and cannot overflow however
        // many digits follow; 1000000 itself is accepted.
        if (v > 1000000) return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

// Callers must check x and y against this plane's size first. For x = 10 the bit is in byte 1 of
// the row, shifted down by 5.
bool dot_At(const Plane_Image& p, uint32_t x, uint32_t y) {
    uint32_t stride = (p.width + 7) / 8;
    return (p.bits[static_cast<size_t>(y) * stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

// Planes are appended, and those already split stay in the vector when a later one fails. An empty
// stream returns true with no planes, so callers must test for that separately.
bool split_Pbm_Stream(const std::vector<uint8_t>& s, std::vector<Plane_Image>& planes) {
    size_t i = 0;
    while (i < s.size()) {
        if (i + 2 > s.size() || s[i] != 'P' || s[i + 1] != '4') return false;
        i += 2;
        Plane_Image plane;
        if (!read_Number(s, i, plane.width) || !read_Number(s, i, plane.height)) return false;
        if (i >= s.size()) return false;
        // Skip exactly one byte: raster data may itself begin with a value that looks like white
        // space or '#'.
        ++i;  // the single white-space byte before the raster
        size_t bytes = static_cast<size_t>((plane.width + 7) / 8) * plane.height;
        // Comparing with what remains avoids adding bytes to i, a sum that could wrap.
        if (s.size() - i < bytes) return false;
        plane.bits.assign(s.begin() + i, s.begin() + i + bytes);
        i += bytes;
        planes.push_back(std::move(plane));
    }
    return true;
}

bool write_Pbm(const std::string& path, const Plane_Image& plane) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P4\n%u %u\n", plane.width, plane.height);
    bool ok = fwrite(plane.bits.data(), 1, plane.bits.size(), f) == plane.bits.size();
    // fclose comes first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    return fclose(f) == 0 && ok;
}

uint64_t count_Dots(const Plane_Image& plane) {
    uint64_t dots = 0;
    // Whole bytes are counted, so padding bits at the row ends must be zero for an exact total.
    for (uint8_t b : plane.bits) dots += __builtin_popcount(b);
    return dots;
}

uint32_t count_Inked_Rows(const std::vector<Plane_Image>& planes) {
    uint32_t height = 0;
    for (const Plane_Image& p : planes) height = std::max(height, p.height);
    uint32_t inked = 0;
    for (uint32_t y = 0; y < height; ++y) {
        bool any = false;
        for (const Plane_Image& p : planes) {
            // Planes may differ in height; a shorter one adds nothing below its last row.
            if (y >= p.height) continue;
            uint32_t stride = (p.width + 7) / 8;
            const uint8_t* row = p.bits.data() + static_cast<size_t>(y) * stride;
            if (std::any_of(row, row + stride, [](uint8_t b) { return b != 0; })) any = true;
        }
        inked += any;
    }
    return inked;
}

// The result has plane_Count entries in every case, so callers can index it by plane number.
std::vector<Ink_Colour> ink_Colours(size_t plane_Count) {
    const Ink_Colour cyan{0, 174, 239, "cyan"}, magenta{236, 0, 140, "magenta"}, yellow{255, 236, 0, "yellow"},
        black{30, 30, 30, "black"}, light_Cyan{140, 214, 245, "light cyan"},
        light_Magenta{245, 150, 200, "light magenta"};
    switch (plane_Count) {
        case 1: return {black};
        case 3: return {cyan, magenta, yellow};
        case 4: return {cyan, magenta, yellow, black};
        // Six inks reach the formatter in the order 0, 1, 2, 4, 5, 3 of the ink planes.
        case 6: return {cyan, magenta, yellow, light_Cyan, light_Magenta, black};
        default: return std::vector<Ink_Colour>(plane_Count, black);
    }
}

bool write_Preview(const std::string& path, const std::vector<Plane_Image>& planes, uint32_t scale) {
    if (planes.empty() || scale == 0) return false;
    uint32_t width = 0, height = 0;
    for (const Plane_Image& p : planes) {
        width = std::max(width, p.width);
        height = std::max(height, p.height);
    }
    std::vector<Ink_Colour> inks = ink_Colours(planes.size());
    // Rounded up so that leftover pixels get a cell: 4801 pixels at scale 4 give 1201 columns.
    uint32_t out_W = (width + scale - 1) / scale, out_H = (height + scale - 1) / scale;
    std::vector<uint8_t> image(static_cast<size_t>(out_W) * out_H * 3);
    for (uint32_t oy = 0; oy < out_H; ++oy) {
        for (uint32_t ox = 0; ox < out_W; ++ox) {
            double sum[3] = {0, 0, 0};
            uint32_t n = 0;
            for (uint32_t y = oy * scale; y < std::min(height, (oy + 1) * scale); ++y) {
                for (uint32_t x = ox * scale; x < std::min(width, (ox + 1) * scale); ++x) {
                    double c[3] = {1, 1, 1};  // white paper; inks multiply
                    for (size_t k = 0; k < planes.size(); ++k) {
                        const Plane_Image& p = planes[k];
                        if (x < p.width && y < p.height && dot_At(p, x, y)) {
                            // Overprinted inks filter each other's light: cyan over yellow gives
                            // 0, 161, 0.
                            c[0] *= inks[k].r / 255.0;
                            c[1] *= inks[k].g / 255.0;
                            c[2] *= inks[k].b / 255.0;
                        }
                    }
                    for (int i = 0; i < 3; ++i) sum[i] += c[i];
                    ++n;
                }
            }
            uint8_t* px = &image[(static_cast<size_t>(oy) * out_W + ox) * 3];
            // With scale 2, one black dot among four pixels gives (3 * 255 + 30) / 4 = 198.75,
            // stored as 199.
            for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(255.0 * sum[i] / (n ? n : 1) + 0.5);
        }
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fprintf(f, "P6\n%u %u\n255\n", out_W, out_H);
    bool ok = fwrite(image.data(), 1, image.size(), f) == image.size();
    return fclose(f) == 0 && ok;
}

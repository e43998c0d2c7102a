// The built-in test chart, laid out in fractions of the page so that it looks
// the same at every resolution.
#include "tools/print_page/test_chart.h"

#include <math.h>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

uint8_t clamp_Byte(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v + 0.5); }

// Smooth, photo-like content: a sky-to-ground gradient with soft hills and a sun.
Rgb photo(double u, double v) {
    double sky = 1.0 - v;
    double hill = 0.55 + 0.08 * sin(u * 9.0) + 0.05 * sin(u * 23.0 + 1.0);
    if (v > hill) {
        double d = (v - hill) / (1.0 - hill);
        return {clamp_Byte(60 + 90 * (1 - d) + 40 * sin(u * 40) * (1 - d)), clamp_Byte(120 + 70 * (1 - d)),
                clamp_Byte(40 + 30 * d)};
    }
    double du = u - 0.72, dv = v - 0.22;
    double sun = exp(-(du * du + dv * dv) * 90.0);
    return {clamp_Byte(90 + 120 * sky + 160 * sun), clamp_Byte(140 + 80 * sky + 120 * sun),
            clamp_Byte(200 + 55 * sky - 40 * sun)};
}

Rgb hue(double h) {  // h in [0, 1): the six-step colour wheel
    double x = h * 6.0;
    int sector = static_cast<int>(x) % 6;
    double f = x - floor(x);
    uint8_t up = clamp_Byte(255 * f), down = clamp_Byte(255 * (1 - f));
    switch (sector) {
        case 0: return {255, up, 0};
        case 1: return {down, 255, 0};
        case 2: return {0, 255, up};
        case 3: return {0, down, 255};
        case 4: return {up, 0, 255};
        default: return {255, 0, down};
    }
}

Rgb chart_Pixel(const Test_Chart& chart, uint32_t x, uint32_t y) {
    const Rgb white{255, 255, 255};
    double u = static_cast<double>(x) / chart.width;
    double v = static_cast<double>(y) / chart.height;
    double margin = 0.04;
    if (u < margin || u > 1 - margin) return white;
    double w = (u - margin) / (1 - 2 * margin);  // 0..1 across the printed area

    // Grey ramp, white to black.
    if (v >= 0.03 && v < 0.09) {
        uint8_t g = clamp_Byte(255 * (1 - w));
        return {g, g, g};
    }
    // Ramps from white to cyan, magenta, yellow, red, green, blue.
    static const Rgb ramp_Ends[6] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0},
                                     {255, 0, 0},   {0, 255, 0},   {0, 0, 255}};
    if (v >= 0.10 && v < 0.34) {
        int k = static_cast<int>((v - 0.10) / 0.04);
        if ((v - 0.10) - k * 0.04 > 0.034) return white;
        const Rgb& e = ramp_Ends[k];
        return {clamp_Byte(255 + (e.r - 255) * w), clamp_Byte(255 + (e.g - 255) * w),
                clamp_Byte(255 + (e.b - 255) * w)};
    }
    // Saturated patches: the primaries, the secondaries, black and three greys.
    static const Rgb patches[12] = {{0, 255, 255},   {255, 0, 255},   {255, 255, 0},  {255, 0, 0},
                                    {0, 255, 0},     {0, 0, 255},     {0, 0, 0},      {64, 64, 64},
                                    {128, 128, 128}, {192, 192, 192}, {200, 100, 50}, {50, 100, 200}};
    if (v >= 0.36 && v < 0.44) {
        int k = static_cast<int>(w * 12);
        if (k > 11) k = 11;
        if (w * 12 - k > 0.9) return white;
        return patches[k];
    }
    // Fine lines: one-pixel black lines every 4, 8 and 16 pixels, and a hue wheel strip.
    if (v >= 0.46 && v < 0.52) {
        uint32_t period = w < 1.0 / 3 ? 4 : w < 2.0 / 3 ? 8 : 16;
        return (x % period == 0) ? Rgb{0, 0, 0} : white;
    }
    if (v >= 0.53 && v < 0.56) {
        uint32_t period = w < 0.5 ? 4 : 8;
        return (y % period == 0) ? Rgb{0, 0, 0} : white;
    }
    if (v >= 0.57 && v < 0.61) return hue(w);
    // Photo-like smooth area.
    if (v >= 0.63 && v < 0.97) return photo(w, (v - 0.63) / 0.34);
    return white;
}

}  // namespace

Test_Chart make_Test_Chart(uint32_t dots_Per_Inch) {
    // A row is eight times the resolution wide; the chart is as tall as 11 inches.
    return {dots_Per_Inch * 8, dots_Per_Inch * 11};
}

void draw_Test_Chart(const Test_Chart& chart, uint32_t first_Row, uint32_t rows, std::vector<uint8_t>& pixels) {
    pixels.resize(static_cast<size_t>(chart.width) * rows * 3);
    uint8_t* p = pixels.data();
    for (uint32_t y = first_Row; y < first_Row + rows; ++y) {
        for (uint32_t x = 0; x < chart.width; ++x) {
            Rgb c = chart_Pixel(chart, x, y);
            *p++ = c.r;
            *p++ = c.g;
            *p++ = c.b;
        }
    }
}

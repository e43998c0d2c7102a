// The built-in test chart: grey and colour ramps, saturated patches, fine
// lines and a photo-like smooth area, generated band by band for any width.
#ifndef PELODRUN_TOOLS_TEST_CHART_H
#define PELODRUN_TOOLS_TEST_CHART_H

#include <stdint.h>

#include <vector>

struct Test_Chart {
    uint32_t width;
    uint32_t height;
};

Test_Chart make_Test_Chart(uint32_t dots_Per_Inch);

// Fills rows [first_Row, first_Row + rows) of the chart, three bytes per pixel.
void draw_Test_Chart(const Test_Chart& chart, uint32_t first_Row, uint32_t rows, std::vector<uint8_t>& pixels);

#endif

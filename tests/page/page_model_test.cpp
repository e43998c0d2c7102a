// Whole pages compared byte for byte with what the parts give on their own:
// the colour converter over the default colour data for the levels, and the
// reference model of the halftone kernels for the dots. Every row the model
// inks must reach the formatter with its row number, span and bytes, and no
// other row may.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "colour/color_converter.h"
#include "colour/colour_table.h"
#include "colour/row_converter.h"
#include "formatter/garnotix_test.h"
#include "halftone/reference_model.h"
#include "support/seams.h"
#include "support/test_data.h"

namespace {

struct Page_Case {
    const char* name;
    uint32_t ink_Set;      // control block value, 0..3
    uint32_t job_Mode;     // control block value: 1 = 300 dpi, 2 = 600 dpi
    uint32_t page_Method;  // control block value: 1 = method 0, 2 = method 1
    int planes;
    int table_Set, shift;  // what the engine uses at that resolution
};

// A smooth band with every kind of content: hue across, lightness down.
void make_Band(uint32_t width, uint32_t rows, std::vector<uint8_t>& pixels) {
    pixels.resize(static_cast<size_t>(width) * rows * 3);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>((x * 255) / (width - 1));
            p[1] = static_cast<uint8_t>(255 - (y * 255) / (rows - 1));
            p[2] = static_cast<uint8_t>(((x + 3 * y) * 7) & 255);
        }
}

// The expected strips: one per inked row, with its bytes plane after plane over the span.
struct Strip {
    int32_t row;
    uint16_t first, end;
    std::vector<uint8_t> bytes;
};

std::vector<Strip> model_Page(const Page_Case& c, const std::vector<uint8_t>& pixels, uint32_t width, uint32_t rows,
                              uint32_t top) {
    // Levels: the colour converter over the section the page uses.
    const std::vector<uint8_t>& block = test_data::default_Block();
    int32_t keys[Row_Converter::key_Count];
    Row_Converter::make_Keys(c.ink_Set, 1, 0, c.job_Mode - 1, keys);
    const uint8_t* section = nullptr;
    EXPECT_EQ(
        locate_Section(block.data(), static_cast<uint32_t>(block.size()), keys, 5, section_Bytes(c.ink_Set), &section),
        locate_Found);
    const uint8_t* sections[256];
    for (const uint8_t*& s : sections) s = section;
    const uint8_t no_Bytes[6] = {};
    Color_Converter* converter = create_Color_Converter(c.ink_Set, sections, no_Bytes, static_cast<uint16_t>(width));
    std::vector<uint8_t> levels(static_cast<size_t>(width) * c.planes);

    const uint32_t method = c.page_Method - 1;
    model::Engine engine(c.ink_Set, method, width, 1, c.table_Set, 0, c.shift, c.shift);
    const int bytes = engine.bytes();
    std::vector<uint8_t> out(static_cast<size_t>(bytes) * c.planes);
    std::vector<Strip> strips;
    for (uint32_t r = 0; r < rows; ++r) {
        convert_Pixels(converter, &pixels[static_cast<size_t>(r) * width * 3], 0, 0, 0, levels.data(), 0,
                       static_cast<int16_t>(width));
        const uint32_t row = top + r;
        engine.row(levels.data(), out.data(), static_cast<int>(row % 4096), 0, static_cast<int>(width));
        int first = bytes, end = 0;
        for (int b = 0; b < bytes; ++b)
            for (int p = 0; p < c.planes; ++p)
                if (out[p * bytes + b]) {
                    if (b < first) first = b;
                    end = b + 1;
                }
        if (first >= end) continue;
        Strip s{static_cast<int32_t>(row), static_cast<uint16_t>(first), static_cast<uint16_t>(end), {}};
        for (int p = 0; p < c.planes; ++p)
            s.bytes.insert(s.bytes.end(), out.begin() + p * bytes + first, out.begin() + p * bytes + end);
        strips.push_back(s);
    }
    destroy_Color_Converter(converter);
    return strips;
}

}  // namespace

TEST(Page_Model, pages_match_the_converter_and_the_halftone_model) {
    const Page_Case cases[] = {
        {"four inks, 300 dpi, method 0", 2, 1, 1, 4, 2, 4},
        {"one ink, 600 dpi, method 0", 0, 2, 1, 1, 2, 4},
        {"three inks, 300 dpi, method 1", 1, 1, 2, 3, 2, 4},
        {"six inks, 300 dpi, method 0", 3, 1, 1, 6, 2, 4},
    };
    ASSERT_FALSE(test_data::default_Block().empty());
    for (const Page_Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams::reset_All();
        garnotix_test::clear_Calls();
        const uint32_t width = 8 * (c.job_Mode == 1 ? 300 : 600), rows = 24;
        std::vector<uint8_t> pixels;
        make_Band(width, rows, pixels);

        const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
        const Output_Sink sink = {nullptr, 0};
        const std::string module = test_data::path("pelodrun_colour.dll");
        IPC_Control control;
        memset(&control, 0, sizeof control);
        control.table_Path = module.c_str();
        control.settings = settings;
        control.output_Sink = &sink;
        control.job_Mode = c.job_Mode;
        control.ink_Set = c.ink_Set;
        control.media_Type = 1;
        control.page_Method = c.page_Method;
        ASSERT_TRUE(IPCcreate_printer(&control));
        ASSERT_TRUE(IPCcreate_job(&control));
        ASSERT_TRUE(IPCstart_page(&control));
        // Two bands: 10 rows, then 14 more (each band's rows follow the last).
        for (uint32_t y : {0u, 10u}) {
            const uint32_t band_Rows = y == 0 ? 10 : rows - 10;
            control.pixels = &pixels[static_cast<size_t>(y) * width * 3];
            control.rows = band_Rows;
            control.width = width;
            control.bytes_Per_Row = width * 3;
            control.image_Y = y;
            ASSERT_TRUE(IPCsend_rgb_image(&control));
        }
        ASSERT_TRUE(IPCend_page(&control));
        ASSERT_TRUE(IPCend_job(&control));
        IPCdestroy_printer(&control);

        std::vector<Strip> expected = model_Page(c, pixels, width, rows, 80);
        std::vector<const garnotix_test::Call*> sent;
        for (const garnotix_test::Call& call : garnotix_test::calls())
            if (call.function == garnotix_test::Function::Output_Strip) sent.push_back(&call);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(sent.size(), expected.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i]->row, expected[i].row) << i;
            EXPECT_EQ(sent[i]->first_Byte, expected[i].first) << i;
            EXPECT_EQ(sent[i]->end_Byte, expected[i].end) << i;
            EXPECT_TRUE(sent[i]->strip == expected[i].bytes) << "row " << expected[i].row;
        }
    }
    garnotix_test::stop_Log();
}

// Whole pages through the exports: every band's rows converted, halftoned and
// handed to the substitute formatter with their row numbers and spans.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"
#include "support/data_module_support.h"
#include "support/formatter_log.h"
#include "support/seams.h"
#include "support/test_data.h"

using garnotix_test::Call;

namespace {

constexpr uint32_t mode_300 = 1, mode_600 = 2, mode_1200 = 3;  // control block job modes
constexpr uint32_t one_Ink = 0, three_Inks = 1, four_Inks = 2, six_Inks = 3, from_Cartridges = 9;
constexpr uint32_t method_Diffusion = 1, method_Dither_0 = 3;  // control block page methods
constexpr uint32_t default_Top = 80;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb white{255, 255, 255}, black{0, 0, 0};

class Page_Test : public Formatter_Test {
protected:
    void SetUp() override {
        Formatter_Test::SetUp();
        memset(&control, 0, sizeof control);
        module = test_data::path("pelodrun_colour.dll");
        control.table_Path = module.c_str();
        control.settings = settings;
        control.output_Sink = &sink;
        control.job_Mode = mode_300;
        control.media_Type = 1;
        control.ink_Set = one_Ink;
        control.page_Method = method_Diffusion;
    }
    void TearDown() override {
        IPCdestroy_printer(&control);
        Formatter_Test::TearDown();
    }

    void open_Page() {
        ASSERT_TRUE(IPCcreate_printer(&control));
        ASSERT_TRUE(IPCcreate_job(&control));
        ASSERT_TRUE(IPCstart_page(&control));
    }

    // Sends a band of `rows` rows of `width` pixels, pixel (x, r) = colour(x, r).
    template <typename Colour>
    bool send_Band(uint32_t y, uint32_t rows, uint32_t width, Colour colour, uint32_t x = 0) {
        pixels.assign(static_cast<size_t>(rows) * width * 3 + 3, 0);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t i = 0; i < width; ++i) {
                Rgb c = colour(i, r);
                uint8_t* p = &pixels[(static_cast<size_t>(r) * width + i) * 3];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        control.pixels = pixels.data();
        control.rows = rows;
        control.width = width;
        control.bytes_Per_Row = width * 3;
        control.image_X = x;
        control.image_Y = y;
        return IPCsend_rgb_image(&control);
    }
    bool send_Flat(uint32_t y, uint32_t rows, uint32_t width, Rgb c, uint32_t x = 0) {
        return send_Band(
            y, rows, width, [c](uint32_t, uint32_t) { return c; }, x);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> list;
        for (const auto& report : seams::reports()) list.push_back(report.message);
        return list;
    }

    IPC_Control control;
    std::string module;
    uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    Output_Sink sink = {nullptr, 0};
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST_F(Page_Test, ordered_dither_page_is_sent_row_by_row_exactly) {
    // One ink at 300 dpi: a row is 2400 dots, 300 bytes. Grey g gives ink level
    // 255 - g through the default curve; matrix 0 dots where level > entry. The
    // page starts on row 80, matrix row 0; each matrix row repeats every 16 dots,
    // so a row is its two bytes 150 times over.
    struct Row {
        uint8_t level;
        uint8_t bytes[2];
        uint16_t end_Byte = 300;  // the span ends before a blank last byte
    };
    const Row rows[] = {
        {254, {0xFF, 0xFE}},     // matrix row 0: every dot but column 15 (entry 254)
        {100, {0x44, 0x44}},     // 1: entries 64, 76 | 67, 79
        {100, {0xAA, 0xAA}},     // 2
        {100, {0x51, 0x51}},     // 3: entries 96, 80, 92 | 99, 83, 95
        {100, {0xAA, 0xAA}},     // 4
        {100, {0x44, 0x44}},     // 5
        {100, {0xAA, 0xAA}},     // 6
        {100, {0x11, 0x11}},     // 7: entries 88, 84 | 91, 87
        {254, {0xFE, 0xFF}},     // 8: every dot but column 7 (entry 254)
        {100, {0x44, 0x44}},     // 9
        {100, {0xAA, 0xAA}},     // 10
        {100, {0x51, 0x51}},     // 11
        {100, {0xAA, 0xAA}},     // 12
        {100, {0x44, 0x44}},     // 13
        {100, {0xAA, 0xAA}},     // 14
        {100, {0x11, 0x11}},     // 15
        {2, {0x80, 0x00}, 299},  // matrix row 0 again: entry 0 only; column 8 holds 3
        {129, {0xD5, 0x55}},     // 1: entries 128, 64, 112, 76, 124 | 67, 115, 79, 127
        {255, {0xFF, 0xFF}},     // 2: no entry is 255
        {161, {0xF7, 0x77}},     // 3: all but 172 | all but 163, 175
    };
    const uint32_t row_Count = sizeof rows / sizeof rows[0];
    control.page_Method = method_Dither_0;
    open_Page();
    ASSERT_TRUE(send_Band(0, row_Count, 2400, [&rows](uint32_t, uint32_t r) {
        const uint8_t g = static_cast<uint8_t>(255 - rows[r].level);
        return Rgb{g, g, g};
    }));

    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), row_Count);
    for (uint32_t r = 0; r < row_Count; ++r) {
        const Call& strip = sent[r];
        EXPECT_EQ(strip.row, static_cast<int32_t>(default_Top + r));
        EXPECT_EQ(strip.first_Byte, 0);
        EXPECT_EQ(strip.end_Byte, rows[r].end_Byte);
        ASSERT_EQ(strip.strip.size(), rows[r].end_Byte);
        for (uint32_t b = 0; b < rows[r].end_Byte; ++b)
            ASSERT_EQ(strip.strip[b], rows[r].bytes[b % 2]) << "row " << default_Top + r << " byte " << b;
    }
    ASSERT_TRUE(IPCend_page(&control));
    // The formatter counted the dots: every sent bit, in the one-ink slot.
    uint32_t dots = 0;
    for (const Call& strip : sent)
        for (uint8_t byte : strip.strip) dots += __builtin_popcount(byte);
    EXPECT_EQ(control.ink_Used[3], dots);
}

namespace {

// An ink set with its plane count.
struct Ink_Case {
    const char* name;
    uint32_t ink_Set;
    size_t planes;
};

class Ink_Set_Page : public Page_Test, public ::testing::WithParamInterface<Ink_Case> {};

std::string ink_Case_Name(const ::testing::TestParamInfo<Ink_Case>& info) { return info.param.name; }

}  // namespace

TEST_P(Ink_Set_Page, white_band_sends_nothing) {
    control.ink_Set = GetParam().ink_Set;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 8, 2400, white));
    EXPECT_TRUE(strips().empty());
}

INSTANTIATE_TEST_SUITE_P(Every_Ink_Set, Ink_Set_Page,
                         ::testing::Values(Ink_Case{"one_ink", one_Ink, 1}, Ink_Case{"three_inks", three_Inks, 3},
                                           Ink_Case{"four_inks", four_Inks, 4}, Ink_Case{"six_inks", six_Inks, 6}),
                         ink_Case_Name);

// Black through method 0 inks both ends of every row: each row is sent with
// the whole span and every plane of the ink set. Six inks: see
// six_inks_put_black_in_the_last_output_plane.
namespace {
class Method_0_Black_Page : public Ink_Set_Page {};
}  // namespace

TEST_P(Method_0_Black_Page, rows_are_sent_whole_with_every_plane) {
    control.ink_Set = GetParam().ink_Set;
    control.page_Method = 0;  // maps to method 0
    open_Page();
    ASSERT_TRUE(send_Flat(0, 3, 2400, black));
    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), 3u);
    for (const Call& strip : sent) {
        EXPECT_EQ(strip.first_Byte, 0);
        EXPECT_EQ(strip.end_Byte, 300);
        ASSERT_EQ(strip.strip.size(), 300 * GetParam().planes);
    }
}

INSTANTIATE_TEST_SUITE_P(One_Three_And_Four_Inks, Method_0_Black_Page,
                         ::testing::Values(Ink_Case{"one_ink", one_Ink, 1}, Ink_Case{"three_inks", three_Inks, 3},
                                           Ink_Case{"four_inks", four_Inks, 4}),
                         ink_Case_Name);

TEST_F(Page_Test, three_ink_black_fills_every_plane) {
    control.ink_Set = three_Inks;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 2, 2400, black));
    for (const Call& strip : strips())
        for (uint8_t byte : strip.strip) ASSERT_EQ(byte, 0xFF);
    ASSERT_TRUE(IPCend_page(&control));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(control.ink_Used[k], 2u * 2400) << k;
    EXPECT_EQ(control.ink_Used[3], 0u);  // kept from before: nothing yet
}

TEST_F(Page_Test, bands_continue_and_may_restart_on_the_last_row) {
    open_Page();
    ASSERT_TRUE(send_Flat(0, 4, 64, black));  // rows 80..83
    ASSERT_TRUE(send_Flat(4, 2, 64, black));  // 84, 85
    ASSERT_TRUE(send_Flat(5, 2, 64, black));  // 85 again, 86
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{80, 81, 82, 83, 84, 85, 85, 86}));

    // A band above the last row rendered is refused and sends nothing.
    garnotix_test::clear_Calls();
    EXPECT_FALSE(send_Flat(5, 2, 64, black));
    EXPECT_TRUE(strips().empty());
    EXPECT_EQ(messages(), std::vector<std::string>{"Error in Print_Job::Send_Image()."});
    // The page goes on below.
    EXPECT_TRUE(send_Flat(6, 1, 64, black));
    EXPECT_EQ(strip_Rows(), std::vector<int32_t>{86});
}

TEST_F(Page_Test, zero_row_bands_send_nothing_and_keep_the_position) {
    open_Page();
    ASSERT_TRUE(send_Flat(10, 0, 64, black));
    EXPECT_TRUE(strips().empty());
    // The position stays at the page top: a band at y = 0 is still accepted.
    ASSERT_TRUE(send_Flat(0, 1, 64, black));
    EXPECT_EQ(strip_Rows(), std::vector<int32_t>{80});
    ASSERT_TRUE(send_Flat(1, 0, 64, black));
    ASSERT_TRUE(send_Flat(1, 1, 64, black));
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{80, 81}));
}

TEST_F(Page_Test, a_band_beyond_the_right_bound_prints_blank) {
    // The built-in paper records have a right bound of 0: only column 0 is accepted.
    open_Page();
    EXPECT_TRUE(send_Flat(0, 3, 64, black, 1));
    EXPECT_TRUE(strips().empty());
    EXPECT_TRUE(send_Flat(3, 1, 64, black, 0));
    EXPECT_EQ(strip_Rows(), std::vector<int32_t>{83});
}

TEST_F(Page_Test, the_page_top_comes_from_the_media_or_the_front_end) {
    control.min_Top = 200;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 1, 16, black));
    ASSERT_TRUE(send_Flat(7, 1, 16, black));
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{200, 207}));
}

TEST_F(Page_Test, spans_cover_only_the_inked_bytes) {
    open_Page();
    // Black pixels 40..47 and 100..103 only: bytes 5 and 12 of a one-ink row.
    ASSERT_TRUE(send_Band(0, 1, 2400, [](uint32_t x, uint32_t) {
        return ((x >= 40 && x < 48) || (x >= 100 && x < 104)) ? black : white;
    }));
    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first_Byte, 5);
    EXPECT_EQ(sent[0].end_Byte, 13);
}

TEST_F(Page_Test, the_converter_is_fixed_at_the_first_band_of_the_page) {
    // A block whose ink-set-0 curves differ by the colour option: option code 1
    // (control value 1, flag 0) inks everything, option code 0 (control value 0,
    // flag 1) nothing.
    const uint32_t dims[5] = {4, 6, 2, 4, 2};
    const uint32_t entries = 4 * 6 * 2 * 4 * 2;
    std::vector<uint8_t> block;
    auto word = [&block](uint32_t v) {
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint32_t directory = 4 + 4 * 5 + 8 * entries;
    word(directory);
    word(5);
    for (uint32_t d : dims) word(d);
    for (uint32_t e = 0; e < entries; ++e) word((e % 2) ? 256 : 0);  // last key: option code
    for (uint32_t e = 0; e < entries; ++e) word(256);
    block.resize(4 + directory, 0);
    block.insert(block.end(), 256, 0);    // section 0: no ink at any darkness
    block.insert(block.end(), 256, 255);  // section 1: full ink
    control.table_Path = nullptr;
    control.color_Table = block.data();

    control.color_Option = 1;  // option code 1: full ink
    open_Page();
    ASSERT_TRUE(send_Flat(0, 1, 16, white));
    control.color_Option = 0;  // stored, but the page keeps its converter
    ASSERT_TRUE(send_Flat(1, 1, 16, white));
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{80, 81}));
    ASSERT_TRUE(IPCend_page(&control));

    // The next page's first band chooses anew.
    garnotix_test::clear_Calls();
    ASSERT_TRUE(IPCstart_page(&control));
    ASSERT_TRUE(send_Flat(0, 1, 16, white));
    EXPECT_TRUE(strips().empty());
    ASSERT_TRUE(IPCend_page(&control));
    ASSERT_TRUE(IPCend_job(&control));
    IPCdestroy_printer(&control);
    control.color_Table = nullptr;
}

TEST_F(Page_Test, ordered_dither_at_1200_dpi_leaves_the_page_blank) {
    control.job_Mode = mode_1200;
    control.page_Method = method_Dither_0;
    open_Page();
    EXPECT_TRUE(send_Flat(0, 4, 9600, black));
    EXPECT_TRUE(strips().empty());
    EXPECT_TRUE(IPCend_page(&control));
}

namespace {

struct Resolution_Case {
    const char* name;
    uint32_t job_Mode, width, bytes;
    bool every_Dot;
};

class Resolution_Page : public Page_Test, public ::testing::WithParamInterface<Resolution_Case> {};

}  // namespace

TEST_P(Resolution_Page, sends_rows_of_its_width) {
    const Resolution_Case& c = GetParam();
    control.job_Mode = c.job_Mode;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 1, c.width, black));
    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].end_Byte, c.bytes);
    EXPECT_EQ(sent[0].strip.size(), c.bytes);
    uint32_t dots = 0;
    for (uint8_t byte : sent[0].strip) dots += __builtin_popcount(byte);
    if (c.every_Dot)
        EXPECT_EQ(dots, c.width);
    else
        EXPECT_NEAR(dots, c.width / 4, c.width / 64);
}

// At 1200 dpi the levels are shifted by 2, not 4: full ink dots one column in four.
INSTANTIATE_TEST_SUITE_P(Every_Resolution, Resolution_Page,
                         ::testing::Values(Resolution_Case{"dpi_300", mode_300, 2400, 300, true},
                                           Resolution_Case{"dpi_600", mode_600, 4800, 600, true},
                                           Resolution_Case{"dpi_1200", mode_1200, 9600, 1200, false}),
                         [](const ::testing::TestParamInfo<Resolution_Case>& info) { return info.param.name; });

namespace {

struct Plane_Case {
    const char* name;
    uint32_t ink_Set;
    size_t planes;
    Rgb colour;
    size_t inked;  // the one output plane that gets dots
};

class Plane_Order_Page : public Page_Test, public ::testing::WithParamInterface<Plane_Case> {};

}  // namespace

TEST_P(Plane_Order_Page, planes_reach_the_formatter_in_the_kernels_order) {
    const Plane_Case& c = GetParam();
    control.ink_Set = c.ink_Set;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 4, 2400, c.colour));
    std::vector<Call> sent = strips();
    ASSERT_FALSE(sent.empty());
    uint64_t dots[6] = {};
    for (const Call& strip : sent) {
        size_t span = strip.end_Byte - strip.first_Byte;
        ASSERT_EQ(strip.strip.size(), span * c.planes);
        for (size_t k = 0; k < c.planes; ++k)
            for (size_t b = 0; b < span; ++b) dots[k] += __builtin_popcount(strip.strip[k * span + b]);
    }
    for (size_t k = 0; k < c.planes; ++k) {
        if (k == c.inked)
            EXPECT_GT(dots[k], 0u) << "plane " << k;
        else
            EXPECT_EQ(dots[k], 0u) << "plane " << k;
    }
    ASSERT_TRUE(IPCend_page(&control));
    EXPECT_EQ(control.ink_Used[c.inked], dots[c.inked]);
}

// Pure cyan in the default colour data inks the cyan plane alone; a pale cyan
// inks only the light cyan of six inks, ink plane 4, which the six-ink kernel
// hands over as output plane 3 (order 0, 1, 2, 4, 5, 3).
INSTANTIATE_TEST_SUITE_P(Cyan_And_Light_Cyan, Plane_Order_Page,
                         ::testing::Values(Plane_Case{"three_inks_cyan", three_Inks, 3, {0, 255, 255}, 0},
                                           Plane_Case{"four_inks_cyan", four_Inks, 4, {0, 255, 255}, 0},
                                           Plane_Case{"six_inks_cyan", six_Inks, 6, {0, 255, 255}, 0},
                                           Plane_Case{"six_inks_light_cyan", six_Inks, 6, {200, 255, 255}, 3}),
                         [](const ::testing::TestParamInfo<Plane_Case>& info) { return info.param.name; });

TEST_F(Page_Test, six_inks_put_black_in_the_last_output_plane) {
    control.ink_Set = six_Inks;
    open_Page();
    ASSERT_TRUE(send_Flat(0, 2, 2400, black));
    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), 2u);
    uint64_t dots[6] = {};
    for (const Call& strip : sent) {
        ASSERT_EQ(strip.strip.size(), 6u * 300);
        for (size_t k = 0; k < 6; ++k)
            for (size_t b = 0; b < 300; ++b) dots[k] += __builtin_popcount(strip.strip[k * 300 + b]);
    }
    // Black lands in ink plane 3, which reaches the formatter as output plane 5.
    EXPECT_EQ(dots[5], 2u * 2400);
    ASSERT_TRUE(IPCend_page(&control));
    // The control block's slots 4 and 5 exchange the formatter's counters 4 and 5.
    EXPECT_EQ(control.ink_Used[4], dots[5]);
    EXPECT_EQ(control.ink_Used[5], dots[4]);
}

TEST_F(Page_Test, no_usable_cartridge_pair_prints_nothing) {
    // A new type-1 cartridge in holder 1 leaves types (1, 1): no ink set.
    ASSERT_TRUE(IPCcreate_printer(&control));
    control.ink_Set = from_Cartridges;
    ASSERT_TRUE(IPCstart_cart_install(&control));
    ASSERT_TRUE(IPCend_cart_install(&control));
    ASSERT_TRUE(IPCcreate_job(&control));
    ASSERT_TRUE(IPCstart_page(&control));
    garnotix_test::clear_Calls();
    EXPECT_TRUE(send_Flat(0, 3, 2400, black));
    EXPECT_TRUE(strips().empty());
    EXPECT_TRUE(IPCend_page(&control));
}

TEST_F(Page_Test, later_bands_of_another_width_are_converted_whole) {
    open_Page();
    ASSERT_TRUE(send_Flat(0, 1, 16, black));
    ASSERT_TRUE(send_Flat(1, 1, 64, black));  // wider: the converter takes the new width
    ASSERT_TRUE(send_Flat(2, 1, 8, black));   // narrower
    std::vector<Call> sent = strips();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].end_Byte, 2);
    EXPECT_EQ(sent[1].end_Byte, 8);
    EXPECT_EQ(sent[2].end_Byte, 1);
    for (const Call& strip : sent)
        for (uint8_t byte : strip.strip) EXPECT_EQ(byte, 0xFF);
}

TEST_F(Page_Test, a_band_wider_than_the_converter_range_prints_blank) {
    // 40000 pixels is beyond the signed 16-bit run of the converter: nothing is
    // converted, and the row hands on cleared levels, never stale bytes.
    open_Page();
    EXPECT_TRUE(send_Flat(0, 1, 40000, black));
    EXPECT_TRUE(strips().empty());
}

namespace {

// Pages of one-row bands of several widths, wide (beyond the converter's
// signed 16-bit run) and narrow in turn, on every ink set. A wide band
// converts nothing and prints blank; each narrow band after it must print
// exactly what it prints on a page where every wide band was a one-pixel white
// band instead: no plane distance of a wide band may turn negative, and no
// wide row may hand on an earlier band's levels.
struct Band_Width_Case {
    const char* name;
    uint32_t ink_Set;
    std::vector<uint32_t> widths;
};

class Band_Width_Test : public Page_Test, public ::testing::WithParamInterface<Band_Width_Case> {
protected:
    struct Page {
        std::vector<Call> strips;
        uint32_t ink_Used[6];
    };

    // A colour per pixel that takes ink on every plane of every ink set.
    static Rgb colour(uint32_t x, uint32_t) {
        return Rgb{static_cast<uint8_t>(x * 37 % 200), static_cast<uint8_t>(x * 91 % 180),
                   static_cast<uint8_t>(x * 53 % 160)};
    }

    static constexpr uint32_t band_Top = 100;

    Page print(const std::vector<uint32_t>& widths, bool wide_As_White) {
        Page page{};
        control.job_Mode = mode_600;
        control.min_Top = band_Top;
        control.ink_Set = GetParam().ink_Set;
        open_Page();
        garnotix_test::clear_Calls();
        for (uint32_t y = 0; y < widths.size(); ++y) {
            const bool wide = widths[y] > 32767;
            if (wide && wide_As_White)
                EXPECT_TRUE(send_Flat(y, 1, 1, white));
            else
                EXPECT_TRUE(send_Band(y, 1, widths[y], colour)) << "band " << y << ", " << widths[y] << " pixels";
        }
        page.strips = strips();
        EXPECT_TRUE(IPCend_page(&control));
        for (int i = 0; i < 6; ++i) page.ink_Used[i] = control.ink_Used[i];
        EXPECT_TRUE(IPCend_job(&control));
        IPCdestroy_printer(&control);
        return page;
    }
};

const Band_Width_Case band_Width_Cases[] = {
    {"one_ink", one_Ink, {40000, 100, 65535, 7, 33000, 1}},
    {"three_inks", three_Inks, {40000, 100, 65535, 7, 33000, 1}},
    {"four_inks", four_Inks, {40000, 100, 65535, 7, 33000, 1}},
    {"six_inks", six_Inks, {40000, 100, 65535, 7, 33000, 1}},
    {"cartridges", from_Cartridges, {40000, 100, 65535, 7, 33000, 1}},
    {"one_ink_narrow_first", one_Ink, {1, 33000, 7, 65535, 100, 40000, 32767, 32768, 5000}},
    {"three_inks_narrow_first", three_Inks, {1, 33000, 7, 65535, 100, 40000, 32767, 32768, 5000}},
    {"four_inks_narrow_first", four_Inks, {1, 33000, 7, 65535, 100, 40000, 32767, 32768, 5000}},
    {"six_inks_narrow_first", six_Inks, {1, 33000, 7, 65535, 100, 40000, 32767, 32768, 5000}},
};

}  // namespace

TEST_P(Band_Width_Test, narrow_bands_print_as_if_the_wide_ones_were_blank) {
    const std::vector<uint32_t>& widths = GetParam().widths;
    const Page mixed = print(widths, false);
    const Page reference = print(widths, true);

    ASSERT_EQ(mixed.strips.size(), reference.strips.size());
    for (size_t i = 0; i < mixed.strips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mixed.strips[i].row, reference.strips[i].row);
        EXPECT_EQ(mixed.strips[i].first_Byte, reference.strips[i].first_Byte);
        EXPECT_EQ(mixed.strips[i].end_Byte, reference.strips[i].end_Byte);
        EXPECT_TRUE(mixed.strips[i].strip == reference.strips[i].strip);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mixed.ink_Used[i], reference.ink_Used[i]) << "ink position " << i;

    // The page printed, and no wide band did.
    EXPECT_FALSE(mixed.strips.empty());
    for (const Call& strip : mixed.strips) {
        const uint32_t y = static_cast<uint32_t>(strip.row) - band_Top;
        ASSERT_LT(y, widths.size());
        EXPECT_LE(widths[y], 32767u) << "row " << strip.row;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Band_Width_Test, ::testing::ValuesIn(band_Width_Cases),
                         [](const ::testing::TestParamInfo<Band_Width_Case>& info) { return info.param.name; });

TEST_F(Page_Test, a_band_of_65535_rows_reaches_the_formatter_with_16_bit_row_numbers) {
    // One ink at 300 dpi, top 80: rows 0 and 65534 of the band are black. The
    // formatter takes a row as a signed 16-bit value: 80 + 65534 arrives as 78.
    open_Page();
    ASSERT_TRUE(send_Band(0, 65535, 8, [](uint32_t, uint32_t r) { return r == 0 || r == 65534 ? black : white; }));
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{80, 78}));
    // The page went on to the band's last row: a band above it is refused.
    garnotix_test::clear_Calls();
    EXPECT_FALSE(send_Flat(65533, 1, 8, black));
    EXPECT_TRUE(send_Flat(65535, 1, 8, black));
    EXPECT_EQ(strip_Rows(), std::vector<int32_t>{79});
}

TEST_F(Page_Test, a_malformed_data_module_refuses_the_pages_converter) {
    // The default block with its section offsets pointing past the resource.
    std::vector<uint8_t> block = test_data::default_Block();
    ASSERT_GT(block.size(), 8u);
    const uint32_t dims = 4 * 6 * 2 * 4 * 2;
    const size_t offsets = 8 + 4 * 5;
    for (uint32_t e = 0; e < dims; ++e) {
        uint32_t far = static_cast<uint32_t>(block.size());
        for (int i = 0; i < 4; ++i) block[offsets + 4 * e + i] = static_cast<uint8_t>(far >> (8 * i));
    }
    data_module::Scratch_Dir scratch;
    const std::string path = scratch.file("bad.dll");
    ASSERT_TRUE(data_module::pack_Block(scratch, block, path));
    control.table_Path = path.c_str();
    open_Page();
    EXPECT_FALSE(send_Flat(0, 2, 64, black));
    EXPECT_EQ(messages(), std::vector<std::string>{"Error in Print_Job::Send_Image()."});
    EXPECT_TRUE(strips().empty());
    EXPECT_TRUE(IPCend_page(&control));
}

TEST_F(Page_Test, no_memory_for_the_line_buffer_fails_the_page) {
    ASSERT_TRUE(IPCcreate_printer(&control));
    ASSERT_TRUE(IPCcreate_job(&control));
    garnotix_test::clear_Calls();
    seams::fail_Nothrow_Allocation(1);  // the line buffer is the page's first allocation
    EXPECT_FALSE(IPCstart_page(&control));
    seams::stop_Failing_Allocations();
    // The formatter page was opened and closed again.
    EXPECT_EQ(logged_Functions(),
              (std::vector<Function>{Function::Start_Page, Function::End_Page, Function::Get_Ink_Usage}));
    EXPECT_TRUE(IPCstart_page(&control));
}

TEST_F(Page_Test, a_page_whose_members_cannot_be_made_prints_blank) {
    // Every allocation after the line buffer itself fails: its rows and engine
    // stay absent, and the page prints nothing instead of failing.
    ASSERT_TRUE(IPCcreate_printer(&control));
    ASSERT_TRUE(IPCcreate_job(&control));
    seams::fail_Nothrow_Allocation(2, true);
    EXPECT_TRUE(IPCstart_page(&control));
    seams::stop_Failing_Allocations();
    garnotix_test::clear_Calls();
    EXPECT_TRUE(send_Flat(0, 2, 64, black));
    EXPECT_TRUE(strips().empty());
    EXPECT_TRUE(IPCend_page(&control));
}

TEST_F(Page_Test, a_job_that_never_starts_the_formatter_log_leaves_it_empty) {
    // As the main job runs: black rows reach the formatter and are printed,
    // and none of them is copied into the log.
    garnotix_test::stop_Log();
    open_Page();
    ASSERT_TRUE(send_Flat(0, 3, 2400, black));
    ASSERT_TRUE(IPCend_page(&control));
    EXPECT_EQ(control.ink_Used[3], 3u * 2400);
    ASSERT_TRUE(IPCend_job(&control));
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(garnotix_test::dropped_Calls(), 0u);
}

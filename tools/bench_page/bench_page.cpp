// The page benchmark: a deterministic photo-like page printed through the
// nine exports for every ink set and method at 300, 600 and 1200 dots per
// inch, beside what a user would assemble instead on the same page: Little
// CMS 2 converting RGB to CMYK through a 17-point device link (cache off) and
// a tight serpentine Floyd-Steinberg over the four planes it made. It also
// times the library's colour conversion alone (the converter the page's row
// converter runs, on the data module's sections) and the halftone engine
// alone on the reference's planes. Every measurement of a
// round is taken on the same page in one run, interleaved band by band (every
// page case has its printer open for the whole round), and the figures are
// the medians over the rounds of each time and of each ratio, because a
// shared machine's speed swings from minute to minute. Pin it to one core
// (scripts/bench does). Not a test: nothing here judges a time.
//
//   bench_page [--module DATA.dll] [--dpi 300|600|1200]... [--rounds N] [--quick]
//
// --quick prints one round of a short page at 300 dots per inch.
#include <lcms2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "colour/color_converter.h"
#include "colour/colour_table.h"
#include "halftone/halftone_engine.h"
#include "platform/kernel_services.h"
#include "tools/bench_page/tight_floyd_steinberg.h"

#ifndef BENCH_DEFAULT_MODULE
#define BENCH_DEFAULT_MODULE "build/data/pelodrun_colour.dll"
#endif

namespace {

constexpr int band_Rows = 64;

// The page: 8 x 11 inches (or a short strip of it), width a multiple of 8.
struct Page_Size {
    int dpi, width, height;
};

int plane_Count(uint32_t ink_Set) { return ink_Set == 0 ? 1 : ink_Set == 1 ? 3 : ink_Set == 2 ? 4 : 6; }

uint8_t clamp_Byte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

uint32_t hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

// A triangle wave of period 1024 in t, 0 .. 256.
int wave(int t) { return abs((t & 1023) - 512) / 2; }

// Rows y0 .. y0 + rows - 1 of the page, three bytes per pixel. A quarter-inch
// white margin all round; from the top: a photo-like area (smooth gradients
// with soft waves on the left half, which repeat their neighbours, the same
// with fine noise on the right half), flat patches in white gutters, lines
// of text-like bars on white, and a grey and a colour ramp.
void draw_Rows(const Page_Size& page, int y0, int rows, uint8_t* rgb) {
    const int w = page.width, h = page.height, margin = page.dpi / 4;
    const int photo_End = h * 45 / 100, patch_End = h * 62 / 100, text_End = h * 88 / 100;
    for (int y = y0; y < y0 + rows; ++y) {
        uint8_t* p = rgb + size_t(y - y0) * w * 3;
        memset(p, 255, size_t(w) * 3);
        if (y < margin || y >= h - margin) continue;
        const int v = int(int64_t(y) * 1024 / h);
        for (int x = margin; x < w - margin; ++x) {
            const int u = int(int64_t(x) * 1024 / w);
            int r = 255, g = 255, b = 255;
            if (y < photo_End) {
                const int hill = wave(u * 3 + v) - 128, sky = 1024 - v * 2;
                r = 40 + u / 6 + hill / 3 + sky / 16;
                g = 70 + v / 5 + wave(u * 2 + 300) / 4;
                b = 230 - u / 8 - hill / 4 - v / 10;
                if (x >= w / 2) {
                    const int n = int(hash(uint32_t(x), uint32_t(y)) & 31) - 16;
                    r += n;
                    g += n / 2;
                    b -= n / 2;
                }
            } else if (y < patch_End) {
                static const uint8_t colours[12][3] = {{230, 40, 40},   {40, 160, 60},  {40, 70, 200},   {250, 210, 30},
                                                       {0, 170, 220},   {200, 30, 160}, {128, 128, 128}, {30, 30, 30},
                                                       {250, 190, 160}, {120, 80, 40},  {180, 220, 240}, {90, 0, 30}};
                const int cell_W = (w - 2 * margin) / 6, cell_H = (patch_End - photo_End) / 2, gutter = page.dpi / 16;
                const int cx = (x - margin) % cell_W, cy = (y - photo_End) % cell_H;
                if (cx >= gutter && cy >= gutter) {
                    const uint8_t* c = colours[((y - photo_End) / cell_H) * 6 + (x - margin) / cell_W];
                    r = c[0];
                    g = c[1];
                    b = c[2];
                }
            } else if (y < text_End) {
                // Lines 1/6 inch apart; words of stems 1/40 inch apart with a stroke on top and bottom.
                const int pitch = page.dpi / 6, line = (y - patch_End) / pitch, in_Line = (y - patch_End) % pitch;
                const int glyph = pitch * 55 / 100, word_Unit = page.dpi / 8;
                const int word = (x - margin) / word_Unit;
                const bool inked_Word = (hash(uint32_t(word), uint32_t(line)) & 7) < 6;
                const bool gap = (x - margin) % word_Unit < page.dpi / 24;
                if (in_Line < glyph && inked_Word && !gap) {
                    const int stem = (x - margin) % (page.dpi / 40);
                    if (stem < page.dpi / 120 + 1 || in_Line < page.dpi / 100 + 1 ||
                        in_Line >= glyph - page.dpi / 100 - 1)
                        r = g = b = 20;
                }
            } else {
                const int ramp = (x - margin) * 255 / (w - 2 * margin);
                if (y < (text_End + h - margin) / 2) {
                    r = g = b = 255 - ramp;
                } else {
                    r = wave(ramp * 8);
                    g = wave(ramp * 8 + 341);
                    b = wave(ramp * 8 + 683);
                }
            }
            p[3 * x] = clamp_Byte(r);
            p[3 * x + 1] = clamp_Byte(g);
            p[3 * x + 2] = clamp_Byte(b);
        }
    }
}

double seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// RGB to CMYK for the device link's grid: grey component replacement by the
// smallest of C, M and Y.
cmsInt32Number sample_Cmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void*) {
    const int c = 65535 - in[0], m = 65535 - in[1], y = 65535 - in[2];
    const int k = std::min(c, std::min(m, y));
    out[0] = cmsUInt16Number(c - k);
    out[1] = cmsUInt16Number(m - k);
    out[2] = cmsUInt16Number(y - k);
    out[3] = cmsUInt16Number(k);
    return 1;
}

// The lcms2 reference: a device link RGB to CMYK through a 17-point grid,
// 8 bits in and out, cache off. Its interleaved output is its fastest (a
// third faster than planar here); the bench splits it into planes untimed.
cmsHTRANSFORM make_Lcms_Transform() {
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
    cmsHTRANSFORM transform = nullptr;
    if (link && lut && grid && cmsStageSampleCLut16bit(grid, sample_Cmyk, nullptr, 0) &&
        cmsPipelineInsertStage(lut, cmsAT_BEGIN, grid)) {
        grid = nullptr;  // the pipeline owns it now
        cmsSetProfileVersion(link, 4.3);
        cmsSetDeviceClass(link, cmsSigLinkClass);
        cmsSetColorSpace(link, cmsSigRgbData);
        cmsSetPCS(link, cmsSigCmykData);
        if (cmsWriteTag(link, cmsSigAToB0Tag, lut))
            transform = cmsCreateTransform(link, TYPE_RGB_8, nullptr, TYPE_CMYK_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    }
    if (grid) cmsStageFree(grid);
    if (lut) cmsPipelineFree(lut);
    if (link) cmsCloseProfile(link);
    return transform;
}

// The colour-table block of a data module, mapped as the library maps it.
class Colour_Block {
public:
    explicit Colour_Block(const std::string& module)
        : module_(platform::LoadLibraryExA(module.c_str(), nullptr, platform::load_Library_As_Datafile)) {
        platform::Resource_Handle resource =
            module_ ? platform::FindResourceA(module_, "#101", "CTABLEBLOCK") : nullptr;
        platform::Loaded_Resource loaded = resource ? platform::LoadResource(module_, resource) : nullptr;
        block_ = loaded ? static_cast<const uint8_t*>(platform::LockResource(loaded)) : nullptr;
        size_ = block_ ? platform::SizeofResource(module_, resource) : 0;
    }
    ~Colour_Block() {
        if (module_) platform::FreeLibrary(module_);
    }
    Colour_Block(const Colour_Block&) = delete;
    Colour_Block& operator=(const Colour_Block&) = delete;

    // The section a page of this ink set at this resolution converts with
    // (media type 1 and the default colour option, as the page cases), or null.
    const uint8_t* section(uint32_t ink_Set, int dpi) const {
        if (!block_) return nullptr;
        const int32_t job_Mode = dpi == 300 ? 0 : dpi == 600 ? 1 : 2;
        const int32_t keys[5] = {int32_t(ink_Set), 0, 1, job_Mode, 1};
        const uint8_t* found = nullptr;
        return locate_Section(block_, size_, keys, 5, section_Bytes(ink_Set), &found) == locate_Found ? found : nullptr;
    }

private:
    platform::Module_Handle module_;
    const uint8_t* block_ = nullptr;
    uint32_t size_ = 0;
};

// One measured configuration of the library.
struct Case {
    uint32_t ink_Set, method;
};
std::string case_Name(const Case& c) {
    return std::to_string(plane_Count(c.ink_Set)) + (c.ink_Set == 0 ? " ink,  method " : " inks, method ") +
           std::to_string(c.method);
}

// Every ink set and method through the exports (six inks always diffuse).
const Case page_Cases[] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2},
                           {1, 3}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}};
constexpr int page_Case_Count = int(sizeof(page_Cases) / sizeof(page_Cases[0]));

// The engine alone on the reference's planes: the diffused methods, and the
// ordered dither where the engine takes it (not at 1200 dots per inch).
const Case engine_Cases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}};
constexpr int engine_Case_Count = int(sizeof(engine_Cases) / sizeof(engine_Cases[0]));

// The colour conversion alone: the ink sets whose sections hold grids, and
// the grey curve.
const uint32_t colour_Cases[] = {2, 1, 3, 0};
constexpr int colour_Case_Count = int(sizeof(colour_Cases) / sizeof(colour_Cases[0]));

// What one round measures at one resolution, in seconds (negative: not run).
struct Round {
    double lcms = 0, floyd_Steinberg = 0;
    double colour[colour_Case_Count] = {};
    double engine[engine_Case_Count] = {};
    double page[page_Case_Count] = {};
};

uint32_t res_Code_Of(int dpi) { return dpi == 1200 ? 5 : 0; }

// The front end's sink: counts the formatter's output bytes.
uint32_t PELODRUN_CALL count_Output(uint32_t context, uint32_t, uint32_t length) {
    *reinterpret_cast<uint64_t*>(context) += length;
    return length;
}

// One page through the exports: a printer, its job and its open page, fed
// band by band.
class Export_Page {
public:
    Export_Page(const Page_Size& page, const Case& c, const std::string& module, uint64_t* output_Bytes)
        : sink_{count_Output, uint32_t(reinterpret_cast<uintptr_t>(output_Bytes))} {
        memset(&control_, 0, sizeof control_);
        control_.table_Path = module.c_str();
        control_.settings = settings_;
        control_.output_Sink = &sink_;
        control_.job_Mode = page.dpi == 300 ? 1 : page.dpi == 600 ? 2 : 3;
        control_.ink_Set = c.ink_Set;
        control_.media_Type = 1;
        control_.page_Method = c.method + 1;
        ok_ = IPCcreate_printer(&control_) && IPCcreate_job(&control_) && IPCstart_page(&control_);
    }
    ~Export_Page() { IPCdestroy_printer(&control_); }
    Export_Page(const Export_Page&) = delete;
    Export_Page& operator=(const Export_Page&) = delete;

    // The time spent in IPCsend_rgb_image on one band.
    double send_Band(const uint8_t* rgb, int width, int y0, int rows) {
        control_.pixels = rgb;
        control_.rows = uint32_t(rows);
        control_.width = uint32_t(width);
        control_.bytes_Per_Row = uint32_t(width) * 3;
        control_.image_X = 0;
        control_.image_Y = uint32_t(y0);
        const auto start = std::chrono::steady_clock::now();
        ok_ = ok_ && IPCsend_rgb_image(&control_);
        return seconds_Since(start);
    }
    // Ends the page and the job; false when the library refused any step.
    bool finish() {
        ok_ = IPCend_page(&control_) && ok_;
        return IPCend_job(&control_) && ok_;
    }

private:
    const uint8_t settings_[6] = {7, 7, 7, 7, 0, 0};
    Output_Sink sink_;
    IPC_Control control_;
    bool ok_ = false;
};

// One round at one resolution, band by band, every measurement on each band
// before the next band: the band is drawn (untimed), converted by lcms2, its
// four planes halftoned by the tight Floyd-Steinberg, then by each engine
// case, and sent through each page case's printer. Each is timed on its own.
bool time_Round(const Page_Size& page, const std::string& module, Round& round, uint32_t& checksum,
                uint64_t& output_Bytes) {
    const int w = page.width;
    cmsHTRANSFORM transform = make_Lcms_Transform();
    if (!transform) {
        fprintf(stderr, "bench_page: lcms2 cannot make the device link\n");
        return false;
    }
    std::vector<uint8_t> rgb(size_t(band_Rows) * w * 3), cmyk_Pixels(size_t(band_Rows) * 4 * w);
    std::vector<uint8_t> cmyk(size_t(band_Rows) * 4 * w), six(size_t(band_Rows) * 6 * w);
    std::vector<uint8_t> out(size_t(12) * w / 8);
    std::vector<int16_t> err[4];
    for (auto& e : err) e.assign(size_t(w) + 2, 0);
    Halftone_Engine* engines[engine_Case_Count];
    for (int i = 0; i < engine_Case_Count; ++i) {
        engines[i] = create_Halftone_Engine(engine_Cases[i].ink_Set, engine_Cases[i].method, uint16_t(w), 0,
                                            res_Code_Of(page.dpi), nullptr);
        round.engine[i] = engines[i] ? 0 : -1;
    }
    // One colour converter per ink set for the whole page, made as the row
    // converter makes it: every tag on the one section, planes a row apart.
    const Colour_Block block(module);
    const uint8_t* section_Tables[colour_Case_Count][256];
    Color_Converter* converters[colour_Case_Count];
    static const uint8_t no_Settings[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < colour_Case_Count; ++i) {
        const uint8_t* section = block.section(colour_Cases[i], page.dpi);
        std::fill(section_Tables[i], section_Tables[i] + 256, section);
        converters[i] =
            section ? create_Color_Converter(colour_Cases[i], section_Tables[i], no_Settings, uint16_t(w)) : nullptr;
        if (!converters[i]) {
            fprintf(stderr, "bench_page: no colour converter for ink set %u (data module %s)\n", colour_Cases[i],
                    module.c_str());
            for (int j = 0; j < i; ++j) destroy_Color_Converter(converters[j]);
            cmsDeleteTransform(transform);
            return false;
        }
    }
    std::vector<std::unique_ptr<Export_Page>> pages;
    for (const Case& c : page_Cases) pages.push_back(std::make_unique<Export_Page>(page, c, module, &output_Bytes));
    for (int y0 = 0; y0 < page.height; y0 += band_Rows) {
        const int rows = std::min(band_Rows, page.height - y0);
        draw_Rows(page, y0, rows, rgb.data());
        auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rows; ++r)
            cmsDoTransform(transform, &rgb[size_t(r) * w * 3], &cmyk_Pixels[size_t(r) * 4 * w], cmsUInt32Number(w));
        round.lcms += seconds_Since(start);
        for (int r = 0; r < rows; ++r) {
            const uint8_t* pixel = &cmyk_Pixels[size_t(r) * 4 * w];
            uint8_t* planes = &cmyk[size_t(r) * 4 * w];
            for (int x = 0; x < w; ++x)
                for (int p = 0; p < 4; ++p) planes[size_t(p) * w + x] = pixel[4 * x + p];
        }

        start = std::chrono::steady_clock::now();
        for (int r = 0; r < rows; ++r) {
            for (int p = 0; p < 4; ++p)
                tight_Floyd_Steinberg_Row(&cmyk[(size_t(r) * 4 + p) * w], &out[size_t(p) * w / 8], err[p].data(), w,
                                          ((y0 + r) & 1) == 0);
        }
        round.floyd_Steinberg += seconds_Since(start);
        checksum += out[w / 16];

        for (int i = 0; i < colour_Case_Count; ++i) {
            start = std::chrono::steady_clock::now();
            for (int r = 0; r < rows; ++r)
                convert_Pixels(converters[i], &rgb[size_t(r) * w * 3], 0, 0, 0, six.data(), 0, int16_t(w));
            round.colour[i] += seconds_Since(start);
            checksum += six[w / 2];
        }

        // Six inks: C, M, Y, K and the light inks as half of C and M.
        for (int r = 0; r < rows; ++r) {
            uint8_t* s = &six[size_t(r) * 6 * w];
            memcpy(s, &cmyk[size_t(r) * 4 * w], size_t(4) * w);
            for (int x = 0; x < w; ++x) {
                s[4 * w + x] = uint8_t(s[x] / 2);
                s[5 * w + x] = uint8_t(s[w + x] / 2);
            }
        }
        for (int i = 0; i < engine_Case_Count; ++i) {
            if (!engines[i]) continue;
            const uint32_t ink_Set = engine_Cases[i].ink_Set;
            start = std::chrono::steady_clock::now();
            for (int r = 0; r < rows; ++r) {
                const uint8_t* in = ink_Set == 3   ? &six[size_t(r) * 6 * w]
                                    : ink_Set == 0 ? &cmyk[(size_t(r) * 4 + 3) * w]
                                                   : &cmyk[size_t(r) * 4 * w];
                run_Halftone_Engine(engines[i], in, out.data(), uint16_t((y0 + r) & 4095), 0, uint16_t(w));
            }
            round.engine[i] += seconds_Since(start);
            checksum += out[w / 16];
        }
        for (int i = 0; i < page_Case_Count; ++i) round.page[i] += pages[i]->send_Band(rgb.data(), w, y0, rows);
    }
    bool ok = true;
    for (int i = 0; i < page_Case_Count; ++i) {
        if (pages[i]->finish()) continue;
        fprintf(stderr, "bench_page: the library refused the page (%s, %d dpi; data module %s)\n",
                case_Name(page_Cases[i]).c_str(), page.dpi, module.c_str());
        ok = false;
    }
    for (Halftone_Engine* e : engines) destroy_Halftone_Engine(e);
    for (Color_Converter* c : converters) destroy_Color_Converter(c);
    cmsDeleteTransform(transform);
    return ok;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The medians over the rounds of f(round).
template <class F>
double median_Of(const std::vector<Round>& rounds, F f) {
    std::vector<double> v;
    for (const Round& r : rounds) v.push_back(f(r));
    return median(v);
}

void print_Results(const Page_Size& page, const std::vector<Round>& rounds) {
    const double pixels = double(page.width) * page.height;
    const double lcms = median_Of(rounds, [](const Round& r) { return r.lcms; });
    const double fs = median_Of(rounds, [](const Round& r) { return r.floyd_Steinberg; });
    printf("\n%d dpi: %d x %d pixels, medians of %zu round%s\n", page.dpi, page.width, page.height, rounds.size(),
           rounds.size() == 1 ? "" : "s");
    printf("  %-36s %9s %9s\n", "reference", "ms", "ns/pixel");
    printf("  %-36s %9.1f %9.2f\n", "lcms2 RGB -> CMYK, 17-point link", lcms * 1e3, lcms * 1e9 / pixels);
    printf("  %-36s %9.1f %9.2f  (%.2f ns per dot and plane)\n", "tight Floyd-Steinberg, 4 planes", fs * 1e3,
           fs * 1e9 / pixels, fs * 1e9 / pixels / 4);
    printf("  %-36s %9s %9s %9s\n", "colour conversion alone", "ms", "ns/pixel", "x lcms2");
    for (int i = 0; i < colour_Case_Count; ++i) {
        const uint32_t ink_Set = colour_Cases[i];
        const double t = median_Of(rounds, [i](const Round& r) { return r.colour[i]; });
        const std::string name = std::to_string(plane_Count(ink_Set)) + (ink_Set == 0 ? " ink" : " inks");
        printf("  %-36s %9.1f %9.2f %9.3f\n", name.c_str(), t * 1e3, t * 1e9 / pixels,
               median_Of(rounds, [i](const Round& r) { return r.colour[i] / r.lcms; }));
    }
    printf("  %-36s %9s %9s %9s %9s\n", "page through the exports", "ms", "ns/pixel", "x lcms2", "x (l + FS)");
    for (int i = 0; i < page_Case_Count; ++i) {
        const double t = median_Of(rounds, [i](const Round& r) { return r.page[i]; });
        printf("  %-36s %9.1f %9.2f %9.3f %9.3f\n", case_Name(page_Cases[i]).c_str(), t * 1e3, t * 1e9 / pixels,
               median_Of(rounds, [i](const Round& r) { return r.page[i] / r.lcms; }),
               median_Of(rounds, [i](const Round& r) { return r.page[i] / (r.lcms + r.floyd_Steinberg); }));
    }
    printf("  %-36s %9s %9s %9s\n", "halftone engine alone", "ms", "ns/dot/pl", "x FS/plane");
    for (int i = 0; i < engine_Case_Count; ++i) {
        const double planes = plane_Count(engine_Cases[i].ink_Set);
        const double t = median_Of(rounds, [i](const Round& r) { return r.engine[i]; });
        if (t < 0) continue;  // the engine refuses ordered dither at 1200 dpi
        printf("  %-36s %9.1f %9.2f %9.3f\n", case_Name(engine_Cases[i]).c_str(), t * 1e3, t * 1e9 / pixels / planes,
               median_Of(rounds,
                         [i, planes](const Round& r) { return (r.engine[i] / planes) / (r.floyd_Steinberg / 4); }));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string module = BENCH_DEFAULT_MODULE;
    std::vector<int> dpis;
    int rounds = 5;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--quick") {
            quick = true;
        } else if (a == "--module" && v) {
            module = argv[++i];
        } else if (a == "--dpi" && v && (atoi(v) == 300 || atoi(v) == 600 || atoi(v) == 1200)) {
            dpis.push_back(atoi(argv[++i]));
        } else if (a == "--rounds" && v && atoi(v) > 0) {
            rounds = atoi(argv[++i]);
        } else {
            fprintf(stderr, "usage: bench_page [--module DATA.dll] [--dpi 300|600|1200]... [--rounds N] [--quick]\n");
            return 2;
        }
    }
    if (quick) {
        dpis = {300};
        rounds = 1;
    }
    if (dpis.empty()) dpis = {300, 600, 1200};
    std::vector<Page_Size> pages;
    for (int dpi : dpis) pages.push_back({dpi, 8 * dpi, quick ? dpi * 3 / 4 : 11 * dpi});
    printf("pelodrun page benchmark, %d round%s; every measurement on each band of %d rows in turn\n", rounds,
           rounds == 1 ? "" : "s", band_Rows);

    std::vector<std::vector<Round>> results(pages.size());
    uint32_t checksum = 0;
    uint64_t output_Bytes = 0;
    for (int r = 0; r < rounds; ++r) {
        for (size_t p = 0; p < pages.size(); ++p) {
            Round round;
            if (!time_Round(pages[p], module, round, checksum, output_Bytes)) return 1;
            results[p].push_back(round);
        }
        fprintf(stderr, "round %d of %d done\n", r + 1, rounds);
    }
    for (size_t p = 0; p < pages.size(); ++p) print_Results(pages[p], results[p]);
    printf("\n(checksum %u, %llu bytes to the sink)\n", checksum, (unsigned long long)output_Bytes);
    return 0;
}

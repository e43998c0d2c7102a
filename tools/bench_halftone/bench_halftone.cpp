// Prints the time the halftone engine takes per dot column per plane for each
// ink set and method, on the scalar road and on the vector road (SSE2), and
// the two-drop kernels, on rows of a smooth gradient with some texture, beside
// the tight Floyd-Steinberg of the page benchmark over one plane. The page
// benchmark (scripts/bench) times whole pages; this one shows the roads apart.
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "halftone/halftone_engine.h"
#include "tools/bench_page/tight_floyd_steinberg.h"

namespace {

constexpr int width = 4800;  // 600 dots per inch over 8 inches
constexpr int rows = 200;

int plane_Count(uint32_t ink_Set) { return ink_Set == 0 ? 1 : ink_Set == 1 ? 3 : ink_Set == 2 ? 4 : 6; }

// Levels of one page: per plane a diagonal gradient with a little noise.
std::vector<uint8_t> make_Page(int planes) {
    std::vector<uint8_t> page(size_t(rows) * planes * width);
    uint32_t seed = 1;
    for (int y = 0; y < rows; ++y)
        for (int p = 0; p < planes; ++p)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int v = (x / 19 + y / 3 + p * 40) % 256 + int((seed >> 16) % 9) - 4;
                page[(size_t(y) * planes + p) * width + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
            }
    return page;
}

double seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run over the page, in ns per dot column per input plane; vector false
// keeps the engine on the scalar road (which the two-drop kernels of variants
// 1 and 2 always take).
double time_Engine(uint32_t ink_Set, uint32_t method, uint32_t res_Code, uint32_t variant, bool vector,
                   const std::vector<uint8_t>& page) {
    const int planes = plane_Count(ink_Set);
    Halftone_Engine* engine = create_Halftone_Engine(ink_Set, method, width, variant, res_Code, nullptr);
    if (!engine) return -1;
    engine->use_Vector = engine->use_Vector && vector;
    constexpr int most_Out_Planes = 12;  // the six-ink kernel with six two-drop planes
    std::vector<uint8_t> out(size_t(most_Out_Planes) * width / 8);
    const auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < rows; ++y)
        run_Halftone_Engine(engine, &page[size_t(y) * planes * width], out.data(), uint16_t(y), 0, width);
    const double s = seconds_Since(start);
    destroy_Halftone_Engine(engine);
    return s * 1e9 / (double(rows) * width * planes);
}

// The tight serpentine Floyd-Steinberg of the page benchmark over plane 0 of
// the one-ink page, in ns per dot.
double time_Floyd_Steinberg(const std::vector<uint8_t>& page) {
    std::vector<int16_t> err(width + 2);
    std::vector<uint8_t> out(width / 8);
    volatile uint8_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int y = 0; y < rows; ++y) {
        tight_Floyd_Steinberg_Row(&page[size_t(y) * width], out.data(), err.data(), width, (y & 1) == 0);
        sink = uint8_t(sink + out[0]);
    }
    return seconds_Since(start) * 1e9 / (double(rows) * width);
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        uint32_t ink_Set, method, res_Code;
        uint32_t variant = 0;  // 1 and 2: the two-drop kernels
    };
    const Case cases[] = {
        {"one ink, method 0, table set 2", 0, 0, 0},
        {"one ink, method 0, table set 5", 0, 0, 5},
        {"one ink, method 1", 0, 1, 0},
        {"one ink, method 2", 0, 2, 0},
        {"three inks, method 0, table set 2", 1, 0, 0},
        {"three inks, method 0, table set 5", 1, 0, 5},
        {"three inks, method 1", 1, 1, 0},
        {"three inks, method 3", 1, 3, 0},
        {"four inks, method 0, table set 2", 2, 0, 0},
        {"four inks, method 0, table set 5", 2, 0, 5},
        {"four inks, method 1", 2, 1, 0},
        {"four inks, method 2", 2, 2, 0},
        {"six inks, method 0, table set 2", 3, 0, 0},
        {"six inks, method 0, table set 5", 3, 0, 5},
        {"six inks, method 1", 3, 1, 0},
        {"four inks two-drop, method 0", 2, 0, 0, 1},
        {"four inks two-drop, method 1", 2, 1, 0, 1},
        {"four inks two-drop, method 2", 2, 2, 0, 1},
        {"six inks, 3 two-drop planes", 3, 0, 0, 1},
        {"six inks, 6 two-drop planes", 3, 0, 0, 2},
    };
    std::vector<uint8_t> pages[4];
    for (uint32_t s = 0; s < 4; ++s) pages[s] = make_Page(plane_Count(s));
    // Every case once per round, the best of all rounds kept: a busy machine
    // slows some rounds, rarely all of them.
    constexpr int rounds = 9;
    constexpr int case_Count = int(sizeof(cases) / sizeof(cases[0]));
    double reference = 1e30, best[case_Count][2];  // [case][0 scalar, 1 vector]
    for (auto& b : best) b[0] = b[1] = 1e30;
    for (int r = 0; r < rounds; ++r) {
        reference = std::min(reference, time_Floyd_Steinberg(pages[0]));
        for (int i = 0; i < case_Count; ++i)
            for (int v = 0; v < 2; ++v)
                best[i][v] = std::min(best[i][v], time_Engine(cases[i].ink_Set, cases[i].method, cases[i].res_Code,
                                                              cases[i].variant, v == 1, pages[cases[i].ink_Set]));
    }
    printf("%d dot columns x %d rows, ns per dot column per plane (best of %d rounds)\n", width, rows, rounds);
    printf("  %-36s %6.2f\n", "tight Floyd-Steinberg, one plane", reference);
    printf("  %-36s %6s %6s\n", "", "scalar", "vector");
    for (int i = 0; i < case_Count; ++i) printf("  %-36s %6.2f %6.2f\n", cases[i].name, best[i][0], best[i][1]);
    return 0;
}

// print_page: a small front end that prints one page through the nine exports.
// By default it prints the built-in test chart at 600 dots per inch with the
// installed cartridges' ink set; it writes the formatter's PBM planes and a
// colour preview of the printed dots into the output folder and prints a
// one-line summary of the page.
//
//   print_page [--module DATA.dll] [--image IN.ppm] [--dpi 300|600|1200]
//              [--inks auto|1|3|4|6] [--method 0|1|2|3] [--band-rows N] [--out DIR]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "tools/print_page/page_output.h"
#include "tools/print_page/test_chart.h"

namespace {

// Drives one page from command line to files. The options choose between a loaded picture and the
// generated chart, whose rows go to the library in bands through a single IPC_Control. Meanwhile
// collect_Output gathers the bytes handed to the sink in a vector owned by main. Only after the
// page, job and printer have been closed is that vector split into planes, saved, counted and
// previewed. Bad usage exits with 2, other failures with 1.
struct Options {
    std::string module = "build/data/pelodrun_colour.dll";
    std::string image;
    std::string out = "out";
    uint32_t dpi = 600;
    uint32_t ink_Set = 4;  // from the cartridges
    uint32_t method = 0;
    uint32_t band_Rows = 64;
};

// Rows are packed without padding, which lets main pass width * 3 as the row size.
struct Ppm {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// The context carries the address of main's stream vector, so that vector must outlive every call
// that can produce output. Returning length reports the whole block as taken.
uint32_t PELODRUN_CALL collect_Output(uint32_t context, uint32_t address, uint32_t length) {
    auto* stream = reinterpret_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(address);
    stream->insert(stream->end(), bytes, bytes + length);
    return length;
}

bool parse_Options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--help" || a == "-h") return false;
        // Every option except help takes a value, so a trailing name without one is rejected.
        if (!v) return false;
        ++i;
        if (a == "--module")
            o.module = v;
        else if (a == "--image")
            o.image = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--dpi")
            o.dpi = static_cast<uint32_t>(atoi(v));
        else if (a == "--method")
            o.method = static_cast<uint32_t>(atoi(v));
        else if (a == "--band-rows")
            o.band_Rows = static_cast<uint32_t>(atoi(v));
        else if (a == "--inks") {
            std::string s = v;
            // The values are ink set indices, not ink counts: "6" becomes 3 and "auto" becomes 4.
            // 99 marks an unknown word.
            o.ink_Set = s == "1" ? 0 : s == "3" ? 1 : s == "4" ? 2 : s == "6" ? 3 : s == "auto" ? 4 : 99;
            if (o.ink_Set == 99) return false;
        } else
            return false;
    }
    // This also catches bad numbers from atoi: text becomes 0, which fails for dpi and band rows
    // but selects method 0, and a negative value turns into a huge unsigned one.
    return (o.dpi == 300 || o.dpi == 600 || o.dpi == 1200) && o.method <= 3 && o.band_Rows > 0 && o.band_Rows <= 65535;
}

bool read_Ppm(const std::string& path, Ppm& ppm) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned w = 0, h = 0, maxval = 0;
    // The order matters: fgetc consumes the one separator byte after maxval, leaving the file at
    // the first pixel. The size limits are tested before the buffer is allocated.
    bool ok = fscanf(f, "P6 %u %u %u", &w, &h, &maxval) == 3 && maxval == 255 && fgetc(f) != EOF && w > 0 && h > 0 &&
              w <= 65535 && h <= 100000;
    if (ok) {
        ppm.width = w;
        ppm.height = h;
        ppm.pixels.resize(static_cast<size_t>(w) * h * 3);
        ok = fread(ppm.pixels.data(), 1, ppm.pixels.size(), f) == ppm.pixels.size();
    }
    fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_Options(argc, argv, o)) {
        fprintf(stderr,
                "usage: print_page [--module DATA.dll] [--image IN.ppm] [--dpi 300|600|1200]\n"
                "                  [--inks auto|1|3|4|6] [--method 0|1|2|3] [--band-rows N] [--out DIR]\n");
        return 2;
    }
    Ppm ppm;
    if (!o.image.empty() && !read_Ppm(o.image, ppm)) {
        fprintf(stderr, "print_page: cannot read %s as a binary PPM with maxval 255\n", o.image.c_str());
        return 1;
    }
    Test_Chart chart = make_Test_Chart(o.dpi);
    uint32_t width = o.image.empty() ? chart.width : ppm.width;
    uint32_t height = o.image.empty() ? chart.height : ppm.height;

    std::vector<uint8_t> stream;
    Output_Sink sink{collect_Output, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&stream))};
    const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    IPC_Control c;
    memset(&c, 0, sizeof c);
    // Only a pointer into o.module is stored, so that string must stay unchanged while c is in
    // use.
    c.table_Path = o.module.c_str();
    c.settings = settings;
    c.output_Sink = &sink;
    c.job_Mode = o.dpi == 300 ? 1 : o.dpi == 600 ? 2 : 3;
    c.ink_Set = o.ink_Set;
    c.media_Type = 1;
    // The command line counts methods from 0, the library field from 1.
    c.page_Method = o.method + 1;

    if (!IPCcreate_printer(&c)) {
        fprintf(stderr, "print_page: cannot create the printer from %s\n", o.module.c_str());
        // Destroy is called even though creation failed, with the same control block.
        IPCdestroy_printer(&c);
        return 1;
    }
    // The page is started only if the job was created.
    bool ok = IPCcreate_job(&c) && IPCstart_page(&c);
    std::vector<uint8_t> band;
    double seconds = 0;
    for (uint32_t y = 0; ok && y < height; y += o.band_Rows) {
        // The last band may be shorter: 6600 rows in bands of 64 make 103 full bands and one of 8.
        uint32_t rows = height - y < o.band_Rows ? height - y : o.band_Rows;
        if (o.image.empty()) {
            draw_Test_Chart(chart, y, rows, band);
            c.pixels = band.data();
        } else {
            // A loaded picture is already in memory, so the band is just a pointer to its first
            // row.
            c.pixels = ppm.pixels.data() + static_cast<size_t>(y) * width * 3;
        }
        c.rows = rows;
        c.width = width;
        c.bytes_Per_Row = width * 3;
        c.image_X = 0;
        c.image_Y = y;
        // The clock starts after the band is ready, which keeps chart drawing out of the reported
        // time.
        auto start = std::chrono::steady_clock::now();
        ok = IPCsend_rgb_image(&c);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The call stands before "&& ok" so that page and job are ended even after a failed band;
    // swapping the operands would skip them. An earlier failure still keeps ok false.
    ok = IPCend_page(&c) && ok;
    ok = IPCend_job(&c) && ok;
    IPCdestroy_printer(&c);
    if (!ok) {
        fprintf(stderr, "print_page: the library refused the page\n");
        return 1;
    }

    std::vector<Plane_Image> planes;
    if (!split_Pbm_Stream(stream, planes) || planes.empty()) {
        fprintf(stderr, "print_page: the formatter's output is not a sequence of PBM planes\n");
        return 1;
    }
    // The result is ignored because the folder may already exist; if it could not be created,
    // opening the first plane file fails below.
    mkdir(o.out.c_str(), 0777);
    std::vector<Ink_Colour> inks = ink_Colours(planes.size());
    std::string dots;
    for (size_t k = 0; k < planes.size(); ++k) {
        std::string path = o.out + "/page-1-plane-" + std::to_string(k) + ".pbm";
        if (!write_Pbm(path, planes[k])) {
            fprintf(stderr, "print_page: cannot write %s\n", path.c_str());
            return 1;
        }
        dots += std::string(k ? ", " : "") + inks[k].name + " " + std::to_string(count_Dots(planes[k]));
    }
    // Rounded up to keep the preview within 1200 columns when the first plane is the widest: 4800
    // pixels give scale 4, 9600 give 8.
    uint32_t scale = (planes[0].width + 1199) / 1200;
    std::string preview = o.out + "/page-1-preview.ppm";
    if (!write_Preview(preview, planes, scale ? scale : 1)) {
        fprintf(stderr, "print_page: cannot write %s\n", preview.c_str());
        return 1;
    }
    printf(
        "page 1: %u x %u pixels at %u dpi, %zu planes, %u rows sent; dots: %s; ink counters: %u %u %u %u %u %u; "
        "%.3f s in IPCsend_rgb_image\n",
        width, height, o.dpi, planes.size(), count_Inked_Rows(planes), dots.c_str(), c.ink_Used[0], c.ink_Used[1],
        c.ink_Used[2], c.ink_Used[3], c.ink_Used[4], c.ink_Used[5], seconds);
    printf("wrote %s/page-1-plane-*.pbm and %s (1:%u)\n", o.out.c_str(), preview.c_str(), scale);
    return 0;
}

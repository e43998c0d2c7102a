/*
 * A front end in C: one small page at 300 dots per inch with four inks, then a
 * cartridge change. It checks what comes back through the control block and
 * the output sink, where the project's substitute formatter sends each ink
 * plane of the page as a binary PBM image: a header, then one call per row.
 *
 * Usage: front_end DATA_MODULE     (e.g. build/data/pelodrun_colour.dll)
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "api/pelodrun.h"

#define BAND_ROWS 16
#define BAND_WIDTH 256 /* pixels; a row at 300 dots per inch holds 2400 */
#define PLANES 4       /* ink set 2: cyan, magenta, yellow, black */
#define ROW_BYTES 300  /* one plane row at 300 dots per inch: 2400 dots */
#define TOP_BOUND 80   /* rows above image_Y 0, unless min_Top says otherwise */

typedef struct Output {
    uint32_t planes;       /* plane headers received */
    uint32_t rows;         /* plane rows received */
    uint32_t dots[PLANES]; /* dots set in each plane's rows */
} Output;

/* The output sink: stdcall, the context value first. */
static uint32_t PELODRUN_CALL receive_Output(uint32_t context, uint32_t chunk, uint32_t length) {
    Output* output = (Output*)(uintptr_t)context;
    const uint8_t* bytes = (const uint8_t*)(uintptr_t)chunk;
    uint32_t i;
    if (length != ROW_BYTES) {
        output->planes++; /* "P4\n2400 112\n" */
        return length;
    }
    output->rows++;
    for (i = 0; i < length && output->planes >= 1 && output->planes <= PLANES; i++) {
        uint8_t byte = bytes[i];
        for (; byte; byte &= (uint8_t)(byte - 1)) output->dots[output->planes - 1]++;
    }
    return length;
}

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        printf("FAIL: %s\n", what);
        failures++;
    }
}

/* A band of a grey ramp, black on the left to white at the right, or the
 * other way round. */
static void fill_Band(uint8_t pixels[BAND_ROWS][BAND_WIDTH * 3], int reversed) {
    int y, x;
    for (y = 0; y < BAND_ROWS; y++) {
        for (x = 0; x < BAND_WIDTH; x++) {
            uint8_t level = (uint8_t)(reversed ? BAND_WIDTH - 1 - x : x);
            pixels[y][3 * x] = pixels[y][3 * x + 1] = pixels[y][3 * x + 2] = level;
        }
    }
}

int main(int argc, char** argv) {
    static uint8_t pixels[BAND_ROWS][BAND_WIDTH * 3];
    static const uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    Output output;
    Output_Sink sink;
    IPC_Control control;
    int band, p;
    uint32_t dots = 0;

    if (argc != 2) {
        printf("usage: front_end DATA_MODULE\n");
        return 2;
    }
    memset(&output, 0, sizeof output);
    sink.sink = receive_Output;
    sink.context = (uint32_t)(uintptr_t)&output;

    memset(&control, 0, sizeof control); /* color_Table 0: load it from table_Path */
    control.table_Path = argv[1];
    control.output_Sink = &sink;
    control.settings = settings;
    control.job_Mode = 1; /* 300 dots per inch */
    control.job_Option = 0;
    control.paper_Size = 0;
    control.media_Type = 1;
    control.paper_Source = 0;
    control.ink_Set = 2;     /* four inks */
    control.page_Method = 1; /* threshold-modulated error diffusion */
    control.color_Option = 0;

    if (!IPCcreate_printer(&control)) {
        printf("FAIL: no printer with the colour tables of %s\n", argv[1]);
        IPCdestroy_printer(&control); /* releases what a failed create left */
        return 1;
    }
    check(IPCcreate_job(&control) == 1 && control.job_Id == 1, "the first job opens with id 1");
    check(IPCstart_page(&control) == 1, "the page starts");

    /* Two bands, top to bottom, from one buffer: each call reads the pixels
     * before it returns. */
    for (band = 0; band < 2; band++) {
        fill_Band(pixels, band);
        control.pixels = &pixels[0][0];
        control.rows = BAND_ROWS;
        control.width = BAND_WIDTH;
        control.bytes_Per_Row = sizeof pixels[0];
        control.image_X = 0;
        control.image_Y = (uint32_t)band * BAND_ROWS;
        check(IPCsend_rgb_image(&control) == 1, "a band prints");
    }

    control.ink_Used[4] = control.ink_Used[5] = 12345; /* four inks leave these */
    check(IPCend_page(&control) == 1, "the page ends");
    check(output.planes == PLANES, "the sink receives four planes");
    check(output.rows == PLANES * (TOP_BOUND + 2 * BAND_ROWS),
          "each plane holds the rows above the top bound and the two bands");
    for (p = 0; p < PLANES; p++) {
        check(control.ink_Used[p] == output.dots[p], "ink used: the dots of each plane");
        dots += output.dots[p];
    }
    check(dots > 0, "the page holds ink");
    check(control.ink_Used[4] == 12345 && control.ink_Used[5] == 12345, "ink used: slots 4 and 5 kept");
    check(IPCend_job(&control) == 1, "the job ends");

    /* A cartridge change is a job of its own, with the next id. */
    check(IPCstart_cart_install(&control) == 1 && control.job_Id == 2, "the cartridge change opens job 2");
    check(IPCend_cart_install(&control) == 1, "the cartridge change ends");
    check(output.planes == PLANES, "the cartridge change sends no page");

    IPCdestroy_printer(&control);
    check(control.printer == NULL && control.color_Table == NULL, "the printer is gone");

    printf("%u rows in %u planes; ink used: C %u, M %u, Y %u, K %u; %d failed\n", (unsigned)output.rows,
           (unsigned)output.planes, (unsigned)control.ink_Used[0], (unsigned)control.ink_Used[1],
           (unsigned)control.ink_Used[2], (unsigned)control.ink_Used[3], failures);
    return failures ? 1 : 0;
}

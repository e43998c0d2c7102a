// pelodrun: the image-processing core of the printer driver, as its front end sees it.
//
// The front end owns one IPC_Control per printer instance, fills its inputs and
// passes it to every exported function. The system writes the outputs and keeps
// its own objects in the first slots. The layout is fixed (32-bit slots,
// little-endian, 32-bit pointers) and is checked at compile time below.
// Every function but IPCdestroy_printer returns 1 for success and 0 for failure.
#ifndef PELODRUN_API_PELODRUN_H
#define PELODRUN_API_PELODRUN_H

#include <stddef.h>
#include <stdint.h>

#if !defined(__i386__)
#error "pelodrun is built for 32-bit x86 only: the control block holds 32-bit pointers"
#endif

#define PELODRUN_CALL __attribute__((stdcall))
#ifndef PELODRUN_EXPORT
#define PELODRUN_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The front end's output sink: the formatter's output reaches this function
// (callee pops its arguments), with the context value as first argument.
typedef uint32_t(PELODRUN_CALL* Sink_Function)(uint32_t context, uint32_t a, uint32_t b);

typedef struct Output_Sink {
    Sink_Function sink;  // 0x00
    uint32_t context;    // 0x04: passed back to the sink unread
} Output_Sink;

typedef struct IPC_Control {
    void* printer;                  // 0x00 out: the Printer
    void* print_Job;                // 0x04 out: the Print_Job
    void* image;                    // 0x08 out, kept by the system: the current page's image object
    const uint8_t* color_Table;     // 0x0C in/out: the colour-table block
    const void* aux_Table;          // 0x10 out: second table pointer, always 0
    void* data_Module;              // 0x14 out: handle of the loaded data module
    const Output_Sink* output_Sink; // 0x18 in: read when a job starts
    const uint8_t* pixels;          // 0x1C in: first byte of the band (R, G, B per pixel)
    uint32_t rows;                  // 0x20 in: rows in the band (low 16 bits)
    uint32_t width;                 // 0x24 in: pixels per row (low 16 bits)
    uint32_t bytes_Per_Row;         // 0x28 in: distance between row starts (low 16 bits)
    uint32_t image_X;               // 0x2C in: column of the band's first pixel (low 16 bits)
    uint32_t image_Y;               // 0x30 in: row of the band's first row, from the top bound
    uint32_t job_Mode;              // 0x34 in: 1..4
    uint32_t job_Id;                // 0x38 out, then in
    uint32_t paper_Size;            // 0x3C in: 0..33
    uint32_t media_Type;            // 0x40 in: 1..6
    uint32_t paper_Source;          // 0x44 in: 4 = second source
    uint32_t ink_Set;               // 0x48 in: 0..3, anything else = from the cartridges
    uint32_t color_Option;          // 0x4C in: 0 or 1
    uint32_t page_Method;           // 0x50 in: 1..4
    uint32_t min_Top;               // 0x54 in: non-zero replaces the smallest top bound
    uint32_t min_Left;              // 0x58 in: non-zero replaces the smallest left bound
    uint8_t unused[12];             // 0x5C not used by the system
    uint32_t job_Option;            // 0x68 in: 0..2
    uint32_t ink_Used[6];           // 0x6C out: ink used on the last page
    const uint8_t* settings;        // 0x84 in: six setting bytes
    const char* table_Path;         // 0x88 in: path of the colour-table data module
} IPC_Control;

PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCcreate_printer(IPC_Control* control);
PELODRUN_EXPORT void PELODRUN_CALL IPCdestroy_printer(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCsend_rgb_image(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCend_job(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCend_page(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCcreate_job(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCstart_page(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCstart_cart_install(IPC_Control* control);
PELODRUN_EXPORT uint8_t PELODRUN_CALL IPCend_cart_install(IPC_Control* control);

#ifdef __cplusplus
}
#endif

#define PELODRUN_CHECK_OFFSET(field, offset) \
    static_assert(offsetof(IPC_Control, field) == (offset), "IPC_Control." #field " moved")
static_assert(sizeof(void*) == 4, "32-bit pointers required");
static_assert(sizeof(Output_Sink) == 8, "Output_Sink is two words");
PELODRUN_CHECK_OFFSET(printer, 0x00);
PELODRUN_CHECK_OFFSET(print_Job, 0x04);
PELODRUN_CHECK_OFFSET(image, 0x08);
PELODRUN_CHECK_OFFSET(color_Table, 0x0C);
PELODRUN_CHECK_OFFSET(aux_Table, 0x10);
PELODRUN_CHECK_OFFSET(data_Module, 0x14);
PELODRUN_CHECK_OFFSET(output_Sink, 0x18);
PELODRUN_CHECK_OFFSET(pixels, 0x1C);
PELODRUN_CHECK_OFFSET(rows, 0x20);
PELODRUN_CHECK_OFFSET(width, 0x24);
PELODRUN_CHECK_OFFSET(bytes_Per_Row, 0x28);
PELODRUN_CHECK_OFFSET(image_X, 0x2C);
PELODRUN_CHECK_OFFSET(image_Y, 0x30);
PELODRUN_CHECK_OFFSET(job_Mode, 0x34);
PELODRUN_CHECK_OFFSET(job_Id, 0x38);
PELODRUN_CHECK_OFFSET(paper_Size, 0x3C);
PELODRUN_CHECK_OFFSET(media_Type, 0x40);
PELODRUN_CHECK_OFFSET(paper_Source, 0x44);
PELODRUN_CHECK_OFFSET(ink_Set, 0x48);
PELODRUN_CHECK_OFFSET(color_Option, 0x4C);
PELODRUN_CHECK_OFFSET(page_Method, 0x50);
PELODRUN_CHECK_OFFSET(min_Top, 0x54);
PELODRUN_CHECK_OFFSET(min_Left, 0x58);
PELODRUN_CHECK_OFFSET(unused, 0x5C);
PELODRUN_CHECK_OFFSET(job_Option, 0x68);
PELODRUN_CHECK_OFFSET(ink_Used, 0x6C);
PELODRUN_CHECK_OFFSET(settings, 0x84);
PELODRUN_CHECK_OFFSET(table_Path, 0x88);
static_assert(sizeof(IPC_Control) == 140, "the system touches the first 140 bytes");
#undef PELODRUN_CHECK_OFFSET

#endif

/*
 * pelodrun.h: the image-processing core of the printer driver, as its front end
 * sees it. This header is all a front end needs: it is plain C (C99 or later,
 * or C++), for 32-bit x86 only, with gcc, clang, mingw-w64 or Microsoft's
 * compiler.
 *
 * What the library does
 * ---------------------
 * The front end hands over a page as bands of RGB pixels. The library converts
 * every row into ink planes through the colour tables of a data module,
 * halftones each plane to one bit per dot and gives every row that holds ink
 * to the formatter library (garnotix), which builds the printer's output and
 * hands it back to the front end through an output sink (a function and a
 * context value of the front end's). At the end of each page the ink used
 * comes back in the control block. The library also drives the cartridge
 * change.
 *
 * Linking: on Linux, link with libpelodrun.so (it loads libgarnotix.so by its
 * soname, from the library path or the build directory). On Windows, ship
 * pelodrun.dll and garnotix.dll beside the front end's .exe and link with
 * pelodrun's import library (pelodrun.dll.a), or load pelodrun.dll with
 * LoadLibraryA and take each function with GetProcAddress by its plain name
 * or ordinal (listed with the functions below).
 *
 * The control block
 * -----------------
 * Every function takes one argument: a pointer to an IPC_Control, the control
 * block of one printer. The front end allocates it (140 bytes; see the
 * structure below for every field), sets it to zeros, fills the inputs and
 * keeps it in place from IPCcreate_printer to IPCdestroy_printer. The library
 * writes the outputs and keeps its own objects in the first slots: do not
 * change printer, print_Job, image, color_Table, aux_Table or data_Module
 * while the printer lives.
 *
 * The call sequence
 * -----------------
 *   IPCcreate_printer                      once: loads the colour tables
 *     IPCcreate_job                        a job: writes job_Id
 *       IPCstart_page                      a page
 *         IPCsend_rgb_image                one call per band, top to bottom
 *       IPCend_page                        ink_Used holds the page's ink
 *       (more pages: IPCstart_page ... IPCend_page)
 *     IPCend_job
 *     (more jobs)
 *     IPCstart_cart_install                a cartridge change, in place of a
 *     IPCend_cart_install                  job (it is a job of its own)
 *   IPCdestroy_printer                     last: releases everything
 *
 * A call out of this order answers 0 and the job and page stay as they were:
 * a page needs an open job, a band an open page, IPCend_job an ended page
 * (end the page first), and IPCcreate_job and IPCstart_cart_install need that
 * no job is open. A page may end without any band. Every call after
 * IPCcreate_job checks job_Id against the open job's id.
 *
 * Results
 * -------
 * Every function but IPCdestroy_printer answers a one-byte result: 1 success,
 * 0 failure (only the low byte of the result register is set: declare the
 * result as an 8-bit type, as here). A failure tells nothing more: the library
 * reports no message to the front end. Some refusals answer 1 by design; each
 * function below says which.
 *
 * Lifetimes
 * ---------
 * - The control block: from IPCcreate_printer to IPCdestroy_printer, with
 *   the library's slots left as the library wrote them.
 * - The output sink: the Output_Sink record that output_Sink points to, and
 *   whatever its context names, from IPCcreate_job (or IPCstart_cart_install)
 *   until IPCend_job (or IPCend_cart_install) of that job has returned. The
 *   formatter keeps the record's address, not a copy.
 * - The pixels of a band: read only during the IPCsend_rgb_image call that
 *   hands them over; the front end may reuse or free them when it returns.
 *   The library never frees them.
 * - The setting bytes: read during IPCcreate_job, IPCstart_page and
 *   IPCstart_cart_install (copied).
 * - table_Path: read only by IPCcreate_printer.
 * - A colour-table block that the front end supplies in color_Table: read in
 *   place, never copied, written or freed; it must stay valid and unchanged
 *   until IPCdestroy_printer. Its size is not known to the library, so it is
 *   trusted as it stands (a block loaded from a data module is checked
 *   against its resource size instead).
 * - The data module handle (data_Module): the library's own, from
 *   IPCcreate_printer to IPCdestroy_printer, which frees it; the front end
 *   must not free it. After IPCdestroy_printer the slot still holds the freed
 *   handle.
 *
 * Threads
 * -------
 * Everything runs on the calling thread, inside the calls; the library starts
 * no thread and takes no lock. One control block must not be used by two
 * threads at once: make one call at a time on it (from any thread).
 * Two printers (two control blocks) share nothing in the library but its
 * code, its constant tables, its test for SSE2 (the same answer for every
 * printer) and the heap: all their state hangs off their own control blocks,
 * and a printer's calls never touch another printer's objects. A colour-table
 * block that the front end supplies may serve several printers (it is only
 * read). The formatter library is shared, though: the project's substitute
 * formatter keeps one process-wide table of the open documents and pages of
 * every printer (kept apart by the printer's document), its test log and its
 * forced answers behind one lock, which each of its functions holds for its
 * whole body; only FCEndPage writes the ended page through the front end's
 * sink after letting the lock go, on the thread that ended the page. So with
 * it two printers may run on two threads at once. With another formatter its
 * own rules apply.
 *
 * The band rules
 * --------------
 * - A page row is eight times the resolution wide: 2400, 4800 or 9600
 *   pixels at 300, 600 or 1200 dots per inch, one dot per pixel. width gives
 *   the pixels of each band row (at most the row width; pixels past it are
 *   dropped); bytes_Per_Row the distance from one band row's first byte to the
 *   next (at least 3 x width; bytes between rows are never read). Give every
 *   band of a page the same width.
 * - Rows are counted from the page's top bound (min_Top, 80 rows unless the
 *   front end gives one): image_Y = 0 is the first printable row, and band row
 *   r prints as page row min_Top + image_Y + r. Keep page rows below 32768:
 *   the formatter takes the row as a signed 16-bit number.
 * - Bands come top to bottom: a band may start on any row below the previous
 *   band's last row, or on that last row itself, which is then printed a
 *   second time, from the later band (the formatter receives it twice when it
 *   holds ink). A band that starts above it is refused (answer 0, nothing
 *   printed; the page stays open for the next band).
 * - Columns: with the built-in paper records a band must start at column 0
 *   (image_X = 0). A band at any other column answers 1 and prints blank.
 * - A band of zero rows answers 1 and prints nothing.
 */
#ifndef PELODRUN_API_PELODRUN_H
#define PELODRUN_API_PELODRUN_H

#include <stddef.h>
#include <stdint.h>

#if !defined(__i386__) && !defined(_M_IX86)
#error "pelodrun is built for 32-bit x86 only: the control block holds 32-bit pointers"
#endif

/*
 * PELODRUN_CALL: the calling convention of the exported functions and of the
 * output sink: stdcall (WINAPI), in which the callee removes the arguments.
 */
#if defined(_MSC_VER)
#define PELODRUN_CALL __stdcall
#elif defined(__GNUC__)
#define PELODRUN_CALL __attribute__((__stdcall__))
#else
#error "pelodrun.h knows the stdcall spelling of gcc, clang and Microsoft's compiler only"
#endif

/*
 * PELODRUN_API: how the functions are declared. A front end imports them
 * (on Windows from pelodrun.dll); the library's own build defines
 * PELODRUN_BUILD and exports them (on Windows with dllexport, the
 * module-definition file giving them their plain names and ordinals; on Linux
 * with default visibility). A front end that takes the functions only through
 * GetProcAddress or dlsym may define PELODRUN_API as empty before including
 * this header.
 */
#ifndef PELODRUN_API
#if defined(_WIN32) && defined(_MSC_VER)
#if defined(PELODRUN_BUILD)
#define PELODRUN_API __declspec(dllexport)
#else
#define PELODRUN_API __declspec(dllimport)
#endif
#elif defined(_WIN32)
#if defined(PELODRUN_BUILD)
#define PELODRUN_API __attribute__((__dllexport__))
#else
#define PELODRUN_API __attribute__((__dllimport__))
#endif
#elif defined(PELODRUN_BUILD)
#define PELODRUN_API __attribute__((__visibility__("default")))
#else
#define PELODRUN_API
#endif
#endif

/*
 * PELODRUN_STATIC_CHECK(condition, name): a check at compile time that stops
 * the compilation when the condition is false, in every dialect: static_assert
 * in C++11 (and Microsoft's C++), _Static_assert in C11 and later, and an
 * array of negative size in C99 and older C++.
 */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
#define PELODRUN_STATIC_CHECK(condition, name) static_assert(condition, #name)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define PELODRUN_STATIC_CHECK(condition, name) _Static_assert(condition, #name)
#else
#define PELODRUN_STATIC_CHECK(condition, name) typedef char pelodrun_check_##name[(condition) ? 1 : -1]
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The output sink. The formatter's output reaches the front end through this
 * function: the library passes each call of the formatter's on unchanged, with
 * the sink's context value first, and hands the function's result back to the
 * formatter; a sink function of 0 (or no record) drops the output. It is
 * called on the front end's thread, from inside the library's calls (with the
 * substitute formatter, from IPCend_page). What a and b mean is the
 * formatter's: with the project's substitute formatter a is the address of a
 * chunk of output and b its length in bytes, and the result is not looked
 * at. The substitute writes a page when IPCend_page ends it: each ink plane
 * as a binary PBM image ("P4", width 8 x the resolution in dots, height the
 * last page row sent plus one, or 0 when no row held ink), one call for the
 * plane's header and one per row; rows that were not sent are zero bytes. A
 * page of no ink planes writes nothing.
 */
typedef uint32_t(PELODRUN_CALL* Sink_Function)(uint32_t context, uint32_t a, uint32_t b);

typedef struct Output_Sink {
    Sink_Function sink; /* 0x00: the sink function */
    uint32_t context;   /* 0x04: passed back to it as the first argument, unread */
} Output_Sink;

/*
 * The control block. "in" fields are the front end's, read by the calls
 * named; "out" fields are written by the library. All slots are 32 bits,
 * little-endian; pointers are 32-bit. Values outside the ranges given take
 * the default named, never an error, except where a refusal is said.
 */
typedef struct IPC_Control {
    /* 0x00 out: the printer object. 0 before IPCcreate_printer and after
     * IPCdestroy_printer. */
    void* printer;
    /* 0x04 out: the job object; while it is 0 every job, page, band and
     * cartridge call answers 0. */
    void* print_Job;
    /* 0x08 out: the current page's image object, made by the page's first
     * IPCsend_rgb_image and deleted by IPCend_page; 0 between pages. Set it to
     * 0 before IPCcreate_printer. */
    void* image;
    /* 0x0C in/out: the colour-table block. 0 before IPCcreate_printer makes it
     * load the block from the data module at table_Path; a non-zero value is
     * the front end's own block, used in place (see Lifetimes) and nothing is
     * loaded. Zeroed by IPCdestroy_printer. */
    const uint8_t* color_Table;
    /* 0x10 out: set to 0 by IPCcreate_printer; not used otherwise. */
    const void* aux_Table;
    /* 0x14 out: the handle of the data module that IPCcreate_printer loaded
     * (0 when loading failed), freed by IPCdestroy_printer. A front end that
     * supplies its own color_Table sets it to 0 (IPCdestroy_printer then frees
     * nothing) or to a module handle that is to be freed with the printer. */
    void* data_Module;
    /* 0x18 in: the output sink of the jobs that follow, read by IPCcreate_job
     * and IPCstart_cart_install (see Lifetimes). */
    const Output_Sink* output_Sink;
    /* 0x1C in: the band's first pixel: rows of pixels of 3 bytes, red, green,
     * blue, 0 to 255 each (255, 255, 255 is white, no ink). */
    const uint8_t* pixels;
    /* 0x20 in: rows in the band (low 16 bits used). */
    uint32_t rows;
    /* 0x24 in: pixels per band row (low 16 bits used); see the band rules. */
    uint32_t width;
    /* 0x28 in: bytes from one band row's start to the next (low 16 bits). */
    uint32_t bytes_Per_Row;
    /* 0x2C in: column of the band's first pixel (low 16 bits); 0 (see the
     * band rules). */
    uint32_t image_X;
    /* 0x30 in: page row of the band's first row, counted from the top bound. */
    uint32_t image_Y;
    /* 0x34 in: job mode, read when a job starts: 1 = 300, 2 = 600,
     * 3 = 1200 dots per inch (input and output alike); 4 is refused
     * (IPCcreate_job answers 0); any other value = 600. */
    uint32_t job_Mode;
    /* 0x38 out, then in: the job id that IPCcreate_job (and
     * IPCstart_cart_install) writes: 1 for the printer's first job, counting
     * up to 10000, then 1 again; 0 when no job was opened. Every later call
     * of the job passes it back unchanged. */
    uint32_t job_Id;
    /* 0x3C in: paper size, 0 to 33, read by IPCstart_page and turned into the
     * formatter's media-size code; 4 and values above 33 select 0. The page
     * bounds do not follow the size (see min_Top, min_Left). */
    uint32_t paper_Size;
    /* 0x40 in: media type, 1 to 6, read by IPCstart_page: passed to the
     * formatter (as 0 to 5) and part of the colour-table choice. Any other
     * value = 1. */
    uint32_t media_Type;
    /* 0x44 in: paper source, read by IPCstart_page: 4 = the second source;
     * any other value = the first. */
    uint32_t paper_Source;
    /* 0x48 in: ink set, read by IPCcreate_job, IPCstart_page and IPCend_page:
     * 0 = one ink (black), 1 = three inks (cyan, magenta, yellow), 2 = four
     * (cyan, magenta, yellow, black), 3 = six (the four and light cyan, light
     * magenta); the planes follow the data module's colour tables. Any other
     * value leaves the ink set to the installed cartridges: with the printer's
     * first cartridges that is four inks; after a cartridge change (which puts
     * a one-ink cartridge in the second holder beside the one in the first)
     * it is none, and the pages print nothing. Keep it unchanged from
     * IPCstart_page to IPCend_page: IPCend_page reads it to copy ink_Used. */
    uint32_t ink_Set;
    /* 0x4C in: colour-table option, 0 or 1 (any other value = 0): chooses
     * between the data module's two table variants. Read when the page's first
     * band is printed; later bands of the page keep that choice. */
    uint32_t color_Option;
    /* 0x50 in: halftoning, read by IPCstart_page: 1 = threshold-modulated
     * error diffusion, 2 = plain error diffusion, 3 = ordered dither with a
     * dispersed-dot matrix, 4 = ordered dither with a clustered-dot matrix;
     * any other value = 1. Six inks always use 1. Ordered dither is not
     * available at 1200 dots per inch: such a page answers 1 throughout and
     * prints blank. */
    uint32_t page_Method;
    /* 0x54 in: when non-zero, read by IPCstart_page: the page's top bound in
     * rows, above which nothing prints (80 until a value is given). It stays
     * for every later page and job of the printer; 0 keeps the last one. */
    uint32_t min_Top;
    /* 0x58 in: when non-zero, read by IPCstart_page: the left bound in dots
     * that the formatter is told (301 until a value is given); the pixels are
     * not moved by it. Kept like min_Top. */
    uint32_t min_Left;
    /* 0x5C: 12 bytes the library never touches. */
    uint8_t unused[12];
    /* 0x68 in: job option, 0 to 2, read when a job starts and passed to the
     * formatter; any other value = 0. */
    uint32_t job_Option;
    /* 0x6C out: ink used on the last page, six counters in the formatter's
     * units (with the substitute formatter: the dots of each output plane),
     * written by a successful IPCend_page only, by ink_Set as it stands then:
     *   0 (one ink)      slot 3 = the formatter's counter 0; the rest kept
     *   1 (three inks)   slots 0 to 2 = counters 0 to 2; slots 3 to 5 kept
     *   2 (four inks)    slots 0 to 3 = counters 0 to 3; slots 4, 5 kept
     *   3 (six inks)     slots 0 to 3 = counters 0 to 3, slot 4 = counter 5,
     *                    slot 5 = counter 4 (the last two exchanged)
     *   from the cartridges: as the ink set the cartridges give; all six
     *                    slots 0 when they give none.
     * "Kept" slots hold what they held before. */
    uint32_t ink_Used[6];
    /* 0x84 in: six setting bytes for the formatter, copied by IPCcreate_job,
     * IPCstart_page and IPCstart_cart_install. Must point to six bytes then. */
    const uint8_t* settings;
    /* 0x88 in: the path of the colour-table data module (a zero-terminated
     * ANSI string), read by IPCcreate_printer when color_Table is 0. The data
     * module is a resource-only 32-bit DLL holding the block as resource 101
     * of type "CTABLEBLOCK" (tools/pack-data-module makes one). */
    const char* table_Path;
} IPC_Control;

/*
 * The functions. Each is exported by its plain name at the ordinal given.
 * Given a null control block, each answers 0 (IPCdestroy_printer does
 * nothing).
 */

/* Ordinal 1. Loads the colour-table block (unless color_Table is already set)
 * and creates the printer and its job object. Answers 0 when the data module
 * cannot be loaded or holds no resource 101 of type "CTABLEBLOCK" (nothing is
 * then left loaded; data_Module and color_Table are 0) or memory is
 * exhausted. Call IPCdestroy_printer afterwards either way: it releases what
 * a failed call left. Call it once per printer: called again before
 * IPCdestroy_printer it makes new objects and loses the old ones. */
PELODRUN_API uint8_t PELODRUN_CALL IPCcreate_printer(IPC_Control* control);

/* Ordinal 3. Frees the data module and deletes the objects, leaving printer,
 * print_Job, image, color_Table and aux_Table at 0. It calls no formatter
 * function: end an open page and job first, or the formatter never sees them
 * end. A second call does nothing. */
PELODRUN_API void PELODRUN_CALL IPCdestroy_printer(IPC_Control* control);

/* Ordinal 8. Opens a job: reads settings, ink_Set, job_Mode, job_Option and
 * output_Sink, has the formatter start a document, and writes the new id to
 * job_Id. Answers 0, with job_Id = 0, when a job is already open (the open
 * job keeps its id: put it back in job_Id to go on with that job or to end
 * it), job_Mode is 4, or the formatter refused the document. */
PELODRUN_API uint8_t PELODRUN_CALL IPCcreate_job(IPC_Control* control);

/* Ordinal 9. Starts a page of the open job: reads settings, paper_Size,
 * paper_Source, media_Type, ink_Set, min_Top, min_Left and page_Method; the
 * formatter starts a page. Answers 0 for a wrong job_Id, when no job is open
 * or a page is open, when the formatter refused the page, or when memory is
 * exhausted; the page settings it read stay in effect even then. */
PELODRUN_API uint8_t PELODRUN_CALL IPCstart_page(IPC_Control* control);

/* Ordinal 5. Prints one band of the open page (pixels, rows, width,
 * bytes_Per_Row, image_X, image_Y, color_Option; see the band rules): each
 * row is converted, halftoned and, when it holds ink, sent to the formatter
 * before the call returns. Answers 0 for a wrong job_Id, when no page is
 * open, for a band above the previous band's last row, when the data module
 * has no colour table for the page's ink set, media type, colour option and
 * job mode (or its block is damaged), or when memory is exhausted. Nothing
 * of a refused band is printed, and the page stays open. Answers 1 and
 * prints blank rows for a band at a column other than 0, for ordered dither
 * at 1200 dots per inch, and when the cartridges give no ink set. */
PELODRUN_API uint8_t PELODRUN_CALL IPCsend_rgb_image(IPC_Control* control);

/* Ordinal 7. Ends the open page: the formatter ends it and reports the ink
 * used, which is copied into ink_Used (see there). Answers 0 for a wrong
 * job_Id or when no page is open; ink_Used is then unchanged. The page's
 * image object is deleted either way. */
PELODRUN_API uint8_t PELODRUN_CALL IPCend_page(IPC_Control* control);

/* Ordinal 6. Ends the open job; the formatter ends the document. Answers 0 for
 * a wrong job_Id, when no job is open, or while a page is open. */
PELODRUN_API uint8_t PELODRUN_CALL IPCend_job(IPC_Control* control);

/* Ordinal 10. Begins a cartridge change, a job of its own: first everything
 * IPCcreate_job does (a new job_Id; the same refusals, answering 0), then a
 * new cartridge is recorded in the second holder and the formatter installs
 * it. Answers 1 once the job has opened, even if the cartridge step itself
 * was refused (the job then stays open; IPCend_cart_install still ends it). */
PELODRUN_API uint8_t PELODRUN_CALL IPCstart_cart_install(IPC_Control* control);

/* Ordinal 11. Ends the cartridge change: the formatter sends the cartridge
 * home, then everything IPCend_job does. Answers what IPCend_job answers. */
PELODRUN_API uint8_t PELODRUN_CALL IPCend_cart_install(IPC_Control* control);

#ifdef __cplusplus
}
#endif

/* The layout, checked when this header is compiled. */
#define PELODRUN_CHECK_OFFSET(field, offset) \
    PELODRUN_STATIC_CHECK(offsetof(IPC_Control, field) == (offset), IPC_Control_##field##_moved)
PELODRUN_STATIC_CHECK(sizeof(void*) == 4, pointers_are_32_bits);
PELODRUN_STATIC_CHECK(sizeof(Output_Sink) == 8, Output_Sink_is_two_words);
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
PELODRUN_STATIC_CHECK(sizeof(IPC_Control) == 140, IPC_Control_is_140_bytes);
#undef PELODRUN_CHECK_OFFSET

#endif

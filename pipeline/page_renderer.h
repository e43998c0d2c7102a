// Page_Renderer: the page object of a job. begin_Raster fixes the page bounds,
// opens the formatter page and creates the page's line buffer with its halftone
// engine; render_Image drives one band row by row through colour conversion,
// halftoning and the formatter; end_Raster releases the line buffer and closes
// the page. Bands must come top to bottom: a band may start on the last row
// rendered (which is then rendered again) but not above it.
//
// It also keeps a list of pending images that are composed row by row; it is
// filled by queue_Image, the queueing road for a front end of its own, and is
// empty while bands come through render_Image.
#ifndef PELODRUN_PIPELINE_PAGE_RENDERER_H
#define PELODRUN_PIPELINE_PAGE_RENDERER_H

#include <stdint.h>

class Image_Source;
class Line_Buffer;
class Printer;

enum Begin_Raster_Status : uint32_t {
    begin_Raster_Done = 0,
    begin_Raster_Failed = 1,         // the formatter refused the page, or no line buffer
    begin_Raster_Out_Of_Limits = 2,  // begin_Raster_Bounds: bounds outside the page limits
};

enum Render_Image_Status : uint32_t {
    render_Image_Done = 0,
    render_Image_Above_Row = 1,     // the band starts above the row already reached
    render_Image_No_Memory = 2,     // queue_Image: no memory for the node
    render_Image_No_Converter = 3,  // the image could not set up its row converter
};

// A node of the pending list; owns its image from queueing on.
struct Pending_Image {
    uint32_t x;           // column in the line buffer: the queued column plus the left bound
    uint32_t top_Row;     // row position of the image's first row
    uint32_t bottom_Row;  // row position of its last row
    Image_Source* image;  // owned
    Pending_Image* prev;
    Pending_Image* next;
};

class Page_Renderer {
public:
    explicit Page_Renderer(Printer* printer);  // printer: not owned, not null
    ~Page_Renderer();
    Page_Renderer(const Page_Renderer&) = delete;
    Page_Renderer& operator=(const Page_Renderer&) = delete;

    uint32_t begin_Raster(uint32_t job_Mode, uint32_t page_Method);
    uint32_t render_Image(uint32_t x, uint32_t y, Image_Source* image);
    void end_Raster();

    // The pending list.
    void append_Pending(Pending_Image* node);
    void remove_Pending(Pending_Image* node);
    uint32_t render_Pending_Row(uint32_t row);
    uint32_t flush_Pending_Rows(uint32_t from, uint32_t to);
    void purge_Pending(uint32_t row);

    // Operations for a front end of its own (the exported layer uses none):
    // queueing, bounds of the caller's, dropping a page, the test pattern, fills.
    uint32_t queue_Image(uint32_t x, uint32_t y, Image_Source* image);
    uint32_t begin_Raster_Bounds(uint16_t top, uint16_t bottom, uint16_t left, uint16_t right, uint32_t job_Mode,
                                 uint32_t page_Method);
    // Drops the open page without closing it with the formatter.
    void discard_Page();
    uint32_t render_Test_Pattern(uint32_t resolution);
    static void fill_Ink(uint32_t count, uint8_t* buffer);
    static void fill_Line_Pattern(uint32_t rows, uint32_t width, uint32_t k, uint8_t* buffer);

    uint32_t get_Top() const { return top; }
    uint32_t get_Bottom() const { return bottom; }
    uint32_t get_Left() const { return left; }
    uint32_t get_Right() const { return right; }
    uint32_t get_Current_Row() const { return current_Row; }
    const Line_Buffer* get_Line_Buffer() const { return line_Buffer; }
    const Pending_Image* get_Pending_Head() const { return pending_Head; }

private:
    uint32_t open_Raster(uint32_t job_Mode, uint32_t page_Method);
    uint32_t prepare_Image(Image_Source* image);
    void send_Row(uint32_t row);

    Printer* printer;  // not owned
    uint32_t top = 0;
    uint32_t bottom = 0;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t left_Copy = 0;    // the left bound the page opened with; the pipeline works from left
    uint32_t current_Row = 0;  // last row rendered; top at the page start
    Pending_Image* pending_Head = nullptr;
    Pending_Image* pending_Tail = nullptr;
    Line_Buffer* line_Buffer = nullptr;  // owned; only while a page is open
    uint32_t media_Type = 0;             // the media type current when the page began
    uint32_t spare = 0;                  // reserved, 0 from construction
};

#endif

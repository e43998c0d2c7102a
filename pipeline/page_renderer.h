// The page object of a job: opens the formatter page with the page bounds,
// takes the bands of the page in order, and closes the page. Bands are
// accepted when they do not start above the row already reached; their rows
// are not rendered yet, so every page goes to the formatter blank.
#ifndef PELODRUN_PIPELINE_PAGE_RENDERER_H
#define PELODRUN_PIPELINE_PAGE_RENDERER_H

#include <stdint.h>

class Image_Source;
class Printer;

enum Begin_Raster_Status : uint32_t {
    begin_Raster_Done = 0,
    begin_Raster_Failed = 1,  // the formatter refused the page
};

enum Render_Image_Status : uint32_t {
    render_Image_Done = 0,
    render_Image_Above_Row = 1,    // the band starts above the row already reached
    render_Image_No_Converter = 3,  // the image could not set up its row converter
};

class Page_Renderer {
public:
    explicit Page_Renderer(Printer* printer);  // printer: not owned, not null
    ~Page_Renderer() = default;
    Page_Renderer(const Page_Renderer&) = delete;
    Page_Renderer& operator=(const Page_Renderer&) = delete;

    uint32_t begin_Raster(uint32_t job_Mode, uint32_t page_Method);
    uint32_t render_Image(uint32_t x, uint32_t y, Image_Source* image);
    void end_Raster();
    // Drops the open page without closing it with the formatter.
    void discard_Page();

    uint32_t get_Top() const { return top; }
    uint32_t get_Bottom() const { return bottom; }
    uint32_t get_Left() const { return left; }
    uint32_t get_Right() const { return right; }
    uint32_t get_Current_Row() const { return current_Row; }

private:
    Printer* printer;  // not owned
    uint32_t top;
    uint32_t bottom;
    uint32_t left;
    uint32_t right;
    uint32_t current_Row;  // row position of the last row rendered; top at the page start
    uint32_t media_Type;   // the media type current when the page began
};

#endif
